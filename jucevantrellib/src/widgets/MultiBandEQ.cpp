/*
 * Turns a set of equaliser bands into one response curve and lets the user reshape it by dragging
 * a point per band. Each band converts its parameters' normalised positions into values and caches
 * its magnitude for every frequency of the axis. A change, from a parameter or from the mouse,
 * ends in ComputeResponse, which calls back BandChanged, and the display then multiplies the
 * cached responses, moves that band's point and repaints. The axis depends on the width, so the
 * curve stays empty until LayoutChildren has handed the frequencies to the bands. Bands and points
 * are parallel lists: one index names both.
 */
#include "widgets/MultiBandEQ.h"

#include "basictools/math/mapping/Mapping.h"
#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace Eq = WidgetModels::MultiBandEq;

namespace
{
constexpr const char* kUnit = "MultiBandEQ";
// The order must follow the Role enum, because a name's place in this table is used as the role's
// index.
const char* const kRoleNames[MultiBandEQBand::kRoleCount] = {"Freq", "Gain", "Q", "Active"};
} // namespace

// ---------------------------------------------------------------------------

MultiBandEQBand::MultiBandEQBand(int type, Owner* owner, size_t index,
                                 IParameterControllerGenerator* generator, const std::vector<uint32_t>& ids,
                                 const std::vector<std::string>& roleNames)
    : IViewControlled(generator, ids, nullptr), mOwner(nullptr), mType(type), mIndex(index)
{
    if (ids.size() > kRoleCount)
    {
        throw CException("[MultiBandEQ] Too many parameters for a band.", kUnit, __LINE__);
    }
    // kInvalidId marks a role without a parameter, and the later steps test for it before they
    // look up a controller.
    mRoleIds.fill(kInvalidId);
    for (size_t i = 0; i < ids.size() && i < roleNames.size(); ++i)
    {
        // Ids and names are paired by position. A name that matches no role is ignored, and if a
        // name comes twice the later id wins.
        for (int r = 0; r < kRoleCount; ++r)
        {
            if (roleNames[i] == kRoleNames[r])
            {
                mRoleIds[static_cast<size_t>(r)] = ids[i];
            }
        }
    }
    // Q and Active may be missing: the band then keeps its initial Q of 0.7 and stays active.
    for (int r : {kFreq, kGain})
    {
        if (mRoleIds[static_cast<size_t>(r)] == kInvalidId)
        {
            throw CException(std::string("[MultiBandEQ] Unable to find mandatory parameter(s) : ") +
                                 kRoleNames[r] + ".",
                             kUnit, __LINE__);
        }
    }
    for (int r : {kFreq, kGain, kQ})
    {
        const uint32_t id = mRoleIds[static_cast<size_t>(r)];
        if (id != kInvalidId)
        {
            const MappingTools::Mapping& mapping = GetParameterController(id).GetMapping();
            // Only a pointer is kept, so the controller's mapping has to outlive the band's use of
            // it.
            mMappings[static_cast<size_t>(r)] = &mapping;
            // A mapping may run downwards, for example from 10 to 0. Sorting the ends gives 0 and
            // 10, as std::clamp needs its lower bound first.
            mMinimum[static_cast<size_t>(r)] = std::min(mapping.GetMinimum(), mapping.GetMaximum());
            mMaximum[static_cast<size_t>(r)] = std::max(mapping.GetMinimum(), mapping.GetMaximum());
        }
    }
    // The display starts from the parameters' current values (0 dB would
    // otherwise stand until the first change).
    for (uint32_t id : mRoleIds)
    {
        if (id != kInvalidId)
        {
            UpdateViewFromModel(id);
        }
    }
    // Set last on purpose: the updates above run ComputeResponse(true), and with a null owner they
    // don't call BandChanged for a band that is still under construction.
    mOwner = owner;
}

