/*
 * Shows five envelope handles read from parameter controllers and writes mouse drags back to them.
 * Create turns the XML node into attributes and parameter ids, and the constructor then reads the
 * first picture. Values flow from the controllers through Read and RefreshHandle into mEnvelope,
 * which painting and hit testing use. A press stores the handle in mDragged with its start values,
 * a drag writes new values and reads them back, and the release closes the edit. Two free
 * functions at the top hold attribute and parameter checks.
 */
#include "widgets/EnvelopeEditor.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/style/ALookAndFeel.h"
#include "widgets/CurveStroke.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SShared;
using DeclarativeUI::XmlNode;
namespace Models = WidgetModels;

namespace
{
constexpr const char* kUnit = "src/widgets/EnvelopeEditor";
constexpr size_t kModeIndex = 10;
constexpr size_t kOtherTimeIndex = 9;
} // namespace

// The outputs keep the caller's values when an attribute is absent, so defaults must be set
// beforehand. As atoi yields 0 for text that is not a number, "abc" is refused just like "0".
// Negative values pass.
void ReadDragPrecisions(const XmlNode* node, const XmlNode* style, const std::string& name,
                        int32_t& precision, int32_t& finePrecision)
{
    if (const auto* a = DeclarativeUI::GetAttribute("mouse-precision", node, style))
    {
        precision = std::atoi(a->value());
    }
    if (const auto* a = DeclarativeUI::GetAttribute("mouse-precision-finetune", node, style))
    {
        finePrecision = std::atoi(a->value());
    }
    if (precision == 0 || finePrecision == 0)
    {
        throw CException(name + ": mouse-precision must not be 0", kUnit, __LINE__);
    }
}

// Extra parameters are accepted: with 11 needed, 10 throws and 12 passes.
void RequireParameters(size_t count, size_t needed, const std::string& name)
{
    if (count < needed)
    {
        throw CException(name + ": expected at least " + std::to_string(needed) + " parameters", kUnit,
                         __LINE__);
    }
}

// The caller takes ownership of the returned raw pointer. The steps before construction can throw,
// so a faulty node yields an exception and no half-built editor.
EnvelopeEditor* EnvelopeEditor::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = DeclarativeUI::GetParametersAttributes(node, name, shared);
    // Every role is read at construction: a shorter list is refused here.
    RequireParameters(parameters.mParamIds.size(), kParamCount, name);
    const XmlNode* style = DeclarativeUI::GetPredefinedStyleNode(
        node->first_attribute("predefined-style"), shared.mPredefinedStyles, shared.mStringConstants);
    SEnvelopeEditorAttribute attribute;
    ReadDragPrecisions(node, style, name, attribute.mPrecision, attribute.mFinePrecision);
    if (const auto* a = DeclarativeUI::GetAttribute("y5-locked", node, style))
    {
        attribute.mLastPointLocked = xml_tools::ParseBoolAttribute(a->value(), name, "y5-locked");
    }
    if (const auto* a = DeclarativeUI::GetAttribute("line-color", node, style))
    {
        attribute.mLineColour = GetColourFromAttribute(a, shared);
    }
    // Held by a unique_ptr so that the editor is freed if registering the tooltip throws; release
    // comes last.
    auto editor = std::make_unique<EnvelopeEditor>(name, attribute, shared.mParameterControllerGenerator,
                                                   parameters.mParamIds);
    DeclarativeUI::RegisterParamTooltip(editor.get(), editor.get(), shared.mParamTooltipManager, parameters);
    return editor.release();
}

