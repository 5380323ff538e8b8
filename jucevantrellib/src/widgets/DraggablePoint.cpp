/*
 * Implements the round or square handle that curve and envelope editors place on themselves, and a
 * marker that shows the random spread around a point. A handle turns mouse events into calls on
 * its owner with a clamped centre; its mouse handlers never move it, so the owner decides where it
 * goes. One timer drives both the hover growth and the blinking, and stops itself once neither is
 * left. Painting derives its sizes from the current height relative to the reference size, so
 * handles scale with the interface.
 */
#include "jucevantrellib/widgets/DraggablePoint.h"

#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/style/AColour.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::XmlNode;

void DraggablePoint::Owner::ReadPointStyle(const XmlNode* node, const DeclarativeUI::SShared& shared)
{
    if (node == nullptr)
    {
        return;
    }
    const XmlNode* style = DeclarativeUI::GetPredefinedStyleNode(
        node->first_attribute("predefined-style"), shared.mPredefinedStyles, shared.mStringConstants);
    const std::string shape =
        DeclarativeUI::GetStringAttribute("pt-shape", node, style, "circle", shared.mStringConstants);
    // Any other word leaves the shape as it was, just as a missing "pt-color" keeps the colour.
    // The image path and the flags below are overwritten on each call, with an empty path and
    // false as their defaults.
    if (shape == "circle")
    {
        mPointStyle.mShape = 0;
    }
    else if (shape == "square")
    {
        mPointStyle.mShape = 1;
    }
    if (const auto* colour = DeclarativeUI::GetAttribute("pt-color", node, style))
    {
        mPointStyle.mColour = GetColourFromAttribute(colour, shared);
    }
    mPointStyle.mImagePath =
        DeclarativeUI::GetStringAttribute("pt-img", node, style, "", shared.mStringConstants);
    const auto flag = [&](const char* name)
    { return DeclarativeUI::GetBoolAttribute(name, node, style, false, shared.mNumericConstants); };
    mPointStyle.mFilled = flag("pt-fill");
    mPointStyle.mCircled = flag("circled-pt");
    mPointStyle.mDisplayImage = flag("diplay-pt-img");
    mPointStyle.mDisplayOnHover = flag("display-pt-on-hover");
    mPointStyle.mDisplayShadow = flag("display-pt-shadow");
}

// The reference size is raised to at least 1 because Scale() divides by it.
DraggablePoint::DraggablePoint(const std::string& name, Owner* owner, int index, juce::Point<int> centre,
                               int referenceSize)
    : SmartComponent(name), mOwner(owner), mIndex(index), mReferenceSize(std::max(1, referenceSize))
{
    setSize(mReferenceSize, mReferenceSize);
    // The centre is also kept as a fraction of the owner's size, which needs a non-zero size to
    // divide by. A centre of (50, 25) in an owner of 200 x 100 is stored as (0.25, 0.25).
    if (const juce::Component* parent = OwnerComponent();
        parent != nullptr && parent->getWidth() > 0 && parent->getHeight() > 0)
    {
        mRelativePosition = {static_cast<float>(centre.x) / static_cast<float>(parent->getWidth()),
                             static_cast<float>(centre.y) / static_cast<float>(parent->getHeight())};
    }
    setTopLeftPosition(centre.x - getWidth() / 2, centre.y - getWidth() / 2);
    setRepaintsOnMouseActivity(true);
    SetTextDisplayed(false);
    if (mOwner != nullptr)
    {
        ApplyStyle(mOwner->mPointStyle);
    }
}

DraggablePoint::~DraggablePoint()
{
    // Stopped while the members that timerCallback uses still exist.
    stopTimer();
}

// Owner is a plain interface, so the component behind it is found by a cross cast. The result is
// null without an owner or when the owner is not a component, and callers have to check for that.
juce::Component* DraggablePoint::OwnerComponent() const
{
    return dynamic_cast<juce::Component*>(mOwner);
}

