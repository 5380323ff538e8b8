#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/WidgetModels/NoteCurveBlock.h"
#include "jucevantrellib/widgets/IMultiPointEnvelopeEditor.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The element "notecurveeditor": a curve over the 128 MIDI notes (note 0 at
// the left edge, 127 at the right) that gives each note a value in 0..1.
// Its points live in a 384-byte block of one data parameter, so that presets
// restore the shape; every edit also sends the curve sampled at the notes as
// a 512-byte table to a second data parameter that the sound engine reads.
// The first 128 parameters report note activity: a non-zero value shows a
// short bar at the note that fades over 20 timer steps.
//
// Parameter list: 0..127 note activity, 128 the point block, 129 the note
// table (only with "send-to-processor").
class NoteCurveEditor : public IMultiPointEnvelopeEditor,
                        public DeclarativeUI::IViewControlled,
                        public juce::Timer
{
public:
    static constexpr int kFlashSteps = 20;
    static constexpr int kTimerMs = 60;

    static NoteCurveEditor* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   DeclarativeUI::SShared& shared);

    NoteCurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<uint32_t>& paramIds);
    ~NoteCurveEditor() override;

    using IMultiPointEnvelopeEditor::InitFromXML;
    // The engine's attributes, then "send-to-processor"; checks the list
    // length and copies the stored curve.
    void InitFromXML(const SParameterAttribute& parameters, const DeclarativeUI::XmlNode* node,
                     DeclarativeUI::SShared& shared);

    int GetActivePointCount() override { return mCurve.mCount; }
    float GetPointXValue(int i) override;
    float GetPointYValue(int i) override;
    float GetSegmentTension(int k) override;
    float XPixelToValue(int x, int previousIndex) override;
    float YPixelToValue(int y) override;
    int XValueToPixel(int i) override;
    int YValueToPixel(int i) override;
    void SendPointValues(int i) override;
    void SendPointCount() override {}
    void SendTension(int k) override;
    void SendAllFrom(int first) override;
    void EmitPointMoved(int i) override;
    void PointDragged(DraggablePoint* point, int i, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;

    void UpdateViewFromModel(uint32_t paramId) override;
    // Takes a stored point block (any size). False when it was corrupted:
    // too short (the curve is kept) or with a count outside the editor's
    // range (the repaired count is used).
    bool ConsumeGuiData(const SDataBlock& block);

    void timerCallback() override;
    void DrawContent(juce::Graphics& g) override;

    const WidgetModels::SNoteCurve& GetCurve() const { return mCurve; }
    int GetFlashCounter(int note) const { return mFlashCounters[static_cast<size_t>(note)]; }
    int GetFlashHeight(int note) const { return mFlashHeights[static_cast<size_t>(note)]; }
    bool IsSendingToProcessor() const { return mSendToProcessor; }
    uint32_t GetGuiDataParamId() const { return mGuiDataParamId; }
    uint32_t GetNoteTableParamId() const { return mNoteTableParamId; }

private:
    int HandleSize();
    void WritePointData();
    void WriteNoteTable();

    WidgetModels::SNoteCurve mCurve;
    std::array<uint32_t, WidgetModels::kNoteCount> mNoteParamIds{};
    uint32_t mGuiDataParamId = DeclarativeUI::kInvalidParamId;
    uint32_t mNoteTableParamId = DeclarativeUI::kInvalidParamId;
    std::array<int, WidgetModels::kNoteCount> mFlashCounters{};
    std::array<int, WidgetModels::kNoteCount> mFlashHeights{};
    bool mSendToProcessor = true;
};

} // namespace Vantrel::JuceVantrelLib
