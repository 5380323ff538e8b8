/*
 * Shows a curve parameter as a line, with optional trails of moving positions and an optional line
 * whose opacity follows a tracked position. The constructor sorts the parameter ids into roles by
 * title, and UpdateAfterChildrenLoading then reads the sizes on which the later methods depend, so
 * it has to run before the first view update. UpdateViewFromModel re-reads the data and rebuilds
 * paths and gradient, and DrawContent paints just those stored results. Curve reads are checked
 * against the sample count taken at loading.
 */
#include "widgets/CurveSmallView.h"

#include "WidgetModels/CurveTools.h"
#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/style/AColour.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SShared;
using DeclarativeUI::UILog;
using DeclarativeUI::XmlNode;
namespace Models = WidgetModels;

namespace
{

constexpr const char* kUnit = "CurveSmallView";
// The position of a title is its index in mRoleIds, so the order here must agree with the role
// constants such as kCurve and kTracking.
constexpr const char* kRoleTitles[] = {"Curve", "Remanence", "Quantization", "Tracking", "Active"};

juce::Colour Brighter(juce::Colour c)
{
    // Cuts the distance to 255 by the factor 1.4: 115 is 140 away, which shrinks to 100 and gives
    // 155. A full channel stays at 255.
    const auto up = [](juce::uint8 v)
    { return static_cast<juce::uint8>(255.0f - (255.0f - static_cast<float>(v)) / 1.4f); };
    return juce::Colour(up(c.getRed()), up(c.getGreen()), up(c.getBlue()), c.getAlpha());
}

} // namespace

CurveSmallView* CurveSmallView::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = DeclarativeUI::GetParametersAttributes(node, name, shared);
    const XmlNode* style = DeclarativeUI::GetPredefinedStyleNode(
        node->first_attribute("predefined-style"), shared.mPredefinedStyles, shared.mStringConstants);
    const DeclarativeUI::XmlAttribute* colour = DeclarativeUI::GetAttribute("color", node, style);
    const juce::Colour line =
        colour != nullptr ? GetColourFromAttribute(colour, shared) : juce::Colour(0xFFFFFFFFu);
    return std::make_unique<CurveSmallView>(name, parameters.mParamIds, parameters.mParamTitles, line,
                                            shared.mParameterControllerGenerator)
        .release();
}

CurveSmallView::CurveSmallView(const std::string& name, const std::vector<uint32_t>& paramIds,
                               const std::vector<std::string>& titles, juce::Colour lineColour,
                               DeclarativeUI::IParameterControllerGenerator* generator)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mLineColour(lineColour),
      mTrailColour(Brighter(lineColour))
{
    // Roles without a matching title keep the invalid id. Ids beyond the end of the titles are
    // ignored for roles.
    mRoleIds.fill(kInvalidId);
    for (size_t i = 0; i < paramIds.size() && i < titles.size(); ++i)
    {
        const auto* found = std::find(std::begin(kRoleTitles), std::end(kRoleTitles), titles[i]);
        if (found == std::end(kRoleTitles))
        {
            UILog("parameters", 4, VANTREL_UI_WHERE(kUnit), "Invalid param name for curve view");
            continue;
        }
        mRoleIds[static_cast<size_t>(found - std::begin(kRoleTitles))] = paramIds[i]; // the later one wins
    }
}

void CurveSmallView::UpdateAfterChildrenLoading()
{
    if (!IsBound(kCurve))
    {
        throw CException("Not curve param id for curve-small-view " + getName().toStdString(),
                         "src/widgets/CurveSmallView", __LINE__);
    }
    // Each sample is a 4-byte float: 4096 bytes give 1024 samples and an mHalf of 511.5.
    mSampleCount = static_cast<int>(GetParameterController(mRoleIds[kCurve]).GetData().mSize / 4);
    mHalf = static_cast<float>(mSampleCount - 1) * 0.5f;
    if (IsBound(kRemanence))
    {
        // One column for every 128 bytes, so a block of 1024 bytes has 8; a remainder is dropped.
        mColumnCount = static_cast<int>(
            static_cast<double>(GetParameterController(mRoleIds[kRemanence]).GetData().mSize) * 0.0078125);
    }
    if (IsBound(kTracking))
    {
        // One age per sample, all starting at 0.
        mAges.assign(static_cast<size_t>(std::max(mSampleCount, 0)), 0);
        mLastTracked = 0;
    }
    // Later heights are measured against this one by ReferenceScale, so dots and strokes that use
    // it grow with the view.
    mReferenceHeight = getHeight();
}