// Ratio of the current height to the reference size: a handle made for 12 pixels and now 18 high
// gives 1.5.
float DraggablePoint::Scale() const
{
    return static_cast<float>(getHeight()) / static_cast<float>(mReferenceSize);
}

juce::Point<int> DraggablePoint::GetCentre() const
{
    return {getX() + getWidth() / 2, getY() + getWidth() / 2};
}

// Limits the centre, not the bounds, so a handle at the edge may stick out by half its size. Both
// ends are allowed: in an owner 200 wide, x = 230 becomes 200 and x = -4 becomes 0. Without an
// owner component the point is returned unchanged.
juce::Point<int> DraggablePoint::Clamp(juce::Point<int> centre) const
{
    const juce::Component* parent = OwnerComponent();
    if (parent == nullptr)
    {
        return centre;
    }
    // std::clamp needs its upper bound not to be below its lower one, hence the inner max.
    return {std::clamp(centre.x, 0, std::max(0, parent->getWidth())),
            std::clamp(centre.y, 0, std::max(0, parent->getHeight()))};
}

// Moves the origin of the running drag and replays the event, so the reported point shifts by dx
// while the pointer rests. With a start at x = 100, a pointer travel of 30 and dx = -5, the owner
// is told 125 instead of 130, before clamping.
void DraggablePoint::ShiftDragOffset(int dx, const juce::MouseEvent& event)
{
    mDragStart.x += dx;
    mouseDrag(event);
}

// Puts the handle back in proportion after the owner's size has changed: a stored 0.25 gives x =
// 100 in an owner 400 wide. The product is truncated to whole pixels.
void DraggablePoint::RestoreRelativePosition()
{
    if (const juce::Component* parent = OwnerComponent())
    {
        const int x = static_cast<int>(static_cast<float>(parent->getWidth()) * mRelativePosition.x);
        const int y = static_cast<int>(static_cast<float>(parent->getHeight()) * mRelativePosition.y);
        setTopLeftPosition(x - getWidth() / 2, y - getWidth() / 2);
    }
}

void DraggablePoint::SetFilled(bool filled)
{
    if (filled != mFilled)
    {
        mFilled = filled;
        repaint();
    }
}

void DraggablePoint::SetCircled(bool circled)
{
    if (circled != mCircled)
    {
        mCircled = circled;
        repaint();
    }
}

void DraggablePoint::SetColour(juce::Colour colour)
{
    if (colour != mColour)
    {
        mColour = colour;
        repaint();
    }
}

void DraggablePoint::SetDisplayImage(bool display)
{
    if (display != mDisplayImage)
    {
        mDisplayImage = display;
        repaint();
    }
}

void DraggablePoint::SetShadow(bool shadow)
{
    mShadow = shadow;
    repaint();
}

void DraggablePoint::SetDesaturated(bool desaturated)
{
    mDesaturated = desaturated;
    repaint();
}

void DraggablePoint::SetBlinking(bool blinking)
{
    mBlinking = blinking;
    if (blinking)
    {
        // The timer may already be running for the hover animation, which then carries the
        // blinking too.
        if (!isTimerRunning())
        {
            mBlinkFadingOut = true;
            startTimer(kTimerMs);
        }
    }
    else
    {
        // The timer is not stopped here, since the hover animation may need it; the next tick
        // stops it if nothing else is active.
        mBlinkAlpha = 1.0f;
        repaint();
    }
}

void DraggablePoint::ApplyStyle(const PointStyle& style)
{
    mShape = style.mShape;
    SetFilled(style.mFilled);
    SetColour(style.mColour);
    SetCircled(style.mCircled);
    // An empty path keeps the background image the handle already has.
    if (!style.mImagePath.empty())
    {
        SetBackgroundImage(style.mImagePath, true);
    }
    SetDisplayImage(style.mDisplayImage);
    mDisplayOnHover = style.mDisplayOnHover;
    mShadow = style.mDisplayShadow;
    repaint();
}

