#pragma once

#include <string_view>

#include "jucevantrellib/widgets/sliders/SliderComposer.h"
#include "jucevantrellib/widgets/sliders/SliderFeatureLogic.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

// The slider features: thin templates over the non-template functions below,
// which hold their logic.
namespace Vantrel::JuceVantrelLib
{

constexpr const char* kSliderFeaturesLocation = "jucevantrellib/src/widgets/sliders/SliderFeatures";

// The position of a title in the slider's parameter list, -1 when absent.
int32_t TitleIndexOf(const SParameterAttribute& params, std::string_view title);
// A feature's name constant as the attribute readers take it.
inline std::string NameOf(std::string_view name)
{
    return std::string(name);
}

struct SFaderState
{
    // 0 rectangle, 1 circle.
    int32_t mShape = 0;
    float mSize = 0.0f;
    juce::Colour mColour{0x00000000u};
    bool mGlow = false;
    float mGlowSize = 17.0f;
    float mInnerShadowRadius = 0.0f;
    float mCornerSize = 0.0f;
    bool mJumpToMouse = true;
    bool mWithText = false;
};

void ReadFaderAttributes(ISlider& slider, const DeclarativeUI::XmlNode* node, const std::string& name,
                         DeclarativeUI::SShared& shared, SFaderState& state);
// The thumb in the slider's coordinates (on the ring for the ring knobs).
juce::Rectangle<float> FaderThumbRect(ISlider& slider, const SFaderState& state);
void DrawFader(ISlider& slider, const SFaderState& state, juce::Graphics& g);
// The jump to the pressed position; never consumes the press.
void FaderPick(ISlider& slider, const SFaderState& state, int gesture, const juce::MouseEvent& e,
               int paramId);
float FaderSensitivity(ISlider& slider, const juce::MouseEvent& e, int paramId);

// "steps" on the node, then on the style named literally; -1 when absent.
int32_t ReadDiscretizationSteps(const DeclarativeUI::XmlNode* node, DeclarativeUI::SShared& shared);
SDraggedValue DiscretizedValue(ISlider& slider, int32_t nbSteps, float start, float delta);

// A fader thumb drawn over the view; a press beside it jumps the value there.
template <class Composer> class WithFader : public SliderFeature<WithFader<Composer>, Composer>
{
public:
    void SetAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                       DeclarativeUI::SShared& shared, const SParameterAttribute&)
    {
        ReadFaderAttributes(this->Self(), node, name, shared, mFader);
    }
    void FeatureDraw(juce::Graphics& g) { DrawFader(this->Self(), mFader, g); }
    void FeaturePick(int gesture, const juce::MouseEvent& e, int& paramId)
    {
        FaderPick(this->Self(), mFader, gesture, e, paramId);
    }
    float FeatureSensitivity(const juce::MouseEvent& e, int paramId)
    {
        return FaderSensitivity(this->Self(), e, paramId);
    }

    SFaderState mFader;
};

// Drags move in equal steps of the display range.
template <class Composer>
class WithDiscretization : public SliderFeature<WithDiscretization<Composer>, Composer>
{
public:
    void SetAttributes(const DeclarativeUI::XmlNode* node, const std::string&, DeclarativeUI::SShared& shared,
                       const SParameterAttribute&)
    {
        mNbSteps = ReadDiscretizationSteps(node, shared);
        this->Self().template RegisterSlot<void(int)>("SetNbDiscretizationSteps", DeclarativeUI::e_void_int,
                                                      [this](int steps) { mNbSteps = steps; });
    }
    SDraggedValue FeatureDraggedValue(int, float start, float delta)
    {
        return DiscretizedValue(this->Self(), mNbSteps, start, delta);
    }

    int32_t mNbSteps = 1;
};

struct SSecondaryState
{
    // Position of the parameter titled "secondary" in the slider's list.
    int32_t mIndex = 0;
    juce::Colour mColour{0xFFFFFFFFu};
    bool mShowBoth = false;
    bool mHideTooltip = false;
    // A secondary click chose the secondary parameter; cleared on release.
    bool mActive = false;
    float mShownValue = -1.0f;
};

void ReadSecondaryAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                             DeclarativeUI::SShared& shared, const SParameterAttribute& params,
                             SSecondaryState& state);