// Without a mapping the position itself serves as the value.
float MultiBandEQBand::ValueFromPosition(int role, float position) const
{
    const auto* mapping = mMappings[static_cast<size_t>(role)];
    return mapping != nullptr ? mapping->NormalisedToValue(position) : position;
}

float MultiBandEQBand::PositionFromValue(int role, float value) const
{
    const auto* mapping = mMappings[static_cast<size_t>(role)];
    // The clamp keeps what is sent to a parameter within 0 to 1, even when the value lies outside
    // the mapping's range.
    return std::clamp(mapping != nullptr ? mapping->ValueToNormalised(value) : value, 0.0f, 1.0f);
}

void MultiBandEQBand::UpdateViewFromModel(uint32_t paramId)
{
    // Missing roles hold kInvalidId too, so without this test that id would match one of them and
    // a controller would be requested for it.
    if (paramId == kInvalidId)
    {
        return;
    }
    for (int r = 0; r < kRoleCount; ++r)
    {
        if (mRoleIds[static_cast<size_t>(r)] != paramId)
        {
            continue;
        }
        const float n = GetParameterController(paramId).GetValue();
        if (r == kActive)
        {
            // Active has no mapping or stored value; the raw parameter value is turned straight
            // into a flag.
            const bool active = Eq::IsActive(n);
            if (active != mActive)
            {
                mActive = active;
                ComputeResponse(true);
            }
            return;
        }
        const float v = ValueFromPosition(r, std::clamp(n, 0.0f, 1.0f));
        float& stored = mValues[static_cast<size_t>(r)];
        // An unchanged value skips the recomputation and the owner's repaint. NaN compares unequal
        // even to itself, so it always counts as a change.
        if (v != stored || std::isnan(v) || std::isnan(stored))
        {
            stored = v;
            ComputeResponse(true);
        }
        return;
    }
}

void MultiBandEQBand::SetFrequencies(const std::vector<float>& frequencies)
{
    mFrequencies = frequencies;
    // No notification here: LayoutChildren updates all the bands first and then computes the curve
    // once.
    ComputeResponse(false);
}

void MultiBandEQBand::SetFreqAndGain(float frequency, float gain)
{
    // Both values are clamped and stored before either is sent, so the parameters receive what the
    // band itself holds, and a single recomputation covers both.
    mValues[kFreq] = std::clamp(frequency, mMinimum[kFreq], mMaximum[kFreq]);
    mValues[kGain] = std::clamp(gain, mMinimum[kGain], mMaximum[kGain]);
    SetValueOf(mRoleIds[kFreq], false, PositionFromValue(kFreq, mValues[kFreq]));
    SetValueOf(mRoleIds[kGain], false, PositionFromValue(kGain, mValues[kGain]));
    ComputeResponse(true);
}

void MultiBandEQBand::ChangeQ(float delta)
{
    if (mRoleIds[kQ] == kInvalidId)
    {
        return;
    }
    // The step is made on the normalised position, not on Q itself, so its effect on Q follows the
    // mapping. A position of 0.98 with a delta of 0.05 stops at 1.0.
    const float position = std::clamp(PositionFromValue(kQ, mValues[kQ]) + delta, 0.0f, 1.0f);
    mValues[kQ] = ValueFromPosition(kQ, position);
    SetValueOf(mRoleIds[kQ], false, position);
    ComputeResponse(true);
}

void MultiBandEQBand::ComputeResponse(bool notify)
{
    // Before the first layout there are no frequencies, so the response is empty and ComputeCurve
    // leaves the band out.
    mResponse.resize(mFrequencies.size());
    for (size_t i = 0; i < mFrequencies.size(); ++i)
    {
        mResponse[i] = Eq::BandMagnitude(mType, mValues[kGain], mValues[kFreq], mValues[kQ], mFrequencies[i]);
    }
    if (notify && mOwner != nullptr)
    {
        mOwner->BandChanged(this, mIndex);
    }
}

