/*
 * Implements a parameter control that appears as a knob, fader, bar, draggable text or icon,
 * depending on its style. Attributes are read into a struct, the constructor copies them, and the
 * slider is bound to a parameter controller that holds the actual value. Drags, clicks, resets and
 * typed numbers go through SetValueFromView, which undoes the reversal, steps or rounds, writes
 * the parameter and emits signals, inside an edit gesture. Model changes come back through
 * UpdateViewFromModel, which picks a frame or text and repaints; drawing reads the value anew.
 */
#include "widgets/Slider.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "dialogs/IsIntegerString.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/widgets/logic/ParameterControlMaths.h"
#include "jucevantrellib/widgets/sliders/SliderLogic.h"
#include "widgets/logic/DiscreteSteps.h"
#include "widgets/logic/WidgetNames.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"
#include "basictools/xml_tools/XmlRequire.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace KF = KnobFader;

namespace
{

constexpr const char* kLocation = "widgets/Slider";
// Transparent white marks a colour that was not set. IsSet compares the whole value while Visible
// looks at alpha alone, so transparent black counts as set yet not visible.
const juce::Colour kUnset{0x00FFFFFFu};

bool IsSet(juce::Colour colour)
{
    return colour != kUnset;
}

bool Visible(juce::Colour colour)
{
    return colour.getAlpha() != 0;
}

std::string Text(const XmlAttribute* attribute)
{
    // The length is passed explicitly, so the text need not end in a zero; a missing attribute
    // reads as an empty string.
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

// One placer shared by all sliders. It is built at first use, which avoids depending on the order
// of static initialisation.
Slider::PointerPlacer& Placer()
{
    static Slider::PointerPlacer placer;
    return placer;
}

// A number typed into the value editor, in the C locale whatever the process
// locale says; false when the whole text is not one number.
bool ParseTypedNumber(const std::string& text, double& value)
{
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    stream >> value;
    if (stream.fail() || !std::isfinite(value))
    {
        return false;
    }
    // Trailing blanks are allowed, other characters are not: "1.5 " passes and "1.5x" fails. Only
    // eof is tested, because skipping blanks on a stream already at its end may set the fail bit
    // on a good number.
    stream >> std::ws;
    return stream.eof();
}

juce::Rectangle<int> ToJuce(const KF::SRect& r)
{
    return {r.mX, r.mY, r.mW, r.mH};
}

} // namespace

// ---- attributes ----

Slider::SSliderAttribute Slider::ReadSliderAttributes(const XmlNode* node, const std::string& name,
                                                      SShared& shared)
{
    SSliderAttribute a;
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const NumericConstants& numeric = shared.mNumericConstants;
    const std::string element(node->name(), node->name_size());
    // Looks in the element together with its predefined style, so a null result means neither sets
    // the attribute.
    const auto find = [&](const char* attribute) { return GetAttribute(attribute, node, style); };
    const auto strictBool = [&](const char* attribute, bool defaultValue)
    {
        const XmlAttribute* found = find(attribute);
        return found != nullptr ? xml_tools::ParseBoolAttribute(Text(found), element, attribute)
                                : defaultValue;
    };
    const auto expression = [&](const char* attribute, double defaultValue)
    {
        const XmlAttribute* found = find(attribute);
        return found != nullptr ? EvaluateExpression(Text(found), numeric) : defaultValue;
    };

    if (const XmlAttribute* s = find("style"))
    {
        const std::string text = Text(s);
        if (!KF::StyleFromText(text.c_str(), a.mStyle))
        {
            UILog("description", 3, "unknown style :", text, ", set it to default value kRotaryKnob");
        }
    }
    if (const XmlAttribute* inner = find("inner-width"))
    {
        a.mInnerWidth = static_cast<float>(std::atof(Text(inner).c_str()));
    }
    if (const XmlAttribute* shift = find("shift-px"))
    {
        a.mShift = static_cast<int32_t>(std::atof(Text(shift).c_str()));
    }
    a.mReverse = strictBool("style-reverse", false);
    a.mCircular = strictBool("circular", false);
    a.mFineTuneAllowed = strictBool("fine-tune", true);
    a.mFollowMouse = strictBool("follow-mouse", false);
    a.mUnboundedDrag = GetBoolAttribute("unbounded-drag", node, style, true, numeric);
    a.mImagePath = GetStringAttribute("image", node, style, "", shared.mStringConstants);

    // A plain integer is converted directly; other text has its aliases replaced and is then
    // evaluated as an expression. Without the attribute the count comes from the image name.
    if (const XmlAttribute* count = find("image-nb"))
    {
        const std::string text = Text(count);
        a.mImageCount = IsIntegerString(text) ? std::atoi(text.c_str())
                                              : static_cast<int32_t>(EvaluateExpression(
                                                    ReplaceAliases(text, shared.mStringConstants), numeric));
    }
    else if (!a.mImagePath.empty())
    {
        // "knob_64.png" holds its frame count before the extension.
        std::string stem = a.mImagePath;
        // The dot counts only after the last slash, so in "set.v2/knob_64" the folder's dot is
        // left alone and 64 is still found.
        const size_t dot = stem.rfind('.');
        const size_t slash = stem.rfind('/');
        if (dot != std::string::npos && (slash == std::string::npos || slash < dot))
        {
            stem = stem.substr(0, dot);
        }
        const size_t underscore = stem.rfind('_');
        const std::string number =
            underscore != std::string::npos ? stem.substr(underscore + 1) : std::string();
        if (!number.empty() && IsIntegerString(number))
        {
            a.mImageCount = std::atoi(number.c_str());
        }
        else if (a.mStyle == KF::kRotaryKnob)
        {
            // Among the styles, only a rotary knob insists on a count; passing null reports
            // image-nb as missing. The others go on with the count left at its default.
            XmlRequireAttribute(nullptr, kLocation, __LINE__, "image-nb", "");
        }
    }
    a.mShowGhost = GetBoolAttribute("show-ghost", node, style, false, numeric);

    const XmlAttribute* mapping = find("mapping");
    const XmlAttribute* mappingMin = find("mapping-min");
    const XmlAttribute* mappingMax = find("mapping-max");
    // Any one of the three attributes makes both limits required; the mapping name alone may be
    // left out and then means "linear".
    if (mapping != nullptr || mappingMin != nullptr || mappingMax != nullptr)
    {
        XmlRequireAttribute(mappingMin, kLocation, __LINE__, "mapping-min", "");
        XmlRequireAttribute(mappingMax, kLocation, __LINE__, "mapping-max", "");
        const std::string tag = mapping != nullptr ? Text(mapping) : std::string("linear");
        // A CException passes through as it is, while other standard exceptions are rewrapped so
        // that the message names the slider and the mapping.
        try
        {
            a.mMapping =
                MappingTools::Mapping(tag, -1, static_cast<float>(std::atof(Text(mappingMin).c_str())),
                                      static_cast<float>(std::atof(Text(mappingMax).c_str())));
        }
        catch (const CException&)
        {
            throw;
        }
        catch (const std::exception& error)
        {
            throw CException("slider " + name + ": mapping \"" + tag + "\" is not a known mapping (" +
                                 error.what() + ")",
                             kLocation, __LINE__);
        }
        a.mHasMapping = true;
    }
    if (const XmlAttribute* precision = find("mapping-precision"))
    {
        a.mMappingPrecision = std::atoi(Text(precision).c_str());
    }
    if (const XmlAttribute* precision = find("mapping-precision-finetune"))
    {
        a.mFineTunePrecision = std::atoi(Text(precision).c_str());
    }
    // -1 means no automatic reset was asked for; Init then leaves the timer's duration alone.
    a.mAutomaticResetMs = static_cast<int32_t>(expression(WidgetNames::kAutomaticResetMs.c_str(), -1.0));
    a.mFaderCursorSize = static_cast<int32_t>(expression("fader-cursor-size", 0.0));
    a.mDiscreteValueOffset = static_cast<int32_t>(expression("discrete-value-offset", 0.0));
    a.mOrigin = static_cast<float>(expression("origin", 0.0));
    if (const XmlAttribute* crop = find("cropping-min"))
    {
        a.mCroppingMin = std::atoi(Text(crop).c_str());
    }
    if (const XmlAttribute* crop = find("cropping-max"))
    {
        a.mCroppingMax = std::atoi(Text(crop).c_str());
    }
    return a;
}

// ---- construction ----

Slider::Slider(const std::string& name, const SSliderAttribute& attributes,
               IParameterControllerGenerator* generator, uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this), mResetTimer(this)
{
    Init(attributes);
}

Slider::Slider(const std::string& name, const SSliderAttribute& attributes,
               IParameterControllerGenerator* generator, const std::vector<uint32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mResetTimer(this)
{
    Init(attributes);
}

Slider::~Slider()
{
    if (mValueEditor != nullptr)
    {
        // The listener goes first, so that closing the modal state and detaching the editor can't
        // call back into a slider being destroyed.
        mValueEditor->removeListener(this);
        if (isCurrentlyModal(false))
        {
            exitModalState(0);
        }
        removeChildComponent(mValueEditor.get());
    }
    mValueEditor.reset();
    mValueScaledChanged.reset();
    // The timer knows this slider as its owner, so it is stopped and then loses that owner before
    // the members go.
    mResetTimer.stopTimer();
    mResetTimer.SetOwner(nullptr);
    // A slider destroyed in the middle of a gesture closes it.
    EndEditGesture();
}

void Slider::Init(const SSliderAttribute& attributes)
{
    mImageCount = attributes.mImageCount;
    mStyle = attributes.mStyle;
    mReverse = attributes.mReverse;
    mCircular = attributes.mCircular;
    mFaderCursorSize = attributes.mFaderCursorSize;
    mFineTuneAllowed = attributes.mFineTuneAllowed;
    mFollowMouse = attributes.mFollowMouse;
    mDiscreteValueOffset = attributes.mDiscreteValueOffset;
    mOrigin = attributes.mOrigin;
    mCroppingMin = attributes.mCroppingMin;
    mCroppingMax = attributes.mCroppingMax;
    mShowGhost = attributes.mShowGhost;
    // A width outside 0 to 1 becomes 1 rather than the nearest limit: -0.2 gives the full width,
    // not zero.
    mInnerWidth =
        (attributes.mInnerWidth > 1.0f || attributes.mInnerWidth < 0.0f) ? 1.0f : attributes.mInnerWidth;
    mShift = attributes.mShift;
    mUnboundedDrag = attributes.mUnboundedDrag;
    // Presses and releases reach the listeners at the press.
    SetClickOnMouseDown(true);

    // Only the text style owns an editor. mValueEditor stays null for the others, which is why the
    // editor code tests it before use.
    if (mStyle == KF::kDraggableText)
    {
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
        mValueEditor = std::make_unique<juce::TextEditor>(getName() + " Value");
        // Six characters at most, sign and point included, so "-12.34" just fits.
        mValueEditor->setInputRestrictions(6, "-0.123456789");
        mValueEditor->setSelectAllWhenFocused(true);
        mValueEditor->setColour(juce::TextEditor::textColourId, juce::Colours::red);
        mValueEditor->setColour(juce::TextEditor::highlightColourId,
                                juce::Colour(255, 153, 0).withAlpha(0.4f));
        mValueEditor->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        addChildComponent(mValueEditor.get());
    }
    else
    {
        SetTooltipPopup(true);
    }

    // Must come before GetDisplayed and UpdateViewFromModel below, since both depend on
    // mDiscreteCount.
    UpdateDiscreteCount(kLocation);

    RegisterSlot("Reverse", e_void_int,
                 std::function<void(int)>([this](int value) { mReverse = value > 0; }));
    RegisterSlot("SetNbDiscretizationSteps", e_void_int,
                 std::function<void(int)>([this](int value) { mDiscretizationSteps = value; }));
    RegisterSlot("SetImage", e_void_string,
                 std::function<void(const std::string&)>([this](const std::string& path)
                                                         { AddImageStrip("image", path); }));

    // Starts from the parameter's own mapping and precisions; the attributes further down may
    // replace them.
    const MappingTools::Mapping& parameterMapping = GetParameterController().GetMapping();
    mMapping = parameterMapping;
    mPrecision = parameterMapping.GetPrecision();
    mFinePrecision = parameterMapping.GetFineTunePrecision();

    mGuiOldValueNormalized = GetDisplayed();
    UpdateViewFromModel(kInvalidId);

    // A mapping of the slider's own drops the parameter's precisions, and -1 turns off rounding in
    // SetValueFromView unless mapping-precision is given too. The fine precision follows the
    // coarse one when only that is given.
    if (attributes.mHasMapping)
    {
        mMapping = attributes.mMapping;
        mPrecision = -1;
        mFinePrecision = -1;
    }
    if (attributes.mMappingPrecision != -1)
    {
        mPrecision = attributes.mMappingPrecision;
        mFinePrecision = attributes.mFineTunePrecision != -1 ? attributes.mFineTunePrecision : mPrecision;
    }
    if (attributes.mAutomaticResetMs != -1)
    {
        mResetTimer.SetDuration(attributes.mAutomaticResetMs);
    }
}

// Sets the item count used for stepping, or -1 for a continuous parameter. The value offset shifts
// item numbers, so a nonzero one on a continuous parameter throws, and during construction that
// means no slider is made.
void Slider::UpdateDiscreteCount(const char* location)
{
    IParameterController& controller = GetParameterController();
    if (controller.IsDiscrete())
    {
        mDiscreteCount = controller.GetNbItems();
        return;
    }
    mDiscreteCount = -1;
    if (mDiscreteValueOffset != 0)
    {
        throw CException(
            "The slider attribute discrete-value-offset can be used only for discrete parameters.", location,
            __LINE__);
    }
}

void RegisterSliderImage(Slider& slider, const Slider::SSliderAttribute& attributes, const std::string& name,
                         const std::string& kind, const char* location)
{
    // A count of two or more selects a strip of frames; a lower one loads a single image, which
    // faders move as a cursor and bars stretch over their value. An empty path loads nothing and
    // is no error.
    if (!attributes.mImagePath.empty())
    {
        if (attributes.mImageCount >= 2)
        {
            if (!slider.AddImageStrip("image", attributes.mImagePath))
            {
                throw CException("Can't find image strip " + attributes.mImagePath + kind + name, location,
                                 __LINE__);
            }
        }
        else if (!slider.AddImage("image", attributes.mImagePath, true))
        {
            throw CException("Can't find image " + attributes.mImagePath + kind + name, location, __LINE__);
        }
    }
}

void BindSlider(Slider& slider, const XmlNode* node, const std::string& name,
                IMidiAssignmentManager& midiAssignmentManager, SShared& shared,
                const SParameterAttribute& parameters)
{
    SetViewControlledAttributes(node, name, shared, parameters, slider, true);
    slider.InitMidiAssignables(&midiAssignmentManager, &slider);
    RegisterParamTooltip(&slider, &slider, shared.mParamTooltipManager, parameters);
}

Slider* Slider::Create(const XmlNode* node, const std::string& name,
                       IMidiAssignmentManager& midiAssignmentManager, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const SSliderAttribute attributes = ReadSliderAttributes(node, name, shared);
    // Held by a unique_ptr until the end, because the image loading below can throw; release then
    // hands the raw pointer to the caller, who owns it.
    auto slider =
        std::make_unique<Slider>(name, attributes, shared.mParameterControllerGenerator, parameters.mParamId);
    RegisterSliderImage(*slider, attributes, name, " for slider ", kLocation);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const XmlAttribute* focusedBg = GetAttribute("focused-bg-color", node, style);
    const XmlAttribute* focusedBorder = GetAttribute("focused-border-color", node, style);
    // The two colours are taken as a pair; one without the other is ignored.
    if (focusedBg != nullptr && focusedBorder != nullptr)
    {
        slider->mFocusedBgColour = GetColourFromAttribute(focusedBg, shared);
        slider->mFocusedBorderColour = GetColourFromAttribute(focusedBorder, shared);
    }
    // Presence alone turns this on, whatever the text. With it, a double click on a resettable
    // text slider opens the editor instead of resetting.
    if (GetAttribute("type-value", node, style) != nullptr)
    {
        slider->mTypeValue = true;
    }
    slider->SetSizeFromImage("image");
    BindSlider(*slider, node, name, midiAssignmentManager, shared, parameters);
    return slider.release();
}

// Fills in only the dimensions still at zero and keeps one already set: a slider 40 wide with a 64
// by 64 frame becomes 40 by 64. The image must be registered first.
void Slider::SetSizeFromImage(const std::string& imageName)
{
    int w = 0;
    int h = 0;
    // A strip is known by its first frame.
    const bool found =
        mImageCount >= 2 ? GetStripFrameSize(imageName, 1, w, h) : GetImageSize(imageName, w, h);
    if (found)
    {
        setSize(getWidth() > 0 ? getWidth() : w, getHeight() > 0 ? getHeight() : h);
    }
}

// ---- values ----

float Slider::GetDisplayed()
{
    IParameterController& controller = GetParameterController();
    return Widgets::SteppedParamValue(Widgets::ClampUnit(controller.GetValue()), mDiscreteCount,
                                      controller.GetNbItems(), mReverse);
}

float Slider::GetDisplayedValue(int32_t index) const
{
    // A negative index wraps to a huge unsigned one, which falls outside the parameter count and
    // so yields GetDisplayed().
    return GetSteppedParamValue(static_cast<uint32_t>(index));
}

float Slider::GetSteppedParamValue(uint32_t index) const
{
    // The controller accessors aren't const, so the const is cast away, for reading only.
    // Discreteness is looked up for the indexed parameter, since mDiscreteCount describes just the
    // default one.
    auto& self = const_cast<Slider&>(*this);
    if (index >= self.GetNbParams())
    {
        return self.GetDisplayed();
    }
    IParameterController& controller =
        self.GetParameterController(self.GetParamIdFromIdx(static_cast<size_t>(index)));
    const int32_t count = controller.IsDiscrete() ? controller.GetNbItems() : -1;
    return Widgets::SteppedParamValue(Widgets::ClampUnit(controller.GetValue()), count,
                                      controller.GetNbItems(), mReverse);
}

float Slider::ToShown(float normalised) const
{
    return mMapping.NormalisedToValue(normalised);
}

float Slider::FromShown(float shown) const
{
    return mMapping.ValueToNormalised(shown);
}

// Takes a position as displayed and turns it into the parameter's value. It opens no gesture
// itself: callers hold one open or go through SetValueFromViewInGesture.
void Slider::SetValueFromView(float value)
{
    float a = mReverse ? 1.0f - value : value;
    if (mDiscreteCount > 0)
    {
        // With 5 items, 0.5 gives int(2.5) = 2 and stores 2/4 = 0.5, while 1.0 gives 5, which is
        // held to 4 and stores 1.0. The clamp is needed for that top end, and the single-item case
        // avoids dividing by zero.
        const int32_t index =
            std::max(0, std::min(mDiscreteCount - 1, static_cast<int32_t>(mDiscreteCount * a)));
        a = mDiscreteCount == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(mDiscreteCount - 1);
        EmitDiscreteParameterValueChanged(index);
    }
    else if (mPrecision != -1)
    {
        const float shown = ToShown(Widgets::ClampUnit(a));
        float rounded = 0.0f;
        if (mFineMode)
        {
            rounded = SliderLogic::RoundToDecimals(shown, mFinePrecision);
        }
        else
        {
            rounded = SliderLogic::RoundToDecimals(shown, mPrecision);
            // Coarse rounding keeps the fine remainder taken at the press. With precisions 0 and
            // 2, a press on 3.14 keeps 0.14, so dragging to 5.3 gives 5 + 0.14 = 5.14 instead of
            // losing the fine setting.
            if (mFineTuneOffset != 0.0f)
            {
                rounded += mFineTuneOffset;
            }
        }
        a = FromShown(rounded);
    }
    // Adding the remainder may step past the range, so the value is clamped again before it is
    // written.
    a = Widgets::ClampUnit(a);
    // The write comes before the signals below, though the discrete index signal has already gone
    // out above. ValueScaledChanged carries the value in shown units, the other two the normalised
    // one.
    SetValue(true, a);
    const uint32_t id = GetParameterController().GetParamId();
    if (mValueScaledChanged != nullptr)
    {
        (*mValueScaledChanged)(static_cast<double>(id), static_cast<double>(ToShown(a)));
    }
    EmitParameterValueChanged(a);
    EmitParameterValueChangedWithParamId(static_cast<int>(id), a);
}

void Slider::SetValueFromViewInGesture(float value)
{
    // Joins a gesture that is already open and leaves it open; otherwise it opens one just for
    // this write. Closing an outer gesture here would split a drag into two edits.
    const bool own = !IsEditGestureOpen();
    if (own)
    {
        BeginEditGesture();
    }
    SetValueFromView(value);
    if (own)
    {
        EndEditGesture();
    }
}

void Slider::BeginEditGesture()
{
    if (mGestureController != nullptr)
    {
        return;
    }
    // The controller is remembered, so EndEdit reaches the one that got BeginEdit even if the
    // slider is bound to another in between. Gestures don't nest: a second call returns above.
    mGestureController = &GetParameterController();
    mGestureController->BeginEdit();
}

void Slider::EndEditGesture()
{
    if (mGestureController == nullptr)
    {
        return;
    }
    IParameterController* controller = mGestureController;
    // Cleared before the call, so that code reached from EndEdit finds no open gesture and can't
    // end it twice.
    mGestureController = nullptr;
    controller->EndEdit();
}

std::string Slider::GetParamValueString(uint32_t id)
{
    IParameterController& controller = GetParameterController(id);
    if (!controller.IsDiscrete())
    {
        const float shown = ToShown(Widgets::ClampUnit(controller.GetValue()));
        // The extra decimals appear only when coarse rounding would hide something. With
        // precisions 0 and 2, 3.14 is shown as "3.14" and 3.0 as "3".
        const float offset = SliderLogic::RoundToDecimals(shown, mFinePrecision) -
                             SliderLogic::RoundToDecimals(shown, mPrecision);
        return SliderLogic::FormatDecimals(shown, offset != 0.0f ? mFinePrecision : mPrecision);
    }
    const int32_t count = controller.GetNbItems();
    // Reversal is passed as false because the text names the parameter's own item, not its
    // position on screen. With mDiscreteValueOffset 1, item 0 reads "1".
    const float displayed =
        Widgets::SteppedParamValue(Widgets::ClampUnit(controller.GetValue()), count, count, false);
    return std::to_string(Widgets::DiscreteIndexOf(displayed, count) + mDiscreteValueOffset);
}

void Slider::UpdateViewFromModel(uint32_t)
{
    const float displayed = GetDisplayed();
    if (mStyle == KF::kDraggableText)
    {
        if (mDiscreteCount != -1)
        {
            IParameterController& controller = GetParameterController();
            const std::vector<std::string>& items = controller.GetTextArray();
            const int32_t index = Widgets::DiscreteIndexOf(displayed, controller.GetNbItems());
            // The index is checked against the text list, which may be shorter than the item
            // count, and the text is set only when it differs.
            if (index >= 0 && static_cast<size_t>(index) < items.size() &&
                items[static_cast<size_t>(index)] != GetText())
            {
                SetText(items[static_cast<size_t>(index)]);
            }
        }
        repaint();
        return;
    }
    if (mImageCount > 0)
    {
        // A strip repaints only when the value reaches another frame, which spares work on small
        // changes. Without frames the drawing follows the value directly, so each update repaints.
        const int32_t frame = KF::FrameOf(displayed, mImageCount);
        if (frame != mCurrentFrame)
        {
            mCurrentFrame = frame;
            repaint();
        }
        return;
    }
    mCurrentFrame = 1;
    repaint();
}

void Slider::UpdateViewFromDisplayValue(uint32_t, float value)
{
    if (!mShowGhost)
    {
        return;
    }
    mGhostValue = value;
    // A negative value means no ghost. It skips the frame comparison and goes on to the repaint
    // below, so that a ghost already drawn disappears.
    if (value >= 0.0f && mStyle != KF::kDraggableText && mImageCount > 0)
    {
        const int32_t frame = KF::FrameOf(value, mImageCount);
        if (frame != mGhostFrame)
        {
            mGhostFrame = frame;
            repaint();
        }
        return;
    }
    mGhostFrame = 1;
    repaint();
}

// ---- gestures ----

bool Slider::IsLearnHighlighted()
{
    return GetMidiAssignable(kInvalidId).IsHighlighted();
}

// Also sets mFineMode from the query's result, which SetValueFromView uses to choose its rounding.
// In a drag it must therefore be called before the write.
float Slider::GetDragSensitivity(const juce::MouseEvent& event)
{
    KF::SSensitivityQuery query;
    query.mStyle = mStyle;
    query.mFollowMouse = mFollowMouse;
    query.mFineTuneAllowed = mFineTuneAllowed;
    query.mModifiers = event.mods.getRawFlags();
    query.mDiscreteCount = mDiscreteCount;
    query.mWidth = getWidth();
    query.mHeight = getHeight();
    const KF::SSensitivity sensitivity = KF::DragSensitivity(query);
    mFineMode = sensitivity.mFine;
    return sensitivity.mPixels;
}

void Slider::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    // A press takes the control back from a running reset.
    mResetTimer.stopTimer();
    // Opened before the learn check, so a press that only selects the parameter for assignment has
    // a gesture too; mouseUp closes it.
    BeginEditGesture();
    IParameterController& controller = GetParameterController();
    const float v = Widgets::ClampUnit(GetDisplayed());
    const float shown = ToShown(v);
    // What coarse rounding would take from the current value; SetValueFromView adds it back during
    // coarse drags.
    mFineTuneOffset =
        SliderLogic::RoundToDecimals(shown, mFinePrecision) - SliderLogic::RoundToDecimals(shown, mPrecision);
    controller.SelectForAssignment(event.mods.isRightButtonDown(), false);
    if (IsLearnHighlighted())
    {
        return;
    }
    const juce::Point<float> screen = event.getScreenPosition().toFloat();
    mLastX = screen.x;
    mLastY = screen.y;
    float target = 0.0f;
    if (mFaderPress && KF::FaderJump(mStyle, mFaderCursorSize, mReferenceHeight, getWidth(), getHeight(),
                                     event.position.x, event.position.y, v, target))
    {
        SetValueFromView(target);
    }
    // Read again after a possible jump, so that the drag goes on from where the cursor landed.
    mGuiOldValueNormalized = GetDisplayed();
    if (mUnboundedDrag)
    {
        event.source.enableUnboundedMouseMovement(true, false);
    }
    SmartComponent::mouseDown(event);
}

void Slider::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled() || IsLearnHighlighted())
    {
        return;
    }
    if (!mOwnDragSuspended)
    {
        const float sensitivity = GetDragSensitivity(event);
        const juce::Point<float> screen = event.getScreenPosition().toFloat();
        // Screen y grows downwards, so the vertical difference is inverted: moving up from 300 to
        // 290 gives +10.
        const float delta = KF::IsHorizontalStyle(mStyle) ? screen.x - mLastX : mLastY - screen.y;
        if (delta != 0.0f)
        {
            // Movement counts even if it is too small to change the value, and it keeps mouseUp
            // from treating the gesture as a click.
            mMoved = true;
        }
        const KF::SDragResult result =
            KF::DragTo(mGuiOldValueNormalized, delta, sensitivity, mDiscretizationSteps, mCircular);
        // The start point moves only along with the value, so movements too small for a step add
        // up. mGuiOldValueNormalized keeps the position before rounding; starting from
        // GetDisplayed instead would lose progress between two items.
        if (result.mMove)
        {
            mGuiOldValueNormalized = result.mValue;
            mLastX = screen.x;
            mLastY = screen.y;
            SetValueFromView(result.mValue);
        }
        UILog("gui_event", 2, "Slider::MouseDrag mGuiOldValueNormalized=", mGuiOldValueNormalized,
              " - mParamFloatValue=", GetDisplayed(), "\n[LOG] ## sensitivity = ", sensitivity,
              "\n[LOG] ## mouseDiff = ", result.mStep, "\n[LOG] ## offset = ", delta);
    }
    SmartComponent::mouseDrag(event);
}