// Advances both animations by one step per tick. Growing takes precedence over shrinking, so when
// the pointer leaves early the handle first reaches its full hover size and then shrinks.
void DraggablePoint::timerCallback()
{
    const float scale = Scale();
    if (mGrowing)
    {
        mDiameter += 1.0f;
        // The limits are scaled but the step is one pixel, so a larger interface needs more ticks.
        // The overshoot is cut back to the exact limit.
        if (mDiameter > kHoverDiameter * scale)
        {
            mDiameter = kHoverDiameter * scale;
            mGrowing = false;
        }
    }
    else if (mShrinking)
    {
        mDiameter -= 1.0f;
        if (mDiameter < kDiameter * scale)
        {
            mDiameter = kDiameter * scale;
            mShrinking = false;
        }
    }
    if (mBlinking)
    {
        if (mBlinkFadingOut)
        {
            mBlinkAlpha -= 0.05f;
            // The alpha swings between two turning points, below 0.05 and above 0.95, in steps of
            // 0.05. The test follows the step, so the value can pass a turning point slightly
            // before it reverses.
            if (mBlinkAlpha < 0.05f)
            {
                mBlinkFadingOut = false;
            }
        }
        else
        {
            mBlinkAlpha += 0.05f;
            if (mBlinkAlpha > 0.95f)
            {
                mBlinkFadingOut = true;
            }
        }
    }
    // Tested after both animations have moved, so the tick that ends the last one also ends the
    // timer.
    if (!mGrowing && !mShrinking && !mBlinking)
    {
        stopTimer();
    }
    repaint();
}

void DraggablePoint::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    // The centre at the press is the fixed base to which mouseDrag adds the whole pointer travel,
    // so rounding does not build up from one drag event to the next.
    mDragStart = GetCentre();
    if (mOwner != nullptr)
    {
        mOwner->PointPressed(this, mIndex, Clamp(mDragStart), event);
    }
}

void DraggablePoint::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    // JUCE gives both positions relative to this component at the time of the event, so their
    // difference remains the travel since the press even when the owner moves the handle
    // meanwhile.
    const juce::Point<float> offset = event.position - event.mouseDownPosition;
    const juce::Point<int> moved =
        mDragStart + juce::Point<int>(juce::roundToInt(offset.x), juce::roundToInt(offset.y));
    if (mOwner != nullptr)
    {
        mOwner->PointDragged(this, mIndex, Clamp(moved), event);
    }
}

void DraggablePoint::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    if (mOwner != nullptr)
    {
        // Reports where the handle stands, not where the pointer is; the two differ when the owner
        // has held the handle back.
        mOwner->PointReleased(this, mIndex, Clamp(GetCentre()), event);
    }
}

void DraggablePoint::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (mOwner != nullptr)
    {
        mOwner->PointDoubleClicked(this, mIndex, event);
    }
}

void DraggablePoint::mouseEnter(const juce::MouseEvent& event)
{
    if (mOwner != nullptr)
    {
        mOwner->PointEntered(this, mIndex, event);
    }
    mGrowing = true;
    if (!isTimerRunning())
    {
        startTimer(kTimerMs);
    }
}

void DraggablePoint::mouseExit(const juce::MouseEvent& event)
{
    if (mOwner != nullptr)
    {
        mOwner->PointExited(this, mIndex, event);
    }
    mShrinking = true;
    if (!isTimerRunning())
    {
        startTimer(kTimerMs);
    }
}

bool DraggablePoint::IsEnabledWithParents(const juce::Component& component)
{
    for (const juce::Component* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (!c->isEnabled())
        {
            return false;
        }
    }
    return true;
}

