/*
 * Paints a level meter whose state lives in mModel. Parameter changes and timer ticks both turn
 * the bound value into a display position and hand it to the model, whose answer decides whether
 * to repaint. DrawContent only reads level, frame and peak back from the model. LoadImages gives
 * the model its frame count, which picks between a bar cut to the level (up to one frame) and a
 * strip with one picture per level step.
 */
#include "widgets/VuMeter.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "VuMeter";

// Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. The default is used when the
// lookup reports no number.
int32_t IntAttribute(const char* name, const XmlNode* node, const XmlNode* style, int32_t defaultValue,
                     const SShared& shared)
{
    const auto value = GetNumberAttribute(name, node, style, shared.mNumericConstants);
    return value.first ? static_cast<int32_t>(std::trunc(value.second)) : defaultValue;
}

} // namespace

VuMeter* VuMeter::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const auto& numbers = shared.mNumericConstants;
    const bool horizontal = GetBoolAttribute("horizontal", node, style, false, numbers);
    const bool invert = GetBoolAttribute("invert", node, style, false, numbers);
    const bool goBackToZero = GetBoolAttribute("go-back-to-zero", node, style, true, numbers);
    const int32_t timeToZero = IntAttribute("time-to-zero", node, style, 400, shared);
    const bool showPeak = GetBoolAttribute("show-peak", node, style, false, numbers);
    int32_t cursorSize = 3;
    int32_t timeShowPeak = 400;
    // Tests that the attribute is present, not that it is true: with "show-peak" set to false the
    // two peak settings are still read.
    if (GetAttribute("show-peak", node, style) != nullptr)
    {
        cursorSize = IntAttribute("peak-cursor-size", node, style, 3, shared);
        timeShowPeak = IntAttribute("time-show-peak", node, style, 400, shared);
    }
    const bool useMapping = GetBoolAttribute("use-param-mapping", node, style, false, numbers);
    const std::string fgImage = GetStringAttribute("fg-image", node, style, "", shared.mStringConstants);
    // By default a named picture counts as one frame, revealed according to the level, and no
    // picture as zero frames, which DrawContent paints as a plain filled bar.
    const int32_t frames = IntAttribute("image-nb", node, style, fgImage.empty() ? 0 : 1, shared);
    const std::string peakImage = GetStringAttribute("peak-image", node, style, "", shared.mStringConstants);
    const int32_t overlap = IntAttribute("peak-image-overlap", node, style, 0, shared);

    const SParameterAttribute attributes = GetParametersAttributes(node, name, shared);
    // Held by a unique_ptr because LoadImages can throw; the meter is then destroyed on the way
    // out. After release() nothing here owns it.
    auto meter = std::make_unique<VuMeter>(name, shared.mParameterControllerGenerator, attributes.mParamId,
                                           !horizontal, goBackToZero, timeToZero, showPeak, cursorSize,
                                           timeShowPeak, useMapping, invert);
    SetViewControlledAttributes(node, name, shared, attributes, *meter, true);
    meter->LoadImages(fgImage, frames, peakImage, overlap);
    return meter.release();
}

VuMeter::VuMeter(const std::string& name, IParameterControllerGenerator* generator, uint32_t paramId,
                 bool vertical, bool goBackToZero, int32_t timeToZeroMs, bool showPeak,
                 int32_t peakCursorSize, int32_t timeShowPeakMs, bool useParamMapping, bool invert)
    : SmartComponent(name), IViewControlled(generator, paramId, this),
      mModel(goBackToZero, timeToZeroMs, showPeak, timeShowPeakMs), mVertical(vertical), mInvert(invert),
      mUseParamMapping(useParamMapping), mPeakCursorSize(peakCursorSize)
{
    // When the model needs no timer none is started, and the display follows UpdateViewFromModel.
    if (mModel.NeedsTimer())
    {
        startTimer(WidgetModels::VuMeterModel::kTickMs);
    }
}

