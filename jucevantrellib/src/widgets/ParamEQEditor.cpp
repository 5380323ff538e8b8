/*
 * Shows five equaliser bands as draggable points over their combined response curve. Parameters
 * are the single source of the picture: a drag writes parameter values, then the editor reads them
 * all back and rebuilds bands, filter sections and paths in that order. Each band finds its
 * parameters by position in the id list, through the kRoles table. Painting uses the finished
 * paths and computes only the grid, so a change of values or size must go through
 * UpdateViewFromModel first.
 */
#include "widgets/ParamEQEditor.h"

#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/images/VantrelImageManager.h"
#include "jucevantrellib/style/AColour.h"
#include "widgets/CurveStroke.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
using WidgetModels::EqBandKind;
using WidgetModels::ParamEqMaths;

namespace
{
// Serves both as the name of the XML attribute and as the key under which the image is added.
constexpr const char* kPinImage = "pin-image";
// Pixels above the gain area: PointDragged subtracts them from the point's y, and the vertical
// grid lines start below them.
constexpr int kTopMargin = 1;
} // namespace

// One row per band, holding positions in the parameter list; positions 0 to 17 are each used once.
// The -1 marks a parameter the band does not have, which is the Q of the first and last bands, the
// two shelves. Changing a position changes the parameter order that descriptions must supply.
const ParamEQ::SRoles ParamEQ::kRoles[kBandCount] = {
    {0, 1, -1, 2}, {3, 4, 5, 6}, {7, 8, 9, 10}, {11, 12, 13, 14}, {15, 16, -1, 17}};