// ---------------------------------------------------------------------------

MultiBandEQ::MultiBandEQ(const std::string& name, IParameterControllerGenerator* generator,
                         const std::vector<uint32_t>& ids, const std::vector<std::string>& titles)
    : SmartComponent(name),
      // Without "EditedBand" the binding holds one unbound entry.
      IViewControlledWithParamList(generator, this, 1, {"EditedBand"},
                                   ids.empty() ? std::vector<uint32_t>{kInvalidId} : ids, titles)
{
    mPointStyle.mColour = juce::Colours::white;
    RegisterSlot(
        "SetPointsColor", e_void_string,
        std::function<void(const std::string&)>([this](const std::string& text) { SetPointsColour(text); }));
}

MultiBandEQ::~MultiBandEQ()
{
    for (auto& point : mPoints)
    {
        // JUCE's child list doesn't own its components. The points belong to mPoints, so they are
        // detached here before that vector frees them.
        removeChildComponent(point.get());
    }
}

MultiBandEQ* MultiBandEQ::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    // Held by a unique_ptr until the end, so that an exception from a bad attribute or band frees
    // the half-built widget. The caller takes over the raw pointer.
    auto eq = std::make_unique<MultiBandEQ>(name, shared.mParameterControllerGenerator, parameters.mParamIds,
                                            parameters.mParamTitles);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    eq->mGridColour = GetColourAttribute("grid-color", node, style, juce::Colours::black, shared);
    // Must come before BuildBands, which applies mPointStyle to each point as it creates it.
    eq->ReadPointStyle(node, shared);
    eq->BuildBands(node, shared);
    const uint32_t edited = eq->GetRoleParamId(0);
    if (edited != kInvalidId)
    {
        // PointPressed spreads the band indices evenly over this parameter's values, so four bands
        // need exactly four values for each band to have its own.
        const int values = eq->GetNbDiscreteValues(edited);
        if (static_cast<size_t>(values) != eq->mBands.size())
        {
            throw CException("multibandeq " + name + ": the number of bands (" +
                                 std::to_string(eq->mBands.size()) +
                                 ") must match the number of values in the EditedBand param (" +
                                 std::to_string(values) + ").",
                             kUnit, __LINE__);
        }
    }
    return eq.release();
}

void MultiBandEQ::BuildBands(const XmlNode* node, SShared& shared)
{
    size_t index = 0;
    for (const XmlNode* child = node->first_node("band"); child != nullptr;
         child = child->next_sibling("band"))
    {
        const std::string name = getName().toStdString();
        const SParameterAttribute parameters = GetParametersAttributes(child, name, shared);
        const XmlNode* style = GetPredefinedStyleNode(child->first_attribute("predefined-style"),
                                                      shared.mPredefinedStyles, shared.mStringConstants);
        const std::string type =
            GetRequiredStringAttribute("type", child, style, shared.mStringConstants, name);
        // The comparison is case sensitive, and any other spelling gives -1 and throws below.
        const int kind = type == "LowShelf"  ? Eq::kLowShelf
                         : type == "HiShelf" ? Eq::kHiShelf
                         : type == "Peak"    ? Eq::kPeak
                                             : -1;
        if (kind < 0)
        {
            throw CException("[MultiBandEQ] Unknown band type : " + type + ".", kUnit, __LINE__);
        }
        mBands.push_back(std::make_unique<Band>(kind, this, index, shared.mParameterControllerGenerator,
                                                parameters.mParamIds, parameters.mParamTitles));
        auto point =
            std::make_unique<DraggablePoint>(name + std::to_string(index), this, static_cast<int>(index),
                                             juce::Point<int>(0, 0), kPointReferenceSize);
        point->ApplyStyle(mPointStyle);
        // addChildComponent leaves the point invisible; PlacePoint shows it once the band is known
        // to be active.
        addChildComponent(point.get());
        mPoints.push_back(std::move(point));
        ++index;
    }
}

