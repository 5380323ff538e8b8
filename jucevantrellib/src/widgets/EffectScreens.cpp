/*
 * Draws two small effect displays straight from bound parameter values, with no child widgets. A
 * change in the model reaches UpdateViewFromModel, which copies the controller values into members
 * and asks for a repaint; DrawContent then works from those members and the current size alone.
 * Curve and box geometry come from WidgetModels functions, so the code here turns numbers into
 * JUCE paths and colours. Each constructor loads its values once, so the first paint already shows
 * the model's state.
 */
#include "widgets/EffectScreens.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "WidgetModels/EffectScreenMaths.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
constexpr const char* kUnit = "EffectScreens";
}

// The virtual call in the body runs this class's own version, and mParamId is set by then, so the
// controller lookup has its id.
DistortionScreen::DistortionScreen(const std::string& name, IParameterControllerGenerator* generator,
                                   uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this), mParamId(paramId)
{
    setRepaintsOnMouseActivity(false);
    UpdateViewFromModel(paramId);
}

DistortionScreen::~DistortionScreen() = default;

DistortionScreen* DistortionScreen::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    return new DistortionScreen(name, shared.mParameterControllerGenerator, parameters.mParamId);
}

void DistortionScreen::LayoutChildren()
{
    // Without a render state the last thickness stays, 3 pixels at first. A scale of 2 gives 6.
    if (GetRenderState() != nullptr)
    {
        mLineThickness = GetScale() * 3.0f;
    }
}

void DistortionScreen::UpdateViewFromModel(uint32_t /*paramId*/)
{
    mDriveValue = GetParameterController(mParamId).GetValue();
    repaint();
}

void DistortionScreen::DrawContent(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float t = mLineThickness;
    // The quadrants leave a cross of width t uncovered. With w = 103 and t = 3, each is 50 wide
    // and the right pair starts at 53.
    const float qw = (w - t) / 2.0f;
    const float qh = (h - t) / 2.0f;
    g.setColour(GetBgColour());
    g.fillRect(0.0f, 0.0f, qw, qh);
    g.fillRect((w + t) / 2.0f, 0.0f, qw, qh);
    g.fillRect((w + t) / 2.0f, (h + t) / 2.0f, qw, qh);
    g.fillRect(0.0f, (h + t) / 2.0f, qw, qh);
    const std::vector<float> ys =
        WidgetModels::DistortionCurve(getWidth(), getHeight(), t, WidgetModels::DistortionDrive(mDriveValue));
    // Taking front() of an empty vector is undefined, so without points only the quadrants are
    // drawn.
    if (ys.empty())
    {
        return;
    }
    juce::Path curve;
    curve.startNewSubPath(0.0f, ys.front());
    for (size_t x = 1; x < ys.size(); ++x)
    {
        // The index of a point is its x in pixels, so the curve holds one point per entry of ys.
        curve.lineTo(static_cast<float>(x), ys[x]);
    }
    g.setColour(GetFgColour());
    g.strokePath(curve, juce::PathStrokeType(t));
}

ReverbScreen::ReverbScreen(const std::string& name, juce::Colour colour,
                           IParameterControllerGenerator* generator, const std::vector<uint32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mParamIds(paramIds), mColour(colour)
{
    // This check has to come before UpdateViewFromModel, which reads entries 0 and 1 with no check
    // of its own.
    if (paramIds.size() < 2)
    {
        throw CException(name + ": needs two parameters", kUnit, __LINE__);
    }
    SetClickOnMouseDown(true);
    UpdateViewFromModel(paramIds[0]);
}

ReverbScreen::~ReverbScreen() = default;

ReverbScreen* ReverbScreen::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const juce::Colour colour = GetColourAttribute("color", node, style, juce::Colour(128, 128, 128), shared);
    auto* screen = new ReverbScreen(name, colour, shared.mParameterControllerGenerator, parameters.mParamIds);
    RegisterParamTooltip(screen, screen, shared.mParamTooltipManager, parameters);
    return screen;
}

void ReverbScreen::UpdateViewFromModel(uint32_t /*paramId*/)
{
    // Both values are read again whichever parameter changed, so the id is not needed.
    mSizeValue = GetParameterController(mParamIds[0]).GetValue();
    mFillValue = GetParameterController(mParamIds[1]).GetValue();
    repaint();
}

void ReverbScreen::DrawContent(juce::Graphics& g)
{
    const WidgetModels::SReverbBox box = WidgetModels::ReverbBox(getWidth(), getHeight(), mSizeValue);
    const auto rect = [](const WidgetModels::SIntRect& r)
    {
        return juce::Rectangle<float>(static_cast<float>(r.mX), static_cast<float>(r.mY),
                                      static_cast<float>(r.mW), static_cast<float>(r.mH));
    };
    juce::Path room;
    room.addRectangle(rect(box.mFront));
    room.addRectangle(rect(box.mBack));
    // Adds a line to the room as a thin closed shape, so the fill and the stroke below both
    // include it.
    const auto edge = [&room](int x1, int y1, int x2, int y2)
    {
        room.addLineSegment(juce::Line<float>(static_cast<float>(x1), static_cast<float>(y1),
                                              static_cast<float>(x2), static_cast<float>(y2)),
                            0.5f);
    };
    const WidgetModels::SIntRect& b = box.mBack;
    // The right-hand x from which two of the joining edges start: with mX0 = 10, mW = 100 and mDx
    // = 20 it is 90.
    const int right = box.mX0 + box.mW - box.mDx;
    edge(box.mX0, box.mY0 + box.mDy, b.mX, box.mY0);
    edge(right, box.mY0 + box.mDy, b.mX + b.mW, box.mY0);
    edge(box.mX0, box.mY0 + box.mH, b.mX, box.mY0 + b.mH);
    edge(right, box.mY0 + box.mH, b.mX + b.mW, box.mY0 + b.mH);
    // The fill is at most half opaque for values up to 1: a fill value of 0.5 gives alpha 0.25,
    // and 0 leaves just the outline.
    g.setColour(mColour.withAlpha(0.5f * mFillValue));
    g.fillPath(room);
    g.setColour(mColour);
    g.strokePath(room, juce::PathStrokeType(1.0f));
}

} // namespace Vantrel::JuceVantrelLib