ParamEQ::ParamEQ(const std::string& name, const SParamEQAttribute& attributes,
                 IParameterControllerGenerator* generator, const std::vector<uint32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mAttributes(attributes),
      mIds(paramIds)
{
    // Checked before the grid can be drawn, which asks for the frequencies of this many lines.
    if (attributes.mFreqLines < 1)
    {
        throw std::runtime_error("mNumGridLines must be greater than 0. ParamEQEditor.cpp");
    }
    // The order must match the rows of kRoles, as the same index selects the kind, the parameters
    // and the point.
    static const EqBandKind kinds[kBandCount] = {EqBandKind::LowShelf, EqBandKind::Peak, EqBandKind::Peak,
                                                 EqBandKind::Peak, EqBandKind::HighShelf};
    for (int b = 0; b < kBandCount; ++b)
    {
        auto& band = mBands[static_cast<size_t>(b)];
        band.mKind = kinds[b];
        band.mRangeMin = b == 0 ? 20.0f : 0.0f;
        band.mRangeMax = b == 0 ? 20000.0f : 0.0f;
        const uint32_t frequencyId = IdAt(kRoles[b].mFrequency);
        if (frequencyId != kInvalidId)
        {
            const auto& mapping = GetParameterController(frequencyId).GetMapping();
            // A range that ends below the axis' 20 Hz (the 0 .. 1 of a parameter
            // without a value mapping) would pin the band at the left edge.
            if (mapping.GetMinimum() != mapping.GetMaximum() && mapping.GetMaximum() > 20.0f)
            {
                band.mRangeMin = mapping.GetMinimum();
                band.mRangeMax = mapping.GetMaximum();
            }
        }
        // The point gets its band index, and the pointer callbacks use that index to find the band
        // again.
        auto point = std::make_unique<DraggablePoint>("Point " + std::to_string(b), this, b,
                                                      juce::Point<int>(0, 0), kPointReferenceSize);
        point->setSize(GetPointSize(), GetPointSize());
        if (point->GetColour() != attributes.mColour)
        {
            point->SetColour(attributes.mColour);
        }
        addAndMakeVisible(point.get());
        mPoints[static_cast<size_t>(b)] = std::move(point);
    }
    // The parameter after the required ones is optional and holds the selected band. Without it,
    // SetActiveBand returns early and no point is ringed.
    if (paramIds.size() > static_cast<size_t>(kRequiredParams))
    {
        mSelectedBandId = paramIds[static_cast<size_t>(kRequiredParams)];
    }
    if (!attributes.mPinImage.empty())
    {
        AddImage(kPinImage, attributes.mPinImage, true);
    }
    mGridColour = attributes.mColour.withAlpha(0.2f);
    // The invalid id stands for no particular parameter and makes the editor read every band.
    UpdateViewFromModel(kInvalidId);
}

ParamEQ::~ParamEQ()
{
    // The points belong to mPoints while the component's child list holds plain pointers, so they
    // are detached before the array destroys them.
    for (auto& point : mPoints)
    {
        removeChildComponent(point.get());
    }
}

SParamEQAttribute ParamEQ::GetParamEQAttribute(const XmlNode* node, const SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const auto& numeric = shared.mNumericConstants;
    // Looks in the node and its predefined style and returns the fallback if neither gives a
    // number. Fractions are cut off: 12.7 becomes 12.
    const auto number = [&](const char* name, int fallback)
    {
        const auto value = GetNumberAttribute(name, node, style, numeric);
        return value.first ? static_cast<int>(value.second) : fallback;
    };
    SParamEQAttribute attributes;
    attributes.mColour = GetColourAttribute("color", node, style, attributes.mColour, shared);
    attributes.mPointSize = number("point-size", attributes.mPointSize);
    attributes.mDbLines = number("dB-lines", attributes.mDbLines);
    attributes.mFreqLines = number("freq-lines", attributes.mFreqLines);
    attributes.mDrawGrid = GetBoolAttribute("draw-grid", node, style, true, numeric);
    attributes.mDrawGlow = GetBoolAttribute("draw-glow", node, style, false, numeric);
    attributes.mInvertedQ = GetBoolAttribute("inverted-q", node, style, false, numeric);
    attributes.mPinImage = GetStringAttribute(kPinImage, node, style, "", shared.mStringConstants);
    // A wrong image name stops the creation here, with the name in the message, instead of showing
    // up later as a missing picture.
    if (!attributes.mPinImage.empty())
    {
        std::string found;
        if (!VantrelImageManager::GetInstance()->FindImageFile(attributes.mPinImage, found, false, true))
        {
            throw CException("Can't find image " + attributes.mPinImage + " for param-eq ",
                             "GetParamEQAttribute", __LINE__);
        }
    }
    return attributes;
}

ParamEQ* ParamEQ::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    // Every band reads its parameters by position.
    if (parameters.mParamIds.size() < static_cast<size_t>(kRequiredParams))
    {
        throw CException(name + ": expected at least " + std::to_string(kRequiredParams) + " parameters",
                         "ParamEQ::Create", __LINE__);
    }
    const SParamEQAttribute attributes = GetParamEQAttribute(node, shared);
    return new ParamEQ(name, attributes, shared.mParameterControllerGenerator, parameters.mParamIds);
}

// Turns the -1 entries of kRoles and positions past the end of the list into kInvalidId, so
// callers need no range check of their own.
uint32_t ParamEQ::IdAt(int position) const
{
    return position >= 0 && static_cast<size_t>(position) < mIds.size() ? mIds[static_cast<size_t>(position)]
                                                                        : kInvalidId;
}

// A missing parameter reads as 0; for the on/off role this means that the band is off.
float ParamEQ::ValueAt(int position)
{
    const uint32_t id = IdAt(position);
    return id == kInvalidId ? 0.0f : GetParameterController(id).GetValue();
}

// A size of 20 at a scale of 1.5 gives 30 pixels. The const_cast is there because GetScale is not
// a const method.
int ParamEQ::GetPointSize() const
{
    return static_cast<int>(static_cast<float>(mAttributes.mPointSize) *
                            const_cast<ParamEQ*>(this)->GetScale());
}

DraggablePoint* ParamEQ::GetPoint(int band) const
{
    return band >= 0 && band < kBandCount ? mPoints[static_cast<size_t>(band)].get() : nullptr;
}