void Slider::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    const float v = GetDisplayed();
    // The click toggle still belongs to the gesture, so it is written
    // before the gesture closes.
    if (mReleaseHandling && mDiscretizationSteps == 2 && !mMoved)
    {
        // With two steps, a click without movement flips the value: 0 becomes 1, and anything
        // above 0 becomes 0.
        SetValueFromView(v > 0.0f ? 0.0f : 1.0f);
    }
    EndEditGesture();
    if (mUnboundedDrag)
    {
        // Never leave the pointer hidden, even when the release is handled elsewhere.
        event.source.enableUnboundedMouseMovement(false);
        if (mReleaseHandling && mMoved)
        {
            PlacePointerAfterDrag(GetDisplayed());
        }
    }
    // Cleared only now, after the click toggle and the pointer placement have both used it.
    mMoved = false;
    SmartComponent::mouseUp(event);
    // The automatic reset is timed from the release; the next press stops it.
    mResetTimer.Start();
}

void Slider::PlacePointerAfterDrag(float value)
{
    // With a single cursor image the pointer goes to the middle of that cursor; otherwise, or when
    // its bounds are empty, the point comes from style, size and value. That point is local, while
    // the desktop needs screen coordinates, hence the conversion below.
    const bool hasCursor = mImageCount < 1 && HasImage("image");
    const juce::Rectangle<int> cursor = hasCursor ? GetCursorBounds(value) : juce::Rectangle<int>();
    const KF::SPoint point = KF::PointerPlacement(mStyle, getWidth(), getHeight(), mFaderCursorSize, value,
                                                  hasCursor && !cursor.isEmpty(),
                                                  KF::SPoint{cursor.getCentreX(), cursor.getCentreY()});
    const juce::Point<int> screen = localPointToGlobal(juce::Point<int>(point.mX, point.mY));
    if (Placer())
    {
        Placer()(screen);
    }
    else
    {
        juce::Desktop::setMousePosition(screen);
    }
}

