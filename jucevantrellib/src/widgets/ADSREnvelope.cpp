/*
 * Shows an envelope as five joined points and turns drags of those points back into parameter
 * values. Titles are matched to roles once, in the constructor; from then on each role has a
 * parameter id and a cached value in pixels, a curve amount or a phase. A model change recomputes
 * one cached value and moves the points that depend on it, while a layout pass recomputes the
 * bound roles and places everything again. A drag runs the other way: pixels become a share of the
 * width, then a normalised value, which is written to the model and announced to listeners.
 * Sustain width and point size must be set before values are computed, because the length and
 * height formulas use them.
 */
#include "widgets/ADSREnvelope.h"

#include "WidgetModels/EnvelopeCurve.h"
#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/style/ALookAndFeel.h"
#include "widgets/CurveStroke.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
using namespace WidgetModels;

namespace
{

constexpr const char* kUnit = "widgets/ADSREnvelope";
// Marks a role value that has not been computed yet. It differs from ordinary results, so the
// first recompute reports a change, and drawing treats an unset phase position as 0.
constexpr float kUnset = std::numeric_limits<float>::max();

int Half(int width)
{
    return width / 2;
}

} // namespace

// Passes the ids through unchanged, but throws if one of the four mandatory roles has no title or
// its title has no matching id. It is static and runs in the initialiser list, so the check comes
// before the IViewControlled base is built and before any point exists.
std::vector<uint32_t> ADSREnvelope::CheckedIds(const std::vector<uint32_t>& ids,
                                               const std::vector<std::string>& titles)
{
    const auto bound = BindAdsrRoles(titles);
    for (const int role : {kAdsrAttack, kAdsrDecay, kAdsrSustain, kAdsrRelease})
    {
        const int entry = bound[static_cast<size_t>(role)];
        if (entry < 0 || static_cast<size_t>(entry) >= ids.size())
        {
            throw CException(
                "ADSR Envelope : unable to find mandatory parameter(s) : attack, decay, sustain, release",
                kUnit, __LINE__);
        }
    }
    return ids;
}

ADSREnvelope::ADSREnvelope(const std::string& name, IParameterControllerGenerator* generator,
                           const std::vector<uint32_t>& paramIds, const std::vector<std::string>& titles,
                           bool shiftDrag)
    : SmartComponent(name), IViewControlled(generator, CheckedIds(paramIds, titles), this),
      mShiftDrag(shiftDrag)
{
    const auto bound = BindAdsrRoles(titles);
    for (size_t r = 0; r < bound.size(); ++r)
    {
        // Optional roles may be missing: a negative entry, or one past the end of the ids, becomes
        // kInvalidId, which is what IsBound tests later.
        const int entry = bound[r];
        mRoleIds[r] = entry >= 0 && static_cast<size_t>(entry) < paramIds.size()
                          ? paramIds[static_cast<size_t>(entry)]
                          : kInvalidId;
    }
    RegisterSlot("adsrenvelope_status", e_void_int_int,
                 std::function<void(int, int)>(
                     [this](int envelope, int status)
                     {
                         // The widget's own index counts from 1 while the slot's first argument
                         // counts from 0: an envelope with index 3 reacts to the value 2 and
                         // ignores the rest. With the default of -1, the values 0 and up never
                         // match.
                         if (envelope == mEnvelopeIndex - 1)
                         {
                             SetStatus(status);
                         }
                     }));
    RegisterSignal("SendLastPtPosition", e_void_double, &mLastPointSignal);
    RegisterSlot("LastPtPositionAsked", e_void_void,
                 std::function<void()>([this] { AskedLastPointPosition(); }));
    // Has to follow the loop that fills mRoleIds. The result decides whether the width is split
    // into four segments or three.
    mHasDelay = IsBound(kAdsrDelay);
    mRoleValues.fill(kUnset);
    for (int i = 0; i < kPointCount; ++i)
    {
        mPoints[static_cast<size_t>(i)] = std::make_unique<DraggablePoint>(
            "Point " + std::to_string(i), this, i, juce::Point<int>(0, 0), kPointReferenceSize);
        // Added without being made visible; SetStatus decides later which points appear.
        addChildComponent(mPoints[static_cast<size_t>(i)].get());
    }
}