void MultiBandEQ::SetPointsColour(const std::string& text)
{
    juce::Colour colour;
    try
    {
        // Parsed before anything is changed, so a text that fails to convert leaves both the style
        // and the points as they were.
        colour = ColourFromHexString(text);
    }
    catch (const std::exception&)
    {
        return; // not a number: the points keep their colour
    }
    mPointStyle.mColour = colour;
    for (auto& point : mPoints)
    {
        if (point->GetColour() != colour)
        {
            point->SetColour(colour);
            point->repaint();
        }
    }
}

void MultiBandEQ::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int w = std::max(0, getWidth());
    // The order matters from here on: the bands need the new axis before the curve can be
    // computed, and the points need their new size before PlacePoint centres them.
    mAxis = Eq::BuildAxis(w);
    mCurve.assign(static_cast<size_t>(w), 1.0f);
    // The fraction is cut off: at a scale of 0.33 the size is 21 pixels, from 21.12.
    const int size = static_cast<int>(kPointSize * GetScale());
    for (auto& point : mPoints)
    {
        point->setSize(size, size);
    }
    for (auto& band : mBands)
    {
        band->SetFrequencies(mAxis.mFrequencies);
    }
    ComputeCurve();
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        PlacePoint(i);
    }
}

void MultiBandEQ::ComputeCurve()
{
    // Restarts from 1, the neutral factor, because the previous run left rows and not magnitudes
    // in mCurve. With no active band the curve stays flat at magnitude 1.
    mCurve.assign(mAxis.mFrequencies.size(), 1.0f);
    for (const auto& band : mBands)
    {
        const auto& response = band->GetResponse();
        // A response of another length belongs to another axis, or to none yet, and can't be
        // combined column by column.
        if (!band->IsActive() || response.size() != mCurve.size())
        {
            continue;
        }
        for (size_t i = 0; i < mCurve.size(); ++i)
        {
            // Magnitudes are linear, so bands in series multiply: 2.0 and 0.5 at one frequency
            // cancel out to 1.0.
            mCurve[i] *= response[i];
        }
    }
    for (float& value : mCurve)
    {
        // Converted in place after all the products are done; from here on mCurve holds vertical
        // pixel positions for DrawContent.
        value = Eq::MagnitudeToRow(value, getHeight());
    }
}

void MultiBandEQ::PlacePoint(size_t index)
{
    if (index >= mPoints.size() || index >= mBands.size())
    {
        return;
    }
    DraggablePoint& point = *mPoints[index];
    const Band& band = *mBands[index];
    // Visibility is updated even when the point can't be placed, so switching a band off hides its
    // point at once.
    point.setVisible(band.IsActive());
    // An empty display would make the divisions below divide by zero.
    if (!band.IsActive() || getWidth() <= 0 || getHeight() <= 0)
    {
        return;
    }
    const int x = static_cast<int>(Eq::FrequencyToColumn(band.GetFrequency(), getWidth()));
    const int y = static_cast<int>(Eq::GainToRow(band.GetGain(), getHeight()));
    // The position is also stored as a fraction of the display: column 100 of 400 gives 0.25.
    point.SetRelativePosition({static_cast<float>(x) / static_cast<float>(getWidth()),
                               static_cast<float>(y) / static_cast<float>(getHeight())});
    const int d = point.getWidth();
    // x and y are the point's centre, so half its size is taken off: centre 100 with size 32 puts
    // the left edge at 84.
    point.setTopLeftPosition(x - d / 2, y - d / 2);
}

void MultiBandEQ::BandChanged(MultiBandEQBand*, size_t index)
{
    // The other bands' responses are cached and still valid, so only the product is redone and
    // only this band's point moves.
    ComputeCurve();
    PlacePoint(index);
    repaint();
}

