#pragma once

#include "DeclarativeUI/ISliderView.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "widgets/TimerReset.h"
#include "widgets/logic/KnobFaderLogic.h"

#include "basictools/math/mapping/Mapping.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class IMidiAssignmentManager;

// The widget family's own knob and fader ("knob", "fader"): one control bound
// to a parameter, drawn from an image strip, a cursor image on a track, a
// filled bar, a value text or an icon. Gestures write normalised values
// inside one edit gesture; double-click resets. It is not one of the
// composed slider views of widgets/sliders and shares no class with them.
class Slider : public DeclarativeUI::SmartComponent,
               public DeclarativeUI::IViewControlled,
               public DeclarativeUI::ISliderView,
               public juce::TextEditor::Listener
{
public:
    using EStyle = KnobFader::EStyle;

    struct SSliderAttribute
    {
        std::string mImagePath;
        int32_t mImageCount = 0;
        int32_t mStyle = KnobFader::kRotaryKnob;
        MappingTools::Mapping mMapping;
        int32_t mMappingPrecision = -1;
        int32_t mFineTunePrecision = -1;
        int32_t mAutomaticResetMs = -1;
        int32_t mFaderCursorSize = 0;
        bool mReverse = false;
        bool mHasMapping = false;
        int32_t mDiscreteValueOffset = 0;
        float mOrigin = 0.0f;
        bool mFineTuneAllowed = true;
        bool mFollowMouse = false;
        bool mUnboundedDrag = true;
        bool mCircular = false;
        bool mShowGhost = false;
        float mInnerWidth = 1.0f;
        int32_t mShift = 0;
        int32_t mCroppingMin = 0;
        int32_t mCroppingMax = 0;
    };

    // Throws CException (location "widgets/Slider") for the description
    // errors of the slider attributes.
    static SSliderAttribute ReadSliderAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    // The parameter binding is built on the main id, or on the list of ids.
    Slider(const std::string& name, const SSliderAttribute& attributes,
           DeclarativeUI::IParameterControllerGenerator* generator, uint32_t paramId);
    Slider(const std::string& name, const SSliderAttribute& attributes,
           DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<uint32_t>& paramIds);
    ~Slider() override;

    // "knob" and "fader".
    static Slider* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                          IMidiAssignmentManager& midiAssignmentManager, DeclarativeUI::SShared& shared);

    // The binding's hooks.
    void UpdateViewFromModel(uint32_t paramId) override;
    // The ghost value (negative: none).
    void UpdateViewFromDisplayValue(uint32_t paramId, float value) override;
    // The value's text: decimals for continuous parameters, the index plus
    // the discrete value offset for discrete ones.
    std::string GetParamValueString(uint32_t id = kInvalidId) override;

    // A value chosen on screen (before reversing): quantised or rounded to
    // the shown precision, then written with notification.
    virtual void SetValueFromView(float value);
    // Pixels per full range for this event; sets or clears fine mode.
    virtual float GetDragSensitivity(const juce::MouseEvent& event);
    void ShowValueEditor(bool show);

    // The value as shown: the current parameter's value quantised and reversed.
    float GetDisplayed();
    // Maps a normalised value to the value shown, and back.
    float ToShown(float normalised) const;
    float FromShown(float shown) const;

    // juce::Component
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void inputAttemptWhenModal() override;

    // SmartComponent
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override;
    void SetSizeFromImage(const std::string& imageName) override;

    // juce::TextEditor::Listener
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    // ISliderView (an index selects a bound parameter; -1 or an index past
    // the list stands for the current one).
    SmartComponent& GetSliderComponent() override { return *this; }
    int32_t GetFrameCount() const override { return mImageCount; }
    int32_t GetImageStyle() const override { return mStyle; }
    float GetDisplayedValue(int32_t index) const override;
    float GetSteppedParamValue(uint32_t index) const override;

    // Fields the click-and-drag selector and the variants set.
    int32_t GetStyle() const { return mStyle; }
    void SetStyle(int32_t style) { mStyle = style; }
    bool IsReversed() const { return mReverse; }
    void SetReversed(bool on) { mReverse = on; }
    int32_t GetDiscretizationSteps() const { return mDiscretizationSteps; }
    void SetDiscretizationSteps(int32_t steps) { mDiscretizationSteps = steps; }
    int32_t GetDiscreteCount() const { return mDiscreteCount; }
    bool IsOwnDragSuspended() const { return mOwnDragSuspended; }
    void SetOwnDragSuspended(bool on) { mOwnDragSuspended = on; }
    bool IsUnboundedDrag() const { return mUnboundedDrag; }
    void SetUnboundedDrag(bool on) { mUnboundedDrag = on; }
    bool GetFaderPress() const { return mFaderPress; }
    void SetFaderPress(bool on) { mFaderPress = on; }
    bool GetReleaseHandling() const { return mReleaseHandling; }
    void SetReleaseHandling(bool on) { mReleaseHandling = on; }
    bool IsFineMode() const { return mFineMode; }
    bool HasMoved() const { return mMoved; }
    int32_t GetCurrentFrame() const { return mCurrentFrame; }
    int32_t GetGhostFrame() const { return mGhostFrame; }
    float GetGhostValue() const { return mGhostValue; }
    float GetFineTuneOffset() const { return mFineTuneOffset; }
    int32_t GetMappingPrecision() const { return mPrecision; }
    int32_t GetFineTunePrecision() const { return mFinePrecision; }
    int32_t GetReferenceHeight() const { return mReferenceHeight; }
    juce::TextEditor* GetValueEditor() const { return mValueEditor.get(); }
    TimerReset& GetResetTimer() { return mResetTimer; }
    // The current parameter as a value gesture sees it.
    IParameterController& GetCurrentController() { return GetParameterController(); }

    // The edit gesture: opened at most once, closed on the controller that
    // opened it. The selector closes the gestures of sliders that took over
    // its drag.
    void BeginEditGesture();
    void EndEditGesture();
    bool IsEditGestureOpen() const { return mGestureController != nullptr; }
    // Writes inside an edit gesture, opening (and closing) one when none is open.
    void SetValueFromViewInGesture(float value);

    // Where the pointer goes after an unbounded drag (screen coordinates):
    // JUCE's desktop by default; tests install a recorder. An empty
    // function restores the default.
    using PointerPlacer = std::function<void(juce::Point<int>)>;
    static void SetPointerPlacer(PointerPlacer placer);

