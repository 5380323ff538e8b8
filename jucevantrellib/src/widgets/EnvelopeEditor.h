#pragma once

#include "WidgetModels/EnvelopeEditorMaths.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

struct SEnvelopeEditorAttribute
{
    int32_t mPrecision = -1;
    int32_t mFinePrecision = -5;
    bool mLastPointLocked = false;
    juce::Colour mLineColour{0x00000000u};
};

// The drag precisions of the point editors ("mouse-precision",
// "mouse-precision-finetune", looked up on the node, then its style); 0 is
// refused, as a drag divides by them.
void ReadDragPrecisions(const DeclarativeUI::XmlNode* node, const DeclarativeUI::XmlNode* style,
                        const std::string& name, int32_t& precision, int32_t& finePrecision);
// Refuses a parameter list shorter than the roles the editor reads.
void RequireParameters(size_t count, size_t needed, const std::string& name);

// The element "envelopeeditor": a five-handle envelope over eleven
// parameters (0 level0, 1 t1, 2 level1, 3 t2, 4 level2, 5 t3, 6 level3,
// 7 t4, 8 level4, 9 the other t4, 10 the mode choosing between them),
// dragged handle by handle inside begin/end edit gestures. The right button
// or Ctrl at the press drags at the fine precision.
class EnvelopeEditor : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr size_t kParamCount = 11;

    static EnvelopeEditor* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                  DeclarativeUI::SShared& shared);

    EnvelopeEditor(const std::string& name, const SEnvelopeEditorAttribute& attribute,
                   DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<uint32_t>& paramIds);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateViewFromModel(uint32_t paramId) override;

    const WidgetModels::SFiveHandleEnvelope& GetEnvelope() const { return mEnvelope; }
    int GetMode() const { return mMode; }
    int GetDraggedHandle() const { return mDragged; }
    int GetCurrentPrecision() const { return mCurrentPrecision; }
    // The handle's centre in pixels (1..5).
    juce::Point<int> GetHandleCentre(int handle) const;

private:
    float Read(size_t index);
    void RefreshHandle(int handle);
    // The time and level parameters of a handle (handle 1 has no time).
    std::vector<uint32_t> HandleIds(int handle) const;

    std::vector<uint32_t> mIds;
    int32_t mCurrentPrecision = -1;
    SEnvelopeEditorAttribute mAttribute;
    juce::Point<float> mDown;
    float mStartTime = 0.0f;
    float mStartLevel = 0.0f;
    WidgetModels::SFiveHandleEnvelope mEnvelope;
    int mMode = 0;
    int mDragged = -1;
    int mHandleSize = 0;
};

} // namespace Vantrel::JuceVantrelLib