EnvelopeEditor::EnvelopeEditor(const std::string& name, const SEnvelopeEditorAttribute& attribute,
                               DeclarativeUI::IParameterControllerGenerator* generator,
                               const std::vector<uint32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mIds(paramIds),
      mCurrentPrecision(attribute.mPrecision), mAttribute(attribute)
{
    SetClickOnMouseDown(true);
    // Fills mEnvelope before the first paint or press can use it. The id is only a placeholder,
    // since the method ignores its argument.
    UpdateViewFromModel(kInvalidId);
}

// A missing index or an invalid id reads as 0, so callers need no check of their own.
float EnvelopeEditor::Read(size_t index)
{
    if (index >= mIds.size() || mIds[index] == kInvalidId)
    {
        return 0.0f;
    }
    return GetParameterController(mIds[index]).GetValue();
}

void EnvelopeEditor::RefreshHandle(int handle)
{
    if (handle == 1)
    {
        mEnvelope.mLevels[0] = Read(0);
    }
    else if (handle >= 2 && handle <= 4)
    {
        // Handle 3 gives k = 2: time 1 comes from parameter 3 and level 2 from parameter 4.
        const size_t k = static_cast<size_t>(handle - 1);
        mEnvelope.mTimes[k - 1] = Read(2 * k - 1);
        mEnvelope.mLevels[k] = Read(2 * k);
    }
    else if (handle == 5)
    {
        // The mode has to be read before the time, as it picks the time's parameter: 0 selects
        // index 7, anything else index 9. Converting NaN or infinity to int is undefined, so those
        // count as mode 0. The cast truncates, so 0.7 is mode 0 too.
        const float mode = Read(kModeIndex);
        mMode = std::isfinite(mode) ? static_cast<int>(mode) : 0;
        mEnvelope.mTimes[3] = Read(mMode != 0 ? kOtherTimeIndex : 7);
        mEnvelope.mLevels[4] = Read(8);
    }
}

// The order matters to mouseDrag: time first, level last, with a single entry for handle 1.
std::vector<uint32_t> EnvelopeEditor::HandleIds(int handle) const
{
    const auto id = [&](size_t i) { return i < mIds.size() ? mIds[i] : kInvalidId; };
    if (handle == 1)
    {
        return {id(0)};
    }
    const size_t k = static_cast<size_t>(handle - 1);
    return {id(2 * k - 1), id(2 * k)};
}

// Rereads everything whichever parameter changed, because a change of mode alone can move the last
// handle.
void EnvelopeEditor::UpdateViewFromModel(uint32_t)
{
    for (int handle = 1; handle <= Models::kEnvelopeHandles; ++handle)
    {
        RefreshHandle(handle);
    }
    repaint();
}

void EnvelopeEditor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Handles are 5% of the height, cut to whole pixels: 200 gives 10.
    mHandleSize = static_cast<int>(static_cast<float>(getHeight()) * 0.05f);
    UpdateViewFromModel(kInvalidId);
}

juce::Point<int> EnvelopeEditor::GetHandleCentre(int handle) const
{
    const auto times = Models::EnvelopeHandleTimes(mEnvelope);
    // Handles count from 1 and the arrays from 0. Clamping keeps the index valid, so 0 is treated
    // as 1 and 9 as 5.
    const size_t h = static_cast<size_t>(std::clamp(handle, 1, Models::kEnvelopeHandles) - 1);
    return {Models::EnvelopeTimeToPixel(times[h], getWidth()),
            Models::EnvelopeLevelToPixel(mEnvelope.mLevels[h], getHeight())};
}

void EnvelopeEditor::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    const juce::Point<int> at = event.getPosition();
    const float time = Models::EnvelopePixelToTime(at.x, getWidth());
    const float level = Models::EnvelopePixelToLevel(at.y, getHeight());
    mDragged = Models::EnvelopeHitHandle(mEnvelope, time, level);
    if (mDragged > 0)
    {
        // Opens the edit gesture before any value is written; mouseUp closes it on the same ids.
        for (const uint32_t id : HandleIds(mDragged))
        {
            GetParameterController(id).BeginEdit();
        }
        const size_t h = static_cast<size_t>(mDragged - 1);
        // Times has one entry fewer than the levels, hence the shift: handle 3 has h = 2 and takes
        // mTimes[1] with mLevels[2].
        mStartTime = mDragged == 1 ? 0.0f : mEnvelope.mTimes[h - 1];
        mStartLevel = mEnvelope.mLevels[h];
        const bool fine = event.mods.isRightButtonDown() || event.mods.isCtrlDown();
        // Chosen once per press, so letting go of Ctrl during the drag does not change the speed.
        mCurrentPrecision = fine ? mAttribute.mFinePrecision : mAttribute.mPrecision;
        mDown = {time, level};
        repaint();
    }
    SmartComponent::mouseDown(event);
}