ADSREnvelope::~ADSREnvelope()
{
    // The unique_ptr array owns the points and the JUCE parent holds plain pointers to them, so
    // they are detached here while the widget and the points are both still alive.
    for (auto& point : mPoints)
    {
        removeChildComponent(point.get());
    }
}

// Builds the widget from its XML node, with the predefined style as a second source for most
// attributes. The object stays in a unique_ptr until the end, so an exception while reading
// attributes frees it; the caller then receives a raw pointer and owns it.
ADSREnvelope* ADSREnvelope::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const auto& numeric = shared.mNumericConstants;
    const bool shiftDrag = GetBoolAttribute("shift-drag-enable", node, style, false, numeric);
    auto envelope = std::make_unique<ADSREnvelope>(name, shared.mParameterControllerGenerator,
                                                   parameters.mParamIds, parameters.mParamTitles, shiftDrag);
    envelope->ReadPointStyle(node, shared);
    if (const auto index = GetNumberAttribute("index", node, style, numeric); index.first)
    {
        envelope->mEnvelopeIndex = static_cast<int>(index.second);
    }
    const std::string sustain =
        GetStringAttribute("sustain-style", node, style, "none", shared.mStringConstants);
    // 1 shows an image on the sustain point, 2 draws a flat line of some width, and any other text
    // gives 0, with neither.
    const int sustainStyle = sustain == "img" ? 1 : sustain == "line" ? 2 : 0;
    float sustainSize = 1.0f;
    if (sustainStyle == 2)
    {
        if (const auto size = GetNumberAttribute("sustain-size", node, style, numeric); size.first)
        {
            sustainSize = static_cast<float>(size.second);
        }
    }
    envelope->SetSustainStyle(sustainStyle, sustainSize);
    envelope->mUsingRates = GetBoolAttribute("using-rates", node, style, false, numeric);
    envelope->mLinearTime = GetBoolAttribute("linear-time", node, style, true, numeric);
    envelope->mDrawGlow = GetBoolAttribute("draw-glow", node, style, true, numeric);
    envelope->mPrettyAlpha = GetBoolAttribute("pretty-alpha", node, style, false, numeric);
    envelope->mDefaultColour =
        GetColourAttribute("default-color", node, style, envelope->mDefaultColour, shared);
    envelope->mHighlightColour =
        GetColourAttribute("hl-color", node, style, envelope->mHighlightColour, shared);
    if (const auto curve = GetNumberAttribute("fake-decay-release-curve", node, style, numeric); curve.first)
    {
        envelope->mFakeCurve = static_cast<float>(curve.second);
    }
    return envelope.release();
}

// The size is forced to 0 unless the style is the line, so mSustainWidth also becomes 0 at the
// next layout and the other styles need no special case in the position sums. The width itself is
// not updated here.
void ADSREnvelope::SetSustainStyle(int style, float size)
{
    mSustainStyle = style;
    mSustainSize = style == 2 ? size : 0.0f;
}

// Out-of-range roles, including the -1 used as a table filler in PointDragged, give kInvalidId and
// so count as unbound.
uint32_t ADSREnvelope::GetRoleId(int role) const
{
    return role >= 0 && role < kAdsrRoleCount ? mRoleIds[static_cast<size_t>(role)] : kInvalidId;
}

float ADSREnvelope::GetRoleValue(int role) const
{
    return role >= 0 && role < kAdsrRoleCount ? mRoleValues[static_cast<size_t>(role)] : 0.0f;
}

bool ADSREnvelope::IsBound(int role) const
{
    return GetRoleId(role) != kInvalidId;
}

DraggablePoint* ADSREnvelope::GetPoint(int i) const
{
    return i >= 0 && i < kPointCount ? mPoints[static_cast<size_t>(i)].get() : nullptr;
}

// Points are square, so half the width serves for both axes. MoveCentreX and MoveCentreY subtract
// the same rounded half, so a centre survives the round trip: with size 25, centre 100 puts the
// left edge at 88, and 88 + 12 is 100 again.
juce::Point<int> ADSREnvelope::GetPointCentre(int i) const
{
    const DraggablePoint* point = GetPoint(i);
    return point != nullptr ? juce::Point<int>(point->getX() + Half(point->getWidth()),
                                               point->getY() + Half(point->getWidth()))
                            : juce::Point<int>(0, 0);
}