void SecondaryPick(ISlider& slider, SSecondaryState& state, int gesture, const juce::MouseEvent& e,
                   int& paramId);
float SecondarySensitivity(ISlider& slider, const SSecondaryState& state, const juce::MouseEvent& e,
                           int paramId);
void SecondaryUpdate(ISlider& slider, SSecondaryState& state, uint32_t paramId);
void DrawSecondary(ISlider& slider, const SSecondaryState& state, juce::Graphics& g);
void SecondaryTooltip(ISlider& slider, const SSecondaryState& state,
                      std::vector<DeclarativeUI::STooltipEntry>& entries);

// A second parameter on the same slider: a shift or right-button press edits
// it, and it may stay visible as a marker.
template <class Composer>
class WithSecondaryParam : public SliderFeature<WithSecondaryParam<Composer>, Composer>
{
public:
    void SetAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                       DeclarativeUI::SShared& shared, const SParameterAttribute& params)
    {
        ReadSecondaryAttributes(node, name, shared, params, mSecondary);
    }
    void FeatureDraw(juce::Graphics& g) { DrawSecondary(this->Self(), mSecondary, g); }
    void FeatureUpdateViewFromModel(uint32_t paramId) { SecondaryUpdate(this->Self(), mSecondary, paramId); }
    void FeatureTooltip(std::vector<DeclarativeUI::STooltipEntry>& entries)
    {
        SecondaryTooltip(this->Self(), mSecondary, entries);
    }
    void FeaturePick(int gesture, const juce::MouseEvent& e, int& paramId)
    {
        SecondaryPick(this->Self(), mSecondary, gesture, e, paramId);
    }
    float FeatureSensitivity(const juce::MouseEvent& e, int paramId)
    {
        return SecondarySensitivity(this->Self(), mSecondary, e, paramId);
    }

    SSecondaryState mSecondary;
};

juce::Colour ReadGhostColour(const DeclarativeUI::XmlNode* node, DeclarativeUI::SShared& shared,
                             juce::Colour colour);
// The arc from the current value to the ghost value; nothing while the ghost
// value is negative.
void DrawGhost(ISlider& slider, juce::Colour colour, juce::Graphics& g);

// A second value shown as an arc, such as the position a controller in
// take-over mode reports; it never changes what the mouse does.
template <class Composer> class WithGhost : public SliderFeature<WithGhost<Composer>, Composer>
{
public:
    void SetAttributes(const DeclarativeUI::XmlNode* node, const std::string&, DeclarativeUI::SShared& shared,
                       const SParameterAttribute&)
    {
        mGhostColor = ReadGhostColour(node, shared, mGhostColor);
    }
    void FeatureDraw(juce::Graphics& g) { DrawGhost(this->Self(), mGhostColor, g); }
    void FeatureSetGhostValue(float) { this->Self().repaint(); }

    juce::Colour mGhostColor{0x3FFFFFFFu};
};

struct SMagnetismState
{
    std::vector<SliderLogic::SMagneticZone> mZones;
    SliderLogic::SMagneticPress mPress;
};

// The "zone" children of the slider, checked and sorted.
void ReadMagneticZones(const DeclarativeUI::XmlNode* node, const std::string& name,
                       DeclarativeUI::SShared& shared, SMagnetismState& state);
void MagneticPick(ISlider& slider, SMagnetismState& state, int gesture, int paramId);
SDraggedValue MagneticValue(ISlider& slider, const SMagnetismState& state, int paramId, float start,
                            float delta);
void MagneticTooltip(ISlider& slider, const SMagnetismState& state,
                     std::vector<DeclarativeUI::STooltipEntry>& entries);

// A piecewise map from drag travel to value: zones stretch or compress a
// range, or hold a value (a detent), and may carry their own tooltip.
template <class Composer> class WithMagnetism : public SliderFeature<WithMagnetism<Composer>, Composer>
{
public:
    void SetAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                       DeclarativeUI::SShared& shared, const SParameterAttribute&)
    {
        // The zone's tooltip replaces the standard entries.
        this->Self().mShowStandardTooltip = false;
        ReadMagneticZones(node, name, shared, mMagnetism);
    }
    void FeaturePick(int gesture, const juce::MouseEvent&, int& paramId)
    {
        MagneticPick(this->Self(), mMagnetism, gesture, paramId);
    }
    SDraggedValue FeatureDraggedValue(int paramId, float start, float delta)
    {
        return MagneticValue(this->Self(), mMagnetism, paramId, start, delta);
    }
    void FeatureTooltip(std::vector<DeclarativeUI::STooltipEntry>& entries)
    {
        MagneticTooltip(this->Self(), mMagnetism, entries);
    }

    SMagnetismState mMagnetism;
};

