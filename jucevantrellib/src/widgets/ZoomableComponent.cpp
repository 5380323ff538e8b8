/*
 * Shows one named child through a viewport and lets the user zoom, scroll and drag it.
 * UpdateAfterChildrenLoading moves that child from this component into the viewport and has to run
 * before there is anything to show. Zooming changes the child's bounds, so these bounds are the
 * zoom state, and LayoutChildren takes care to carry them over a new layout. Mouse events arrive
 * from the controller component, which is the attached child unless another is named. A single
 * timer serves both the end-of-scroll signal and automatic scrolling, with mScrolling telling the
 * two apart.
 */
#include "jucevantrellib/widgets/ZoomableComponent.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/FunctionType.h"
#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/widgets/Button.h"
#include "widgets/logic/ZoomMaths.h"

#include "basictools/xml_tools/CException.h"

#include <cmath>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::XmlAttribute;
using DeclarativeUI::XmlNode;
namespace Zoom = Widgets::ZoomMaths;

namespace
{

constexpr const char* kUnit = "ZoomableComponent";
// Quiet time after the last change of the visible area before a scroll counts as ended.
constexpr int kScrollRestMs = 500;
constexpr int kAutoScrollMs = 20;

// Looks at the node's own attribute alone, without a predefined style; a missing attribute gives
// the default.
bool OwnBool(const XmlNode* node, const char* name, bool defaultValue, const std::string& component)
{
    const XmlAttribute* attribute = node->first_attribute(name);
    return attribute == nullptr ? defaultValue : DeclarativeUI::GetAttributeBoolValue(attribute, component);
}

} // namespace

void VantrelViewport::visibleAreaChanged(const juce::Rectangle<int>& area)
{
    // A listener may leave during the walk.
    const std::set<IListener*> listeners = mListeners;
    // Walks the copy, since a listener that removes itself would invalidate an iterator into
    // mListeners. The lookup below then skips one that left meanwhile and may already be
    // destroyed. A listener added during the walk first hears of the next change.
    for (IListener* listener : listeners)
    {
        if (mListeners.count(listener) != 0)
        {
            listener->OnVisibleAreaChanged(area);
        }
    }
}

ZoomableComponent* ZoomableComponent::Create(const XmlNode* node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const XmlAttribute* attached =
        DeclarativeUI::RequiredOwnAttribute(node, "attached_comp", kUnit, __LINE__);
    // Aliases are replaced in this name, while the controller's name below is used as written.
    const std::string attachedName =
        DeclarativeUI::ReplaceAliases(DeclarativeUI::AttributeText(attached), shared.mStringConstants);
    const XmlAttribute* controller = node->first_attribute("controller_comp");
    const std::string controllerName = controller != nullptr ? DeclarativeUI::AttributeText(controller) : "";
    const bool zooming = OwnBool(node, "zooming", true, name);
    const bool stretchWidth = OwnBool(node, "stretch-width", false, name);
    bool vertical = true;
    bool horizontal = true;
    // "vertical" or "horizontal" shows just that bar, "1" both and "0" neither. Other text falls
    // back to both, the same as a missing attribute.
    if (const XmlAttribute* bars = node->first_attribute("show-scrollbar"))
    {
        const std::string text = DeclarativeUI::AttributeText(bars);
        vertical = text == "vertical" || text == "1";
        horizontal = text == "horizontal" || text == "1";
        if (text != "vertical" && text != "horizontal" && text != "0" && text != "1")
        {
            vertical = horizontal = true;
        }
    }
    const bool withoutBar = OwnBool(node, "scroll-without-bar", true, name);
    int thickness = 0;
    if (const XmlAttribute* width = node->first_attribute("scrollbar-width"))
    {
        // The expression's result is cut towards zero, so 7.9 gives 7. Without the attribute the
        // thickness stays 0, for which JUCE's viewport takes the look-and-feel's default.
        thickness = static_cast<int>(
            DeclarativeUI::EvaluateExpression(DeclarativeUI::AttributeText(width), shared.mNumericConstants));
    }
    const bool buttonCombos = OwnBool(node, "button-combos", true, name);
    const bool scrollOnDrag = OwnBool(node, "scroll-x-on-drag", true, name);
    const bool useKeyboard = OwnBool(node, "use-keyboard", true, name);
    auto zoomable = std::make_unique<ZoomableComponent>(
        name, attachedName, controllerName, zooming, stretchWidth, buttonCombos, scrollOnDrag, useKeyboard);
    // Horizontal scrolling without a bar needs both scroll-x-on-drag and scroll-without-bar; the
    // vertical one needs just the latter.
    zoomable->SetScrollBarsShown(vertical, horizontal, withoutBar, scrollOnDrag && withoutBar);
    zoomable->SetScrollBarThickness(thickness);
    return zoomable.release();
}