DraggablePoint* ADSREnvelope::GetDraggablePoint(int index)
{
    return index >= 1 && index <= 4 ? GetPoint(index) : nullptr;
}

// The largest width one timed segment may take once the sustain line is set aside. With width 400,
// a sustain width of 100 and three segments, it is 100.
float ADSREnvelope::Share() const
{
    return (static_cast<float>(getWidth()) - mSustainWidth) / static_cast<float>(Segments());
}

float ADSREnvelope::NormalisedValue(int role)
{
    return GetParameterController(GetRoleId(role)).GetValue();
}

float ADSREnvelope::RealValue(int role, float position)
{
    return GetParameterController(GetRoleId(role)).GetMapping().NormalisedToValue(position);
}

float ADSREnvelope::RealMax(int role)
{
    return RealValue(role, 1.0f);
}

float ADSREnvelope::Normalise(int role, float real)
{
    return GetParameterController(GetRoleId(role)).GetMapping().ValueToNormalised(real);
}

// Reads the parameter and turns it into the unit its role needs: a pixel length, a pixel height, a
// curve amount, a phase number or a position within the phase. The new value is stored even when
// the result is false, and the result tells the caller whether points need moving.
bool ADSREnvelope::RecomputeRoleValue(int role)
{
    if (role < 0 || role >= kAdsrRoleCount || !IsBound(role))
    {
        return false;
    }
    float value = 0.0f;
    switch (AdsrRoleKind(role))
    {
    case EAdsrRoleKind::kTime:
    {
        const float v = NormalisedValue(role);
        value = AdsrTimeLength(v, RealValue(role, v), RealMax(role), mUsingRates, mLinearTime,
                               static_cast<float>(getWidth()) - mSustainWidth, Segments());
        break;
    }
    case EAdsrRoleKind::kLevel:
        // Uses the height of point 0 as the size of every point, so points must be resized before
        // levels are computed.
        value = AdsrLevelHeight(NormalisedValue(role), getHeight(), GetPoint(0)->getHeight());
        break;
    case EAdsrRoleKind::kCurve:
        value = RealValue(role, NormalisedValue(role));
        break;
    case EAdsrRoleKind::kPhase:
        value = AdsrPhaseNumber(GetParameterController(GetRoleId(role)).GetItemIndex(), mHasDelay);
        break;
    case EAdsrRoleKind::kPhasePosition:
        value = NormalisedValue(role);
        break;
    case EAdsrRoleKind::kEditedPoint:
        value = 0.0f;
        break;
    }
    float& stored = mRoleValues[static_cast<size_t>(role)];
    // NaN never equals itself, so it is tested separately and counts as a change on either side.
    const bool changed = std::isnan(value) || std::isnan(stored) || value != stored;
    stored = value;
    return changed;
}

// Converting a float outside the int range is undefined in C++, so NaN and infinity become 0 and
// the rest is clamped first. An unset value is finite and therefore comes out as 1000000, not 0.
int ADSREnvelope::RoleInt(int role) const
{
    const float value = GetRoleValue(role);
    if (!std::isfinite(value))
    {
        return 0;
    }
    return static_cast<int>(std::clamp(value, -1.0e6f, 1.0e6f));
}

// Stores the centre as a fraction of the widget's width as well as moving the component. The
// fraction is skipped at zero width to avoid dividing by it. The y position is left alone.
void ADSREnvelope::MoveCentreX(int i, int x)
{
    DraggablePoint* point = GetPoint(i);
    if (getWidth() > 0)
    {
        point->SetRelativePosition(
            {static_cast<float>(x) / static_cast<float>(getWidth()), point->GetRelativePosition().y});
    }
    point->setTopLeftPosition(x - Half(point->getWidth()), point->getY());
}

void ADSREnvelope::MoveCentreY(int i, int y)
{
    DraggablePoint* point = GetPoint(i);
    if (getHeight() > 0)
    {
        point->SetRelativePosition(
            {point->GetRelativePosition().x, static_cast<float>(y) / static_cast<float>(getHeight())});
    }
    point->setTopLeftPosition(point->getX(), y - Half(point->getWidth()));
}

