/*
 * Connects a stream's token, read from a parameter, to a drawn trace. Two timers share the work:
 * the init timer retries the binding until the model is bound, then the component's own timer
 * refreshes the model and asks for a repaint when there are new points. The token is checked with
 * the bridge at binding and stored, and the reader callback uses it at each refresh. Painting only
 * reads the points and figures the model already holds.
 */
#include "widgets/Oscilloscope.h"

#include "basictools/feedback/FeedbackStreamRing.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/CException.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "Oscilloscope";
const juce::Colour kTraceColour(0xFF21DD98u);

} // namespace

// Each tick runs the owner's normal update for the stream parameter, which tries to bind. The tick
// after a successful binding sees the stream and ends the polling.
void Oscilloscope::InitTimer::timerCallback()
{
    if (mOwner == nullptr || mOwner->HasStream())
    {
        stopTimer();
        return;
    }
    mOwner->UpdateViewFromModel(static_cast<uint32_t>(mParamId));
}

Oscilloscope* Oscilloscope::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute attributes = GetParametersAttributes(node, name, shared);
    if (attributes.mParamIds.size() < 2)
    {
        throw CException("[Oscilloscope] needs a stream parameter and a frequencies parameter", kUnit,
                         __LINE__);
    }
    // The unique_ptr frees the scope if reading the zoom throws; release() then hands ownership to
    // the caller.
    auto scope =
        std::make_unique<Oscilloscope>(name, shared.mParameterControllerGenerator, attributes.mParamIds);
    if (const XmlAttribute* zoom = node->first_attribute("zoom"))
    {
        // Text that is not a number gives 0, a flat trace.
        scope->SetZoom(std::strtof(std::string(zoom->value(), zoom->value_size()).c_str(), nullptr));
    }
    return scope.release();
}

Oscilloscope::Oscilloscope(const std::string& name, IParameterControllerGenerator* generator,
                           const std::vector<uint32_t>& paramIds, const ISteadyClock& clock)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mModel(0), mIds(paramIds),
      mClock(clock), mInitTimer(this, paramIds.empty() ? -1 : static_cast<int32_t>(paramIds.front()))
{
    // The callback reads mToken when it is called, so binding another stream needs no new reader.
    mReader = [this](float* out, uint64_t max, float& rate)
    { return WrapperLib::ReadFeedbackRing(mToken, out, max, rate); };
    SetTextColor(juce::Colour(0xFFAAAAAAu));
    if (mIds.size() < 2)
    {
        throw CException("[Oscilloscope] needs a stream parameter and a frequencies parameter", kUnit,
                         __LINE__);
    }
    IParameterController& frequencies = GetParameterController(mIds[1]);
    if (!frequencies.IsDataParameter())
    {
        throw CException("[Oscilloscope] Paremeter used for frequencies data is not a data.", kUnit,
                         __LINE__);
    }
    // The model starts with a count of 0 because the number of frequencies is known only from the
    // data parameter's block: 512 bytes of 4-byte floats give 128 entries.
    mModel = WidgetModels::ScopeModel(frequencies.GetData().mSize / sizeof(float));
}

Oscilloscope::~Oscilloscope()
{
    mInitTimer.stopTimer();
    stopTimer();
}

void Oscilloscope::UpdateAfterChildrenLoading()
{
    mInitTimer.startTimer(kInitPollMs);
    mModel.ResetWindow();
}

void Oscilloscope::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    mModel.SetWidth(getWidth());
}

void Oscilloscope::SetShowing(bool showing)
{
    if (showing)
    {
        mModel.ForceRedraw();
    }
    SmartComponent::SetShowing(showing);
}

void Oscilloscope::BindStream()
{
    stopTimer();
    const SDataBlock block = GetParameterController(mIds[0]).GetData();
    // The size check keeps the copy below inside the block; memcpy also avoids relying on the
    // block's alignment.
    if (block.mData == nullptr || block.mSize < sizeof(uint64_t))
    {
        return;
    }
    uint64_t token = 0;
    std::memcpy(&token, block.mData, sizeof(token));
    if (token == 0)
    {
        mModel.Unbind();
        return;
    }
    // A zero-length read answers whether the token names a live stream.
    float rate = -1.0f;
    // The rate goes in as -1, so a value still negative afterwards means that the bridge found no
    // stream.
    WrapperLib::ReadFeedbackRing(token, nullptr, 0, rate);
    if (rate < 0.0f)
    {
        mModel.Unbind();
        // The init timer may retry the same dead token ten times a second, so each token is logged
        // once per scope.
        if (mWarnedTokens.insert(token).second)
        {
            UILog("gui", 3, "Oscilloscope ", getName().toStdString(), ": no feedback stream for token ",
                  token);
        }
        return;
    }
    mToken = token;
    mModel.SetSampleRate(rate);
    mModel.Bind(mClock.NowNanoseconds());
    startTimer(kRefreshMs);
}

void Oscilloscope::UpdateViewFromModel(uint32_t paramId)
{
    if (paramId == mIds[0])
    {
        BindStream();
    }
    else if (paramId == mIds[1])
    {
        const SDataBlock block = GetParameterController(mIds[1]).GetData();
        mModel.CopyFrequencies(block.mData, block.mSize);
    }
}

void Oscilloscope::timerCallback()
{
    if (mModel.Refresh(isShowing(), mClock.NowNanoseconds(), mReader))
    {
        // The hook runs before the repaint request, so a subclass can prepare its state for the
        // new points.
        PointsChanged();
        repaint();
    }
}

void Oscilloscope::DrawTexts(juce::Graphics& g)
{
    char rate[64];
    char period[64];
    std::snprintf(rate, sizeof(rate), "Sample rate : %f Hz", static_cast<double>(mModel.GetSampleRate()));
    std::snprintf(period, sizeof(period), "Period : %f s", static_cast<double>(mModel.GetPeriod()));
    g.setColour(GetEnabledTextColour());
    g.setFont(GetFont());
    g.drawText(rate, juce::Rectangle<int>(10, 10, 300, 30), juce::Justification::topLeft, true);
    g.drawText(period, juce::Rectangle<int>(10, 40, 300, 30), juce::Justification::topLeft, true);
}

// Positive samples go up from the middle row. With a height of 100 and a zoom of 1, a sample of
// 0.5 gives -25 + 50, so y is 25. Truncation puts each point on a whole pixel, rounding towards
// the middle.
void Oscilloscope::DrawTrace(juce::Graphics& g, const std::vector<float>& points)
{
    // Limited by both sizes, since the points may have been computed for another width.
    const int w = std::min(getWidth(), static_cast<int>(points.size()));
    if (w <= 0)
    {
        return;
    }
    const int half = getHeight() / 2;
    juce::Path path;
    path.startNewSubPath(0.0f, static_cast<float>(half));
    for (int i = 0; i + 1 < w; ++i)
    {
        const float y = std::trunc(-(points[static_cast<size_t>(i)] * static_cast<float>(half) * mZoom)) +
                        static_cast<float>(half);
        path.lineTo(static_cast<float>(i), y);
    }
    g.setColour(kTraceColour);
    g.strokePath(path, juce::PathStrokeType(2.0f));
}

void Oscilloscope::DrawContent(juce::Graphics& g)
{
    SmartComponent::DrawContent(g);
    DrawTexts(g);
    DrawTrace(g, mModel.GetPoints());
}

} // namespace Vantrel::JuceVantrelLib