void EnvelopeEditor::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    if (mDragged > 0)
    {
        const juce::Point<int> at = event.getPosition();
        const float time = Models::EnvelopePixelToTime(at.x, getWidth());
        const float level = Models::EnvelopePixelToLevel(at.y, getHeight());
        // Computed from the values at the press and not from the last drag event, so rounding does
        // not build up over a long drag.
        const float newTime = Models::EnvelopeDragValue(mStartTime, time, mDown.x, mCurrentPrecision);
        float newLevel = Models::EnvelopeDragValue(mStartLevel, level, mDown.y, mCurrentPrecision);
        if (mDragged == 5 && mAttribute.mLastPointLocked)
        {
            // Only the level is locked; the last handle's time can still be dragged.
            newLevel = mStartLevel;
        }
        const std::vector<uint32_t> ids = HandleIds(mDragged);
        if (ids.size() == 2)
        {
            SetValueOf(ids[0], false, newTime);
        }
        SetValueOf(ids.back(), false, newLevel);
        // Reads back what the controllers now hold, so the picture follows the parameters and not
        // the raw computed value.
        RefreshHandle(mDragged);
        repaint();
    }
    SmartComponent::mouseDrag(event);
}

void EnvelopeEditor::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    mDown = {};
    if (mDragged > 0)
    {
        for (const uint32_t id : HandleIds(mDragged))
        {
            GetParameterController(id).EndEdit();
        }
        // Cleared after the loop, which still needs the handle number; later drags without a hit
        // then write nothing.
        mDragged = -1;
    }
    SmartComponent::mouseUp(event);
}

void EnvelopeEditor::DrawContent(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    std::array<juce::Point<float>, Models::kEnvelopeHandles> p;
    for (int i = 0; i < Models::kEnvelopeHandles; ++i)
    {
        p[static_cast<size_t>(i)] = GetHandleCentre(i + 1).toFloat();
    }
    // Bends the last segment: most of the level change comes early, then it flattens. With p[3] at
    // (100, 20) and p[4] at (200, 120) the control point is (130, 112).
    const juce::Point<float> control(p[3].x + 0.3f * std::fabs(p[4].x - p[3].x),
                                     p[3].y + 0.92f * (p[4].y - p[3].y));
    juce::Path outline;
    outline.startNewSubPath(p[0]);
    for (size_t i = 1; i <= 3; ++i)
    {
        outline.lineTo(p[i]);
    }
    outline.quadraticTo(control, p[4]);
    // The fill follows the same curve as the outline but is closed along the left edge, right edge
    // and bottom, so the two must be changed together.
    juce::Path area;
    area.startNewSubPath(0.0f, h);
    area.lineTo(0.0f, p[0].y);
    for (size_t i = 0; i <= 3; ++i)
    {
        area.lineTo(p[i]);
    }
    area.quadraticTo(control, p[4]);
    area.lineTo(w, p[4].y);
    area.lineTo(w, h);
    area.closeSubPath();

    const juce::Colour line = mAttribute.mLineColour;
    // Both sizes scale with the height: 1.4 and 6 at 200 pixels.
    StrokeCurve(g, *this, outline, line, 0.007f * h, 0.03f * h, true);
    // withAlpha replaces the line colour's own alpha, so the fill fades from 13% at the top to
    // nothing at the bottom however opaque the line is.
    g.setGradientFill(
        juce::ColourGradient(line.withAlpha(0.13f), 0.0f, 0.0f, line.withAlpha(0.0f), 0.0f, h, false));
    g.fillPath(area);
    const int d = mHandleSize;
    for (int i = 1; i <= Models::kEnvelopeHandles; ++i)
    {
        const juce::Point<int> c = GetHandleCentre(i);
        // Moves from the centre to the top left corner that the ellipse calls expect.
        const int x = c.x - d / 2;
        const int y = c.y - d / 2;
        g.setColour(line);
        g.drawEllipse(static_cast<float>(x), static_cast<float>(y), static_cast<float>(d),
                      static_cast<float>(d), 0.005f * h);
        g.setColour(line.withAlpha(0.5f));
        // Inset by one pixel on each side, which keeps the half-transparent disc inside its ring.
        g.fillEllipse(static_cast<float>(x + 1), static_cast<float>(y + 1), static_cast<float>(d - 2),
                      static_cast<float>(d - 2));
    }
}

} // namespace Vantrel::JuceVantrelLib