VuMeter::~VuMeter()
{
    // Stopped before the members are destroyed, so that no callback meets a half-destroyed meter.
    stopTimer();
}

void VuMeter::LoadImages(const std::string& fgImage, int32_t frameCount, const std::string& peakImage,
                         int32_t overlap)
{
    mModel.SetFrameCount(frameCount);
    if (!fgImage.empty())
    {
        if (frameCount > 1)
        {
            if (!AddImageStrip("fg-image", fgImage))
            {
                throw CException("Can't find image strip " + fgImage + " for vumeter " +
                                     getName().toStdString(),
                                 kUnit, __LINE__);
            }
        }
        else if (!AddImage("fg-image", fgImage, true))
        {
            throw CException("Can't find image " + fgImage + " for vumeter " + getName().toStdString(), kUnit,
                             __LINE__);
        }
    }
    std::string peakPath = peakImage;
    if (peakPath.empty())
    {
        // With no peak picture named, a meter of fewer than two frames reuses its foreground
        // picture for the marker, while a strip derives a path from the foreground path and the
        // frame count.
        peakPath = frameCount < 2 ? fgImage : WidgetModels::DerivedPeakPath(fgImage, frameCount);
    }
    if (peakPath.empty())
    {
        return;
    }
    // A single picture is tried before a strip. An empty mPeakFrames is what later sends
    // DrawContent to the marker code instead of the slices.
    if (AddImage("peak-image", peakPath, false))
    {
        mPeakFrames.clear();
        return;
    }
    // A peak strip has one slice fewer than the meter has frames, so at least two frames are
    // needed to have any slice.
    if (frameCount < 2 || !AddImageStrip("peak-image", peakPath))
    {
        throw CException("Can't find image " + peakPath + " for vumeter " + getName().toStdString(), kUnit,
                         __LINE__);
    }
    // The loudest slice first, at offset 0; slices tile the length with the overlap.
    const int32_t count = frameCount - 1;
    mPeakFrames.assign(static_cast<size_t>(count), SPeakFrame());
    float sum = 0.0f;
    // Lays the slices out in pixels first. With 4 frames, slices of 10 pixels and an overlap of 2,
    // frames 3, 2 and 1 start at 0, 8 and 16 and the sum ends at 26. The overlap is not taken off
    // after frame 1, so the last slice ends exactly at the full length.
    for (int32_t frame = count; frame >= 1; --frame)
    {
        SPeakFrame& entry = mPeakFrames[static_cast<size_t>(frame - 1)];
        entry.mImage = GetImage("peak-image", frame);
        entry.mOffset = sum;
        entry.mSize = entry.mImage.isValid()
                          ? static_cast<float>(mVertical ? entry.mImage.getHeight() : entry.mImage.getWidth())
                          : 0.0f;
        sum += frame > 1 ? entry.mSize - static_cast<float>(overlap) : entry.mSize;
    }
    // Turns pixels into fractions of the length, which stay valid when the widget is resized. The
    // test avoids a division by zero, as when no slice has a valid image and the overlap is 0.
    if (sum != 0.0f)
    {
        for (SPeakFrame& entry : mPeakFrames)
        {
            entry.mOffset /= sum;
            entry.mSize /= sum;
        }
    }
}

// The value is clamped to 0..1 before it enters the curve; without a curve the clamped value goes
// on as it is. MappedScale is told whether the curve's output is not normalised and gets the
// parameter's range along with it.
float VuMeter::ParamMappingScale(float value)
{
    const float v = std::clamp(value, 0.0f, 1.0f);
    const MappingTools::Mapping& mapping = GetParameterController().GetMapping();
    const MappingTools::IPotardMapping* curve = mapping.GetPotardMapping();
    const float mapped = curve != nullptr ? curve->Map(v) : v;
    return WidgetModels::MappedScale(mapped, curve != nullptr && curve->IsOutputNotNormalised(),
                                     mapping.GetMinimum(), mapping.GetMaximum());
}