void Slider::SetPointerPlacer(PointerPlacer placer)
{
    // An empty placer brings back the real pointer move. The setting is shared, so it also affects
    // sliders that already exist.
    Placer() = std::move(placer);
}

void Slider::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (IsLearnHighlighted())
    {
        return;
    }
    IParameterController& controller = GetParameterController();
    // The text style opens its editor unless the parameter can be reset and typing wasn't asked
    // for; in that case the double click resets it as with the other styles.
    if (mStyle == KF::kDraggableText && (!controller.IsResetable() || mTypeValue))
    {
        if (isEnabled())
        {
            ShowValueEditor(true);
            SmartComponent::mouseDoubleClick(event);
        }
        return;
    }
    if (controller.IsResetable())
    {
        // A double click arrives after its release: its write gets a gesture of its own.
        if (event.mods.isCtrlDown())
        {
            // Ctrl drops the fine part: with the fine state cleared, writing the current value
            // again rounds it to the coarse precision, 3.14 to 3 at precision 0.
            mFineMode = false;
            mFineTuneOffset = 0.0f;
            SetValueFromViewInGesture(GetDisplayed());
        }
        else
        {
            // The default is turned into a display position first, reversal included, because
            // SetValueFromView will reverse it back. On a reversed continuous slider, default 0.2
            // becomes 0.8 and is stored as 0.2.
            SetValueFromViewInGesture(
                Widgets::SteppedParamValue(Widgets::ClampUnit(controller.GetDefaultValue()), mDiscreteCount,
                                           controller.GetNbItems(), mReverse));
        }
    }
    SmartComponent::mouseDoubleClick(event);
}