// A change of the selected band only moves the ring; any other id rebuilds everything, since one
// band alters the whole summed curve. The steps depend on each other: the sections are computed
// from the bands, and the curve from both.
void ParamEQ::UpdateViewFromModel(uint32_t paramId)
{
    // The first test matters when there is no selection parameter: mSelectedBandId is then
    // kInvalidId too, and a full refresh would be mistaken for a change of selection.
    if (paramId != kInvalidId && paramId == mSelectedBandId)
    {
        SetActiveBand(GetParameterController(paramId).GetItemIndex());
        return;
    }
    for (int b = 0; b < kBandCount; ++b)
    {
        UpdateBand(b);
    }
    UpdateCoefficients();
    UpdateResponseCurve();
    repaint();
}

void ParamEQ::UpdateBand(int b)
{
    auto& band = mBands[static_cast<size_t>(b)];
    const SRoles& roles = kRoles[b];
    band.mFrequency = ValueAt(roles.mFrequency);
    band.mGain = ValueAt(roles.mGain);
    if (roles.mQ >= 0)
    {
        band.mQ = ValueAt(roles.mQ);
    }
    // Rounding up makes any value above 0 count as on: 0.01 becomes 1, while 0 stays off.
    band.mOn = std::ceil(ValueAt(roles.mOn)) > 0.0f;
    // Without a size there is no place for the point, and the relative position would divide by
    // zero. The values above are still stored, and LayoutChildren places the points later.
    if (getWidth() > 0 && getHeight() > 0)
    {
        const ParamEqMaths maths = Maths();
        DraggablePoint& point = *mPoints[static_cast<size_t>(b)];
        const int x = maths.FrequencyToPixel(ParamEqMaths::BandFrequencyHz(band, band.mFrequency));
        const int y = maths.PointY(band.mGain);
        point.setCentrePosition(x, y);
        // Kept as a fraction of the editor: x 100 in a width of 400 is stored as 0.25.
        point.SetRelativePosition({static_cast<float>(x) / static_cast<float>(getWidth()),
                                   static_cast<float>(y) / static_cast<float>(getHeight())});
    }
    mPoints[static_cast<size_t>(b)]->setVisible(band.mOn);
}

void ParamEQ::UpdateCoefficients()
{
    for (int b = 0; b < kBandCount; ++b)
    {
        mSections[static_cast<size_t>(b)] =
            ParamEqMaths::BandSection(mBands[static_cast<size_t>(b)], mAttributes.mInvertedQ);
    }
}

// Builds two paths from the same columns: the open curve, and a closed area between the curve and
// the middle of the usable height. Below two pixels in either direction both paths and the curve
// are left empty, so no outdated shape remains.
void ParamEQ::UpdateResponseCurve()
{
    mCurvePath.clear();
    mAreaPath.clear();
    if (getWidth() < 2 || getHeight() < 2)
    {
        mCurve = {};
        return;
    }
    const ParamEqMaths maths = Maths();
    mCurve = maths.ResponseCurve(mBands.data(), mSections.data(), kBandCount);
    const float middle = static_cast<float>(maths.UsableHeight()) / 2.0f;
    const float width = static_cast<float>(getWidth());
    mCurvePath.startNewSubPath(0.0f, static_cast<float>(mCurve.mFirstY));
    mAreaPath.startNewSubPath(0.0f, middle);
    // The fallback keeps front() and back() from being called on an empty list of columns.
    const float firstY =
        mCurve.mColumnY.empty() ? static_cast<float>(mCurve.mFirstY) : mCurve.mColumnY.front();
    mAreaPath.lineTo(0.0f, firstY);
    for (size_t i = 0; i < mCurve.mColumnY.size(); ++i)
    {
        // Column i is drawn at x = i + 1, because x = 0 is already taken by the starting point.
        const float x = static_cast<float>(i + 1);
        mCurvePath.lineTo(x, mCurve.mColumnY[i]);
        mAreaPath.lineTo(x, mCurve.mColumnY[i]);
    }
    const float lastY = mCurve.mColumnY.empty() ? firstY : mCurve.mColumnY.back();
    mAreaPath.lineTo(width, lastY);
    mAreaPath.lineTo(width, middle);
    mAreaPath.closeSubPath();
}