// Time roles are lengths measured from the previous point, so a change in one shifts every later
// point, which is why the cases fall through. With delay 20, attack 50, decay 30, release 40 and
// no sustain width, the centres land at 20, 70, 100 and 140. Level roles change only the height.
void ADSREnvelope::PlaceRolePoints(int role)
{
    const int h = getHeight();
    switch (role)
    {
    case kAdsrDelay:
        // Without a delay parameter this length is 0 after layout, so point 1 sits on the left
        // edge and the attack starts there.
        MoveCentreX(1, RoleInt(kAdsrDelay));
        [[fallthrough]];
    case kAdsrAttack:
        MoveCentreX(2, GetPointCentre(1).x + RoleInt(kAdsrAttack));
        [[fallthrough]];
    case kAdsrDecay:
        MoveCentreX(3, GetPointCentre(2).x + RoleInt(kAdsrDecay));
        [[fallthrough]];
    case kAdsrRelease:
        MoveCentreX(4, GetPointCentre(3).x +
                           static_cast<int>(mSustainWidth + static_cast<float>(RoleInt(kAdsrRelease))));
        break;
    case kAdsrSustain:
        // Levels are heights above the bottom edge, while y grows downwards, hence the
        // subtraction.
        MoveCentreY(3, h - RoleInt(kAdsrSustain));
        break;
    case kAdsrPeak:
        MoveCentreY(2, h - RoleInt(kAdsrPeak));
        break;
    case kAdsrInitialPeak:
        MoveCentreY(1, h - RoleInt(kAdsrInitialPeak));
        break;
    case kAdsrReleaseLevel:
        // The start and the end of the envelope share one level, so both points move together.
        MoveCentreY(0, h - RoleInt(kAdsrReleaseLevel));
        MoveCentreY(4, h - RoleInt(kAdsrReleaseLevel));
        break;
    default:
        return;
    }
    repaint();
}

void ADSREnvelope::UpdateViewFromModel(uint32_t paramId)
{
    for (int r = 0; r < kAdsrRoleCount; ++r)
    {
        if (mRoleIds[static_cast<size_t>(r)] == paramId)
        {
            // An unchanged value moves nothing. This matters after a linked drag, which has
            // already stored its new lengths: the same values coming back leave the points where
            // they are.
            if (RecomputeRoleValue(r))
            {
                PlaceRolePoints(r);
            }
            return;
        }
    }
}

void ADSREnvelope::UpdateAfterChildrenLoading()
{
    for (auto& point : mPoints)
    {
        point->ApplyStyle(mPointStyle);
    }
    if (mSustainStyle == 1)
    {
        mPoints[3]->SetDisplayImage(true);
    }
    // The height at loading time becomes scale 1 for point sizes, stroke widths and the phase
    // marker. It is kept at 1 or more because layout and drawing divide by it, so it must be set
    // before LayoutChildren.
    mReferenceHeight = std::max(1, getHeight());
    SetStatus(3);
    LayoutChildren();
}

// Sets stacking order, point visibility and the last-point signal together. Values outside 0 to 3
// leave the stacking order as it is and hide the points.
void ADSREnvelope::SetStatus(int status)
{
    mStatus = status;
    if (status >= 1 && status <= 3)
    {
        toFront(false);
    }
    else if (status == 0)
    {
        toBack();
    }
    if (status == 3 && isVisible())
    {
        mLastPointSignal(LastPointPosition());
    }
    for (auto& point : mPoints)
    {
        point->setVisible(status == 3);
        point->setEnabled(status == 3);
    }
    // Point 0 only anchors the start of the curve, so it is hidden again after the loop. Point 1
    // is hidden too when there is no delay to drag.
    mPoints[0]->setVisible(false);
    if (!mHasDelay)
    {
        mPoints[1]->setVisible(false);
    }
    repaint();
}