// ---- value editor ----

void Slider::ShowValueEditor(bool show)
{
    if (mValueEditor == nullptr)
    {
        return;
    }
    const bool focused = IsSet(mFocusedBgColour);
    if (show)
    {
        if (focused)
        {
            mValueEditor->setColour(juce::TextEditor::backgroundColourId, mFocusedBgColour);
        }
        mValueEditor->setText(GetParamValueString(kInvalidId), true);
        mValueEditor->setVisible(true);
        mValueEditor->addListener(this);
        // The slider itself becomes modal, so that a click outside arrives at
        // inputAttemptWhenModal and closes the editor.
        if (!isCurrentlyModal(false))
        {
            enterModalState(false, nullptr, false);
        }
        mValueEditor->grabKeyboardFocus();
        mValueEditor->setCaretVisible(true);
        return;
    }
    if (focused)
    {
        mValueEditor->setColour(juce::TextEditor::backgroundColourId, GetBgColour());
    }
    if (isCurrentlyModal(false))
    {
        exitModalState(0);
    }
    // Removed before hiding, since a hidden editor loses the focus and would report it to
    // textEditorFocusLost, which calls this method again.
    mValueEditor->removeListener(this);
    mValueEditor->setCaretVisible(false);
    mValueEditor->setVisible(false);
}