void MultiBandEQ::PointPressed(DraggablePoint*, int index, juce::Point<int> centre,
                               const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        mPressPosition = centre;
    }
    const uint32_t edited = GetRoleParamId(0);
    if (edited != kInvalidId && index >= 0)
    {
        const int values = GetNbDiscreteValues(edited);
        // Maps the index to a normalised value: band 2 of 5 gives 2 / 4 = 0.5. A single value
        // would divide by zero, hence the fixed 0.
        SetValueOf(edited, false,
                   values > 1 ? static_cast<float>(index) / static_cast<float>(values - 1) : 0.0f);
    }
}

void MultiBandEQ::PointDragged(DraggablePoint*, int index, juce::Point<int> centre,
                               const juce::MouseEvent& event)
{
    if (index < 0 || static_cast<size_t>(index) >= mBands.size())
    {
        return;
    }
    Band& band = *mBands[static_cast<size_t>(index)];
    if (event.mods.isLeftButtonDown())
    {
        // With an empty axis the upper bound below would be -1, under the lower bound of 0, which
        // std::clamp doesn't allow.
        if (mAxis.mFrequencies.empty())
        {
            return;
        }
        // A drag can leave the display, so the column is held to the axis: with 400 frequencies, x
        // = 450 uses entry 399.
        const int column = std::clamp(centre.x, 0, static_cast<int>(mAxis.mFrequencies.size()) - 1);
        band.SetFreqAndGain(mAxis.mFrequencies[static_cast<size_t>(column)],
                            Eq::RowToGain(static_cast<float>(centre.y), getHeight()));
    }
    else if (event.mods.isRightButtonDown())
    {
        band.ChangeQ(static_cast<float>(centre.y - mPressPosition.y) * kQPerPixel);
    }
}

void MultiBandEQ::PointDoubleClicked(DraggablePoint*, int index, const juce::MouseEvent&)
{
    if (index >= 0 && static_cast<size_t>(index) < mBands.size())
    {
        Band& band = *mBands[static_cast<size_t>(index)];
        // SetFreqAndGain still clamps, so if the gain range excludes 0 the band lands on the
        // nearest limit.
        band.SetFreqAndGain(band.GetFrequency(), 0.0f);
    }
}

void MultiBandEQ::DrawContent(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.fillAll(GetBgColour());
    g.setColour(mGridColour);
    // Two pixels around the middle: a height of 200 fills rows 99 and 100.
    g.fillRect(0, h / 2 - 1, w, 2);
    if (mCurve.empty())
    {
        return;
    }
    juce::Path path;
    path.startNewSubPath(0.0f, mCurve[0]);
    size_t grid = 0;
    size_t decade = 0;
    const auto& grids = mAxis.mGridColumns;
    const auto& decades = mAxis.mDecadeColumns;
    // One pass over the columns with a cursor into each list of lines, which relies on both lists
    // being in ascending order. The second bound covers a width that no longer matches the curve.
    // Column 0 starts the path and gets no line.
    for (int j = 1; j < w && static_cast<size_t>(j) < mCurve.size(); ++j)
    {
        while (decade < decades.size() && decades[decade] < j)
        {
            ++decade;
        }
        while (grid < grids.size() && grids[grid] < j)
        {
            ++grid;
        }
        // Decades are tested first, so a column found in both lists gets the full-strength line
        // and not the half-transparent one.
        if (decade < decades.size() && decades[decade] == j)
        {
            g.setColour(mGridColour);
            g.fillRect(j, 0, 1, h);
        }
        else if (grid < grids.size() && grids[grid] == j)
        {
            g.setColour(mGridColour.withMultipliedAlpha(0.5f));
            g.fillRect(j, 0, 1, h);
        }
        path.lineTo(static_cast<float>(j), mCurve[static_cast<size_t>(j)]);
    }
    g.setColour(GetFgColour());
    // Stroked after the loop so that the curve lies over all the grid lines.
    g.strokePath(path, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace Vantrel::JuceVantrelLib