// Returns the fixed fallback 0.3 when point 4 has not moved off the left edge or a width is zero,
// which also keeps zero widths out of the extent formula. GetAutoZoomExtent differs: it answers 0
// when the envelope is hidden, not in status 2 or 3, or has no placed end point.
float ADSREnvelope::LastPointPosition()
{
    const DraggablePoint* last = GetPoint(4);
    if (last->getX() <= 0 || getWidth() <= 0 || getParentWidth() <= 0)
    {
        return 0.3f;
    }
    return AdsrLastPointExtent(last->getRight(), getWidth(), getParentWidth());
}

void ADSREnvelope::AskedLastPointPosition()
{
    if ((mStatus == 2 || mStatus == 3) && isVisible())
    {
        mLastPointSignal(LastPointPosition());
    }
}

float ADSREnvelope::GetAutoZoomExtent()
{
    if ((mStatus == 2 || mStatus == 3) && isVisible() && GetPoint(4)->getX() > 0)
    {
        return AdsrLastPointExtent(GetPoint(4)->getRight(), getWidth(), getParentWidth());
    }
    return 0.0f;
}

void ADSREnvelope::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int w = getWidth();
    const int h = getHeight();
    if (w <= 0 || h <= 0)
    {
        // Nothing to place in an empty widget, and the position formulas
        // divide by its size.
        return;
    }
    // A size of 1 makes the sustain line as wide as the widget divided by its segments: 300 wide
    // with three segments gives 100. It comes first because the time lengths are taken from the
    // width that remains.
    mSustainWidth = static_cast<float>(w) * mSustainSize / static_cast<float>(Segments());
    // Points never grow beyond their largest size, but they follow the
    // widget at every size.
    const float d = kMaxPointSize * static_cast<float>(h) / static_cast<float>(mReferenceHeight);
    const int size = static_cast<int>(std::min(d, kMaxPointSize));
    for (auto& point : mPoints)
    {
        point->setSize(size, size);
    }
    for (int r = 0; r < kAdsrRoleCount; ++r)
    {
        if (IsBound(r))
        {
            // The result is ignored because every role is placed again below: point sizes and
            // widget height may have changed even if the value has not.
            RecomputeRoleValue(r);
        }
        else
        {
            // An unbound peak puts point 2 as high as it can go without being cut off: with height
            // 200 and points of 64 the value is 168, so the centre is at y 32 and the top edge
            // touches 0. Other unbound roles are 0, meaning no length or the bottom edge.
            mRoleValues[static_cast<size_t>(r)] =
                r == kAdsrPeak ? static_cast<float>(h) - static_cast<float>(mPoints[0]->getHeight()) / 2.0f
                               : 0.0f;
        }
        PlaceRolePoints(r);
    }
    // No role sets the x of point 0, so it is pinned here with its centre on the left edge. This
    // follows the loop because the release level sets its y, which the stored fraction needs.
    DraggablePoint& first = *mPoints[0];
    first.SetRelativePosition(
        {0.0f, static_cast<float>(first.getY() + Half(first.getWidth())) / static_cast<float>(h)});
    first.setTopLeftPosition(-Half(first.getWidth()), first.getY());
    repaint();
}

// Accepts the mouse only over a point and only while editable. JUCE asks a component before its
// children, so returning true over a point is what lets the point get the event; elsewhere the
// click goes on to whatever lies behind, such as another envelope.
bool ADSREnvelope::hitTest(int x, int y)
{
    if (mStatus != 3)
    {
        return false;
    }
    for (const auto& point : mPoints)
    {
        if (point->getBounds().contains(x, y))
        {
            return true;
        }
    }
    return false;
}

// Turns a share of the segment width into a normalised value. In linear time the width stands for
// real time, so half a share with a maximum of 8 means 4, which the mapping then normalises.
// Otherwise the share is already the normalised value.
float ADSREnvelope::DragTime(int role, float fraction)
{
    return mLinearTime ? Normalise(role, fraction * RealMax(role)) : fraction;
}

void ADSREnvelope::Write(int role, bool refresh, float value)
{
    SetValueOf(GetRoleId(role), refresh, value);
}

void ADSREnvelope::Tell(int role, float value)
{
    EmitParameterValueChangedWithParamId(static_cast<int>(GetRoleId(role)), value);
}

