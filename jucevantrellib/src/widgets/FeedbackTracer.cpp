/*
 * Draws the recent values of a data parameter as a line. Each model update decodes the parameter's
 * block into float samples and feeds them to a history, which says whether a repaint is needed;
 * DrawContent then turns the stored points into a path over ruled lines. Create sets the public
 * fields before layout, and UpdateAfterChildrenLoading must follow it, since drawing expects the
 * line thickness as a fraction of the width. Slots change the colour, polarity and visibility at
 * run time.
 */
#include "widgets/FeedbackTracer.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"

#include "basictools/xml_tools/CException.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

FeedbackTracer* FeedbackTracer::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const SParameterAttribute attributes = GetParametersAttributes(node, name, shared);
    auto tracer =
        std::make_unique<FeedbackTracer>(name, shared.mParameterControllerGenerator, attributes.mParamId);
    const auto& numbers = shared.mNumericConstants;
    tracer->mFeedbackColour =
        GetColourAttribute("feedback-color", node, style, juce::Colour(0xFFFF0000u), shared);
    tracer->mCentreColour =
        GetColourAttribute("center-color", node, style, juce::Colour(0x00FFFFFFu), shared);
    tracer->mGraduationColour =
        GetColourAttribute("graduation-color", node, style, juce::Colour(0x00FFFFFFu), shared);
    tracer->mLineThickness = GetBoundedAttribute<float>("line-thickness", node, style, 1.0f, numbers,
                                                        std::numeric_limits<float>::max());
    tracer->mPretty = GetBoolAttribute("pretty", node, style, true, numbers);
    tracer->mBipolar = GetBoolAttribute("bipolar", node, style, false, numbers);
    tracer->mWithAlpha = GetBoolAttribute("with-alpha", node, style, false, numbers);
    const std::string type =
        GetStringAttribute("feedback-data-type", node, style, "float", shared.mStringConstants);
    if (type == "float")
    {
        tracer->mDataType = 0;
    }
    else if (type == "byte")
    {
        tracer->mDataType = 1;
    }
    else
    {
        throw CException(name + ": feedback-data-type unknown: " + type, "FeedbackTracer", __LINE__);
    }
    auto capacity = GetBoundedAttribute<unsigned long>("feedback-history-size", node, style, 0ul, numbers,
                                                       std::numeric_limits<unsigned long>::max());
    IParameterController& controller = tracer->GetParameterController();
    // With no size given, the block size of a data parameter is used, which counts bytes: 1024 for
    // a block of 256 floats. If the capacity is still 0, DrawContent draws no trace.
    if (capacity == 0 && controller.IsDataParameter())
    {
        capacity = controller.GetData().mSize;
    }
    tracer->mHistory.SetCapacity(capacity);
    return tracer.release();
}