ZoomableComponent::ZoomableComponent(const std::string& name, const std::string& attachedName,
                                     const std::string& controllerName, bool zooming, bool stretchWidth,
                                     bool buttonCombos, bool scrollOnDrag, bool useKeyboard)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mAttachedName(attachedName),
      mControllerName(controllerName), mViewport(std::make_unique<VantrelViewport>("Viewport")),
      mZooming(zooming), mStretchWidth(stretchWidth), mButtonCombos(buttonCombos),
      mScrollOnDrag(scrollOnDrag), mUseKeyboard(useKeyboard)
{
    RegisterSignal<void(int)>("IsScrolling", DeclarativeUI::e_void_int, &mIsScrolling);
    mViewport->AddListener(this);
    // Stores the target in the content's coordinates and leaves the scrolling to timerCallback, so
    // the slot returns at once.
    RegisterSlot<void(int)>("ChildDraggedY", DeclarativeUI::e_void_int,
                            [this](int y)
                            {
                                stopTimer();
                                mAutoScrollTargetY = y;
                                startTimer(kAutoScrollMs);
                            });
    RegisterSlot<void()>("ScrollToTopLeft", DeclarativeUI::e_void_void,
                         [this] { mViewport->setViewPosition(0, 0); });
    RegisterSlot<void()>("ScrollToBottomRight", DeclarativeUI::e_void_void,
                         [this] { mViewport->setViewPositionProportionately(1.0, 1.0); });
    // Proportions go through ClampProportion first, as the values come from whoever triggers the
    // slot.
    RegisterSlot<void(double, double)>(
        "ScrollToProportion", DeclarativeUI::e_void_double_double,
        [this](double x, double y)
        { mViewport->setViewPositionProportionately(Zoom::ClampProportion(x), Zoom::ClampProportion(y)); });
    mViewport->setWantsKeyboardFocus(useKeyboard);
}

ZoomableComponent::~ZoomableComponent()
{
    // Nothing is told of the view's last changes while it goes.
    mIsScrolling.disconnect_all_slots();
    // Leaves before the viewport is emptied below, so that change of the visible area doesn't
    // reach an object already being destroyed.
    mViewport->RemoveListener(this);
    stopTimer();
    // Null if UpdateAfterChildrenLoading never got as far as choosing a controller, for instance
    // because it threw.
    if (mController != nullptr)
    {
        mController->removeMouseListener(this);
    }
    for (Button* button : {mZoomIn, mZoomOut})
    {
        if (button != nullptr)
        {
            button->RemoveListener(this);
        }
    }
    // The attached component belongs to the child list, not to the viewport.
    mViewport->setViewedComponent(nullptr, false);
    mViewport.reset();
}

juce::Component* ZoomableComponent::GetAttachedComponent()
{
    return GetChildByName(mAttachedName, false, 1);
}

