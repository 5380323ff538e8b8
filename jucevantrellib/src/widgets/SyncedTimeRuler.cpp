/*
 * Draws a time ruler in musical steps and picks, from the XML attributes, which of three variants
 * to build. The model's maximum time holds the number of steps, so a step's x position is its
 * index times the width divided by that maximum. Label and tick visibility is computed from width,
 * maximum time and resolution, kept in mVisibility and read back while painting; code that changes
 * one of those three has to recompute it. The two parameter-bound variants react in
 * UpdateViewFromModel: one switches the drawing style, the other changes the resolution and with
 * it the step count.
 */
#include "widgets/SyncedTimeRuler.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/CException.h"

#include <cmath>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "SyncedTimeRuler";

// The name is compared by its stored length, so it need not end in a null character. One matching
// child is enough to make the ruler parameter-bound.
bool HasParameterChild(const XmlNode* node)
{
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (std::string(child->name(), child->name_size()) == "multiple_params")
        {
            return true;
        }
    }
    return false;
}

// Runs before a ruler is constructed with a resolution from the XML, because DrawContent takes a
// remainder by four times the resolution and must not meet a zero.
void CheckResolution(int32_t resolution)
{
    if (!WidgetModels::IsSupportedResolution(resolution))
    {
        throw CException("Synced Time Ruler - unsupported resolution " + std::to_string(resolution), kUnit,
                         __LINE__);
    }
}

} // namespace

SyncedTimeRuler* SyncedTimeRuler::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const auto& numbers = shared.mNumericConstants;
    const auto height = GetNumberAttribute("ruler_height", node, style, numbers);
    if (!height.first)
    {
        throw CException("Time Ruler - undefined ruler height", kUnit, __LINE__);
    }
    const auto length = GetNumberAttribute("length", node, style, numbers);
    if (!length.first)
    {
        throw CException("Synced Time Ruler - undefined length", kUnit, __LINE__);
    }
    // Either form makes the ruler bound. Which bound variant is built depends further down on
    // whether the parsed result holds a list of ids.
    const bool bound = node->first_attribute("param") != nullptr || HasParameterChild(node);
    SParameterAttribute parameters;
    if (bound)
    {
        parameters = GetParametersAttributes(node, name, shared);
    }
    const auto zoom = GetNumberAttribute("default_zoom", node, style, numbers);
    const float defaultZoom = zoom.first ? static_cast<float>(zoom.second) : 1.0f;
    const auto resolutionValue = GetNumberAttribute("resolution", node, style, numbers);
    if (!bound && !resolutionValue.first)
    {
        throw CException("Synced Time Ruler - undefined resolution", kUnit, __LINE__);
    }
    // Fractions are cut off, so 16.9 becomes 16. The 0 for a missing attribute can occur only on a
    // bound ruler: the list variant passes it to CheckResolution, and the single-parameter variant
    // does not use it.
    const int32_t resolution =
        resolutionValue.first ? static_cast<int32_t>(std::trunc(resolutionValue.second)) : 0;
    const auto rulerHeight = static_cast<int32_t>(std::trunc(height.first ? height.second : 0.0));
    const auto steps = static_cast<int32_t>(std::trunc(length.second));

    std::unique_ptr<SyncedTimeRuler> ruler;
    if (bound && !parameters.mParamIds.empty())
    {
        CheckResolution(resolution);
        // This constructor takes the zoom before the length, while the other two take the length
        // first. Both are numbers that convert into each other, so swapped arguments would still
        // compile.
        ruler = std::make_unique<SyncableTimeRuler>(name, shared.mParameterControllerGenerator,
                                                    parameters.mParamIds, rulerHeight, resolution,
                                                    defaultZoom, steps);
    }
    else if (bound)
    {
        ruler = std::make_unique<SyncedTimeRulerControlled>(
            name, shared.mParameterControllerGenerator, parameters.mParamId, rulerHeight, steps, defaultZoom);
    }
    else
    {
        CheckResolution(resolution);
        ruler = std::make_unique<SyncedTimeRuler>(name, rulerHeight, resolution, steps, defaultZoom);
    }
    // auto_zoom_reset is read only when zoom_reset is present; on its own it has no effect.
    if (GetAttribute("zoom_reset", node, style) != nullptr)
    {
        ruler->SetZoomReset(GetBoolAttribute("zoom_reset", node, style, false, numbers));
        ruler->SetAutoZoomReset(GetBoolAttribute("auto_zoom_reset", node, style, false, numbers));
    }
    // Replaces the maximum zoom set during construction. Text that does not start with a number
    // makes std::stoi throw a standard exception, not a CException.
    if (const XmlAttribute* maxZoom = GetAttribute("max-synced-zoom", node, style))
    {
        ruler->SetMaxZoomFactor(std::stoi(std::string(maxZoom->value(), maxZoom->value_size())));
    }
    // Up to here the unique_ptr frees the ruler if reading an attribute throws; from here the
    // caller holds the raw pointer.
    return ruler.release();
}

// One unit of model time is one step, so a length of 64 gives a maximum time of 64 and a maximum
// zoom factor of 64.
SyncedTimeRuler::SyncedTimeRuler(const std::string& name, int32_t rulerHeight, int32_t resolution,
                                 int32_t length, float defaultZoom)
    : TimeRuler(name, 0.0f, rulerHeight, defaultZoom), mResolution(resolution), mLength(length)
{
    mModel.SetMaxTime(static_cast<float>(length));
    mModel.SetMaxZoomFactor(length);
}

