/*
 * Shows four equaliser bands as one response curve with a draggable handle for each band that is
 * on. The parameters hold the state: a mouse action writes to them, then UpdateViewFromModel reads
 * them all back, rebuilds the paths and repaints, the same route a change from outside takes. The
 * kRoles table links a band and a role to a position in the parameter list. A press opens an edit
 * gesture on the band it hits, drags write within it and the release closes it. Conversions
 * between values and pixels go through a LegacyEqMaths built for the current size.
 */
#include "widgets/quillane1/DeprecatedParamEQ.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/images/VantrelImageManager.h"
#include "jucevantrellib/style/AColour.h"
#include "widgets/CurveStroke.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
using WidgetModels::FormatEqLabel;
using WidgetModels::LegacyEqMaths;

namespace
{
constexpr const char* kUnit = "DeprecatedParamEQ";
constexpr const char* kPinImage = "pin-image";
} // namespace

// One row per band, with the positions of its frequency, gain, Q and on switch. The outer bands
// have no Q, marked -1. For example, kRoles[1][2] = 5 is the Q of band 2.
const int DeprecatedParamEQ::kRoles[4][4] = {{0, 1, -1, 2}, {3, 4, 5, 6}, {7, 8, 9, 10}, {11, 12, -1, 13}};

DeprecatedParamEQ::DeprecatedParamEQ(const std::string& name, const DeprecatedParamEQAttributes& attributes,
                                     IParameterControllerGenerator* generator,
                                     const std::vector<uint32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mAttributes(attributes),
      mIds(paramIds)
{
    mGridColour = attributes.mColour.withAlpha(0.5f);
    SetClickOnMouseDown(true);
    if (!attributes.mPinImage.empty())
    {
        AddImage(kPinImage, attributes.mPinImage, true);
    }
    // Fetches the first values; RebuildPaths leaves the paths empty as long as there is no size.
    UpdateViewFromModel(kInvalidId);
}

DeprecatedParamEQAttributes DeprecatedParamEQ::GetParamEQAttribute(const XmlNode* node, const SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const auto has = [&](const char* name) { return GetAttribute(name, node, style) != nullptr; };
    // The fallback applies only when the attribute is absent from both node and style. Text that
    // is present but not a number becomes 0 through atoi, which Create refuses for min-freq.
    const auto integer = [&](const std::string& name, int fallback)
    {
        return has(name.c_str())
                   ? std::atoi(GetStringAttribute(name, node, style, "", shared.mStringConstants).c_str())
                   : fallback;
    };
    DeprecatedParamEQAttributes a;
    a.mColour = GetColourAttribute("color", node, style, a.mColour, shared);
    a.mPointSize = integer("point-size", a.mPointSize);
    // Both limits or neither: a single one would be paired with the default of the other.
    if (has("min-freq") != has("max-freq"))
    {
        throw CException("One of the attributes (freq-min or freq-max) is not defined", kUnit, __LINE__);
    }
    a.mMinFrequency = integer("min-freq", a.mMinFrequency);
    a.mMaxFrequency = integer("max-freq", a.mMaxFrequency);
    a.mDbLines = integer("dB-lines", a.mDbLines);
    a.mFreqLines = integer("freq-lines", a.mFreqLines);
    for (int b = 0; b < 4; ++b)
    {
        // Read from "min1".."min4" and "max1".."max4"; -1 stands for a limit not given.
        a.mBandMin[static_cast<size_t>(b)] = integer("min" + std::to_string(b + 1), -1);
        a.mBandMax[static_cast<size_t>(b)] = integer("max" + std::to_string(b + 1), -1);
    }
    a.mDrawGrid = integer("draw-grid", 1) == 1;
    a.mDrawGlow = integer("draw-glow", 0) == 1;
    a.mPinImage = GetStringAttribute(kPinImage, node, style, "", shared.mStringConstants);
    if (!a.mPinImage.empty())
    {
        std::string found;
        // Looked up while the attributes are read, so that a wrong image name stops the creation
        // instead of showing up as a missing handle later.
        if (!VantrelImageManager::GetInstance()->FindImageFile(a.mPinImage, found, false, true))
        {
            throw CException("Can't find image " + a.mPinImage + " for param-eq ", "GetParamEQAttribute",
                             __LINE__);
        }
    }
    return a;
}

DeprecatedParamEQ* DeprecatedParamEQ::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    if (parameters.mParamIds.size() < static_cast<size_t>(kRequiredParams))
    {
        throw CException(name + ": expected at least " + std::to_string(kRequiredParams) + " parameters",
                         kUnit, __LINE__);
    }
    // The ratio test below divides integers: 20 to 39 gives 1 and is refused, 20 to 40 gives 2 and
    // passes. The min-freq test stands before it and so also prevents a division by zero.
    const DeprecatedParamEQAttributes a = GetParamEQAttribute(node, shared);
    // The axis divides by log10 of the range ratio and by the line counts.
    if (a.mMinFrequency < 1 || a.mMaxFrequency / a.mMinFrequency < 2 || a.mFreqLines < 1 ||
        (a.mDrawGrid && a.mDbLines < 1))
    {
        throw CException(
            name + ": the display needs min-freq >= 1, max-freq >= 2 x min-freq, freq-lines >= 1 and, "
                   "with the grid, dB-lines >= 1",
            kUnit, __LINE__);
    }
    // Owned here until release, so an exception from the tooltip registration doesn't leak it;
    // afterwards the caller holds the pointer.
    auto eq = std::make_unique<DeprecatedParamEQ>(name, a, shared.mParameterControllerGenerator,
                                                  parameters.mParamIds);
    RegisterParamTooltip(eq.get(), eq.get(), shared.mParamTooltipManager, parameters);
    return eq.release();
}