bool CurveSmallView::IsCurveParamDataValid()
{
    if (!IsBound(kCurve))
    {
        return false;
    }
    IParameterController& controller = GetParameterController(mRoleIds[kCurve]);
    const SDataBlock block = controller.GetData();
    if (block.mData == nullptr || block.mSize == 0)
    {
        UILog("parameters", 4, VANTREL_UI_WHERE(kUnit), "Data not found for parameter");
        return false;
    }
    // The block must still hold as many samples as at loading, since loops run to mSampleCount.
    // The test for more than 3 bytes rejects a fragment that would otherwise pass as 0 samples
    // when the count is 0.
    if (block.mSize > 3 && static_cast<int>(block.mSize / 4) == mSampleCount)
    {
        return true;
    }
    UILog("parameters", 4, VANTREL_UI_WHERE(kUnit), "Data number incorrect", controller.GetDescription());
    return false;
}

// Returns a separate vector on each call, and an empty one when the data fails the check; callers
// test for that before indexing.
std::vector<float> CurveSmallView::ReadCurve()
{
    if (!IsCurveParamDataValid())
    {
        return {};
    }
    const SDataBlock block = GetParameterController(mRoleIds[kCurve]).GetData();
    return Models::CurveFromBytes(block.mData, block.mSize);
}

// Also updates mStepCount, which is why some callers ignore the result. Without a quantization
// parameter the stored count stays in use.
int CurveSmallView::ReadStepWidth()
{
    if (IsBound(kQuantization))
    {
        mStepCount = Models::CurveStepCount(GetParameterController(mRoleIds[kQuantization]).GetItemIndex());
    }
    return Models::CurveStepWidth(mStepCount);
}

int CurveSmallView::RowOf(float value) const
{
    return Models::CurveValueToRow(value, getHeight());
}

float CurveSmallView::ReferenceScale() const
{
    // A view loaded at height 100 and now 150 high gives 1.5. If the height at loading was 0, the
    // scale is 1 instead of a division by zero.
    return mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight)
                                : 1.0f;
}

void CurveSmallView::UpdateViewFromModel(uint32_t)
{
    const int w = ReadStepWidth();
    mCurvePath.clear();
    const std::vector<float> v = ReadCurve();
    if (v.empty())
    {
        return;
    }
    mCurvePath.startNewSubPath(0.0f, static_cast<float>(RowOf(v[0])));
    for (int i = 0; i < mSampleCount; ++i)
    {
        mCurvePath.lineTo(static_cast<float>(i),
                          static_cast<float>(RowOf(v[static_cast<size_t>(Models::QuantisedSample(i, w))])));
    }
    // The path was built with one unit per sample across and pixels down, so just x is stretched:
    // 200 pixels for 100 samples double it.
    mCurvePath.applyTransform(juce::AffineTransform::scale(
        static_cast<float>(getWidth()) / static_cast<float>(mSampleCount), 1.0f));
    UpdateRemanence();
    UpdateTracking();
    repaint();
}

void CurveSmallView::UpdateRemanence()
{
    if (!IsBound(kRemanence))
    {
        return;
    }
    // Cleared before the data is checked, so unusable data shows no trails instead of old ones.
    mRemanencePaths.clear();
    mDotPath.clear();
    if (mColumnCount <= 0)
    {
        return;
    }
    const SDataBlock block = GetParameterController(mRoleIds[kRemanence]).GetData();
    if (block.mData == nullptr || block.mSize == 0)
    {
        UILog("parameters", 4, VANTREL_UI_WHERE(kUnit), "Data not found for parameter");
        return;
    }
    const SDataBlock curveBlock = GetParameterController(mRoleIds[kCurve]).GetData();
    // The curve is checked here again because the rows below index it up to mSampleCount - 1.
    if (curveBlock.mData == nullptr || static_cast<int>(curveBlock.mSize / 4) != mSampleCount ||
        mSampleCount <= 0)
    {
        return;
    }
    const std::vector<float> v = Models::CurveFromBytes(curveBlock.mData, curveBlock.mSize);
    const std::vector<float> entries = Models::CurveFromBytes(block.mData, block.mSize);
    const int w = Models::CurveStepWidth(mStepCount);
    const float s = ReferenceScale();
    const float xScale = static_cast<float>(getWidth()) / static_cast<float>(mSampleCount);
    const int m = mColumnCount;
    // Positions come from the processor: those off the curve are skipped.
    const auto entry = [&](int r, int c) -> int
    {
        // Values lie row by row: with 8 columns, row 2 and column 3 is entry 19.
        const size_t at = static_cast<size_t>(r) * static_cast<size_t>(m) + static_cast<size_t>(c);
        // Non-finite or huge floats are refused before the cast, as converting a float outside the
        // range of int is undefined. They come back as -1, which counts as off the curve.
        if (at >= entries.size() || !std::isfinite(entries[at]) || std::fabs(entries[at]) > 1e9f)
        {
            return -1;
        }
        return static_cast<int>(entries[at]);
    };
    const auto onCurve = [&](int e) { return e >= 0 && e < mSampleCount; };
    const auto row = [&](int e)
    { return static_cast<float>(RowOf(v[static_cast<size_t>(Models::QuantisedSample(e, w))])); };
    mRemanencePaths.assign(static_cast<size_t>(m), juce::Path());
    for (int r = 0; r < kReaderRows; ++r)
    {
        const int e0 = entry(r, 0);
        // A row whose first entry is 0 is skipped entirely, without dot or trail.
        if (e0 == 0 || e0 == -1 || !onCurve(e0))
        {
            continue;
        }
        // The dot gets its x scaled right here, because mDotPath is not part of the transform at
        // the end; scaling it as a path would also squash the circle.
        mDotPath.addEllipse(static_cast<float>(e0) * xScale - 8.0f * s, row(e0) - 8.0f * s, 16.0f * s,
                            16.0f * s);
        for (int c = 1; c < m; ++c)
        {
            const int j = entry(r, c - 1);
            const int k = entry(r, c);
            // One entry off the curve removes both pieces that touch it, the rest of the row
            // remains.
            if (!onCurve(j) || !onCurve(k))
            {
                continue;
            }
            // Pieces are grouped by column over all rows, so that DrawContent can give each column
            // its own opacity.
            juce::Path& path = mRemanencePaths[static_cast<size_t>(c)];
            // A later column further right means the position jumped, so no line is drawn across
            // the curve.
            if (k > j)
            {
                path.startNewSubPath(static_cast<float>(k), row(k));
                continue;
            }
            path.startNewSubPath(static_cast<float>(j), row(j));
            // Follows the curve sample by sample instead of cutting straight across: from 50 to 47
            // it visits 50, 49, 48 and 47.
            for (int t = j; t >= k && t >= 0; --t)
            {
                path.lineTo(static_cast<float>(t), row(t));
            }
        }
    }
    for (juce::Path& path : mRemanencePaths)
    {
        path.applyTransform(juce::AffineTransform::scale(xScale, 1.0f));
    }
}