// The two strings are only measured, as sample widths for the short and the long label form.
void SyncedTimeRuler::UpdateLabelVisibility()
{
    const juce::Font font = GetFont();
    mVisibility =
        WidgetModels::SyncedVisibility(getWidth(), font.getStringWidthFloat("XX.X"),
                                       font.getStringWidthFloat("X.X.X"), mModel.GetMaxTime(), mResolution);
}

void SyncedTimeRuler::LayoutChildren()
{
    TimeRuler::LayoutChildren();
    UpdateLabelVisibility();
}

void SyncedTimeRuler::DrawContent(juce::Graphics& g)
{
    const float maxTime = mModel.GetMaxTime();
    const int32_t band = mModel.BandHeight(getHeight());
    g.setColour(GetBgColour());
    g.fillRect(0, 0, getWidth(), band);
    const juce::Font font = GetFont();
    g.setFont(font);
    const float labelWidth = std::max(font.getStringWidthFloat("XX.X"), font.getStringWidthFloat("X.X.X"));
    // The band is already filled, so a ruler without steps still shows its background. Returning
    // here also keeps the division below away from zero.
    if (maxTime <= 0.0f)
    {
        return;
    }
    // With a width of 640 and 32 steps this is 20 pixels per step, and step 5 lands at x 100.
    const double ppu = getWidth() / static_cast<double>(maxTime);
    const int32_t tick = band / 4;
    // A band of 40 gives a tick of 10 and leaves 30 for the label; a font height of 14 then yields
    // a label height of 21.
    const int32_t labelHeight = std::min(band - tick, static_cast<int32_t>(font.getHeight() * 1.5f));
    const juce::Colour ink = GetFgColour();
    for (int32_t i = 0; static_cast<float>(i) < maxTime; ++i)
    {
        const auto x = static_cast<int32_t>(i * ppu);
        const int32_t level = WidgetModels::StepLevel(i, mResolution);
        // When bar labels are switched off, each fourth bar still gets one: at resolution 16 these
        // are steps 0, 64, 128 and so on.
        const bool everyFourthBar = level == 0 && !mVisibility.mLabel[0] && i % (4 * mResolution) == 0;
        if (mVisibility.mLabel[static_cast<size_t>(level)] || everyFourthBar)
        {
            g.setColour(ink);
            g.drawText(GetStepLabel(i),
                       juce::Rectangle<float>(static_cast<float>(x), static_cast<float>(tick), labelWidth,
                                              static_cast<float>(labelHeight)),
                       juce::Justification::centredLeft, true);
        }
        if (mVisibility.mTick[static_cast<size_t>(level)])
        {
            g.setColour(ink);
            g.drawVerticalLine(x, 0.0f, static_cast<float>(tick));
            // The grid line continues the tick below the band, faded according to the step's
            // level.
            g.setColour(ink.withAlpha(WidgetModels::GridAlpha(level)));
            g.drawVerticalLine(x, static_cast<float>(band), static_cast<float>(getHeight()));
        }
    }
}

// mSynced starts as false, so the plain numeric drawing is used until UpdateViewFromModel reads
// the first parameter.
SyncableTimeRuler::SyncableTimeRuler(const std::string& name, IParameterControllerGenerator* generator,
                                     const std::vector<uint32_t>& paramIds, int32_t rulerHeight,
                                     int32_t resolution, float defaultZoom, int32_t length)
    : SyncedTimeRuler(name, rulerHeight, resolution, length, defaultZoom),
      IViewControlled(generator, paramIds, this), mIds(paramIds)
{
}

void SyncableTimeRuler::DrawContent(juce::Graphics& g)
{
    if (mSynced)
    {
        SyncedTimeRuler::DrawContent(g);
    }
    else
    {
        TimeRuler::DrawContent(g);
    }
}

// Only the first id matters; updates for the others return without a repaint. Any item index other
// than 0 means synced.
void SyncableTimeRuler::UpdateViewFromModel(uint32_t paramId)
{
    if (mIds.empty() || paramId != mIds.front())
    {
        return;
    }
    mSynced = GetParameterController(paramId).GetItemIndex() != 0;
    repaint();
}

// Starting at 32 matches a length counted in thirty-second steps, so the base constructor's step
// count already fits. These values stay if the controller is invalid. The call in the body reaches
// this class's own UpdateViewFromModel, since a constructor does not dispatch to further derived
// classes.
SyncedTimeRulerControlled::SyncedTimeRulerControlled(const std::string& name,
                                                     IParameterControllerGenerator* generator,
                                                     uint32_t paramId, int32_t rulerHeight, int32_t length,
                                                     float defaultZoom)
    : SyncedTimeRuler(name, rulerHeight, 32, length, defaultZoom), IViewControlled(generator, paramId, this)
{
    UpdateViewFromModel(paramId);
}

void SyncedTimeRulerControlled::UpdateViewFromModel(uint32_t paramId)
{
    IParameterController& controller = GetParameterController(paramId);
    if (!controller.IsValid())
    {
        return;
    }
    const int32_t index = controller.GetItemIndex();
    int32_t resolution = mResolution;
    if (!WidgetModels::ResolutionForIndex(index, resolution))
    {
        UILog("gui", 3, "Synced Time Ruler ", getName().toStdString(), ": no resolution for index ", index,
              ", keeps ", mResolution);
    }
    mResolution = resolution;
    mModel.SetMaxZoomFactor(32);
    // Converts thirty-second steps to steps of the current resolution and drops a partial last
    // step: length 64 at resolution 12 gives 24, length 100 gives 37 instead of 37.5. The label
    // visibility reads this value, so it is updated afterwards.
    mModel.SetMaxTime(std::trunc(static_cast<float>(mResolution) * static_cast<float>(mLength) / 32.0f));
    UpdateLabelVisibility();
    repaint();
}

} // namespace Vantrel::JuceVantrelLib
