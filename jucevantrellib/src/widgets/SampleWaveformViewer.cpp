/*
 * Turns the samples of one audio file into a drawable line and paints it, either with
 * juce::Graphics or with OpenGL quads. A changed parameter sets the path and starts a one-shot
 * timer, whose callback asks the worker for the file; the result comes back through Receive, which
 * resets the zoom, starts the grow-in animation and has the samples reduced. Changes to the size,
 * zoom, colours or amplitude end in Publish, which packs them into a new immutable frame. The
 * drawing functions work from such a frame and leave the samples and zoom alone, so a change shows
 * only after it has been published.
 */
#include "widgets/SampleWaveformViewer.h"

#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/style/AColour.h"
#include "opengl/OpenGLCalls.h"
#include "opengl/OpenGLGraphicalUtility.h"
#include "widgets/NamedSignal.h"
#include "widgets/SnapshotPainting.h"

#include <cmath>
#include <cstring>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr uint32_t kQuads = 0x0007;

using Trace = std::vector<juce::Point<float>>;

// The drawn line through the snapshot: one vertex per point, or the top and
// bottom of each column.
void BuildTrace(const SampleWaveformViewer::SFrame& frame, Trace& trace)
{
    // The trace stays empty when there is no reduction, fewer than two points or unequal column
    // arrays; both callers take fewer than two vertices as nothing to draw.
    trace.clear();
    const SoundFile::SWaveformReduction* r = frame.mReduction.get();
    if (r == nullptr)
    {
        return;
    }
    const float mid = static_cast<float>(frame.mHeight) / 2.0f;
    // Full amplitude spans two fifths of the height on either side of the middle: at height 100
    // and amplitude 1, mid is 50 and amp 40, so a value of 1 lands at y = 90 and -1 at y = 10.
    const float amp = frame.mAmplitude * static_cast<float>(frame.mHeight) * 2.0f / 5.0f;
    if (!r->mEnvelope)
    {
        if (r->mPoints.size() >= 2)
        {
            for (const auto& p : r->mPoints)
            {
                trace.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y) * amp + mid);
            }
        }
        return;
    }
    if (r->mLower.size() != r->mUpper.size())
    {
        return;
    }
    // Each column adds exactly two vertices, the upper one at an even index and the lower one at
    // the next; the envelope branch of DrawFrameGL steps by two and relies on this. The extra
    // pixel on each side keeps a silent column visible, from mid - 1 to mid + 1.
    for (size_t i = 0; i < r->mUpper.size(); ++i)
    {
        const auto x = static_cast<float>(i);
        trace.emplace_back(x, r->mUpper[i] * amp + mid - 1.0f);
        trace.emplace_back(x, r->mLower[i] * amp + mid + 1.0f);
    }
}

// The reach of the glow in pixels, 5 at height 100 and amplitude 1. It follows the amplitude, so
// it is 0 when the grow-in starts.
float Glow(const SampleWaveformViewer::SFrame& frame)
{
    return frame.mAmplitude * static_cast<float>(frame.mHeight) * 0.05f;
}

void Colour(juce::Colour c)
{
    OpenGLGraphicalUtility::SetColour(c);
}

// A line of a width as quads, one per segment.
void ThickStrip(const GLCallTable& gl, const Trace& points, float width, juce::Colour colour)
{
    if (points.size() < 2)
    {
        return;
    }
    gl.Begin(kQuads);
    Colour(colour);
    const float half = width / 2.0f;
    for (size_t k = 0; k + 1 < points.size(); ++k)
    {
        const juce::Point<float> a = points[k];
        const juce::Point<float> b = points[k + 1];
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Two equal points have no direction, and dividing by their length would give invalid
        // vertices. The segment is skipped inside the loop so that End still matches Begin.
        if (length <= 0.0f)
        {
            continue;
        }
        // The segment's normal scaled to half the width. From (0,0) to (10,0) with width 2 it is
        // (0,1), giving the corners (0,1), (10,1), (10,-1) and (0,-1).
        const float nx = -dy / length * half;
        const float ny = dx / length * half;
        gl.Vertex2f(a.x + nx, a.y + ny);
        gl.Vertex2f(b.x + nx, b.y + ny);
        gl.Vertex2f(b.x - nx, b.y - ny);
        gl.Vertex2f(a.x - nx, a.y - ny);
    }
    gl.End();
}

} // namespace

SampleWaveformViewer::Post SampleWaveformViewer::MessageThreadPost()
{
    return [](std::function<void()> f) { juce::MessageManager::callAsync(std::move(f)); };
}