void Slider::textEditorTextChanged(juce::TextEditor&) {}

void Slider::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    const std::string text = editor.getText().toStdString();
    double number = 0.0;
    if (!ParseTypedNumber(text, number))
    {
        UILog("gui", 3, "Slider ", getName().toStdString(), ": '", text, "' is not a number");
        ShowValueEditor(false);
        return;
    }
    float normalised = 0.0f;
    if (mDiscreteCount > 0)
    {
        // Undoes the numbering of GetParamValueString: with offset 1 and 5 items, a typed 3 is
        // index 2 and gives 0.5. Numbers too low or too high end at the first or last item.
        const double index = std::max(std::trunc(number) - mDiscreteValueOffset, 0.0);
        normalised =
            mDiscreteCount == 1 ? 0.0f : static_cast<float>(std::min(index / (mDiscreteCount - 1), 1.0));
    }
    else
    {
        normalised = FromShown(static_cast<float>(number));
    }
    // The typed value is the parameter's own: undo the reversal that the
    // write applies.
    SetValueFromViewInGesture(mReverse ? 1.0f - normalised : normalised);
    ShowValueEditor(false);
}

void Slider::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    // Closes without writing, as losing the focus or clicking outside does; only Return stores the
    // typed text.
    ShowValueEditor(false);
}