// Takes the mouse over the whole rectangle, corners included, not just the drawn disc. When the
// handle or a parent is disabled, the mouse goes through to whatever lies beneath.
bool DraggablePoint::hitTest(int /*x*/, int /*y*/)
{
    return IsEnabledWithParents(*this);
}

void DraggablePoint::LayoutChildren()
{
    // Jumps to the resting diameter at the new scale, so a layout during a hover drops the growth
    // reached so far.
    mDiameter = Scale() * kDiameter;
}

void DraggablePoint::DrawContent(juce::Graphics& g)
{
    const bool hovered = isMouseOverOrDragging();
    if (mDisplayOnHover && !hovered)
    {
        return;
    }
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const float scale = Scale();
    // Margin that centres the shape: a width of 20 and a diameter of 8 leave 6 on each side. It
    // shrinks as the hover animation enlarges the diameter.
    const float gap = (width - mDiameter) / 2.0f;
    const float thickness = mOutlineThickness * scale;

    if (mShadow && !mColour.isTransparent())
    {
        g.setGradientFill(juce::ColourGradient(juce::Colours::black, width / 2.0f, height / 2.0f,
                                               juce::Colours::transparentBlack, 0.0f, height / 2.0f, true));
        g.fillAll();
    }

    juce::Colour outline = mColour.withMultipliedAlpha(mBlinkAlpha);
    // withAlpha replaces the alpha instead of multiplying it, so the inside of an unfilled handle
    // stays at 0.3 or 0.6 while its outline blinks.
    juce::Colour fill = mFilled ? outline : outline.withAlpha(hovered ? 0.6f : 0.3f);
    if (mDesaturated)
    {
        // The blink alpha is multiplied in again here because withAlpha discards the one carried
        // by the outline colour.
        fill = outline.withSaturation(mColour.getSaturation() * 0.5f)
                   .brighter(0.4f)
                   .withAlpha(0.6f * mBlinkAlpha);
        outline = fill;
    }

    juce::Image* image = GetBackgroundImage();
    const bool hasImage = image != nullptr && image->isValid();
    if (mShape == 0)
    {
        if (hasImage && mDisplayImage)
        {
            // The image disc is wider than the plain one by an outline thickness on each side: a
            // diameter of 8 with a thickness of 1 gives 10.
            const float d = mDiameter + 2.0f * thickness;
            const float left = (width - d) / 2.0f;
            const float top = (height - d) / 2.0f;
            // Restores the clip region at the end of this block; otherwise the ring drawn below
            // would be cut off by the disc.
            juce::Graphics::ScopedSaveState state(g);
            juce::Path disc;
            disc.addEllipse(left, top, d, d);
            g.reduceClipRegion(disc);
            const int side = static_cast<int>(std::ceil(d));
            g.drawImage(*image, static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)), side,
                        side, 0, 0, image->getWidth(), image->getHeight());
        }
        else
        {
            g.setColour(outline);
            g.drawEllipse(gap, gap, mDiameter, mDiameter, thickness);
            g.setColour(fill);
            g.fillEllipse(gap, gap, mDiameter, mDiameter);
        }
        if (mCircled)
        {
            // The ring has a size of its own that depends on the scale only, so it stays put while
            // the handle grows and shrinks inside it.
            const float ring = kRingDiameter * scale;
            g.setColour(outline.withAlpha(0.6f));
            g.drawEllipse((width - ring) / 2.0f, (height - ring) / 2.0f, ring, ring, thickness / 1.5f);
        }
    }
    else if (hasImage)
    {
        g.drawImage(*image, static_cast<int>(gap), static_cast<int>(gap), static_cast<int>(mDiameter),
                    static_cast<int>(mDiameter), 0, 0, image->getWidth(), image->getHeight());
    }
    else
    {
        g.setColour(outline);
        g.drawRect(gap, gap, mDiameter, mDiameter, thickness);
        g.setColour(fill);
        g.fillRect(gap, gap, mDiameter, mDiameter);
    }

    if (GetTextDisplayed())
    {
        // The font height follows the animated diameter, so the label grows with the handle: 10
        // pixels give a height of 8.
        g.setFont(GetFont().withHeight(0.8f * mDiameter));
        g.setColour(mColour);
        g.drawText(juce::String(GetText()), getLocalBounds(), juce::Justification::centred, true);
    }
}