float VuMeter::DisplayPosition()
{
    const float value = GetParameterController().GetValue();
    return mUseParamMapping ? ParamMappingScale(value) : MeterScale(value);
}

void VuMeter::RepaintIfShowing()
{
    // The model has already taken the new position, so a repaint skipped while hidden loses
    // nothing: the next paint reads the current state.
    if (isShowing())
    {
        repaint();
    }
}

void VuMeter::Tick()
{
    // Reads the parameter afresh on each tick, so the model gets the current position even if no
    // change was reported since the last one.
    if (mModel.Tick(DisplayPosition()))
    {
        RepaintIfShowing();
    }
}

void VuMeter::UpdateViewFromModel(uint32_t)
{
    if (mModel.ParameterChanged(DisplayPosition()))
    {
        RepaintIfShowing();
    }
}

void VuMeter::timerCallback()
{
    Tick();
}

void VuMeter::UpdateAfterChildrenLoading()
{
    // Turns the cursor size from pixels into a fraction of the length at this moment, so the
    // marker grows and shrinks with later resizes: 4 pixels on a length of 128 give 0.03125. A
    // length of 0 gives a marker without thickness.
    const int32_t length = mVertical ? getHeight() : getWidth();
    mPeakCursorFraction =
        length > 0 ? static_cast<float>(mPeakCursorSize) / static_cast<float>(length) : 0.0f;
}

void VuMeter::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // The frames of the current image size; offsets and sizes stay.
    for (size_t i = 1; i <= mPeakFrames.size(); ++i)
    {
        // Each entry holds on to the image it was given, so without this the slices would go on
        // showing the pictures from before the layout.
        mPeakFrames[i - 1].mImage = GetImage("peak-image", static_cast<int>(i));
    }
}

// Treats the picture as stretched over the whole widget and draws just the part under the area, so
// a bar uncovers the picture instead of squeezing it. For a widget 100 high and a picture 200
// high, an area at y 60 with height 40 takes source rows from 120, 80 of them. The minimum of 1
// keeps the source from becoming empty when a small picture is scaled up.
void VuMeter::DrawScaled(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area)
{
    const int w = getWidth();
    const int h = getHeight();
    if (w <= 0 || h <= 0 || area.isEmpty())
    {
        return;
    }
    const int iw = image.getWidth();
    const int ih = image.getHeight();
    g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), iw * area.getX() / w,
                ih * area.getY() / h, std::max(1, iw * area.getWidth() / w),
                std::max(1, ih * area.getHeight() / h), false);
}

juce::Rectangle<int> VuMeter::PeakRectangle() const
{
    const int w = getWidth();
    const int h = getHeight();
    const int n = mModel.GetFrameCount();
    if (n >= 2)
    {
        const int k = mModel.GetPeakFrame() + 1;
        // A double, so that k / steps below is not an integer division.
        const double steps = n - 1;
        if (mModel.GetPeakFrame() < 0)
        {
            return mVertical ? juce::Rectangle<int>(0, h, w, 0) : juce::Rectangle<int>(w, 0, 0, h);
        }
        if (mVertical)
        {
            // With 5 frames, a height of 100 and peak frame 2, k is 3 and the marker starts at y
            // 25 with height 25, one step of four.
            return {0, static_cast<int>(std::ceil((1.0 - k / steps) * h)), w,
                    static_cast<int>(std::ceil(h / steps))};
        }
        return {static_cast<int>(std::ceil(k / steps * w)), 0, static_cast<int>(std::ceil(w / steps)), h};
    }
    // The vertical marker hangs down from the peak and the horizontal one ends at it. With a
    // length of 128, a cursor fraction of 0.03125 and a peak of 0.75, the vertical marker covers y
    // 32 to 36 and the horizontal one x 92 to 96.
    const float p = std::clamp(mModel.GetPeak(), 0.0f, 1.0f);
    if (mVertical)
    {
        return {0, static_cast<int>((1.0f - p) * static_cast<float>(h)), w,
                static_cast<int>(static_cast<float>(h) * mPeakCursorFraction)};
    }
    const float cursor = static_cast<float>(w) * mPeakCursorFraction;
    return {static_cast<int>(p * static_cast<float>(w) - cursor), 0, static_cast<int>(cursor), h};
}