void ADSREnvelope::PointPressed(DraggablePoint*, int index, juce::Point<int>, const juce::MouseEvent&)
{
    if (index < 1 || index > 4)
    {
        return;
    }
    if (IsBound(kAdsrEditedPoint))
    {
        // Four draggable points are spread over 0 to 1, so point 3 writes 2/3 and point 4 writes
        // 1. Listeners get the plain index 0 to 3.
        Write(kAdsrEditedPoint, false, static_cast<float>(index - 1) / 3.0f);
        EmitDiscreteParameterValueChanged(index - 1);
    }
    // The centre of the previous point is the origin from which PointDragged measures the new
    // length, so a press must come before a drag.
    mPressX = static_cast<float>(GetPointCentre(index - 1).x);
}

// Horizontal movement sets the time that ends at this point, and vertical movement sets its level
// if it has one. With shift held and shift dragging enabled, the next time gives up what this one
// gains, so the later points stay still. For example, moving point 1 from 20 to 30 with point 2 at
// 70 makes the delay 30 and the attack 40.
void ADSREnvelope::PointDragged(DraggablePoint*, int index, juce::Point<int> centre,
                                const juce::MouseEvent& event)
{
    if (index < 1 || index > 4)
    {
        return;
    }
    static constexpr int kMainRole[5] = {-1, kAdsrDelay, kAdsrAttack, kAdsrDecay, kAdsrRelease};
    static constexpr int kNextRole[5] = {-1, kAdsrAttack, kAdsrDecay, kAdsrRelease, -1};
    static constexpr int kLevelRole[5] = {-1, kAdsrInitialPeak, kAdsrPeak, kAdsrSustain, kAdsrReleaseLevel};
    const int w = getWidth();
    const int h = getHeight();
    const bool linked = mShiftDrag && event.mods.isShiftDown();
    std::array<int, 5> centres{};
    // The centres are copied before anything is written, since the writes below can move the
    // points.
    for (int i = 0; i < kPointCount; ++i)
    {
        centres[static_cast<size_t>(i)] = GetPointCentre(i).x;
    }
    const int x = AdsrClampDragX(index, centre.x, centres, w, mSustainWidth, Segments(), linked);
    // With the line style, point 4 is placed after the flat sustain part, so that width must be
    // taken off before the distance counts as release.
    const float offset = index == 4 && mSustainStyle == 2 ? mSustainWidth : 0.0f;
    const float share = Share();
    float fracA = AdsrShareFraction(static_cast<float>(x) - mPressX - offset, share);
    const float next =
        index < 4 ? static_cast<float>(centres[static_cast<size_t>(index + 1)]) : static_cast<float>(w);
    float fracB = linked ? AdsrShareFraction(next - static_cast<float>(x) - offset, share) : 0.0f;
    // Uses the share as a distance, so it has to come before the inversion for rates below.
    StoreMouseEvent(static_cast<int>(static_cast<float>(centres[static_cast<size_t>(index - 1)]) +
                                     static_cast<float>(w) * 0.25f * fracA),
                    index, event);
    if (mUsingRates)
    {
        // A higher rate means a shorter segment, so the share is turned round: 0.4 becomes 0.6.
        fracA = 1.0f - fracA;
        if (linked)
        {
            fracB = 1.0f - fracB;
        }
    }
    DraggablePoint* point = GetPoint(index);
    const float level = AdsrDragLevel(centre.y, h, point->getHeight());
    const int roleA = kMainRole[index];
    const int roleB = kNextRole[index];
    const int roleLevel = kLevelRole[index];
    // The delay is optional, so for point 1 there may be no controller to supply a mapping; the
    // raw share is then kept and not written.
    const float newA = IsBound(roleA) ? DragTime(roleA, fracA) : fracA;
    const float newB = linked && roleB >= 0 ? DragTime(roleB, fracB) : 0.0f;
    // A linked drag writes without refresh and places only the dragged point,
    // so that the following points stay where they are.
    const auto linkedMove = [&](int role, int from)
    {
        RecomputeRoleValue(role);
        MoveCentreX(index, GetPointCentre(from).x + RoleInt(role));
        repaint();
    };
    switch (index)
    {
    case 1:
        if (mHasDelay)
        {
            if (linked)
            {
                // The attack is stored before the delay is moved, so the cached lengths already
                // add up to the unchanged place of point 2 when a later update places the points
                // from them.
                Write(kAdsrAttack, false, newB);
                RecomputeRoleValue(kAdsrAttack);
                Write(kAdsrDelay, false, newA);
                RecomputeRoleValue(kAdsrDelay);
                MoveCentreX(1, RoleInt(kAdsrDelay));
                repaint();
            }
            else
            {
                Write(kAdsrDelay, true, newA);
            }
            Tell(kAdsrDelay, newA);
            if (linked)
            {
                Tell(kAdsrAttack, newB);
            }
        }
        break;
    case 2:
    case 3:
        if (linked)
        {
            Write(roleB, false, newB);
            RecomputeRoleValue(roleB);
        }
        // Without linking, the write asks for a refresh, which lets the following points shift
        // along. With linking, the refresh is held back and linkedMove places this point alone.
        Write(roleA, !linked, newA);
        if (linked)
        {
            linkedMove(roleA, index - 1);
        }
        if (index == 3)
        {
            // Point 3 carries both the decay time and the sustain level. The level can be
            // refreshed even in a linked drag, because it moves the point only vertically.
            Write(kAdsrSustain, true, level);
        }
        Tell(roleA, newA);
        if (linked)
        {
            Tell(roleB, newB);
        }
        if (index == 3)
        {
            Tell(kAdsrSustain, level);
        }
        break;
    default:
        // No timed segment follows the release, so a linked drag is handled the same way as a
        // plain one here.
        Write(kAdsrRelease, true, newA);
        Tell(kAdsrRelease, newA);
        break;
    }
    // Covers the optional levels of points 1, 2 and 4; the sustain level of point 3 was already
    // written in the switch.
    if (index != 3 && IsBound(roleLevel))
    {
        Write(roleLevel, true, level);
        Tell(roleLevel, level);
    }
    ForEachListener([&](ISmartComponentListener* listener)
                    { listener->onSmartComponentMouseDrag(this, event); });
}