void Slider::textEditorFocusLost(juce::TextEditor&)
{
    ShowValueEditor(false);
}

void Slider::inputAttemptWhenModal()
{
    if (mValueEditor != nullptr && mValueEditor->isVisible())
    {
        ShowValueEditor(false);
    }
}

// ---- signals, slots, layout ----

bool Slider::RegisterSignalImpl(const std::string& name)
{
    if (name == "ValueScaledChanged")
    {
        // Made on first request and reused afterwards, so SetValueFromView can skip the signal
        // while nothing has asked for it.
        if (mValueScaledChanged == nullptr)
        {
            mValueScaledChanged = std::make_unique<boost::signals2::signal<void(double, double)>>();
        }
        RegisterSignal(name, e_void_double_double, mValueScaledChanged.get());
        return true;
    }
    return SmartComponent::RegisterSignalImpl(name);
}

bool Slider::RegisterSlotImpl(const std::string& name)
{
    return SmartComponent::RegisterSlotImpl(name);
}

void Slider::UpdateAfterChildrenLoading()
{
    if (mValueEditor != nullptr)
    {
        if (IsSet(mFocusedBgColour) || IsSet(mFocusedBorderColour))
        {
            mValueEditor->setColour(juce::TextEditor::highlightedTextColourId,
                                    IsSet(mFocusedBgColour) ? mFocusedBgColour : GetBgColour());
            mValueEditor->setColour(juce::TextEditor::outlineColourId, mFocusedBorderColour);
            mValueEditor->setColour(juce::TextEditor::focusedOutlineColourId, mFocusedBorderColour);
            mValueEditor->setColour(juce::CaretComponent::caretColourId, mFocusedBorderColour);
            mValueEditor->setColour(juce::TextEditor::highlightColourId, mFocusedBorderColour);
        }
        // Replaces the red set in Init with the slider's own text colour.
        mValueEditor->setColour(juce::TextEditor::textColourId, GetTextColour());
        mValueEditor->applyFontToAllText(GetFont());
    }
    // The height at load time is kept; the cursor and jump calculations get it next to the current
    // height, so they can relate pixel sizes to a later resize.
    mReferenceHeight = getHeight();
    // Depends on the order of the style enum: the fader and bar styles must stay together between
    // these two. hitTest compares styles by order as well.
    const bool faderOrBar = mStyle >= KF::kVerticalFader && mStyle <= KF::kHorizontalFaderAndBar;
    if (faderOrBar && mImageCount <= 1 && !GetBoundsOnlyHitTest())
    {
        UILog("gui", 4, VANTREL_UI_WHERE(kLocation), "The Fader/Bar slider ", getName().toStdString(),
              " with only one image should have the attribute alpha-hit-test to 0. The fader/bar is not "
              "supported "
              "in the hittest.");
        // The pixel test maps the image onto the whole slider, but a cursor or bar covers just
        // part of it, so presses would be judged against the wrong pixels.
        SetBoundsOnlyHitTest(true);
    }
}