struct SMappedSensitivityNames
{
    static constexpr std::string_view kMin = "min-sensitivity";
    static constexpr std::string_view kMax = "max-sensitivity";
    static constexpr std::string_view kMapping = "sensitivity-mapping";
    static constexpr std::string_view kBipolar = "bipolar-sensitivity";
};

struct SMappedSensitivityState
{
    MappingTools::Mapping mMapping{"linear", -1, 0.0f, 1.0f};
    bool mBipolar = false;
};

void ReadMappedSensitivity(const DeclarativeUI::XmlNode* node, const std::string& name,
                           DeclarativeUI::SShared& shared, SMappedSensitivityState& state);
float MappedSensitivity(ISlider& slider, const SMappedSensitivityState& state, const juce::MouseEvent& e,
                        int paramId);

// A drag rate that follows the value: a mapping between a minimum and a
// maximum sensitivity, over the knob's position or its distance from the
// default.
template <class Composer>
class WithMappedSensitivity : public SliderFeature<WithMappedSensitivity<Composer>, Composer>
{
public:
    using Names = SMappedSensitivityNames;

    void SetAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                       DeclarativeUI::SShared& shared, const SParameterAttribute&)
    {
        ReadMappedSensitivity(node, name, shared, mSensitivity);
    }
    float FeatureSensitivity(const juce::MouseEvent& e, int paramId)
    {
        return MappedSensitivity(this->Self(), mSensitivity, e, paramId);
    }

    SMappedSensitivityState mSensitivity;
};

struct SHideNames
{
    static constexpr std::string_view kColour = "hidding-color";
};
struct SVaryingNames
{
    static constexpr std::string_view kMin = "min-alpha";
    static constexpr std::string_view kMax = "max-alpha";
    static constexpr std::string_view kOrigin = "alpha-origin";
};

struct SVaryingState
{
    float mOrigin = 0.5f;
    float mMinAlpha = 0.5f;
    float mMaxAlpha = 1.0f;
    float mRange = 1.0f;
};

juce::Colour ReadHidingColour(const DeclarativeUI::XmlNode* node, DeclarativeUI::SShared& shared,
                              juce::Colour colour);
void DrawHidingOverlay(ISlider& slider, juce::Colour colour, juce::Graphics& g);
void ReadVaryingAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                           DeclarativeUI::SShared& shared, SVaryingState& state);
void VaryingUpdate(ISlider& slider, const SVaryingState& state, uint32_t paramId);

// Covers the knob with one colour while its parameter rests at its default.
template <class Composer>
class WithHideOnDefaultValue : public SliderFeature<WithHideOnDefaultValue<Composer>, Composer>
{
public:
    using Names = SHideNames;

    void SetAttributes(const DeclarativeUI::XmlNode* node, const std::string&, DeclarativeUI::SShared& shared,
                       const SParameterAttribute&)
    {
        mHidingColour = ReadHidingColour(node, shared, mHidingColour);
    }
    void FeatureDraw(juce::Graphics& g) { DrawHidingOverlay(this->Self(), mHidingColour, g); }

    juce::Colour mHidingColour{0xFF555555u};
};

// The knob's background opacity follows its distance from an origin.
template <class Composer> class WithVaryingColor : public SliderFeature<WithVaryingColor<Composer>, Composer>
{
public:
    using Names = SVaryingNames;

    void SetAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                       DeclarativeUI::SShared& shared, const SParameterAttribute&)
    {
        ReadVaryingAttributes(node, name, shared, mVarying);
    }
    void FeatureUpdateViewFromModel(uint32_t paramId) { VaryingUpdate(this->Self(), mVarying, paramId); }

    SVaryingState mVarying;
};

struct SConstrainerNames
{
    static constexpr std::string_view kUpper = "constrain-upper";
    static constexpr std::string_view kLower = "constrain-lower";
    static constexpr std::string_view kUpperMargin = "constrain-upper-margin";
    static constexpr std::string_view kLowerMargin = "constrain-lower-margin";
};