void ADSREnvelope::PointReleased(DraggablePoint*, int index, juce::Point<int>, const juce::MouseEvent& event)
{
    if (index < 1 || index > 4)
    {
        return;
    }
    ForEachListener([&](ISmartComponentListener* listener)
                    { listener->onSmartComponentMouseUp(this, event); });
}

// An unbound decay or release takes the configured fake curve so that it can still look bent,
// while an unbound attack gets 0, which is drawn straight.
float ADSREnvelope::CurveOf(int role, bool fake) const
{
    if (IsBound(role))
    {
        return GetRoleValue(role);
    }
    return fake ? mFakeCurve : 0.0f;
}

void ADSREnvelope::AppendSegment(juce::Path& path, juce::Point<float> from, juce::Point<float> to,
                                 float k) const
{
    const float dx = to.x - from.x;
    // A straight or vertical segment needs one line, and returning here also keeps a zero dx out
    // of the division below.
    if (k == 0.0f || dx <= 0.0f)
    {
        path.lineTo(to);
        return;
    }
    // One vertex per column; a segment under one pixel draws nothing.
    const int columns = static_cast<int>(dx);
    for (int j = 1; j <= columns; ++j)
    {
        const float t = static_cast<float>(j) / dx;
        path.lineTo(from.x + static_cast<float>(j), BendCurve(from.y, to.y, k, t));
    }
}

// Runs on each draw, so GetEnvelopePath returns the shape as last painted, not as last changed.
void ADSREnvelope::RebuildEnvelopePath()
{
    const auto centre = [this](int i) { return GetPointCentre(i).toFloat(); };
    mEnvelopePath.clear();
    mEnvelopePath.startNewSubPath(centre(0));
    // Indexed by the point that ends the segment, so the first two entries, up to point 1, stay
    // straight.
    const float k[5] = {0.0f, 0.0f, CurveOf(kAdsrAttackCurve, false), CurveOf(kAdsrDecayCurve, true),
                        CurveOf(kAdsrReleaseCurve, true)};
    for (int i = 1; i < kPointCount; ++i)
    {
        if (i == 4 && mSustainStyle == 2)
        {
            mEnvelopePath.lineTo(centre(3).x + mSustainWidth, centre(3).y);
        }
        // Taken from the path and not from the previous point, because the flat sustain part may
        // just have moved the start to the right.
        const juce::Point<float> from = mEnvelopePath.getCurrentPosition();
        AppendSegment(mEnvelopePath, from, centre(i), k[i]);
    }
}