LegacyEqMaths DeprecatedParamEQ::Maths() const
{
    // Built anew on each call, because the result depends on the current width and height and a
    // stored one would be out of date after a resize.
    LegacyEqMaths::SLayout layout;
    layout.mMinFrequency = mAttributes.mMinFrequency;
    layout.mMaxFrequency = mAttributes.mMaxFrequency;
    layout.mFrequencyLines = mAttributes.mFreqLines;
    layout.mDbLines = mAttributes.mDbLines;
    layout.mPointSize = mAttributes.mPointSize;
    layout.mDrawGrid = mAttributes.mDrawGrid;
    for (size_t b = 0; b < 4; ++b)
    {
        layout.mBandMin[b] = mAttributes.mBandMin[b];
        layout.mBandMax[b] = mAttributes.mBandMax[b];
    }
    return LegacyEqMaths(layout, getWidth(), getHeight());
}

juce::Point<int> DeprecatedParamEQ::HandleCentre(int band) const
{
    const LegacyEqMaths maths = Maths();
    // Bands count from 1 here and from 0 in the arrays; a number out of range is moved to the
    // nearest band.
    const int b = std::clamp(band, 1, 4) - 1;
    const int x = static_cast<int>(maths.FrequencyToX(maths.BandFrequency(b, mFrequency[b])));
    // Gain runs upwards and y downwards: with a plot height of 200, gain 0.25 lies 150 pixels
    // below the top margin and gain 1 right at it.
    const int y =
        static_cast<int>((1.0f - mGain[b]) * static_cast<float>(maths.PlotHeight())) + maths.TopMargin();
    return {x, y};
}

float DeprecatedParamEQ::Value(int position)
{
    // A role marked -1 or a position beyond the list reads as 0.
    return position >= 0 && static_cast<size_t>(position) < mIds.size()
               ? GetParameterController(mIds[static_cast<size_t>(position)]).GetValue()
               : 0.0f;
}

void DeprecatedParamEQ::Write(int position, float value)
{
    // The same positions that Value reads as 0 are ignored on writing.
    if (position >= 0 && static_cast<size_t>(position) < mIds.size())
    {
        SetValueOf(mIds[static_cast<size_t>(position)], true, value);
    }
}

void DeprecatedParamEQ::UpdateViewFromModel(uint32_t)
{
    // The id of the changed parameter is not used: every band is read again, whichever one
    // changed.
    for (int b = 0; b < 4; ++b)
    {
        mFrequency[b] = Value(kRoles[b][0]);
        mGain[b] = Value(kRoles[b][1]);
        if (kRoles[b][2] >= 0)
        {
            // Only the two middle bands have an entry, so the index is one lower than the band's:
            // bands 2 and 3 use mQ[0] and mQ[1].
            mQ[b - 1] = Value(kRoles[b][2]);
        }
    }
    for (int b = 0; b < 4; ++b)
    {
        // Rounding up makes a value such as 0.3 count as on; 0 is off.
        mOn[b] = std::ceil(Value(kRoles[b][3])) != 0.0f;
    }
    RebuildPaths();
    repaint();
}

