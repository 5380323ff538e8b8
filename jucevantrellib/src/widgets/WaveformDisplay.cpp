/*
 * Draws a wave curve computed from a shape and a phase that two bound parameters supply. The
 * constructor maps each parameter id to its role name, and UpdateViewFromModel uses that map to
 * store a new value as shape or phase before repainting. DrawContent samples the curve once per
 * pixel column, strokes it with a glow and then fills the area below it.
 */
#include "widgets/WaveformDisplay.h"

#include "WidgetModels/WaveAndClock.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/style/ALookAndFeel.h"

#include "basictools/xml_tools/XMLTools.h"

#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

WaveformDisplay* WaveformDisplay::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute attributes = GetParametersAttributes(node, name, shared);
    auto display = std::make_unique<WaveformDisplay>(name, shared.mParameterControllerGenerator,
                                                     attributes.mParamIds, attributes.mParamTitles);
    if (const XmlAttribute* wave = node->first_attribute("wave-color"))
    {
        display->mWaveColour = GetColourFromAttribute(wave, shared);
    }
    if (const XmlAttribute* centered = node->first_attribute("centered"))
    {
        display->mCentered = ::xml_tools::ParseBoolAttribute(
            std::string(centered->value(), centered->value_size()), name, "centered");
    }
    if (const XmlAttribute* axis = node->first_attribute("axis-color"))
    {
        display->mAxisColour = GetColourFromAttribute(axis, shared);
    }
    return display.release();
}

WaveformDisplay::WaveformDisplay(const std::string& name, IParameterControllerGenerator* generator,
                                 const std::vector<uint32_t>& paramIds, const std::vector<std::string>& roles)
    : SmartComponent(name), IViewControlled(generator, paramIds, this)
{
    // Ids and roles are paired by index, so the constructor refuses lists of different lengths.
    if (paramIds.size() != roles.size())
    {
        throw std::runtime_error("The lists of param id and param name must have the same size");
    }
    for (size_t i = 0; i < paramIds.size(); ++i)
    {
        mRoles[paramIds[i]] = roles[i];
    }
}

void WaveformDisplay::UpdateViewFromModel(uint32_t paramId)
{
    const auto role = mRoles.find(paramId);
    if (role != mRoles.end())
    {
        const float v = GetParameterController(paramId).GetValue();
        if (role->second == "WaveForm")
        {
            mShape = WidgetModels::WaveShapeOf(v);
        }
        else if (role->second == "Phase")
        {
            mPhase = v;
        }
    }
    repaint();
}

void WaveformDisplay::UpdateAfterChildrenLoading()
{
    // The height at loading time becomes the measure for the line and glow widths in DrawContent.
    mReferenceHeight = getHeight();
    SmartComponent::LayoutChildren();
}

void WaveformDisplay::DrawContent(juce::Graphics& g)
{
    SmartComponent::DrawContent(g);
    const int w = getWidth();
    const int h = getHeight();
    g.setColour(mAxisColour);
    g.drawLine(0.0f, static_cast<float>(h / 2), static_cast<float>(w), static_cast<float>(h / 2));
    if (mCentered)
    {
        g.drawLine(static_cast<float>(w / 2), 0.0f, static_cast<float>(w / 2), static_cast<float>(h));
    }
    float sample = 0.0f;
    // This first call also tells whether the shape can be drawn at all; if not, only the
    // background and the axes appear.
    if (!WidgetModels::WaveSample(mShape, 0, w, mPhase, mCentered, sample))
    {
        return;
    }
    juce::Path path;
    // Starts well outside the left edge, so the rising line from the bottom and its glow stay out
    // of view.
    path.startNewSubPath(-100.0f, static_cast<float>(h));
    path.lineTo(-50.0f, static_cast<float>(WidgetModels::WaveRow(sample, h)));
    for (int i = 0; i < w; ++i)
    {
        WidgetModels::WaveSample(mShape, i, w, mPhase, mCentered, sample);
        path.lineTo(static_cast<float>(i), static_cast<float>(WidgetModels::WaveRow(sample, h)));
    }
    // Scale 1 until the reference height is known.
    const float s =
        mReferenceHeight > 0 ? static_cast<float>(h) / static_cast<float>(mReferenceHeight) : 1.0f;
    // Widths follow the height: a reference of 100 and a current height of 150 give 9 and 48.
    ALookAndFeel::GetInstance()->StrokePathWithGlow(g, path, mWaveColour, 6.0f * s, 32.0f * s);
    // Added only after the stroke, otherwise the drop to the bottom right corner would be drawn as
    // part of the wave. Filling closes the path along the bottom edge.
    path.lineTo(static_cast<float>(w), static_cast<float>(h));
    g.setColour(mWaveColour.withAlpha(0.15f));
    g.fillPath(path);
}

} // namespace Vantrel::JuceVantrelLib