juce::Colour ADSREnvelope::MarkerColour() const
{
    const juce::Colour colour = mStatus == 2 ? mHighlightColour : GetFgColour();
    return mStatus == 3 ? colour : colour.withMultipliedAlpha(0.4f);
}

void ADSREnvelope::DrawContent(juce::Graphics& g)
{
    const float h = static_cast<float>(getHeight());
    const float s = h / static_cast<float>(mReferenceHeight);
    g.fillAll(GetBgColour());
    juce::Colour line = GetFgColour();
    switch (mStatus)
    {
    case 0:
        line = mDefaultColour;
        break;
    case 1:
        line = GetFgColour().withAlpha(0.3f);
        break;
    case 2:
        line = mHighlightColour.withAlpha(0.6f);
        break;
    default:
        break;
    }
    RebuildEnvelopePath();
    if (mStatus >= 1 && mStatus <= 3)
    {
        // Works on a copy: the area is closed along the bottom edge, while the original stays open
        // so that the stroke does not run along it.
        juce::Path area(mEnvelopePath);
        area.lineTo(static_cast<float>(GetPointCentre(4).x), h);
        area.lineTo(0.0f, h);
        area.closeSubPath();
        const juce::Colour fill = mStatus == 2 ? mHighlightColour : GetFgColour();
        if (mPrettyAlpha)
        {
            g.setGradientFill(juce::ColourGradient(fill.withAlpha(0.3f), 0.0f, 0.0f, fill.withAlpha(0.0f),
                                                   0.0f, 0.9f * h, false));
        }
        else
        {
            g.setColour(fill.withAlpha(mStatus == 3 ? 0.1f : 0.2f));
        }
        g.fillPath(area);
    }
    StrokeCurve(g, *this, mEnvelopePath, line, 4.0f * s, 32.0f * s, mStatus == 3 && mDrawGlow);
    const int phase = RoleInt(kAdsrCurrentPhase);
    // An unset phase reads as 1000000 and falls outside this range, so no marker is drawn for it,
    // and the tables below are never read out of bounds.
    if (phase >= 1 && phase <= 5)
    {
        // Each phase runs from one point to another: 1 goes from point 0 to 1, and 5 from 3 to 4.
        // Phase 4 starts and ends at point 3, so the marker rests there whatever the position
        // says.
        static constexpr int kStart[6] = {0, 0, 1, 2, 3, 3};
        static constexpr int kEnd[6] = {0, 1, 2, 3, 3, 4};
        const float curves[6] = {0.0f,
                                 0.0f,
                                 CurveOf(kAdsrAttackCurve, false),
                                 CurveOf(kAdsrDecayCurve, true),
                                 0.0f,
                                 CurveOf(kAdsrReleaseCurve, true)};
        const juce::Point<float> a = GetPointCentre(kStart[phase]).toFloat();
        const juce::Point<float> b = GetPointCentre(kEnd[phase]).toFloat();
        const float k = curves[phase];
        const float t = GetRoleValue(kAdsrPhasePosition) == kUnset ? 0.0f : GetRoleValue(kAdsrPhasePosition);
        // In the last phase the marker must start after the flat sustain line. From x 100 to 240
        // with a sustain width of 40, it begins at 140, is at 190 halfway and ends at 240.
        const float o = kEnd[phase] == 4 && mSustainStyle == 2 ? mSustainWidth : 0.0f;
        const float x = a.x + (b.x - a.x - o) * t + o;
        // Uses the same bend as the drawn segment, so the marker stays on the curve.
        const float y = k == 0.0f ? a.y + (b.y - a.y) * t : BendCurve(a.y, b.y, k, t);
        const float d = 25.6f * s;
        g.setColour(MarkerColour());
        g.fillEllipse(x - d / 2.0f, y - d / 2.0f, d, d);
    }
}

} // namespace Vantrel::JuceVantrelLib