SampleWaveformViewer* SampleWaveformViewer::Create(const XmlNode* node, const std::string& name,
                                                   SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    // A single bound parameter wins; otherwise the first of the list is used, and an empty list
    // leaves the id invalid.
    const uint32_t id = parameters.mParamId != kInvalidParamId
                            ? parameters.mParamId
                            : (parameters.mParamIds.empty() ? kInvalidParamId : parameters.mParamIds.front());
    auto viewer = std::make_unique<SampleWaveformViewer>(name, shared.mParameterControllerGenerator, id);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    viewer->SetColours(GetColourAttribute("curve-color", node, style, juce::Colour(0x00000000u), shared),
                       GetColourAttribute("glow-color", node, style, juce::Colour(0x00000000u), shared));
    // The unique_ptr frees the viewer if reading a colour throws; from here on the caller owns it.
    return viewer.release();
}

// The worker's callback captures this, so the worker must not outlive the viewer. Publishing
// before the first UpdateViewFromModel gives the drawing side a frame even before any path is
// known.
SampleWaveformViewer::SampleWaveformViewer(const std::string& name, IParameterControllerGenerator* generator,
                                           uint32_t paramId, Post post)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
    SetOpenGLRendered(true);
    mWorker = std::make_unique<SoundFile::WaveformLoadWorker>(
        std::move(post), [this](SoundFile::SWaveformLoad&& load) { Receive(std::move(load)); });
    Publish();
    UpdateViewFromModel(paramId);
}

SampleWaveformViewer::~SampleWaveformViewer()
{
    stopTimer(kLoadTimer);
    stopTimer(kAnimationTimer);
    // A pending read is dropped and the worker joined before the rest goes.
    mWorker.reset();
}

void SampleWaveformViewer::SetColours(juce::Colour curve, juce::Colour glow)
{
    mCurve = curve;
    mGlow = glow;
    Publish();
}

void SampleWaveformViewer::UpdateViewFromModel(uint32_t /*paramId*/)
{
    const SDataBlock block = GetParameterController().GetData();
    // The block need not end with a zero byte.
    const char* text = static_cast<const char*>(block.mData);
    // Null data gives an empty path, and strnlen stops at the block's size when there is no
    // terminator.
    mSamplePath = text != nullptr ? std::string(text, strnlen(text, block.mSize)) : std::string();
    EmitNamedSignal(mEmptySample, mSamplePath.empty() ? 1 : 0);
    // The load is put off to a timer callback, so several updates before it fires lead to one
    // load, that of the last path.
    if (!isTimerRunning(kLoadTimer))
    {
        startTimer(kLoadTimer, 0);
    }
}

void SampleWaveformViewer::timerCallback(int timerId)
{
    if (timerId == kLoadTimer)
    {
        stopTimer(kLoadTimer);
        // mLoadedPath holds the path last asked for, whether or not its load succeeded, so the
        // same path is not requested twice in a row. At the start both are empty and nothing is
        // asked.
        if (mSamplePath == mLoadedPath)
        {
            return;
        }
        mLoadedPath = mSamplePath;
        LoadSampleFile(mSamplePath);
        return;
    }
    if (timerId == kAnimationTimer)
    {
        // Counted in whole ticks: the eleventh lands exactly on 1.
        ++mAnimationTicks;
        // Tick 1 gives progress 0, tick 6 gives 0.5 and tick 11 gives 1, so the animation takes
        // about 363 ms at 33 ms a tick.
        mAnimationProgress = static_cast<float>(mAnimationTicks - 1) / 10.0f;
        if (mAnimationProgress >= 1.0f)
        {
            mAnimationProgress = 1.0f;
            mAmplitudeFactor = 1.0f;
            stopTimer(kAnimationTimer);
        }
        else
        {
            const float c = 1.0f - mAnimationProgress;
            // Eases out with a slight overshoot: about 0 at progress 0, 0.958 at 0.5 and 1.013 at
            // 0.7, before the last tick sets exactly 1.
            mAmplitudeFactor = 1.0f - (c * c * c + c * std::sin(-juce::MathConstants<float>::pi * c) / 6.0f);
        }
        Publish();
        repaint();
    }
}

bool SampleWaveformViewer::LoadSampleFile(const std::string& path)
{
    if (path.empty())
    {
        // Cancelling comes with dropping the samples, since a read still under way belongs to a
        // path that no longer applies.
        mWorker->Cancel();
        mPendingRequest = 0;
        mSamples.clear();
        mSummary = {};
        mSamplePath.clear();
        mFrameCount = 0.0;
        ComputeDisplayData();
        repaint();
        return false;
    }
    // Only queues the read; the current waveform stays on view until Receive runs.
    mPendingRequest = mWorker->Request(path);
    return true;
}