// Takes a point in the content's coordinates, while the viewport wants it relative to the visible
// part: y 350 with the view scrolled to 100 becomes 250.
void ZoomableComponent::AutoScroll(int x, int y, int border, int maximumSpeed)
{
    const juce::Point<int> view = mViewport->getViewPosition();
    mViewport->autoScroll(x - view.x, y - view.y, border, maximumSpeed);
}

void ZoomableComponent::SetScrollBarsShown(bool vertical, bool horizontal, bool verticalWithoutBar,
                                           bool horizontalWithoutBar)
{
    mViewport->setScrollBarsShown(vertical, horizontal, verticalWithoutBar, horizontalWithoutBar);
}

void ZoomableComponent::SetScrollBarThickness(int thickness)
{
    mViewport->setScrollBarThickness(thickness);
    // Kept free of the scale so LayoutChildren can apply the current one: 12 at scale 1.5 is
    // stored as 8 and becomes 16 at scale 2.
    mUnscaledThickness = thickness / static_cast<double>(GetScale());
}

void ZoomableComponent::ResetZoom()
{
    if (juce::Component* attached = GetAttachedComponent())
    {
        // Fills this component exactly, which undoes zoom and scroll on both axes.
        attached->setBounds(0, 0, getWidth(), getHeight());
    }
}

void ZoomableComponent::Zoom(int axis, juce::Point<int> point, float factor)
{
    StepZoom(axis, axis == 1 ? point.x : point.y, factor);
}

// Axis 1 is horizontal and 0 vertical; another value changes nothing. The new span replaces
// position and size on the chosen axis, and the other axis keeps its bounds.
void ZoomableComponent::StepZoom(int axis, int point, float factor)
{
    juce::Component* attached = GetAttachedComponent();
    if (attached == nullptr)
    {
        return;
    }
    if (axis == 1)
    {
        const Zoom::SSpan span =
            Zoom::StepZoom({attached->getX(), attached->getWidth()}, getWidth(), point, factor);
        attached->setBounds(span.mPos, attached->getY(), span.mSize, attached->getHeight());
    }
    else if (axis == 0)
    {
        const Zoom::SSpan span =
            Zoom::StepZoom({attached->getY(), attached->getHeight()}, getHeight(), point, factor);
        attached->setBounds(attached->getX(), span.mPos, attached->getWidth(), span.mSize);
    }
}

// Moves the attached component itself instead of setting the viewport's position, with the same
// axis numbers as StepZoom.
void ZoomableComponent::ScrollAttachedBy(int axis, int delta)
{
    juce::Component* attached = GetAttachedComponent();
    if (attached == nullptr)
    {
        return;
    }
    if (axis == 1)
    {
        attached->setTopLeftPosition(
            Zoom::ScrollBy({attached->getX(), attached->getWidth()}, getWidth(), delta), attached->getY());
    }
    else if (axis == 0)
    {
        attached->setTopLeftPosition(
            attached->getX(), Zoom::ScrollBy({attached->getY(), attached->getHeight()}, getHeight(), delta));
    }
}

void ZoomableComponent::UpdateAfterChildrenLoading()
{
    SmartComponent* attached = GetChildByName(mAttachedName, false, 1);
    if (attached == nullptr)
    {
        throw CException("ZoomableComponent " + GetName() + " : undefined attached_comp " + mAttachedName,
                         "UpdateAfterChildrenLoading", __LINE__);
    }
    // Read before the removal, which would lose it; the viewport later takes this index and so the
    // child's place in the drawing order.
    const int index = getIndexOfChildComponent(attached);
    // It stays in the child list, so the name lookups keep finding it.
    removeChildComponent(attached);
    juce::Component* controller = attached;
    if (!mControllerName.empty())
    {
        controller = attached->GetChildByName(mControllerName, false, 1);
        if (controller == nullptr)
        {
            throw CException("ZoomableComponent " + GetName() + " : undefined controller_comp " +
                                 mControllerName,
                             "UpdateAfterChildrenLoading", __LINE__);
        }
    }
    // Set together with the listener registration, so the destructor removes the listener from the
    // right component. The true below also brings in events from the controller's nested children.
    mController = controller;
    controller->addMouseListener(this, true);
    // False keeps the viewport from deleting the component, which it doesn't own.
    mViewport->setViewedComponent(attached, false);
    addAndMakeVisible(*mViewport, index);
    Button** slots[] = {&mZoomIn, &mZoomOut};
    const char* names[] = {"h_zoom_in", "h_zoom_out"};
    for (int i = 0; i < 2; ++i)
    {
        // The zoom buttons are optional: a missing child or one of another class gives null and
        // its slot isn't set. A button that is found goes in front, or the viewport could cover
        // it.
        auto* button = dynamic_cast<Button*>(GetChildByName(names[i], false, 1));
        if (button != nullptr)
        {
            *slots[i] = button;
            button->toFront(false);
            button->AddListener(this);
        }
    }
    // The builder laid the component out before the viewport had anything to show.
    LayoutChildren();
}