void DeprecatedParamEQ::RebuildPaths()
{
    mCurvePath.clear();
    mFillPath.clear();
    // Cleared before the size test, so that no curve of an earlier size survives when the
    // component has no area.
    mCurve = {};
    if (getWidth() <= 0 || getHeight() <= 0)
    {
        return;
    }
    const LegacyEqMaths maths = Maths();
    // Sections fills mSections, which Curve reads on the next line, so the order matters.
    maths.Sections(mFrequency, mGain, mQ, mSections);
    mCurve = maths.Curve(mSections, mOn, mGain);
    const float left = static_cast<float>(maths.LeftMargin());
    const float middle = 0.5f * static_cast<float>(maths.PlotHeight());
    const float width = static_cast<float>(getWidth());
    mCurvePath.startNewSubPath(left, static_cast<float>(mCurve.mFirstY));
    // The fill spans the full width, margins included: it starts on the middle line at x = 0,
    // takes the first column's height there, and at the right edge drops from the last column's
    // height back to the middle. The stroke starts at the left margin instead.
    mFillPath.startNewSubPath(0.0f, middle);
    if (!mCurve.mColumnY.empty())
    {
        mFillPath.lineTo(0.0f, static_cast<float>(mCurve.mColumnY.front()));
    }
    for (size_t k = 0; k < mCurve.mColumnY.size(); ++k)
    {
        // The start point already occupies the left margin, so column 0 is drawn one pixel to its
        // right.
        const float x = left + static_cast<float>(k + 1);
        const float y = static_cast<float>(mCurve.mColumnY[k]);
        mCurvePath.lineTo(x, y);
        mFillPath.lineTo(x, y);
    }
    if (!mCurve.mColumnY.empty())
    {
        mFillPath.lineTo(width, static_cast<float>(mCurve.mColumnY.back()));
    }
    mFillPath.lineTo(width, middle);
    mFillPath.closeSubPath();
}

void DeprecatedParamEQ::ForEachGestureParam(int band, bool begin)
{
    const int b = band - 1;
    // Frequency, gain and Q only; the mouse never writes the on switch. All three are opened
    // whichever button is down, and roles without a parameter are skipped. Each begin needs an end
    // with the same band.
    for (int role : {0, 1, 2})
    {
        const int position = kRoles[b][role];
        if (position < 0 || static_cast<size_t>(position) >= mIds.size())
        {
            continue;
        }
        IParameterController& controller = GetParameterController(mIds[static_cast<size_t>(position)]);
        if (begin)
        {
            controller.BeginEdit();
        }
        else
        {
            controller.EndEdit();
        }
    }
}

void DeprecatedParamEQ::WriteFromMouse(const juce::MouseEvent& event, bool press)
{
    const LegacyEqMaths maths = Maths();
    const int b = mSelectedBand - 1;
    const bool peak = kRoles[b][2] >= 0;
    // Clamped because a drag can carry the pointer outside the plot.
    const float frequency = static_cast<float>(std::clamp(maths.PositionToValue(b, event.x), 0.0, 1.0));
    // The right button changes Q alone, the left one frequency and gain. On an outer band, which
    // has no Q, a right drag writes nothing.
    if (event.mods.isRightButtonDown())
    {
        if (peak)
        {
            const float h = static_cast<float>(std::max(1, maths.PlotHeight()));
            // Dragging up raises Q, a full plot height being the whole range: from 0.4, 50 pixels
            // up in a plot of 200 make d = -0.25 and Q 0.65. The distance counts from the press,
            // hence mPressedQ as the base and not the current value. The press itself writes the
            // value unchanged.
            const float d =
                press ? 0.0f
                      : std::clamp(static_cast<float>(event.getDistanceFromDragStartY()) / h, -1.0f, 1.0f);
            Write(kRoles[b][2], std::clamp(mPressedQ - d, 0.0f, 1.0f));
        }
        return;
    }
    const float h = static_cast<float>(std::max(1, maths.PlotHeight()));
    // Inverse of the y in HandleCentre: 150 pixels below the top margin with a plot height of 200
    // give 0.25.
    const float gain = std::clamp(1.0f - static_cast<float>(event.y - maths.TopMargin()) / h, 0.0f, 1.0f);
    Write(kRoles[b][0], frequency);
    Write(kRoles[b][1], gain);
}

