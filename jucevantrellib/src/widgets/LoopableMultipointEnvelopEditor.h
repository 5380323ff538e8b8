#pragma once

#include "widgets/BasicMultiPointEnvelopEditor.h"

#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// The element "loopablemultisegment": the multi-segment editor with a loop
// from a loop start point to a sustain point (the loop end), both kept in
// parameters ("Loop Start", "Sustain Point"). A third parameter ("Display
// Sust Point") chooses how the loop shows: with the pins hidden the sustain
// handle shows its image and a double click makes a point the sustain point;
// with the pins displayed two pins at the top edge mark the loop, which is
// filled with the loop colour, and dragging a pin moves it to the nearest
// point. The editor keeps 0 <= loop start < sustain <= n - 2.
class LoopableMultipointEnvelopEditor : public BasicMultiPointEnvelopEditor
{
public:
    // A pin at the top edge; the editor draws it.
    class LooperPin : public DeclarativeUI::SmartComponent
    {
    public:
        LooperPin(const std::string& name, int index, LoopableMultipointEnvelopEditor* editor);
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void DrawContent(juce::Graphics&) override {}
        int GetIndex() const { return mIndex; }

    private:
        int mIndex;
        LoopableMultipointEnvelopEditor* mEditor;
        juce::Point<int> mPressPosition;
    };

    static constexpr int kPinWidth = 22;
    static constexpr int kPinHeight = 19;

    static LoopableMultipointEnvelopEditor* Create(const DeclarativeUI::XmlNode* node,
                                                   const std::string& name, DeclarativeUI::SShared& shared);

    LoopableMultipointEnvelopEditor(const std::string& name,
                                    DeclarativeUI::IParameterControllerGenerator* generator,
                                    const std::vector<uint32_t>& paramIds);
    ~LoopableMultipointEnvelopEditor() override;

    using BasicMultiPointEnvelopEditor::InitFromXML;
    void InitFromXML(const SParameterAttribute& parameters, const DeclarativeUI::XmlNode* node,
                     DeclarativeUI::SShared& shared) override;
    void UpdateAfterChildrenLoading() override;
    void DrawOverChildren(juce::Graphics& g) override;
    void LayoutChildren() override;
    int AddPoint(int x, int y, bool send, float tensionBefore, float tensionAfter) override;
    void RemovePoint(int i, bool send) override;
    void SetNumberOfPoints(int m) override;
    void PointDoubleClicked(DraggablePoint* point, int i, const juce::MouseEvent& event) override;
    void EmitPointMoved(int i) override;
    void UpdateViewFromModel(uint32_t paramId) override;
    void SetStatus(int status) override;
    virtual void LoopEndChanged(uint32_t paramId);
    virtual void SetSustainPoint(int k, bool send);

    void SetPinsDisplayed(bool on);
    void PlacePin(int pin);
    void DragPin(int pin, int x);

    int GetLoopStart() const { return mLoopStart; }
    int GetSustain() const { return mSustain; }
    bool ArePinsDisplayed() const { return mPinsDisplayed; }
    LooperPin& GetPin(int pin) { return pin == 0 ? *mStartPin : *mEndPin; }
    int GetDraggedPin() const { return mDraggedPin; }
    void SetDraggedPin(int pin) { mDraggedPin = pin; }

private:
    // The centre of point i's handle; -1 outside the points.
    int CentreX(int i) const;
    void WriteIndex(int role, int k);
    void SetImageFlag(int i, bool on);
    void ColourNewHandles();

    std::unique_ptr<LooperPin> mStartPin;
    std::unique_ptr<LooperPin> mEndPin;
    int mDraggedPin = -1;
    float mPinHeightRatio = 0.1f;
    float mPinAspect = 0.1f;
    int mLoopStartRole = -1;
    int mSustainRole = -1;
    int mDisplayRole = -1;
    int mLoopStart = 0;
    int mSustain = 1;
    bool mPinsDisplayed = false;
    juce::Colour mPinColour = juce::Colours::transparentBlack;
    juce::Colour mLoopColour = juce::Colours::transparentBlack;
};

} // namespace Vantrel::JuceVantrelLib