protected:
    // The cursor bounds of the single "image" at value v (empty without one).
    juce::Rectangle<int> GetCursorBounds(float value);
    void DrawFrame(juce::Graphics& g, const std::string& imageName);
    void DrawFaderCursor(juce::Graphics& g, float value);
    // The current frame's image of a strip or single image; invalid when none.
    juce::Image GetFrameImage(const std::string& imageName, int32_t frame);
    // Recomputes the discrete count for the current parameter; throws
    // CException at location for an offset on a continuous parameter.
    void UpdateDiscreteCount(const char* location);
    bool IsLearnHighlighted();

    bool mMoved = false;
    int32_t mImageCount = 0;
    int32_t mDiscreteCount = -1;
    int32_t mDiscretizationSteps = -1;
    float mGuiOldValueNormalized = 0.0f;
    float mLastX = 0.0f;
    float mLastY = 0.0f;
    int32_t mStyle = KnobFader::kRotaryKnob;
    bool mReverse = false;
    bool mCircular = false;
    int32_t mFaderCursorSize = 0;
    MappingTools::Mapping mMapping;
    int32_t mPrecision = -1;
    int32_t mFinePrecision = -1;
    float mFineTuneOffset = 0.0f;
    bool mFineMode = false;
    bool mFineTuneAllowed = true;
    bool mFollowMouse = false;
    TimerReset mResetTimer;
    int32_t mDiscreteValueOffset = 0;
    float mOrigin = 0.0f;
    int32_t mCurrentFrame = 1;
    int32_t mCroppingMin = 0;
    int32_t mCroppingMax = 0;
    std::unique_ptr<boost::signals2::signal<void(double, double)>> mValueScaledChanged;
    std::unique_ptr<juce::TextEditor> mValueEditor;
    juce::Colour mFocusedBgColour{0x00FFFFFFu};
    juce::Colour mFocusedBorderColour{0x00FFFFFFu};
    bool mTypeValue = false;
    bool mShowGhost = false;
    float mGhostValue = -1.0f;
    int32_t mGhostFrame = 1;
    float mInnerWidth = 1.0f;
    int32_t mShift = 0;
    int32_t mReferenceHeight = 0;
    bool mUnboundedDrag = true;
    bool mOwnDragSuspended = false;
    bool mFaderPress = true;
    bool mReleaseHandling = true;

private:
    void Init(const SSliderAttribute& attributes);
    void PlacePointerAfterDrag(float value);

    IParameterController* mGestureController = nullptr;
};

// What every builder of this family does after constructing its slider:
// the image under "image" (errors name the kind, " for slider " or
// " for double slider ", and the location), then the size from it.
void RegisterSliderImage(Slider& slider, const Slider::SSliderAttribute& attributes, const std::string& name,
                         const std::string& kind, const char* location);
// The binding attributes, the MIDI-learn hooks and the parameter tooltip.
void BindSlider(Slider& slider, const DeclarativeUI::XmlNode* node, const std::string& name,
                IMidiAssignmentManager& midiAssignmentManager, DeclarativeUI::SShared& shared,
                const SParameterAttribute& parameters);

} // namespace Vantrel::JuceVantrelLib