void DeprecatedParamEQ::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    const LegacyEqMaths maths = Maths();
    // With a pin image this is the square of half its scaled height: pin 40, reference 200 and
    // height 300 make 30, squared 900, which matches the 60 pixels drawn. Without one it depends
    // on the point size alone and doesn't scale.
    const int radius2 =
        mPinHeight > 0 && mReferenceHeight > 0
            ? static_cast<int>(
                  std::pow(getHeight() * 0.5 * mPinHeight / static_cast<double>(mReferenceHeight), 2.0))
            : 3 * mAttributes.mPointSize;
    mSelectedBand = maths.HitTest(event.x, event.y, mFrequency, mGain, mOn, radius2);
    if (mSelectedBand > 0)
    {
        // The gesture opens before the first write, so that the write made by the press belongs to
        // it.
        ForEachGestureParam(mSelectedBand, true);
        if (kRoles[mSelectedBand - 1][2] >= 0)
        {
            // Saved before WriteFromMouse, which computes the new Q from it. Subtracting 2 turns
            // the band number, counted from 1, into the mQ index.
            mPressedQ = mQ[mSelectedBand - 2];
        }
        WriteFromMouse(event, true);
        // Shows what the parameters now hold rather than what the mouse asked for.
        UpdateViewFromModel(kInvalidId);
    }
    SmartComponent::mouseDown(event);
}

void DeprecatedParamEQ::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    if (mSelectedBand > 0)
    {
        WriteFromMouse(event, false);
        UpdateViewFromModel(kInvalidId);
    }
    SmartComponent::mouseDrag(event);
}

void DeprecatedParamEQ::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    if (mSelectedBand > 0)
    {
        ForEachGestureParam(mSelectedBand, false);
        // Ends the selection; a drag does nothing until another press hits a handle.
        mSelectedBand = -1;
    }
    SmartComponent::mouseUp(event);
}

void DeprecatedParamEQ::UpdateAfterChildrenLoading()
{
    // The height that counts as scale 1 for stroke and pin. A pin height of 0 means there is no
    // usable image and selects the plain dots' hit radius.
    mReferenceHeight = getHeight();
    const juce::Image* pin = FindImage(kPinImage);
    mPinHeight = pin != nullptr && pin->isValid() ? pin->getHeight() : 0;
}

void DeprecatedParamEQ::LayoutChildren()
{
    // The paths are stored in pixels, so a new size needs them rebuilt.
    UpdateViewFromModel(kInvalidId);
}