void Slider::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mValueEditor != nullptr)
    {
        mValueEditor->setBounds(getLocalBounds());
        juce::Font font = GetFont();
        // Caps the font at two pixels above the editor's height: at height 14, a 20-pixel font
        // becomes 16.
        font.setHeight(std::min(static_cast<float>(mValueEditor->getHeight() + 2), font.getHeight()));
        mValueEditor->applyFontToAllText(font);
    }
}

bool Slider::hitTest(int x, int y)
{
    if (GetBoundsOnlyHitTest() || mStyle > KF::kVerticalFader)
    {
        return true;
    }
    const juce::Image image = GetFrameImage("image", mCurrentFrame);
    if (!image.isValid() || getWidth() <= 0 || getHeight() <= 0)
    {
        return true;
    }
    // Scales the point to image pixels and clamps it to the edges: x 25 in a slider 50 wide reads
    // column 50 of a 100-pixel frame. Pixels with alpha 63 or less don't take the click.
    const int px = std::clamp(x * image.getWidth() / getWidth(), 0, image.getWidth() - 1);
    const int py = std::clamp(y * image.getHeight() / getHeight(), 0, image.getHeight() - 1);
    return image.getPixelAt(px, py).getAlpha() > 63;
}

// ---- drawing ----

juce::Image Slider::GetFrameImage(const std::string& imageName, int32_t frame)
{
    if (!HasImage(imageName))
    {
        return {};
    }
    if (mImageCount >= 2)
    {
        return GetImage(imageName, frame);
    }
    // Without a strip the frame number has no meaning and is ignored. The returned juce::Image
    // shares its pixels, so the copy is cheap.
    juce::Image* image = FindImage(imageName);
    return image != nullptr ? *image : juce::Image();
}

juce::Rectangle<int> Slider::GetCursorBounds(float value)
{
    // Frames have no separate cursor, so the bounds are empty for them, as they are without a
    // valid image.
    juce::Image* image = mImageCount < 1 ? FindImage("image") : nullptr;
    if (image == nullptr || !image->isValid())
    {
        return {};
    }
    KF::SCursorQuery query;
    query.mStyle = mStyle;
    query.mWidth = getWidth();
    query.mHeight = getHeight();
    query.mImageWidth = image->getWidth();
    query.mImageHeight = image->getHeight();
    query.mShift = mShift;
    query.mReferenceHeight = mReferenceHeight;
    query.mCroppingMin = mCroppingMin;
    query.mCroppingMax = mCroppingMax;
    return ToJuce(KF::CursorBounds(query, value));
}

void Slider::DrawFrame(juce::Graphics& g, const std::string& imageName)
{
    const juce::Rectangle<float> bounds = getLocalBounds().toFloat();
    const juce::Image frame = mImageCount >= 1 ? GetFrameImage(imageName, mCurrentFrame) : juce::Image();
    const juce::Colour fg = GetFgColour();
    if (!frame.isValid())
    {
        const juce::Rectangle<int> span =
            ToJuce(KF::KnobSpan(getWidth(), getHeight(), GetDisplayed(), mOrigin));
        g.setColour(GetBgColour());
        g.fillRect(span);
        if (IsSet(fg))
        {
            if (GetBgGradient())
            {
                // The gradient runs from the full colour at the value to transparent at the
                // origin. At height 100, value 0.75 and origin 0, it goes from y 25 to y 100.
                const float valueY = (1.0f - GetDisplayed()) * static_cast<float>(getHeight());
                const float originY = (1.0f - mOrigin) * static_cast<float>(getHeight());
                g.setGradientFill(juce::ColourGradient(fg, 0.0f, valueY, kUnset, 0.0f, originY, false));
            }
            else
            {
                g.setColour(fg);
            }
            g.fillRect(span);
        }
        DrawBorder(g);
        return;
    }
    // JUCE draws images with the current opacity, so one left over from earlier drawing would make
    // the frame translucent.
    g.setOpacity(1.0f);
    g.drawImage(frame, bounds);
    MidiAssignable& learn = GetMidiAssignable(kInvalidId);
    if (learn.PaintOverlay(g))
    {
        // The last argument makes the frame a mask for the current brush, so the tint covers just
        // its opaque pixels. The hover, foreground and disabled colours below work the same way.
        g.drawImage(frame, bounds, juce::RectanglePlacement::stretchToFit, true);
    }
    if (mShowGhost && mGhostValue >= 0.0f)
    {
        const juce::Image ghost = GetFrameImage(imageName, mGhostFrame);
        if (ghost.isValid())
        {
            // Just the alpha matters here: it draws the ghost frame half transparent over the
            // current one.
            g.setColour(GetBgColour().withAlpha(0.5f));
            g.drawImage(ghost, bounds);
        }
    }
    if (isEnabled() && IsHovered() && Visible(GetHoverColour()))
    {
        g.setColour(GetHoverColour());
        g.drawImage(frame, bounds, juce::RectanglePlacement::stretchToFit, true);
    }
    if (Visible(fg))
    {
        g.setColour(fg);
        g.drawImage(frame, bounds, juce::RectanglePlacement::stretchToFit, true);
    }
    if (!isEnabled() && Visible(GetDisableColour()))
    {
        g.setColour(GetDisableColour());
        g.drawImage(frame, bounds, juce::RectanglePlacement::stretchToFit, true);
    }
}