RandomnessMarker::RandomnessMarker(const std::string& name, int index, juce::Point<int> centre)
    : SmartComponent(name), mIndex(index)
{
    setTopLeftPosition(centre.x - getWidth() / 2, centre.y - getHeight() / 2);
    // Neither the marker nor its children take the mouse, so it cannot block a handle lying
    // beneath it.
    setInterceptsMouseClicks(false, false);
}

// Uses the current size, and a later resize keeps the top left corner rather than the centre, so
// the centre has to be set again after the size changes.
void RandomnessMarker::SetCentre(int x, int y)
{
    setTopLeftPosition(x - getWidth() / 2, y - getHeight() / 2);
}

void RandomnessMarker::SetHighlighted(bool highlighted)
{
    if (highlighted != mHighlighted)
    {
        mHighlighted = highlighted;
        repaint();
    }
}

void RandomnessMarker::SetRandomX(float random)
{
    mRandomX = random;
    repaint();
}

void RandomnessMarker::SetRandomY(float random)
{
    mRandomY = random;
    repaint();
}

void RandomnessMarker::SetInnerDiameter(int diameter)
{
    mInnerDiameter = diameter;
    repaint();
}

void RandomnessMarker::SetColour(juce::Colour colour)
{
    if (colour != mColour)
    {
        mColour = colour;
        repaint();
    }
}

void RandomnessMarker::DrawContent(juce::Graphics& g)
{
    // Without randomness on either axis there is nothing to show.
    if (mRandomX == 0.0f && mRandomY == 0.0f)
    {
        return;
    }
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float n = static_cast<float>(mInnerDiameter);
    const float alpha = mHighlighted ? 0.5f : 0.3f;
    const juce::Point<float> centre(w / 2.0f, h / 2.0f);
    // A cone from the tip to the arc of the inner circle between two angles
    // (radians clockwise from twelve o'clock), faded from the centre to the tip.
    const auto cone = [&](juce::Point<float> tip, float from, float to, const juce::AffineTransform& mirror)
    {
        juce::Path path;
        path.startNewSubPath(tip);
        path.addCentredArc(centre.x, centre.y, n / 2.0f, n / 2.0f, 0.0f, from, to, false);
        path.closeSubPath();
        g.setGradientFill(juce::ColourGradient(mColour.withAlpha(alpha), centre.x, centre.y,
                                               mColour.withAlpha(0.0f), tip.x, tip.y, true));
        g.fillPath(path);
        // The gradient is radial around the centre, so the one set for the first cone also fits
        // its mirrored copy.
        path.applyTransform(mirror);
        g.fillPath(path);
    };
    const float pi = juce::MathConstants<float>::pi;
    // Drawn only when the spread reaches beyond the inner circle. With h = 100, n = 20 and a value
    // of 0.6 the spread is 60, so the tips lie at y = 20 and y = 80; with 0.2 the spread equals
    // the circle and no cone appears.
    if (n < mRandomY * h)
    {
        cone({w / 2.0f, (h - mRandomY * h) / 2.0f}, -pi / 4.0f, pi / 4.0f,
             juce::AffineTransform::verticalFlip(h));
    }
    if (n < mRandomX * w)
    {
        // The angles are centred on nine o'clock, which gives the left cone; half a turn around
        // the centre gives the right one.
        cone({(w - mRandomX * w) / 2.0f, h / 2.0f}, -3.0f * pi / 4.0f, -pi / 4.0f,
             juce::AffineTransform::rotation(pi, centre.x, centre.y));
    }
}

} // namespace Vantrel::JuceVantrelLib
