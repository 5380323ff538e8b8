#pragma once

#include "basictools/math/mapping/Mapping.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/widgets/sliders/SliderLogic.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

struct SParameterAttribute;

namespace DeclarativeUI
{
struct SShared;
} // namespace DeclarativeUI

// The attributes of a slider element, read once when the slider is created.
struct ISliderAttribute
{
    // 0 horizontal, 1 vertical.
    int32_t mOrientation = 1;
    SliderLogic::SliderMapping mMapping;
    int32_t mPrecision = -1;
    int32_t mPrecisionFineTune = -1;
    int32_t mAutomaticResetMs = -1;
    int32_t mDiscreteValueOffset = 0;
    bool mHasMapping = false;
    bool mHasPrecision = false;
    bool mFineTune = true;
    bool mFollowMouse = false;
    bool mReverse = false;
    bool mValueWrap = false;
    bool mUseWheel = false;
    bool mDiscreteWheel = false;
    bool mUnboundedDrag = true;
    bool mMoveInParent = false;
    std::string mSliderTooltip;
    // 0 click, 1 middle, 2 value, 3 clip-to-bounds.
    int32_t mDragReleasePos = 0;
};

// What a dragged-value hook answers; -1 means "not mine".
struct SDraggedValue
{
    float mValue = -1.0f;
    bool mReanchor = false;
};

// A feedback value with the range it moved in and the alphas at its ends.
struct SFeedbackSummary
{
    float mLower = 0.0f;
    float mUpper = 0.0f;
    float mCurrent = 0.0f;
    float mLowerAlpha = 0.0f;
    float mUpperAlpha = 0.0f;
};

class ISlider;

// Glides a released slider back to its parameter's default in steps of at
// most 10 ms.
class ISliderTimerReset : public juce::Timer
{
public:
    explicit ISliderTimerReset(ISlider& owner) : mOwner(owner) {}
    ~ISliderTimerReset() override { stopTimer(); }
    void Start();
    void timerCallback() override;

    ISlider& mOwner;
    int32_t mDelayMs = 0;
    int32_t mRemainingSteps = 0;
    float mStartValue = 0.0f;
};

// The base of every slider view and composition: attributes, binding,
// display and scaled values, rounded writes, tooltip, slots, gestures and the
// drawing hooks through which features paint. Message thread only.
class ISlider : public DeclarativeUI::SmartComponent,
                public DeclarativeUI::IViewControlled,
                public ISliderAttribute
{
public:
    using XmlNode = DeclarativeUI::XmlNode;
    using SShared = DeclarativeUI::SShared;

    enum EGesture : int32_t
    {
        kPress = 0,
        kRelease = 1,
        kDrag = 2,
        kDoubleClick = 3,
        kWheel = 4,
        kHover = 5
    };

    static constexpr const char* kLocation = "jucevantrellib/src/widgets/sliders/ISlider";

    ISlider(const std::string& name, const ISliderAttribute& attributes,
            DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<uint32_t>& paramIds);
    ~ISlider() override;

    // Reads the element (then its predefined style) into the record.
    static void ReadAttributes(const XmlNode* node, SShared& shared, ISliderAttribute& record);
    // A modifier-set attribute; absent or empty gives the default.
    static int32_t ReadModifierKeysAttribute(const std::string& name, const XmlNode* node,
                                             const XmlNode* style, int32_t defaultFlags, SShared& shared);
    static float ComputeFineTuneOffset(const MappingTools::Mapping& mapping, float scaled);

    // juce::MouseListener
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;

    // IViewControlled
    void UpdateViewFromModel(uint32_t paramId) override;
    void UpdateViewFromDisplayValue(uint32_t paramId, float value) override;
    std::string GetParamValueString(uint32_t paramId) override;
    void GetTooltipEntries(std::vector<DeclarativeUI::STooltipEntry>& entries) override;
    void OnParamIdChanged(int index, uint32_t paramId) override;

    virtual void SetGhostValue(float value);
    virtual void SetParamIdxToPaint(unsigned index);
    virtual juce::Rectangle<float> GetValueRectangle(int size, float value);
    virtual void DrawValueArc(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float start,
                              float length, bool twoSided);
    virtual void DrawRange(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float from, float to,
                           std::pair<bool, bool> flags);
    virtual void DrawValueMarker(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float value,
                                 int paramId);
    virtual void RepaintValues(float a, float b);
    virtual void RepaintRing(std::pair<float, float> p, std::pair<float, float> q);
    virtual void DrawFeedbackValue(juce::Graphics& g, const SFeedbackSummary& summary, juce::Colour colour,
                                   juce::Colour overlay, int paramId);
    virtual void SetSpecificAttributes(const XmlNode* node, SShared& shared);
    virtual bool PickEditedParam(int gesture, const juce::MouseEvent& e, int& paramId);
    virtual bool FeaturesMayPickParam();
    virtual float GetCustomSensitivity(const juce::MouseEvent& e, int paramId);
    virtual SDraggedValue GetDraggedValue(int paramId, float start, float delta);
    virtual bool IsMouseOverSlider();

    // The one place where a slider changes a parameter; answers the display
    // value written.
    float WriteValue(int paramId, const MappingTools::Mapping& mapping, bool fineRounding, float displayValue,
                     float sensitivity = 0.0f);
    void BeginDrag(const juce::MouseEvent& e, int paramId, float displayValue);
    float GetDragSensitivity(const juce::MouseEvent& e, int paramId);
    float MouseDrag(const juce::MouseEvent& e, int paramId, bool write, bool forceAnchor, float displayValue,
                    float sensitivity);
    void MoveInParent(float displayValue);

    // The current parameter (the forced or first one) and the shown one.
    uint32_t CurrentParamId();
    uint32_t ShownParamId() const;
    // A parameter's value as the slider shows it; a non-finite value shows as 0.
    float DisplayValueOf(uint32_t paramId);
    // The slider's own mapping when it has one, else the parameter's.
    const MappingTools::Mapping& MappingFor(uint32_t paramId);
    // The MIDI-learn overlay colour of a parameter.
    juce::Colour OverlayColourOf(uint32_t paramId);
    bool IsDisabled() const;
    // Current height over the height at build time (never a division by 0).
    float HeightScale() const;
    ISliderTimerReset& GetResetTimer() { return mResetTimer; }
    void StartAutomaticReset() { mResetTimer.Start(); }

    float mGuiOldValueNormalized = 0.0f;
    int mDragParamId = -1;
    float mDragSensitivity = 0.0f;
    float mScreenAnchor = 0.0f;
    float mLocalAnchor = 0.0f;
    bool mSensitivityChanged = false;
    float mWheelOffset = 0.0f;
    int mGestureKind = kDrag;
    float mGhostValue = -1.0f;
    float mFineTuneOffset = 0.0f;
    ISliderTimerReset mResetTimer;
    bool mDragged = false;
    int32_t mReferenceHeight = 0;
    unsigned mParamIdxToPaint = 0;
    float mDisplayedValue = -1.0f;
    int32_t mDisplayMode = 0;
    int mEditedParamId = -1;
    boost::signals2::signal<void(double, double)> mValueScaledChanged;

private:
    void Init();
    float AxisOf(juce::Point<float> point) const;
    juce::Point<int> mPressPosition;
};

} // namespace Vantrel::JuceVantrelLib