juce::Rectangle<int> ZoomableComponent::FollowScale(juce::Rectangle<int> kept, juce::Rectangle<int> placed)
{
    // A new resolution scales the attached component with the rest of the
    // view: an axis still where the child list put it takes the new place,
    // one zoomed or grown by its content is scaled by the change.
    const float scale = GetScale();
    juce::Rectangle<int> bounds = kept;
    // With an unchanged scale, or before a first layout has recorded one, the kept bounds are
    // returned as they are.
    if (mLaidOutScale > 0.0f && scale != mLaidOutScale)
    {
        const float ratio = scale / mLaidOutScale;
        const auto scaled = [ratio](int value)
        { return juce::roundToInt(static_cast<float>(value) * ratio); };
        // Position and size must both match the last placing for the axis to count as untouched.
        // Going from scale 1 to 1.5, an untouched axis takes the new place, while one zoomed to x
        // -100, width 800 becomes x -150, width 1200.
        if (kept.getX() == mPlaced.getX() && kept.getWidth() == mPlaced.getWidth())
        {
            bounds.setX(placed.getX());
            bounds.setWidth(placed.getWidth());
        }
        else
        {
            bounds.setX(scaled(kept.getX()));
            bounds.setWidth(scaled(kept.getWidth()));
        }
        if (kept.getY() == mPlaced.getY() && kept.getHeight() == mPlaced.getHeight())
        {
            bounds.setY(placed.getY());
            bounds.setHeight(placed.getHeight());
        }
        else
        {
            bounds.setY(scaled(kept.getY()));
            bounds.setHeight(scaled(kept.getHeight()));
        }
    }
    // Recorded on each call, even without a change, so the next layout compares with the latest
    // scale and placing.
    mLaidOutScale = scale;
    mPlaced = placed;
    return bounds;
}

void ZoomableComponent::LayoutChildren()
{
    // The child list would put the attached component back at its
    // description bounds; the zoom owns them.
    juce::Component* attached = mViewport->getViewedComponent();
    // Must be read before the base layout, which overwrites the bounds; FollowScale then gets both
    // the old and the newly placed ones.
    const juce::Rectangle<int> kept = attached != nullptr ? attached->getBounds() : juce::Rectangle<int>();
    SmartComponent::LayoutChildren();
    UpdateDrawablesSize();
    if (attached != nullptr)
    {
        attached->setBounds(FollowScale(kept, attached->getBounds()));
    }
    mViewport->setBounds(0, 0, getWidth(), getHeight());
    mViewport->setScrollBarThickness(static_cast<int>(GetScale() * mUnscaledThickness));
    if (!mStretchWidth || attached == nullptr || attached->getHeight() <= 0)
    {
        return;
    }
    const double ratio = attached->getWidth() / static_cast<double>(attached->getHeight());
    // mPreviousAspectRatio is what the last stretch left after rounding. If the ratio still equals
    // it, the content wasn't resized and the exact mAspectRatio stays in use. Say 1.3333 came out
    // as 601 by 451, about 1.3326: the next layout finds 1.3326 again and keeps 1.3333, so
    // rounding errors don't add up. A different ratio means the content has a new shape, which is
    // taken over.
    if (mPreviousAspectRatio == -1.0 || mPreviousAspectRatio != ratio)
    {
        mAspectRatio = ratio;
        mPreviousAspectRatio = ratio;
    }
    // With both bars showing, the content gives up the vertical bar's width, 600 - 12 = 588, so
    // its width alone no longer calls for the horizontal bar.
    const bool bothBars = mViewport->isVerticalScrollBarShown() && mViewport->isHorizontalScrollBarShown();
    const int barWidth = bothBars ? mViewport->getVerticalScrollBar().getWidth() : 0;
    const int w = getWidth() - barWidth;
    attached->setSize(w, Zoom::StretchHeight(w, mAspectRatio, getHeight()));
    if (attached->getHeight() > 0)
    {
        mPreviousAspectRatio = attached->getWidth() / static_cast<double>(attached->getHeight());
    }
}