void SampleWaveformViewer::Receive(SoundFile::SWaveformLoad&& load)
{
    mPendingRequest = 0;
    if (!load.mLoaded)
    {
        // A load can fail without an error text, in which case nothing is logged but the display
        // is still emptied.
        if (!load.mError.empty())
        {
            UILog("internal", 4, "Failed to read file ", load.mPath, " with error: ", load.mError);
        }
        mSamples.clear();
        mSummary = {};
        mFrameCount = 0.0;
        if (load.mForgetPath)
        {
            mSamplePath.clear();
        }
        ComputeDisplayData();
        repaint();
        return;
    }
    mSamples = std::move(load.mSamples);
    mSummary = std::move(load.mSummary);
    mFrameCount = load.mFrames;
    // A new file is shown whole. The signal carries length first and then start, hence 1.0, 0.0;
    // the pending flag makes ComputeDisplayData report the zoom once more after the new reduction
    // is published.
    mZoomStart = 0.0;
    mZoomEnd = 1.0;
    mZoomReportPending = true;
    EmitNamedSignal(mZoomChanged, 1.0, 0.0);
    // The length is in seconds, 88200 frames at 44100 Hz giving 2.0; a rate of 0 reports 0 rather
    // than dividing by it.
    EmitNamedSignal(mLengthChanged, load.mSampleRate > 0.0 ? mFrameCount / load.mSampleRate : 0.0);
    EmitNamedSignal(mSampleLength, static_cast<int>(mFrameCount));
    // Must precede ComputeDisplayData: the amplitude is then already 0 when the new reduction is
    // published, so the waveform does not flash at full height first.
    StartGrowIn();
    ComputeDisplayData();
    repaint();
}

void SampleWaveformViewer::StartGrowIn()
{
    mAnimationTicks = 0;
    mAnimationProgress = -0.1f;
    mAmplitudeFactor = 0.0f; // grows in from flat
    Publish();
    // A timer that is still running from an earlier load is kept, and resetting the tick count
    // alone restarts the animation.
    if (!isTimerRunning(kAnimationTimer))
    {
        startTimer(kAnimationTimer, 33);
    }
}

void SampleWaveformViewer::ComputeDisplayData()
{
    // Each call fills a new object instead of changing the old one, because a frame being drawn
    // may still share the previous reduction.
    auto reduction = std::make_shared<SoundFile::SWaveformReduction>();
    SoundFile::ReduceWaveform(mSamples, static_cast<double>(getWidth()), mZoomStart, mZoomEnd, *reduction,
                              &mSummary);
    mReduction = std::move(reduction);
    Publish();
    // Reported here, on the message thread, so a connected slot never runs
    // while a frame is drawn.
    if (mZoomReportPending)
    {
        mZoomReportPending = false;
        // An empty range is not reported, though the flag is cleared all the same.
        if (mZoomStart != mZoomEnd)
        {
            EmitNamedSignal(mZoomChanged, mZoomEnd - mZoomStart, mZoomStart);
        }
    }
}

// The size is stored in the frame so that drawing uses the dimensions known at publishing time,
// not those of a later resize.
void SampleWaveformViewer::Publish()
{
    auto frame = std::make_shared<SFrame>();
    frame->mReduction = mReduction;
    frame->mAmplitude = mAmplitudeFactor;
    frame->mWidth = getWidth();
    frame->mHeight = getHeight();
    frame->mCurve = mCurve;
    frame->mGlow = mGlow;
    mFrames.Publish(std::move(frame));
}

void SampleWaveformViewer::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // The reduction depends on the width, so a new layout has to rebuild it.
    ComputeDisplayData();
}

bool SampleWaveformViewer::RegisterSignalImpl(const std::string& name)
{
    if (name == "ZoomChanged")
        return RegisterNamedSignal(*this, name, mZoomChanged);
    if (name == "LengthChanged")
        return RegisterNamedSignal(*this, name, mLengthChanged);
    if (name == "SampleLength")
        return RegisterNamedSignal(*this, name, mSampleLength);
    if (name == "EmptySample")
        return RegisterNamedSignal(*this, name, mEmptySample);
    return SmartComponent::RegisterSignalImpl(name);
}

bool SampleWaveformViewer::RegisterSlotImpl(const std::string& name)
{
    if (name == "NewZoom")
    {
        RegisterSlot(name, e_void_double_double,
                     std::function<void(double, double)>(
                         [this](double length, double start)
                         {
                             // The slot takes length before start: (0.25, 0.5) shows the range 0.5
                             // to 0.75. It does not set the pending flag, so an ordinary zoom is
                             // not echoed as ZoomChanged. The values are stored as given, without
                             // clamping.
                             mZoomStart = start;
                             mZoomEnd = start + length;
                             ComputeDisplayData();
                             repaint();
                         }));
        return true;
    }
    return SmartComponent::RegisterSlotImpl(name);
}