void Slider::DrawFaderCursor(juce::Graphics& g, float value)
{
    if (mImageCount >= 1 || !HasImage("image"))
    {
        DrawFrame(g, "image");
        return;
    }
    juce::Image* image = FindImage("image");
    if (image == nullptr || !image->isValid())
    {
        return;
    }
    const juce::Rectangle<int> cursor = GetCursorBounds(value);
    g.setOpacity(1.0f);
    g.drawImage(*image, cursor.toFloat());
    if (GetMidiAssignable(kInvalidId).PaintOverlay(g))
    {
        g.drawImage(*image, cursor.toFloat(), juce::RectanglePlacement::stretchToFit, true);
    }
    if (mGhostValue >= 0.0f && mGhostValue != value)
    {
        // The ghost keeps the cursor's other coordinate and slides over the free length: width
        // 200, cursor 20 and ghost 0.5 give x 90. Vertically the value is inverted, as y grows
        // downwards.
        juce::Rectangle<int> ghost = cursor;
        if (KF::IsHorizontalStyle(mStyle))
        {
            ghost.setX(static_cast<int>(static_cast<float>(getWidth() - cursor.getWidth()) * mGhostValue));
        }
        else
        {
            ghost.setY(static_cast<int>(static_cast<float>(getHeight() - cursor.getHeight()) *
                                        (1.0f - mGhostValue)));
        }
        g.setOpacity(0.5f);
        g.drawImage(*image, ghost.toFloat());
        g.setOpacity(1.0f);
    }
    if (isEnabled() && IsHovered() && Visible(GetHoverColour()))
    {
        g.setColour(GetHoverColour());
        g.drawImage(*image, cursor.toFloat(), juce::RectanglePlacement::stretchToFit, true);
    }
}

void Slider::DrawContent(juce::Graphics& g)
{
    const float v = GetDisplayed();
    const juce::Colour fg = GetFgColour();
    MidiAssignable& learn = GetMidiAssignable(kInvalidId);
    switch (mStyle)
    {
    case KF::kRotaryKnob:
        DrawFrame(g, "image");
        break;
    case KF::kVerticalFader:
    case KF::kHorizontalFader:
        DrawFaderCursor(g, v);
        break;
    case KF::kVerticalBar:
    case KF::kVerticalFaderAndBar:
    case KF::kHorizontalBar:
    case KF::kHorizontalFaderAndBar:
    {
        const bool vertical = mStyle == KF::kVerticalBar || mStyle == KF::kVerticalFaderAndBar;
        const bool plainBar = mStyle == KF::kVerticalBar || mStyle == KF::kHorizontalBar;
        // The combined styles pass no ghost to the bar, because DrawFaderCursor draws one for
        // them.
        const float ghost = plainBar ? mGhostValue : -1.0f;
        const KF::SBarRects bar =
            vertical ? KF::VerticalBar(getWidth(), getHeight(), mInnerWidth, v, ghost)
                     : KF::HorizontalBar(getWidth(), getHeight(), mInnerWidth, v, mOrigin, ghost);
        g.setColour(GetBgColour());
        g.fillRect(ToJuce(bar.mBackground));
        // In the combined styles the image belongs to the cursor, so the bar itself is filled with
        // the plain colour.
        juce::Image* image = plainBar ? FindImage("image") : nullptr;
        if (image != nullptr && image->isValid())
        {
            g.setOpacity(1.0f);
            g.drawImage(*image, ToJuce(bar.mValue).toFloat());
            if (learn.PaintOverlay(g))
            {
                const juce::Rectangle<float> full(
                    static_cast<float>(bar.mValue.mX), static_cast<float>(bar.mValue.mY),
                    static_cast<float>(getWidth()), static_cast<float>(getHeight()));
                g.drawImage(*image, full, juce::RectanglePlacement::stretchToFit, true);
            }
        }
        else
        {
            g.setColour(fg);
            g.fillRect(ToJuce(bar.mValue));
            if (learn.PaintOverlay(g))
            {
                g.fillRect(ToJuce(bar.mValue));
            }
        }
        if (bar.mGhost.mW > 0 && bar.mGhost.mH > 0)
        {
            g.setColour(fg.withAlpha(0.5f).contrasting(0.1f));
            g.fillRect(ToJuce(bar.mGhost));
        }
        if (!plainBar)
        {
            // Drawn last, so the cursor lies over its bar.
            DrawFaderCursor(g, v);
        }
        break;
    }
    case KF::kDraggableText:
    {
        DrawBackground(g, false, false, kUnset, GetBgGradient());
        g.setColour(GetTextColour());
        g.setFont(GetFont());
        // Continuous values are formatted afresh at each paint; item texts were already stored by
        // UpdateViewFromModel.
        const std::string text = mDiscreteCount == -1 ? GetParamValueString(kInvalidId) : GetText();
        g.drawText(text, getLocalBounds(), juce::Justification(GetTextJustification()), true);
        if (learn.PaintOverlay(g))
        {
            g.fillRect(getLocalBounds());
        }
        if (!isEnabled() && Visible(GetDisableColour()))
        {
            g.setColour(GetDisableColour());
            g.fillRect(getLocalBounds());
        }
        break;
    }
    case KF::kDraggableIcon:
    {
        g.setColour(GetBgColour());
        g.fillRect(getLocalBounds());
        if (IsSet(fg))
        {
            g.setColour(fg);
            g.fillRect(ToJuce(KF::IconBand(getWidth(), getHeight(), mInnerWidth, v, mOrigin)));
        }
        const juce::Font font = GetFont();
        g.setFont(font);
        g.setColour(GetTextColour());
        // Centres the label on the value's height: value 0.5, height 100 and font height 12 give y
        // 44.
        const int y =
            static_cast<int>((1.0f - v) * static_cast<float>(getHeight()) - font.getHeight() / 2.0f);
        g.drawText(GetText(), 0, y, std::min(getWidth(), getHeight()), static_cast<int>(font.getHeight()),
                   juce::Justification::centred, false);
        break;
    }
    default:
        break;
    }
}

} // namespace Vantrel::JuceVantrelLib
