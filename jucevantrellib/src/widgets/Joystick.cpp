/*
 * Turns an XML node into a two-parameter pad, then keeps the picture, the text and the two
 * parameters in step. ReadStyle gathers the attributes, and Create checks them, builds the
 * component and loads its image strip before sizing it. Mouse handlers write normalised values
 * from 0 to 1 to the parameters, while UpdateFrame reads them back to choose the frame that
 * DrawContent paints. Mappings and precisions affect only the text shown, never the stored values
 * or the frame. Press, drag and release belong together: the press opens an edit on both
 * parameters and records the start values that the drag builds on.
 */
#include "widgets/Joystick.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/widgets/sliders/SliderLogic.h"
#include "widgets/logic/XYControlLogic.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"
#include "basictools/xml_tools/XmlRequire.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "widgets/Joystick";
const std::string kImage = "image";

// Copies by the stored length, so the text need not end in a zero byte.
std::string RawAttribute(const XmlAttribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

} // namespace

// Needs at least two ids in paramIds, because the first two are indexed unchecked here and in the
// other methods; Create tests this beforehand.
Joystick::Joystick(const std::string& name, const JoystickStyle& style,
                   IParameterControllerGenerator* generator, const std::vector<uint32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mFrameCount(style.mFrameCount),
      mIds(paramIds), mRotated(style.mRotate)
{
    SetClickOnMouseDown(true);
    mMappingX = GetParameterController(mIds[0]).GetMapping();
    mMappingY = GetParameterController(mIds[1]).GetMapping();
    mPrecisionX = mMappingX.GetPrecision();
    mPrecisionY = mMappingY.GetPrecision();
    mStartX = Value(0);
    mStartY = Value(1);
    // A virtual call made during construction runs this class's own version, not an override. It
    // reads normalised values, so it does not matter that the style's mapping is applied later.
    UpdateFrame();
    // One mapping from the style replaces those of both parameters, so X and Y then share a range.
    if (style.mHasMapping)
    {
        mMappingX = style.mMapping;
        mMappingY = style.mMapping;
        mPrecisionX = style.mMapping.GetPrecision();
        mPrecisionY = style.mMapping.GetPrecision();
    }
    // Comes last so that an explicit precision wins over the mapping's; -1 means none was given.
    // With only mapping-precision="2", both axes keep their parameter's mapping but show 2
    // decimals.
    if (style.mPrecision != -1)
    {
        mPrecisionX = style.mPrecision;
        mPrecisionY = style.mPrecision;
    }
}

JoystickStyle Joystick::ReadStyle(const XmlNode* node, const std::string& name, SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    JoystickStyle result;
    if (const XmlAttribute* image = GetAttribute("image", node, style))
    {
        result.mImagePath = xml_tools::ResolveConstants(RawAttribute(image), shared.mStringConstants);
        result.mFrameCount = Widgets::FrameCountFromPath(result.mImagePath);
        // A negative count means the path did not yield one, and only then is image-nb required.
        if (result.mFrameCount < 0)
        {
            const XmlAttribute* count = GetAttribute("image-nb", node, style);
            XmlRequireAttribute(count, kUnit, __LINE__, "image-nb", name);
            result.mFrameCount = std::atoi(RawAttribute(count).c_str());
        }
    }
    const XmlAttribute* tag = GetAttribute("mapping", node, style);
    const XmlAttribute* minimum = GetAttribute("mapping-min", node, style);
    const XmlAttribute* maximum = GetAttribute("mapping-max", node, style);
    const XmlAttribute* precision = GetAttribute("mapping-precision", node, style);
    // Read before the mapping is built, since the mapping takes the precision as an argument.
    if (precision != nullptr)
    {
        result.mPrecision = std::atoi(RawAttribute(precision).c_str());
    }
    // Any one of the three attributes asks for a mapping, and both bounds are then mandatory. The
    // tag alone may be left out and defaults to linear.
    if (tag != nullptr || minimum != nullptr || maximum != nullptr)
    {
        XmlRequireAttribute(minimum, kUnit, __LINE__, "mapping-min", name);
        XmlRequireAttribute(maximum, kUnit, __LINE__, "mapping-max", name);
        const std::string tagText = tag != nullptr ? RawAttribute(tag) : std::string("linear");
        result.mMapping = MappingTools::Mapping(
            tagText, result.mPrecision,
            static_cast<float>(EvaluateExpression(RawAttribute(minimum), shared.mNumericConstants)),
            static_cast<float>(EvaluateExpression(RawAttribute(maximum), shared.mNumericConstants)));
        result.mHasMapping = true;
    }
    if (const XmlAttribute* rotate = GetAttribute("rotate", node, style))
    {
        result.mRotate = xml_tools::ParseBoolAttribute(RawAttribute(rotate), name, "rotate");
    }
    return result;
}

Joystick* Joystick::Create(const XmlNode* node, const std::string& name,
                           IMidiAssignmentManager& midiAssignmentManager, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    if (parameters.mParamIds.size() < 2)
    {
        throw CException("joystick " + name + ": needs two parameters", kUnit, __LINE__);
    }
    const JoystickStyle style = ReadStyle(node, name, shared);
    auto joystick =
        std::make_unique<Joystick>(name, style, shared.mParameterControllerGenerator, parameters.mParamIds);
    // A style without an image path skips the loading and still gives a joystick. On a throw, the
    // unique_ptr destroys the half-built component.
    if (!style.mImagePath.empty() && !joystick->AddImageStrip(kImage, style.mImagePath))
    {
        throw CException("Can't find image " + style.mImagePath + " for joystick " + name, "Create", 498);
    }
    // Has to follow AddImageStrip, as the size is taken from the loaded image.
    joystick->SetSizeFromImage(kImage);
    SetViewControlledAttributes(node, name, shared, parameters, *joystick, false);
    joystick->InitMidiAssignables(&midiAssignmentManager, joystick.get());
    RegisterParamTooltip(joystick.get(), joystick.get(), shared.mParamTooltipManager, parameters);
    // Ownership passes to the caller.
    return joystick.release();
}

float Joystick::Value(size_t axis)
{
    return GetParameterController(mIds[axis]).GetValue();
}

// Clamps first, so the mapping never receives a value outside 0 to 1.
float Joystick::MappedValue(size_t axis)
{
    const MappingTools::Mapping& mapping = axis == 0 ? mMappingX : mMappingY;
    return mapping.NormalisedToValue(std::clamp(Value(axis), 0.0f, 1.0f));
}

bool Joystick::Learning()
{
    return GetMidiAssignable(GetParameterController().GetParamId()).IsHighlighted();
}

void Joystick::TransformPoint(float& x, float& y) const
{
    if (mRotated)
    {
        Widgets::JoystickForward(x, y);
    }
    else
    {
        // Flips the vertical axis: y = 0.25 becomes 0.75.
        y = 1.0f - y;
    }
}

void Joystick::UpdateFrame()
{
    const int frame = Widgets::JoystickFrameIndex(mFrameCount, Value(0), Value(1), mRotated);
    // An index below 1 is ignored and the last frame stays. Repainting only on a change spares
    // redraws for moves too small to reach another frame.
    if (frame >= 1 && frame != mCurrentFrame)
    {
        mCurrentFrame = frame;
        repaint();
    }
}

// The id is ignored because the frame depends on both values together.
void Joystick::UpdateViewFromModel(uint32_t)
{
    UpdateFrame();
}

std::string Joystick::GetAxisValueText(uint32_t axis)
{
    if (axis > 1)
    {
        return SliderLogic::FormatDecimals(0.0, mPrecisionX);
    }
    return SliderLogic::FormatDecimals(MappedValue(axis), axis == 0 ? mPrecisionX : mPrecisionY);
}

// The numbers 0 and 1 are taken as axes, even if a parameter has such an id. With ids 12 and 13,
// both 1 and 13 give the Y text; an unknown number such as 7 gives a formatted zero.
std::string Joystick::GetParamValueString(uint32_t axis)
{
    // Callers may name the axis by its parameter's id as well.
    for (size_t i = 0; i < 2; ++i)
    {
        if (axis == mIds[i] && axis > 1)
        {
            return GetAxisValueText(static_cast<uint32_t>(i));
        }
    }
    return GetAxisValueText(axis);
}

// Replaces the contents of out with a single entry for both axes, listed under one parameter's id.
// It uses 3 decimals whatever the axis precisions are.
void Joystick::GetTooltipLines(std::vector<STooltipEntry>& out)
{
    out.clear();
    STooltipEntry entry;
    entry.mParamId = static_cast<int32_t>(GetParameterController().GetParamId());
    entry.mName = GetTooltipName(kInvalidId);
    entry.mValue = "X:" + SliderLogic::FormatDecimals(MappedValue(0), 3) +
                   ", Y:" + SliderLogic::FormatDecimals(MappedValue(1), 3);
    entry.mColour = juce::Colours::transparentWhite;
    out.push_back(std::move(entry));
}

void Joystick::GetTooltipEntries(std::vector<STooltipEntry>& out)
{
    GetTooltipLines(out);
}

void Joystick::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    // Both edits open before the learning test below, because mouseUp closes both without making
    // that test.
    GetParameterController(mIds[0]).BeginEdit();
    GetParameterController(mIds[1]).BeginEdit();
    // Shift picks the Y parameter for assignment, otherwise X is picked.
    const uint32_t learnt = event.mods.isShiftDown() ? mIds[1] : mIds[0];
    GetParameterController(learnt).SelectForAssignment(event.mods.isRightButtonDown(), false);
    if (Learning())
    {
        return;
    }
    mStartX = Value(0);
    mStartY = Value(1);
    SmartComponent::mouseDown(event);
}