void ZoomableComponent::RenderOpenGL(juce::Point<int> origin)
{
    DeclarativeUI::OpenGLRenderState* state = GetRenderState();
    if (state == nullptr)
    {
        return;
    }
    const SmartComponent* owner = state->GetOwner();
    const int rootHeight = owner != nullptr ? owner->getHeight() : getHeight();
    // OpenGL counts y from the bottom, so the top-left origin is flipped: with a root height of
    // 600, origin y 100 and height 200, the clip starts at 300.
    juce::Rectangle<int> clip(origin.x, rootHeight - origin.y - getHeight(), getWidth(), getHeight());
    state->PushClip(clip);
    auto* attached = dynamic_cast<SmartComponent*>(mViewport->getViewedComponent());
    if (attached != nullptr && attached->isVisible())
    {
        // Drawn separately because it hangs under the viewport and the loop below doesn't meet it.
        // Its position already holds the scroll offset, for example y -100 when scrolled down by
        // 100. The children follow, so they appear over it.
        attached->RenderOpenGL(origin + attached->getPosition());
    }
    for (juce::Component* child : getChildren())
    {
        auto* smart = dynamic_cast<SmartComponent*>(child);
        if (smart != nullptr && smart->isVisible())
        {
            smart->RenderOpenGL(origin + smart->getPosition());
        }
    }
    state->PopClip();
}

void ZoomableComponent::NotifyOpenGLContextCreated()
{
    SmartComponent::NotifyOpenGLContextCreated();
    // The attached component is no longer a direct child, so the notice is passed on to it here.
    if (auto* attached = dynamic_cast<SmartComponent*>(mViewport->getViewedComponent()))
    {
        attached->NotifyOpenGLContextCreated();
    }
}

void ZoomableComponent::NotifyOpenGLContextClosing()
{
    SmartComponent::NotifyOpenGLContextClosing();
    if (auto* attached = dynamic_cast<SmartComponent*>(mViewport->getViewedComponent()))
    {
        attached->NotifyOpenGLContextClosing();
    }
}

void ZoomableComponent::mouseDown(const juce::MouseEvent& event)
{
    mMouseDownScreen = event.source.getScreenPosition();
    mLastMouse = event.getScreenPosition();
    // With button combos a zoom drag needs the command key; without them a plain press starts one.
    // Unbounded movement lets the drag go on past the screen's edge.
    if (mZooming && (!mButtonCombos || event.mods.isCommandDown()))
    {
        event.source.enableUnboundedMouseMovement(true, false);
        mZoomDragging = true;
    }
}