void SampleWaveformViewer::DrawContent(juce::Graphics& g)
{
    SmartComponent::DrawContent(g);
    const std::shared_ptr<const SFrame> frame = SnapshotToPaint(*this, mFrames);
    if (frame == nullptr)
    {
        return;
    }
    const float w = 2.0f;
    const float mid = static_cast<float>(frame->mHeight) / 2.0f;
    g.setColour(frame->mCurve.withMultipliedAlpha(0.5f));
    g.drawLine(0.0f, mid, static_cast<float>(frame->mWidth), mid, w / 2.0f);
    Trace trace;
    BuildTrace(*frame, trace);
    if (trace.size() < 2)
    {
        return;
    }
    juce::Path path;
    path.startNewSubPath(trace.front());
    // For an envelope the path runs through both ends of each column in turn, so the stroke fills
    // the area between them.
    for (size_t k = 1; k < trace.size(); ++k)
    {
        path.lineTo(trace[k]);
    }
    // The glow as a wide faint stroke under the line.
    const float glow = Glow(*frame);
    if (glow > 0.0f)
    {
        g.setColour(frame->mGlow.withAlpha(0.15f));
        // The stroke is centred on the line, so a glow of 10 gives a width of 12 and shows 5
        // pixels on either side.
        g.strokePath(path, juce::PathStrokeType(w + glow));
    }
    g.setColour(frame->mCurve);
    g.strokePath(path, juce::PathStrokeType(w));
}

void SampleWaveformViewer::DrawOpenGL()
{
    const std::shared_ptr<const SFrame> frame = mFrames.Take();
    if (frame == nullptr)
    {
        return;
    }
    const OpenGLRenderState* state = GetRenderState();
    DrawFrameGL(*frame, 2.0f * (state != nullptr ? state->GetScale() : 1.0f));
}

void SampleWaveformViewer::DrawFrameGL(const SFrame& frame, float w)
{
    const GLCallTable& gl = GL();
    const auto width = static_cast<float>(frame.mWidth);
    const auto height = static_cast<float>(frame.mHeight);
    // Passing the height as bottom and 0 as top makes y run downwards as in JUCE. The lower bound
    // of 1 keeps the projection from having zero width when the frame is one pixel wide or less.
    gl.Ortho(0.0, std::max(width - 1.0f, 1.0f), height, 0.0, -10.0, 10.0);
    const float mid = height / 2.0f;
    ThickStrip(gl, {{0.0f, mid}, {width, mid}}, w / 2.0f, frame.mCurve.withMultipliedAlpha(0.5f));
    Trace trace;
    BuildTrace(frame, trace);
    if (trace.size() < 2)
    {
        return;
    }
    ThickStrip(gl, trace, w, frame.mCurve);
    const float g = Glow(frame);
    const juce::Colour outer = frame.mGlow.withAlpha(0.0f);
    gl.Begin(kQuads);
    // mReduction cannot be null here, since BuildTrace gives no vertices without one.
    if (!frame.mReduction->mEnvelope)
    {
        const juce::Colour inner = frame.mGlow.withAlpha(0.2f);
        for (size_t k = 0; k + 1 < trace.size(); ++k)
        {
            const juce::Point<float> p = trace[k];
            const juce::Point<float> q = trace[k + 1];
            // One quad above the segment and one below. The colour changes halfway through each
            // quad's vertices, so the alpha blends from 0.2 on the line to 0 at g pixels away.
            for (const float shift : {g, -g})
            {
                Colour(inner);
                gl.Vertex2f(p.x, p.y);
                gl.Vertex2f(q.x, q.y);
                Colour(outer);
                gl.Vertex2f(q.x, q.y + shift);
                gl.Vertex2f(p.x, p.y + shift);
            }
        }
    }
    else
    {
        // Each column's edges fade out over g pixels, as one-pixel quads.
        const juce::Colour inner = frame.mGlow.withAlpha(0.1f);
        for (size_t k = 0; k + 1 < trace.size(); k += 2)
        {
            const juce::Point<float> top = trace[k];
            const juce::Point<float> bottom = trace[k + 1];
            for (const auto& [from, to] :
                 {std::make_pair(top.y, top.y - g), std::make_pair(bottom.y, bottom.y + g)})
            {
                Colour(inner);
                gl.Vertex2f(top.x, from);
                gl.Vertex2f(top.x + 1.0f, from);
                Colour(outer);
                gl.Vertex2f(top.x + 1.0f, to);
                gl.Vertex2f(top.x, to);
            }
        }
    }
    gl.End();
}

} // namespace Vantrel::JuceVantrelLib