void ParamEQ::SetActiveBand(int band)
{
    if (band < 0 || band >= kBandCount || mSelectedBandId == kInvalidId)
    {
        return;
    }
    // The ring marks the selected band's point.
    mPoints[static_cast<size_t>(mSelectedBand)]->SetCircled(false);
    mSelectedBand = band;
    mPoints[static_cast<size_t>(band)]->SetCircled(true);
    // Five bands share the range 0 to 1 in steps of a quarter: band 3 is written as 0.75 and band
    // 4 as 1.
    SetValueOf(mSelectedBandId, false, static_cast<float>(band) * 0.25f);
}

void ParamEQ::PointPressed(DraggablePoint*, int band, juce::Point<int>, const juce::MouseEvent&)
{
    if (band < 0 || band >= kBandCount)
    {
        return;
    }
    SetActiveBand(band);
    if (kRoles[band].mQ >= 0)
    {
        // Remembers the Q at the press as the base for a right-button drag; the shelves have none
        // to remember.
        mPressQ = mBands[static_cast<size_t>(band)].mQ;
    }
}

// The right button changes the Q by vertical movement, the others set frequency and gain from the
// point's centre. Values are clamped to 0 to 1, so dragging past an edge holds the end value.
void ParamEQ::PointDragged(DraggablePoint*, int band, juce::Point<int> centre, const juce::MouseEvent& event)
{
    if (band < 0 || band >= kBandCount || getHeight() < 2)
    {
        return;
    }
    const ParamEqMaths maths = Maths();
    const auto& current = mBands[static_cast<size_t>(band)];
    const SRoles& roles = kRoles[band];
    const float usable = static_cast<float>(maths.UsableHeight());
    if (event.mods.isRightButtonDown())
    {
        if (roles.mQ < 0)
        {
            return;
        }
        const float d = static_cast<float>(event.getDistanceFromDragStartY());
        // The distance counts from the start of the drag, so it is applied to the Q at the press
        // and does not add up from event to event. With a Q of 0.5 and a usable height of 200,
        // dragging down 50 pixels gives 0.25.
        const float q = std::clamp(mPressQ - std::clamp(d / usable, -1.0f, 1.0f), 0.0f, 1.0f);
        SetValueOf(IdAt(roles.mQ), true, q);
    }
    else
    {
        const float frequency = std::clamp(maths.PixelToFrequencyValue(current, centre.x), 0.0f, 1.0f);
        // The top of the gain area is 1 and the bottom 0: a centre at y 51 with a usable height of
        // 200 gives 1 - 50/200 = 0.75.
        const float gain = std::clamp(1.0f - static_cast<float>(centre.y - kTopMargin) / usable, 0.0f, 1.0f);
        SetValueOf(IdAt(roles.mFrequency), true, frequency);
        SetValueOf(IdAt(roles.mGain), true, gain);
    }
    // Places the point from the stored parameter values, so it shows what the parameters hold
    // rather than where the mouse is.
    UpdateViewFromModel(kInvalidId);
}

void ParamEQ::PointDoubleClicked(DraggablePoint*, int band, const juce::MouseEvent& event)
{
    if (band < 0 || band >= kBandCount || event.mods.isRightButtonDown())
    {
        return;
    }
    // Returns the gain to the middle of its 0 to 1 range and leaves frequency and Q alone.
    SetValueOf(IdAt(kRoles[band].mGain), true, 0.5f);
    UpdateViewFromModel(kInvalidId);
}

void ParamEQ::UpdateAfterChildrenLoading()
{
    // The height after loading becomes the reference for line widths and dashes when the editor is
    // resized.
    mReferenceHeight = getHeight();
}

void ParamEQ::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    for (auto& point : mPoints)
    {
        // The size must be set before the refresh, which centres each point using its current
        // size.
        point->setSize(GetPointSize(), GetPointSize());
    }
    UpdateViewFromModel(kInvalidId);
}