void ZoomableComponent::mouseDrag(const juce::MouseEvent& event)
{
    juce::Component* attached = GetAttachedComponent();
    // Screen coordinates are used because the content moves under the mouse during the drag, which
    // would shift positions measured relative to it.
    const juce::Point<int> p = event.getScreenPosition();
    if (mZoomDragging && attached != nullptr)
    {
        const float dy = static_cast<float>(p.y - mLastMouse.y);
        if (mButtonCombos && event.mods.isShiftDown())
        {
            const Zoom::SSpan span =
                Zoom::DragZoomVertical({attached->getY(), attached->getHeight()}, getHeight(), dy);
            attached->setBounds(attached->getX(), span.mPos, attached->getWidth(), span.mSize);
        }
        else
        {
            const Zoom::SSpan span = Zoom::DragZoomHorizontal(
                {attached->getX(), attached->getWidth()}, getWidth(), getHeight(), dy, event.getMouseDownX());
            attached->setBounds(span.mPos, attached->getY(), span.mSize, attached->getHeight());
        }
    }
    // Without button combos one drag both zooms and scrolls; with them a zoom drag doesn't scroll.
    // The content follows the pointer: moving from 300 to 280 raises the view's x by 20.
    if (mScrollOnDrag && (!mButtonCombos || !mZoomDragging) && !event.mods.isShiftDown())
    {
        const juce::Point<int> view = mViewport->getViewPosition();
        mViewport->setViewPosition(view.x + mLastMouse.x - p.x, view.y);
    }
    // Updated on each event, so the next one sees just the movement since this one and not the
    // whole drag.
    mLastMouse = p;
}

void ZoomableComponent::mouseUp(const juce::MouseEvent& event)
{
    if (!mZoomDragging)
    {
        return;
    }
    event.source.enableUnboundedMouseMovement(false);
    // The pointer comes back where the drag began.
    for (juce::MouseInputSource source : juce::Desktop::getInstance().getMouseSources())
    {
        if (source == event.source)
        {
            source.setScreenPosition(mMouseDownScreen);
        }
    }
    mZoomDragging = false;
}

void ZoomableComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (event.mods.isCommandDown() && mZooming)
    {
        ResetZoom();
    }
}

void ZoomableComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    // Has to come first: a zoom button that wasn't found is null as well, and a null component
    // would match it.
    if (component == nullptr)
    {
        return;
    }
    if (component == mZoomIn)
    {
        StepZoom(1, event.getMouseDownX(), 1.1f);
    }
    else if (component == mZoomOut)
    {
        StepZoom(1, event.getMouseDownX(), 0.9f);
    }
}

void ZoomableComponent::OnVisibleAreaChanged(const juce::Rectangle<int>& area)
{
    // A visible area as large as this component isn't reported as scrolling. Other changes restart
    // the rest timer, so with changes at 0, 200 and 400 ms the closing 0 is sent at about 900 ms.
    if (area.getWidth() != getWidth() || area.getHeight() != getHeight())
    {
        startTimer(kScrollRestMs);
        mIsScrolling(1);
        mScrolling = true;
    }
}

void ZoomableComponent::timerCallback()
{
    // While mScrolling is set, a tick means the view has come to rest; otherwise it is a step of
    // the automatic scrolling.
    if (mScrolling)
    {
        mIsScrolling(0);
        mScrolling = false;
        stopTimer();
        return;
    }
    const juce::Point<int> before = mViewport->getViewPosition();
    // The x in the middle stays clear of the 10 pixel border at the left and right, so the
    // scrolling is vertical.
    mViewport->autoScroll(getWidth() / 2, mAutoScrollTargetY - before.y, 10, 100);
    const juce::Point<int> after = mViewport->getViewPosition();
    // No movement means the end of the content is reached or the target is outside the active
    // border, so more ticks would do nothing.
    if (after == before)
    {
        stopTimer();
        return;
    }
    // The target moves with the view and keeps its distance from the top: view 100 to 110 takes a
    // target of 350 to 360, still 250 below.
    mAutoScrollTargetY += after.y - before.y;
}

} // namespace Vantrel::JuceVantrelLib