void CurveSmallView::AdvanceTrackingAges()
{
    if (!IsBound(kTracking))
    {
        return;
    }
    const float value = GetParameterController(mRoleIds[kTracking]).GetValue();
    mDirection = Models::DecodeTracking(value).mDirection;
    // Changes mAges and mLastTracked in place, so every call moves the ages on; UpdateTracking
    // makes one call per update.
    Models::AdvanceTrackingAges(mAges, mLastTracked, value);
}

void CurveSmallView::UpdateTracking()
{
    if (!IsBound(kTracking))
    {
        return;
    }
    if (IsBound(kActive))
    {
        mActive = GetParameterController(mRoleIds[kActive]).GetValue() > 0.0f;
    }
    // While inactive the ages stand still and the gradient keeps its last state, which DrawContent
    // does not paint.
    if (!mActive || mAges.empty())
    {
        return;
    }
    AdvanceTrackingAges();
    const float width = static_cast<float>(getWidth());
    // Without a direction the whole line is drawn in one opaque colour.
    if (mDirection == 0)
    {
        mTrackingGradient = juce::ColourGradient(mLineColour.withAlpha(1.0f), 0.0f, 0.0f,
                                                 mLineColour.withAlpha(1.0f), width, 0.0f, false);
        return;
    }
    // The first and last sample set the colours at the two ends; the stops added below shape the
    // opacity in between.
    mTrackingGradient =
        juce::ColourGradient(mLineColour.withAlpha(Models::AgeOpacity(mAges.front())), 0.0f, 0.0f,
                             mLineColour.withAlpha(Models::AgeOpacity(mAges.back())), width, 0.0f, false);
    for (const auto& [proportion, opacity] : Models::TrackingGradientStops(mAges, mDirection))
    {
        mTrackingGradient.addColour(proportion, mLineColour.withAlpha(opacity));
    }
}

void CurveSmallView::DrawContent(juce::Graphics& g)
{
    if (IsBound(kRemanence))
    {
        juce::Colour trail = mTrailColour.withAlpha(1.0f);
        for (const juce::Path& path : mRemanencePaths)
        {
            g.setColour(trail);
            g.strokePath(path, juce::PathStrokeType(1.5f));
            trail = trail.withMultipliedAlpha(0.8f);
        }
    }
    // With tracking bound, the gradient replaces the plain line, and an inactive view shows no
    // curve line at all, just the trails.
    if (IsBound(kTracking))
    {
        if (mActive)
        {
            g.setGradientFill(mTrackingGradient);
            g.strokePath(mCurvePath, juce::PathStrokeType(1.0f));
        }
        return;
    }
    g.setColour(mLineColour);
    g.strokePath(mCurvePath, juce::PathStrokeType(1.0f));
}

} // namespace Vantrel::JuceVantrelLib
