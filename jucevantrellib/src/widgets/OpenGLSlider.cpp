/*
 * Draws a knob through OpenGL from a small set of atomics instead of from the component. Publish
 * copies the displayed value, the size and the MIDI-learn look into them; it runs on construction,
 * parameter changes, resizing and each paint. DrawOpenGL loads them into an SGlState and hands
 * that to DrawKnob. When OpenGL is not in use or a snapshot is being painted, DrawContent falls
 * back to the Slider's own painting.
 */
#include "widgets/OpenGLSlider.h"

#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"
#include "opengl/OpenGLCalls.h"
#include "opengl/OpenGLGraphicalUtility.h"
#include "widgets/logic/KnobFaderLogic.h"

#include <memory>

namespace Vantrel
{

using namespace JuceVantrelLib;
using namespace JuceVantrelLib::DeclarativeUI;

namespace
{

constexpr uint32_t kQuads = 0x0007;
constexpr float kPi = juce::MathConstants<float>::pi;
const juce::Colour kDarkGrey(37, 37, 37);
const juce::Colour kMidGrey(55, 55, 55);

} // namespace

OpenGLSlider::OpenGLSlider(const std::string& name, const SSliderAttribute& attributes,
                           IParameterControllerGenerator* generator, uint32_t paramId,
                           const SOpenGLSliderAttribute& openGLAttributes)
    : Slider(name, attributes, generator, paramId), SOpenGLSliderAttribute(openGLAttributes)
{
    SetOpenGLRendered(true);
    // Fills the atomics at once, so a frame drawn before the first paint or resize has this knob's
    // state.
    Publish();
}

OpenGLSlider::OpenGLSlider(const std::string& name, const SSliderAttribute& attributes,
                           IParameterControllerGenerator* generator, const std::vector<uint32_t>& paramIds,
                           const SOpenGLSliderAttribute& openGLAttributes)
    : Slider(name, attributes, generator, paramIds), SOpenGLSliderAttribute(openGLAttributes)
{
    SetOpenGLRendered(true);
    Publish();
}

SOpenGLSliderAttribute OpenGLSlider::ReadOpenGLSliderAttributes(const XmlNode* node, SShared& shared)
{
    SOpenGLSliderAttribute a;
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    // Looked up on the element and its predefined style; if neither has it, the default disc
    // colour stays.
    if (const XmlAttribute* colour = GetAttribute("disc_color", node, style))
    {
        a.mDiscColour = GetColourFromAttribute(colour, shared);
    }
    const auto [hasBipolar, bipolar] = GetNumberAttribute("bipolar", node, style, shared.mNumericConstants);
    if (hasBipolar)
    {
        // Any number but 0 turns bipolar on; a missing attribute leaves the default.
        a.mBipolar = bipolar != 0.0;
    }
    return a;
}

OpenGLSlider* OpenGLSlider::Create(const XmlNode* node, const std::string& name,
                                   IMidiAssignmentManager& midiAssignmentManager, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const SSliderAttribute attributes = ReadSliderAttributes(node, name, shared);
    const SOpenGLSliderAttribute openGL = ReadOpenGLSliderAttributes(node, shared);
    // Owned by a unique_ptr until the end, so an exception while binding does not leak the slider.
    auto slider = std::make_unique<OpenGLSlider>(name, attributes, shared.mParameterControllerGenerator,
                                                 parameters.mParamId, openGL);
    BindSlider(*slider, node, name, midiAssignmentManager, shared, parameters);
    // Published again because the constructor did so before BindSlider had set the slider up.
    slider->Publish();
    return slider.release();
}

void OpenGLSlider::Publish()
{
    // Relaxed order is enough as no other data depends on these fields. They are not one unit,
    // though: a frame may see a new value together with the old width.
    mGlValue.store(GetDisplayed(), std::memory_order_relaxed);
    mGlWidth.store(getWidth(), std::memory_order_relaxed);
    mGlHeight.store(getHeight(), std::memory_order_relaxed);
    MidiAssignable& learn = GetMidiAssignable(kInvalidId);
    mGlOverlay.store(learn.GetOverlayColour().getARGB(), std::memory_order_relaxed);
    // A disabled knob shows no learn frame, even when it is selected.
    mGlLearnSelected.store(learn.IsSelectedInAssignMode() && isEnabled(), std::memory_order_relaxed);
}

OpenGLSlider::SGlState OpenGLSlider::GetPublishedState() const
{
    SGlState state;
    state.mValue = mGlValue.load(std::memory_order_relaxed);
    state.mWidth = mGlWidth.load(std::memory_order_relaxed);
    state.mHeight = mGlHeight.load(std::memory_order_relaxed);
    state.mOverlay = mGlOverlay.load(std::memory_order_relaxed);
    state.mLearnSelected = mGlLearnSelected.load(std::memory_order_relaxed);
    return state;
}

void OpenGLSlider::UpdateViewFromModel(uint32_t paramId)
{
    // The base takes over the new value first; publishing before it would send out the old one.
    Slider::UpdateViewFromModel(paramId);
    Publish();
    repaint();
}

void OpenGLSlider::SetValueFromView(float value)
{
    Slider::SetValueFromView(value);
}

void OpenGLSlider::resized()
{
    // The base handles the new size first, and the frame state follows it.
    Slider::resized();
    Publish();
}

bool OpenGLSlider::DrawnWithOpenGL() const
{
    // Snapshots (of the knob or of a panel around it) paint in software.
    const OpenGLRenderState* state = GetRenderState();
    // All conditions must hold. DrawContent paints nothing of the knob when this is true, so a
    // snapshot would otherwise have an empty place there.
    return state != nullptr && state->IsOpenGLInUse() && !IsSnapshotMode() && !IsDrawnAsSnapshot() &&
           !IsPaintingSnapshot();
}

void OpenGLSlider::DrawContent(juce::Graphics& g)
{
    // The MIDI-learn look changes with a repaint: publish it for the next frame.
    Publish();
    // The state has been published by now in either case: with OpenGL in use, that is all a paint
    // contributes.
    if (!DrawnWithOpenGL())
    {
        Slider::DrawContent(g);
    }
}

void OpenGLSlider::DrawOpenGL()
{
    // Works on loaded copies, so value and size stay the same throughout one drawing.
    DrawKnob(GetPublishedState());
}

void OpenGLSlider::DrawKnob(const SGlState& state) const
{
    const GLCallTable& gl = GL();
    const float w = static_cast<float>(state.mWidth);
    // The knob's frame has its origin at the lower left with y upwards and
    // expects its picture turned upside down on screen (gap and end dots at
    // the bottom, the value growing clockwise); the tree's render pass does
    // not turn it, so the projection does.
    gl.Ortho(0.0, state.mWidth, state.mHeight, 0.0, -10.0, 10.0);
    juce::Colour dark = kDarkGrey;
    juce::Colour mid = kMidGrey;
    juce::Colour disc = mDiscColour;
    const juce::Colour overlay(state.mOverlay);
    // The overlay's alpha serves only as a switch: at 0 the colours stay as they are, otherwise
    // each is mixed half and half with the opaque overlay colour.
    if (overlay.getAlpha() != 0)
    {
        const juce::Colour opaque = overlay.withAlpha(1.0f);
        dark = dark.interpolatedWith(opaque, 0.5f);
        mid = mid.interpolatedWith(opaque, 0.5f);
        disc = disc.interpolatedWith(opaque, 0.5f);
    }
    using Utility = OpenGLGraphicalUtility;
    // Every measure of the knob is a share of the width; the height only enters the projection and
    // the learn frame. At a width of 256 the centre is (128, 137) and the ring runs from radius 50
    // to 94.
    const juce::Point<float> centre(0.5f * w, 0.53515625f * w);
    const float inner = 0.1953125f * w;
    const float outer = 0.3671875f * w;
    Utility::DrawRing(40, centre, dark, dark, inner, outer, 0.0f, 2.0f * kPi);
    // Painted over the full dark ring, from 60 to 120 degrees, so it has to come second.
    Utility::DrawRing(40, centre, mid, mid, inner, outer, kPi / 3.0f, 2.0f * kPi / 3.0f);
    const float dot = 0.03125f * w;
    // The two end dots: at a width of 256 they have radius 8 and sit at (63, 235) and (193, 235),
    // the same distance from the middle.
    Utility::DrawRing(15, {0.24609375f * w, 0.91796875f * w}, disc, disc, 0.0f, dot, 0.0f, 2.0f * kPi);
    Utility::DrawRing(15, {0.75390625f * w, 0.91796875f * w}, disc, disc, 0.0f, dot, 0.0f, 2.0f * kPi);
    // The value's sector depends on mBipolar as well; when mDraw is false, the ring stays without
    // a band.
    const KnobFader::SSector band = KnobFader::KnobBand(state.mValue, mBipolar);
    if (band.mDraw)
    {
        // A narrow shaded rim inside the band, ending in a colour that is 70 percent dark. At a
        // width of 256 it covers radius 75 to 82, and the full-coloured band carries on from
        // exactly 82 to 94, leaving no gap.
        Utility::DrawRing(40, centre, dark, disc.interpolatedWith(dark, 0.7f), 0.29296875f * w,
                          0.3203125f * w, band.mFrom, band.mTo);
        Utility::DrawRing(40, centre, disc, disc, 0.3203125f * w, outer, band.mFrom, band.mTo);
    }
    // A third dot, centred above the ring.
    Utility::DrawRing(15, {0.5f * w, 0.0390625f * w}, disc, disc, 0.0f, dot, 0.0f, 2.0f * kPi);
    const KnobFader::SSector pointer = KnobFader::KnobPointer(state.mValue);
    // Drawn after the band so that it stays visible on top. It begins at radius 65 for a width of
    // 256, further in than the band, and ends at the ring's outer edge.
    Utility::DrawRing(2, centre, disc, disc, 0.25390625f * w, outer, pointer.mFrom, pointer.mTo);
    if (state.mLearnSelected)
    {
        // The learn frame: four pixels of opaque black along the outline.
        const float h = static_cast<float>(state.mHeight);
        const float t = 4.0f;
        // One colour set before Begin holds for all sixteen corners.
        Utility::SetColour(juce::Colours::black);
        gl.Begin(kQuads);
        // Top, bottom, left and right edge. The strips overlap in the corners, which does not show
        // because the black is opaque.
        for (const juce::Rectangle<float>& r :
             {juce::Rectangle<float>(0.0f, 0.0f, w, t), juce::Rectangle<float>(0.0f, h - t, w, t),
              juce::Rectangle<float>(0.0f, 0.0f, t, h), juce::Rectangle<float>(w - t, 0.0f, t, h)})
        {
            // The corners go round the rectangle in order, as a quad needs; a crossed order would
            // fill it wrongly.
            gl.Vertex2f(r.getX(), r.getY());
            gl.Vertex2f(r.getRight(), r.getY());
            gl.Vertex2f(r.getRight(), r.getBottom());
            gl.Vertex2f(r.getX(), r.getBottom());
        }
        gl.End();
    }
}

} // namespace Vantrel