void Joystick::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled() || Learning())
    {
        return;
    }
    const bool fine = event.mods.isRightButtonDown() || event.mods.isCtrlDown();
    const float s = Widgets::JoystickSensitivity(fine);
    const juce::Point<int> offset = event.getOffsetFromDragStart();
    const Widgets::SXYDelta delta =
        Widgets::JoystickDragDelta(static_cast<float>(offset.x), static_cast<float>(offset.y), mRotated);
    // Each event computes from the start values, not from the last result, so nothing accumulates.
    // From a start of 0.9, a scaled offset of 0.25 gives 1.15, clamped to 1.0; dragging back to an
    // offset of 0.05 gives 0.95 at once.
    SetValueOf(mIds[0], true, std::clamp(mStartX + delta.mX / s, 0.0f, 1.0f));
    SetValueOf(mIds[1], true, std::clamp(mStartY + delta.mY / s, 0.0f, 1.0f));
    UILog("gui_event", 2, "Joystick::MouseDrag mGuiOldValueNormalizedX=", mStartX,
          " - mParamFloatValue=", Value(0), "\n[LOG] ## sensitivity = ", s,
          "\n[LOG] ## mouseDiffX = ", delta.mX / s, "\n[LOG] ## offsetX = ", delta.mX);
    UILog("gui_event", 2, "Joystick::MouseDrag mGuiOldValueNormalizedY=", mStartY,
          " - mParamFloatValue=", Value(1), "\n[LOG] ## sensitivity = ", s,
          "\n[LOG] ## mouseDiffY = ", delta.mY / s, "\n[LOG] ## offsetY = ", delta.mY);
    SmartComponent::mouseDrag(event);
}