FeedbackTracer::FeedbackTracer(const std::string& name, IParameterControllerGenerator* generator,
                               uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

void FeedbackTracer::Repaint()
{
    ++mRepaints;
    repaint();
}

bool FeedbackTracer::RegisterSlotImpl(const std::string& name)
{
    if (name == "SetFeedbackColor")
    {
        RegisterSlot("SetFeedbackColor", e_void_string,
                     std::function<void(const std::string&)>(
                         [this](const std::string& text)
                         {
                             mFeedbackColour = ColourFromHexStringOr(text);
                             Repaint();
                         }));
        return true;
    }
    if (name == "SetBipolar" || name == "SetUnipolar")
    {
        const bool bipolarOnSet = name == "SetBipolar";
        RegisterSlot(name, e_void_int,
                     std::function<void(int)>(
                         [this, bipolarOnSet](int value)
                         {
                             // One handler serves both slots. SetBipolar with 1 and SetUnipolar
                             // with 0 both give bipolar, as the two sides compare equal;
                             // SetUnipolar with 1 gives unipolar.
                             mBipolar = (value != 0) == bipolarOnSet;
                             Repaint();
                         }));
        return true;
    }
    if (name == "ShowFeedback")
    {
        RegisterSlot("ShowFeedback", e_void_int,
                     std::function<void(int)>(
                         [this](int value)
                         {
                             if ((value != 0) == mShowFeedback)
                             {
                                 return;
                             }
                             mShowFeedback = value != 0;
                             if (!mShowFeedback)
                             {
                                 // Updates are ignored while hidden, so the old trace would not
                                 // join up with the new data once it is shown again.
                                 ClearHistory();
                             }
                             Repaint();
                         }));
        return true;
    }
    return SmartComponent::RegisterSlotImpl(name);
}

void FeedbackTracer::UpdateAfterChildrenLoading()
{
    if (getWidth() > 0)
    {
        // Turns pixels into a fraction of the width, which DrawContent multiplies back: 2 at width
        // 200 becomes 0.01. The division is in place, so a second call would shrink the line
        // again.
        mLineThickness /= static_cast<float>(getWidth());
    }
}

void FeedbackTracer::OnParamIdChanged(int index, uint32_t)
{
    // Values from the former parameter must not run on into the new one's trace.
    if (index == 0 && mHistory.GetCount() != 0)
    {
        ClearHistory();
        Repaint();
    }
}

void FeedbackTracer::UpdateViewFromModel(uint32_t)
{
    if (!mShowFeedback)
    {
        return;
    }
    const SDataBlock block = GetParameterController().GetData();
    const auto* bytes = static_cast<const uint8_t*>(block.mData);
    mSamples.clear();
    if (bytes != nullptr)
    {
        if (mDataType == 0)
        {
            // A trailing partial float is ignored.
            mSamples.resize(block.mSize / sizeof(float));
            if (!mSamples.empty())
            {
                // Copied bytewise because the block need not be aligned for float.
                std::memcpy(mSamples.data(), bytes, mSamples.size() * sizeof(float));
            }
        }
        else
        {
            mSamples.reserve(block.mSize);
            for (size_t i = 0; i < block.mSize; ++i)
            {
                mSamples.push_back(static_cast<float>(bytes[i]) / 255.0f);
            }
        }
    }
    if (mHistory.Feed(mSamples.data(), mSamples.size()))
    {
        Repaint();
    }
}

// Places a bar of half the trace thickness, centred on the wanted height by the lt / 4 offset.
// With h = 92, lt = 4 and fraction 0.5, the bar runs from 49 to 51 around 46 + 4 = 50.
void FeedbackTracer::Rule(juce::Graphics& g, float fraction, float lt, float w, float h) const
{
    g.fillRect(
        juce::Rectangle<float>(lt, std::round(fraction * h + lt - lt / 4.0f), w, std::ceil(lt / 2.0f)));
}

void FeedbackTracer::DrawContent(juce::Graphics& g)
{
    SmartComponent::DrawContent(g);
    const auto W = static_cast<float>(getWidth());
    const auto H = static_cast<float>(getHeight());
    const float lt = mLineThickness * W;
    const float w = W - 2.0f * lt;
    const float h = H - 2.0f * lt;
    const float alphaFactor = mShowFeedback ? 1.0f : 0.5f;
    if (mGraduationColour.getAlpha() != 0)
    {
        g.setColour(mGraduationColour.withMultipliedAlpha(alphaFactor));
        // Fractions count from the top. Each list leaves out the place of the centre line drawn
        // below, 0.5 when bipolar and 1 when unipolar.
        static constexpr float kBipolar[] = {1.0f, 0.75f, 0.25f, 0.0f};
        static constexpr float kUnipolar[] = {0.75f, 0.5f, 0.25f, 0.0f};
        for (float f : mBipolar ? kBipolar : kUnipolar)
        {
            Rule(g, f, lt, w, h);
        }
    }
    // The default, transparent white, stands for unset and falls back to the graduation colour.
    const juce::Colour centre =
        mCentreColour == juce::Colour(0x00FFFFFFu) ? mGraduationColour : mCentreColour;
    g.setColour(centre.withMultipliedAlpha(alphaFactor));
    Rule(g, mBipolar ? 0.5f : 1.0f, lt, w, h);

    const auto& points = mHistory.GetPoints();
    const uint64_t capacity = mHistory.GetCapacity();
    // Zero capacity or width would break the divisions below, and a single point makes no line.
    if (!mShowFeedback || mHistory.GetCount() == 0 || points.size() < 2 || capacity == 0 || w <= 0.0f)
    {
        return;
    }
    // A bipolar value spans the full height, with 0.5 in the middle. Unipolar stretches the upper
    // half over the height: 0.75 lies halfway up, 1 at the top, and 0.5 or less on the bottom.
    const auto yOf = [&](float value)
    {
        if (mBipolar)
        {
            return (1.0f - value) * h;
        }
        return value <= 0.5f ? h : (2.0f - 2.0f * value) * h;
    };
    // A part-filled history starts further right, so its left side stays empty: 25 of 100 with w =
    // 200 starts at x = 150.
    float x =
        std::floor(static_cast<float>(capacity - mHistory.GetCount()) / (static_cast<float>(capacity) / w));
    juce::Path trace;
    bool first = true;
    for (const WidgetModels::SFeedbackPoint& p : points)
    {
        // The step is taken before plotting, so a point marks the end of its length; a length of 4
        // in that example moves 8 pixels.
        x += p.mLength * w / static_cast<float>(capacity);
        const juce::Point<float> at(lt + x, yOf(p.mValue) + lt);
        if (first)
        {
            trace.startNewSubPath(at);
            first = false;
        }
        else
        {
            trace.lineTo(at);
        }
    }
    if (mPretty)
    {
        juce::ColourGradient gradient(mFeedbackColour.withAlpha(0.25f), lt, 0.0f, juce::Colours::white,
                                      lt + w, 0.0f, false);
        gradient.addColour(0.4, mFeedbackColour);
        // The fade to white takes up the last six line widths: lt = 2 and w = 200 put this stop at
        // 0.94. The clamp keeps a thick line in a narrow component within the 0 to 1 range of a
        // gradient.
        gradient.addColour(std::clamp(1.0 - 6.0 * lt / w, 0.0, 1.0), mFeedbackColour);
        g.setGradientFill(gradient);
    }
    else
    {
        g.setColour(mFeedbackColour);
    }
    g.strokePath(trace, juce::PathStrokeType(lt));
    if (mWithAlpha)
    {
        // Works on a copy closed down to the base line, which is the middle when bipolar and the
        // bottom when unipolar.
        juce::Path area(trace);
        area.applyTransform(juce::AffineTransform::translation(0.0f, lt));
        const float base = (mBipolar ? 0.5f * h : h) + lt;
        area.lineTo(area.getCurrentPosition().x, base);
        area.lineTo(lt, base);
        area.closeSubPath();
        // The fill is strongest far from the base line and clear at it, so a bipolar graph needs
        // the extra stop in the middle.
        juce::ColourGradient fill(mFeedbackColour.withAlpha(0.3f), 0.0f, lt,
                                  mFeedbackColour.withAlpha(mBipolar ? 0.3f : 0.0f), 0.0f, lt + h, false);
        if (mBipolar)
        {
            fill.addColour(0.5, mFeedbackColour.withAlpha(0.0f));
        }
        g.setGradientFill(fill);
        g.fillPath(area);
    }
}

} // namespace Vantrel::JuceVantrelLib