void VuMeter::DrawContent(juce::Graphics& g)
{
    const float level = std::clamp(mModel.GetLevel(), 0.0f, 1.0f);
    const int w = getWidth();
    const int h = getHeight();
    const int n = mModel.GetFrameCount();
    juce::Rectangle<int> bar(0, 0, w, h);
    // With two or more frames the bar stays the full area, because the chosen frame already shows
    // the level. Otherwise it is cut: level 0.25 on a height of 200 gives 50 rows, starting at y
    // 150, or at y 0 when inverted.
    if (n <= 1)
    {
        if (mVertical)
        {
            const int c = static_cast<int>(level * static_cast<float>(h));
            bar = mInvert ? juce::Rectangle<int>(0, 0, w, c) : juce::Rectangle<int>(0, h - c, w, c);
        }
        else
        {
            const int c = static_cast<int>(level * static_cast<float>(w));
            bar = mInvert ? juce::Rectangle<int>(w - c, 0, c, h) : juce::Rectangle<int>(0, 0, c, h);
        }
    }
    juce::Image image;
    if (n >= 2)
    {
        image = GetImage("fg-image", mModel.GetFrame());
    }
    else if (juce::Image* single = FindImage("fg-image"))
    {
        image = *single;
    }
    // Without a valid picture the base class is not painted: the background colour serves as the
    // bar's colour, and the rest of the area is left alone.
    if (image.isValid())
    {
        SmartComponent::DrawContent(g);
        DrawScaled(g, image, bar);
    }
    else
    {
        g.setColour(GetBgColour());
        g.fillRect(bar);
    }

    // The marker appears only strictly above the level. The peak is clamped here but the level is
    // not, so a peak of 1.5 over a level of 1.2 compares 1 with 1.2 and draws nothing.
    if (!mModel.ShowsPeak() || !(std::clamp(mModel.GetPeak(), 0.0f, 1.0f) > mModel.GetLevel()))
    {
        return;
    }
    const int peakFrame = mModel.GetPeakFrame();
    if (!mPeakFrames.empty())
    {
        // Slice i goes with strip frame i + 1, and slices below the current frame's own are
        // skipped: at frame 5, slice 3 is left out and slice 4 is drawn.
        if (peakFrame < 0 || peakFrame >= static_cast<int>(mPeakFrames.size()) ||
            peakFrame + 2 <= mModel.GetFrame())
        {
            return;
        }
        const SPeakFrame& entry = mPeakFrames[static_cast<size_t>(peakFrame)];
        if (!entry.mImage.isValid())
        {
            return;
        }
        // The size is rounded up so that cutting the fraction leaves no gap: offset and size 0.25
        // on a height of 102 give y 25 and height 26.
        const juce::Rectangle<int> area =
            mVertical ? juce::Rectangle<int>(0, static_cast<int>(entry.mOffset * h), w,
                                             static_cast<int>(std::ceil(entry.mSize * h)))
                      : juce::Rectangle<int>(static_cast<int>(entry.mOffset * w), 0,
                                             static_cast<int>(std::ceil(entry.mSize * w)), h);
        g.drawImage(entry.mImage, area.toFloat());
        return;
    }
    // The same limit as for slices, for a strip meter whose peak is a single picture or a plain
    // marker.
    if (n >= 2 && peakFrame + 2 <= mModel.GetFrame())
    {
        return;
    }
    const juce::Rectangle<int> marker = PeakRectangle();
    if (juce::Image* peak = FindImage("peak-image"))
    {
        DrawScaled(g, *peak, marker);
    }
    else
    {
        g.setColour(GetBgColour());
        g.fillRect(marker);
    }
}

} // namespace Vantrel::JuceVantrelLib