void Joystick::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    GetParameterController(mIds[0]).EndEdit();
    GetParameterController(mIds[1]).EndEdit();
    SmartComponent::mouseUp(event);
}

void Joystick::mouseDoubleClick(const juce::MouseEvent& event)
{
    // Both parameters must be resetable; if one is not, neither changes.
    if (Learning() || !GetParameterController(mIds[0]).IsResetable() ||
        !GetParameterController(mIds[1]).IsResetable())
    {
        return;
    }
    if (event.mods.isCtrlDown())
    {
        SetValueOf(mIds[0], false, Value(0));
        SetValueOf(mIds[1], false, Value(1));
        return;
    }
    // The middle of the normalised range, whatever the mapping displays there.
    SetValueOf(mIds[0], true, 0.5f);
    SetValueOf(mIds[1], true, 0.5f);
}

void Joystick::DrawContent(juce::Graphics& g)
{
    const juce::Image image = GetImage(kImage, mCurrentFrame);
    if (!image.isValid() || mFrameCount <= 0)
    {
        return;
    }
    // With fillAlpha set, the image serves as a mask filled with the current brush, so overlays
    // follow the shape of the frame. The first pass draws the real pixels.
    const auto draw = [&](bool fillAlpha) {
        g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight(),
                    fillAlpha);
    };
    draw(false);
    // This pass fills with whatever brush g holds after PaintOverlay.
    if (GetMidiAssignable(GetParameterController().GetParamId()).PaintOverlay(g))
    {
        draw(true);
    }
    if (isEnabled() && isMouseOver() && !GetHoverColour().isTransparent())
    {
        g.setColour(GetHoverColour());
        draw(true);
    }
}

// Fills in only the dimensions that are not yet positive. For a single 60 by 60 image and a width
// already set to 80, the result is 80 by 60. Without a valid image the size is left alone.
void Joystick::SetSizeFromImage(const std::string& imageName)
{
    const juce::Image image = GetImage(imageName, mCurrentFrame);
    if (!image.isValid())
    {
        return;
    }
    const int width = getWidth() > 0 ? getWidth() : image.getWidth();
    int height = getHeight();
    if (height <= 0)
    {
        height =
            mFrameCount < 2 ? image.getHeight() : GetImage(kImage, mCurrentFrame).getHeight() / mFrameCount;
    }
    setSize(width, height);
}

} // namespace Vantrel::JuceVantrelLib