// Walks lines + 1 frequencies: the first and last get only a label, those between also a dashed
// line. With 4 lines that makes 3 dashed lines and 5 labels.
void ParamEQ::DrawFrequencyGrid(juce::Graphics& g, const ParamEqMaths& maths, float k)
{
    const int lines = mAttributes.mFreqLines;
    const std::vector<double> frequencies = ParamEqMaths::GridFrequencies(lines);
    const juce::Font font(11.0f);
    g.setFont(font);
    const int h = static_cast<int>(std::ceil(font.getHeight()));
    const int y = getHeight() - h;
    const float dashes[2] = {5.0f * k, 2.0f * k};
    for (int i = 0; i <= lines; ++i)
    {
        const int x = maths.FrequencyToPixel(frequencies[static_cast<size_t>(i)]);
        std::string text;
        int centre = x;
        if (i == 0)
        {
            text = WidgetModels::FormatEqLabel(frequencies.front()) + "Hz";
        }
        else if (i < lines)
        {
            g.setColour(mGridColour);
            g.drawDashedLine(juce::Line<float>(static_cast<float>(x), static_cast<float>(kTopMargin),
                                               static_cast<float>(x), static_cast<float>(getHeight())),
                             dashes, 2, k);
            text = WidgetModels::FormatEqLabel(frequencies[static_cast<size_t>(i)]);
            centre = x - 3;
        }
        else
        {
            text = WidgetModels::FormatEqLabel(20000.0);
        }
        const int w = font.getStringWidth(text);
        int left = centre - w / 2;
        int boxWidth = w;
        if (i == lines && i > 0)
        {
            left -= 12;
            boxWidth += 1;
        }
        // The end labels stay inside the editor rather than half outside it.
        left = std::clamp(left, 0, std::max(0, getWidth() - boxWidth));
        g.setColour(mAttributes.mColour);
        g.drawText(text, left, y, boxWidth, h, juce::Justification::centred, false);
    }
}

void ParamEQ::DrawGainGrid(juce::Graphics& g, const ParamEqMaths& maths, float k)
{
    const std::vector<int> rows = maths.GainGridRows(mAttributes.mDbLines);
    const float right = static_cast<float>(maths.FrequencyToPixel(20000.0) - 1);
    const float dashes[2] = {5.0f * k, 2.0f * k};
    g.setColour(mGridColour);
    for (size_t r = 0; r < rows.size(); ++r)
    {
        const float y = static_cast<float>(rows[r]);
        // A single row, the one at index mDbLines - 1, is solid; the rest are dashed.
        if (static_cast<int>(r) == mAttributes.mDbLines - 1)
        {
            g.drawLine(0.0f, y, right, y, 1.0f);
        }
        else
        {
            g.drawDashedLine(juce::Line<float>(0.0f, y, right, y), dashes, 2, k);
        }
    }
}

void ParamEQ::DrawContent(juce::Graphics& g)
{
    SmartComponent::DrawContent(g);
    if (getWidth() < 2 || getHeight() < 2)
    {
        return;
    }
    const ParamEqMaths maths = Maths();
    // Scales strokes and dashes with the height: a reference of 200 and a height of 300 give 1.5,
    // so the 3-pixel size becomes 4.5. Before a reference height is known the scale is 1.
    const float k =
        mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
    if (mAttributes.mDrawGrid)
    {
        DrawFrequencyGrid(g, maths, k);
        DrawGainGrid(g, maths, k);
    }
    StrokeCurve(g, *this, mCurvePath, mAttributes.mColour, 3.0f * k, 30.0f * k, mAttributes.mDrawGlow);
    // The translucent area is filled last, over the grid and the curve, at a fifth of the colour's
    // own alpha.
    g.setColour(mAttributes.mColour.withMultipliedAlpha(0.2f));
    g.fillPath(mAreaPath);
}

} // namespace Vantrel::JuceVantrelLib