struct SConstrainerState
{
    // Positions in the slider's parameter list, -1 when absent.
    int32_t mUpperIndex = -1;
    int32_t mLowerIndex = -1;
    // Knob positions; the travel's ends until a bound's value arrives.
    float mUpperLimit = 1.0f;
    float mLowerLimit = 0.0f;
    float mUpperMargin = 0.0f;
    float mLowerMargin = 0.0f;
};

void ReadConstrainerAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared, const SParameterAttribute& params,
                               SConstrainerState& state);
void ConstrainerUpdate(ISlider& slider, SConstrainerState& state, uint32_t paramId);
SDraggedValue ConstrainedValue(ISlider& slider, const SConstrainerState& state, int paramId, float start,
                               float delta);

// Drags keep the knob between the values of two other parameters of its
// list, each with a margin; resets and values set from elsewhere are left
// alone.
template <class Composer>
class WithParamConstrainer : public SliderFeature<WithParamConstrainer<Composer>, Composer>
{
public:
    using Names = SConstrainerNames;

    void SetAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                       DeclarativeUI::SShared& shared, const SParameterAttribute& params)
    {
        ReadConstrainerAttributes(node, name, shared, params, mConstrainer);
    }
    void FeatureUpdateViewFromModel(uint32_t paramId)
    {
        ConstrainerUpdate(this->Self(), mConstrainer, paramId);
    }
    SDraggedValue FeatureDraggedValue(int paramId, float start, float delta)
    {
        return ConstrainedValue(this->Self(), mConstrainer, paramId, start, delta);
    }

    SConstrainerState mConstrainer;
};

struct SCustomResetNames
{
    static constexpr std::string_view kValue = "custom-reset-value";
    static constexpr std::string_view kSlot = "UseCustomReset";
};

float ReadCustomResetValue(const DeclarativeUI::XmlNode* node, DeclarativeUI::SShared& shared);
bool CustomResetPick(ISlider& slider, bool use, float value, int gesture, const juce::MouseEvent& e,
                     int paramId);

// A double click sets the knob to a position of the description instead of
// the parameter's default; a slot turns that on and off.
template <class Composer>
class WithCustomResetValue : public SliderFeature<WithCustomResetValue<Composer>, Composer>
{
public:
    using Names = SCustomResetNames;

    void SetAttributes(const DeclarativeUI::XmlNode* node, const std::string&, DeclarativeUI::SShared& shared,
                       const SParameterAttribute&)
    {
        mCustomResetValue = ReadCustomResetValue(node, shared);
        this->Self().template RegisterSlot<void(int)>(NameOf(Names::kSlot), DeclarativeUI::e_void_int,
                                                      [this](int use) { mUseCustomReset = use > 0; });
    }
    bool FeaturePick(int gesture, const juce::MouseEvent& e, int& paramId)
    {
        return CustomResetPick(this->Self(), mUseCustomReset, mCustomResetValue, gesture, e, paramId);
    }

    bool mUseCustomReset = true;
    float mCustomResetValue = 0.5f;
};

struct SNotifyOnMouseUpNames
{
    // The same text as the secondary parameter's, a name of this feature's own.
    static constexpr std::string_view kSecondary = "secondary";
};

int32_t ReadNotifiedIndex(const std::string& name, const SParameterAttribute& params);
bool NotifyOnMouseUpPick(ISlider& slider, int32_t secondaryIndex, int gesture, int paramId);

// The "secondary" parameter receives the edited parameter's value once, at
// each release of the mouse button.
template <class Composer>
class WithNotifyOnMouseUp : public SliderFeature<WithNotifyOnMouseUp<Composer>, Composer>
{
public:
    using Names = SNotifyOnMouseUpNames;

    void SetAttributes(const DeclarativeUI::XmlNode*, const std::string& name, DeclarativeUI::SShared&,
                       const SParameterAttribute& params)
    {
        mSecondaryIndex = ReadNotifiedIndex(name, params);
    }
    bool FeaturePick(int gesture, const juce::MouseEvent&, int& paramId)
    {
        return NotifyOnMouseUpPick(this->Self(), mSecondaryIndex, gesture, paramId);
    }

    int32_t mSecondaryIndex = 0;
};

} // namespace Vantrel::JuceVantrelLib