void DeprecatedParamEQ::DrawGrid(juce::Graphics& g, const LegacyEqMaths& maths)
{
    const int height = getHeight();
    const int lines = mAttributes.mFreqLines;
    const int w = maths.LeftMargin() - 2;
    const int half = w / 2;
    const int plot = maths.PlotWidth();
    const double ratio = maths.Ratio();
    g.setFont(juce::Font(8.0f));
    for (int i = 0; i <= lines; ++i)
    {
        // Frequencies at equal pixel steps on a logarithmic axis. With 20 to 20000, a plot of 300
        // and 3 lines, the step is 100 pixels and a decade is 100 pixels too, giving 20, 200, 2000
        // and 20000.
        const double f = mAttributes.mMinFrequency *
                         std::pow(10.0, i * double(plot / lines) / (double(plot) / std::log10(ratio)));
        const int x = static_cast<int>(maths.FrequencyToX(f));
        g.setColour(mAttributes.mColour);
        if (i == 0)
        {
            g.drawText(FormatEqLabel(f) + "Hz", x - half, height - 8, w, 8, juce::Justification::centred,
                       false);
        }
        else if (i < lines)
        {
            g.setColour(mGridColour);
            g.drawLine(static_cast<float>(x), static_cast<float>(maths.TopMargin()), static_cast<float>(x),
                       static_cast<float>(height - maths.BottomMargin()));
            g.setColour(mAttributes.mColour);
            g.drawText(FormatEqLabel(f), x - 3 - half, height - 8, w, 8, juce::Justification::centred, false);
        }
        else
        {
            // Prints the configured maximum, since the step is cut to whole pixels and can fall
            // short: a plot of 305 with 3 lines ends at 303.
            g.drawText(FormatEqLabel(mAttributes.mMaxFrequency), x - 12 - half, height - 8,
                       maths.RightMargin() + w, 8, juce::Justification::centred, false);
        }
    }
    const std::vector<int> rows = maths.GainGridRows();
    const std::vector<std::string> labels = maths.GainLabels();
    const int m = mAttributes.mDbLines;
    const float right = std::trunc(static_cast<float>(maths.RightEdge()) - 0.5f);
    for (size_t r = 0; r < rows.size(); ++r)
    {
        // Counts from the centre row, so i = 0 is the middle line and gets the full colour. The
        // rows at -m and m get a label but no line. Labels share the index of the rows and must
        // not be fewer.
        const int i = static_cast<int>(r) - m;
        const float y = static_cast<float>(rows[r]);
        if (i > -m && i < m)
        {
            g.setColour(i == 0 ? mAttributes.mColour : mGridColour);
            g.drawLine(static_cast<float>(maths.LeftMargin()), y, right, y);
        }
        g.setColour(mAttributes.mColour);
        g.drawText(labels[r], 0, rows[r] - 4, maths.LeftMargin() - 4, 8, juce::Justification::centred, false);
    }
}

void DeprecatedParamEQ::DrawContent(juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
    {
        return;
    }
    const LegacyEqMaths maths = Maths();
    const float height = static_cast<float>(getHeight());
    const float k = mReferenceHeight > 0 ? height / static_cast<float>(mReferenceHeight) : 1.0f;
    if (mAttributes.mDrawGrid)
    {
        DrawGrid(g, maths);
        const float length =
            static_cast<float>(maths.RightEdge()) - static_cast<float>(maths.LeftMargin()) - 0.5f;
        g.setColour(mAttributes.mColour);
        g.drawRoundedRectangle(static_cast<float>(maths.LeftMargin()), static_cast<float>(maths.TopMargin()),
                               length - 1.0f, static_cast<float>(maths.PlotHeight() - 1), 4.0f, 2.0f);
    }
    StrokeCurve(g, *this, mCurvePath, mAttributes.mColour, 3.0f * k, 30.0f * k, mAttributes.mDrawGlow);
    const juce::Colour fg = GetFgColour();
    // Half the colour's alpha at three quarters of the height, full at one quarter; the stop added
    // below is transparent halfway, so the fill fades out towards the middle from both sides.
    juce::ColourGradient gradient(fg.withMultipliedAlpha(0.5f), 0.0f, 0.75f * height, fg, 0.0f,
                                  0.25f * height, false);
    gradient.addColour(0.5, fg.withAlpha(0.0f));
    g.setGradientFill(gradient);
    g.fillPath(mFillPath);

    const juce::Image* pin = FindImage(kPinImage);
    const int size = mAttributes.mPointSize;
    g.setFont(juce::Font(10.0f));
    for (int band = 1; band <= 4; ++band)
    {
        // A band that is off still has its values but no handle.
        if (!mOn[band - 1])
        {
            continue;
        }
        const juce::Point<int> c = HandleCentre(band);
        g.setColour(mAttributes.mColour);
        // The reference height is tested because the pin size is divided by it.
        if (pin != nullptr && pin->isValid() && mReferenceHeight > 0)
        {
            const int s = getHeight() * mPinHeight / mReferenceHeight;
            g.drawImage(*pin,
                        juce::Rectangle<float>(float(c.x - s / 2), float(c.y - s / 2), float(s), float(s)));
        }
        else
        {
            // Fallback dot of fixed pixel size, with the band number below it.
            g.fillEllipse(static_cast<float>(c.x - size / 2), static_cast<float>(c.y - size / 2),
                          static_cast<float>(size), static_cast<float>(size));
            g.drawText(std::to_string(band), c.x - size / 2, c.y + size / 2 + 2, size, 10,
                       juce::Justification::centred, true);
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
