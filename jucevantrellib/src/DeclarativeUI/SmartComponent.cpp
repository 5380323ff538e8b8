/*
 * Implements the base widget of the declarative UI: a JUCE component that is also a drawable and
 * owns its child widgets. JUCE callbacks are passed on to listeners and, where one has been
 * created, to signals. Each child is kept in an entry with its position relative to the parent and
 * in scaled units; resizing runs LayoutChildren, which turns these back into pixels and so works
 * down the tree. Code that changes a child's bounds by hand must update its entry too, or the next
 * layout undoes the change. Skins and OpenGL notices also travel from parent to children.
 */
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include "DeclarativeUI/UINumbers.h"
#include "jucevantrellib/DeclarativeUI/IRegisterSignalSlotListener.h"
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IUrlOpener.h"
#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "drawables/DrawableImage.h"
#include "drawables/DrawableLine.h"
#include "jucevantrellib/images/VantrelImageManager.h"
#include "jucevantrellib/style/AColour.h"

#include "basictools/xml_tools/CException.h"

#include <cmath>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

// Marks a disabled text colour that was never set. It is fully transparent white, so that exact
// colour can't be told apart from "not set".
const juce::Colour kUnset(0x00FFFFFFu);

// Without a display the user area has no limit.
constexpr int kUnlimitedHeight = 16777216;

// Adds a half before truncating: 10.4 becomes 10 and 10.6 becomes 11.
int RoundToPixel(double value)
{
    return SaturatingTruncate<int>(value + 0.5);
}

// A signal object may be absent, in which case there is nobody to tell and the call does nothing.
template <typename Signal, typename... Args>
void Emit(const std::unique_ptr<Signal>& signal, const Args&... args)
{
    if (signal != nullptr)
    {
        (*signal)(args...);
    }
}

} // namespace

SmartComponent::SmartComponent(const std::string& name)
    : juce::Component(juce::String::fromUTF8(name.c_str(), static_cast<int>(name.size()))), ADrawable(name),
      mHoverColour(AColour::GetInstance()->GetColour("sc-hover"))
{
    // Mouse enter, exit and clicks do not repaint by themselves; a visual change needs an explicit
    // repaint.
    setRepaintsOnMouseActivity(false);
}

SmartComponent::~SmartComponent()
{
    // Listeners are told first, while signals and children still exist. The list is then cleared,
    // so the teardown below can't reach them again.
    ForEachListener([this](ISmartComponentListener* listener) { listener->onSmartComponentDeleted(this); });
    mListeners.clear();
    mRegisterListener = nullptr;
    mNewTooltipMessage.reset();
    mTextChangedVoid.reset();
    mTextChanged.reset();
    mComponentDraggedY.reset();
    mWidthChanged.reset();
    mHeightChanged.reset();
    mSwitchToNotVisible.reset();
    mSwitchToVisible.reset();
    mVisibilityChanged.reset();
    mIsNotVisible.reset();
    mIsVisible.reset();
    mMouseDoubleClickVoid.reset();
    mMouseUpVoid.reset();
    mMouseDownVoid.reset();
    mMouseDown.reset();
    mComponentChanged.reset();
    // Children are destroyed here, while this object is still a full SmartComponent, and not later
    // during member destruction.
    ClearChildren();
    // JUCE holds the effect by raw pointer, so it is detached before the owning member goes away.
    setComponentEffect(nullptr);
}

// ---- mouse ----

std::string SmartComponent::DescribeEvent(const juce::MouseEvent& event) const
{
    juce::Point<int> position = event.getPosition();
    if (event.eventComponent != nullptr && event.eventComponent != this)
    {
        // The event may come from another component, so its position is converted to this one's
        // coordinates. The const_cast is needed because JUCE takes a non-const pointer.
        position = event.getEventRelativeTo(const_cast<SmartComponent*>(this)).getPosition();
    }
    std::string text = "Component " + getName().toStdString() + " (x:" + std::to_string(position.x) +
                       ",y:" + std::to_string(position.y) + ")(w:" + std::to_string(getWidth()) +
                       ",h:" + std::to_string(getHeight()) + ")";
    if (const juce::Component* parent = getParentComponent())
    {
        text += " Parent " + parent->getName().toStdString() + " (w:" + std::to_string(parent->getWidth()) +
                ",h:" + std::to_string(parent->getHeight()) + ")";
    }
    return text;
}

void SmartComponent::LogMouseEvent(const char* word, const juce::MouseEvent& event) const
{
    UILog("gui_event", 1, word, DescribeEvent(event), " on component ", getName().toStdString());
}

// A disabled component logs the movement but does not pass it on.
void SmartComponent::mouseMove(const juce::MouseEvent& event)
{
    LogMouseEvent("Move ", event);
    if (isEnabled())
    {
        ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentMouseMove(this, event); });
    }
}

// Enter and exit reach listeners even when the component is disabled, so hover handling gets both
// halves of the pair.
void SmartComponent::mouseEnter(const juce::MouseEvent& event)
{
    LogMouseEvent("Enter ", event);
    ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentMouseEnter(this, event); });
}

void SmartComponent::mouseExit(const juce::MouseEvent& event)
{
    LogMouseEvent("Exit ", event);
    ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentMouseExit(this, event); });
}

void SmartComponent::mouseDown(const juce::MouseEvent& event)
{
    // The signals fire before the enabled test, so a disabled component still emits them; the URL
    // and the listeners come after it.
    Emit(mMouseDown, getName().toStdString());
    Emit(mMouseDownVoid);
    LogMouseEvent("Down ", event);
    if (!isEnabled())
    {
        return;
    }
    if (!mUrl.empty())
    {
        OpenUrlChecked(mUrl);
    }
    // A listener may delete the component (closing a panel on a click).
    const juce::Component::SafePointer<juce::Component> alive(this);
    // The click is reported either here or in mouseUp, depending on this flag, and not in both.
    if (mClickOnMouseDown)
    {
        ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentClicked(this, event); });
    }
    // The pointer turns null if the click round deleted the component, in which case the second
    // round would work on a dead object.
    if (alive != nullptr)
    {
        ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentMouseDown(this, event); });
    }
}

void SmartComponent::mouseUp(const juce::MouseEvent& event)
{
    Emit(mMouseUpVoid);
    LogMouseEvent("Up ", event);
    if (!isEnabled())
    {
        return;
    }
    // Guards the same two-round sequence as in mouseDown: the click may delete the component
    // before the release is reported.
    const juce::Component::SafePointer<juce::Component> alive(this);
    if (!mClickOnMouseDown)
    {
        ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentClicked(this, event); });
    }
    if (alive != nullptr)
    {
        ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentMouseUp(this, event); });
    }
}

void SmartComponent::mouseDrag(const juce::MouseEvent& event)
{
    LogMouseEvent("Drag ", event);
    if (isEnabled())
    {
        ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentMouseDrag(this, event); });
    }
    // Sent for disabled components too. The value is the pointer's y position relative to the
    // event's component, not the distance dragged.
    Emit(mComponentDraggedY, event.y);
}

// Has no enabled test, so a disabled component still reports double clicks.
void SmartComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    Emit(mMouseDoubleClickVoid);
    LogMouseEvent("Double Click ", event);
    ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentDoubleClicked(this, event); });
}

// ---- visibility ----

void SmartComponent::setVisible(bool shouldBeVisible)
{
    // Recorded before the listeners are asked, so the wish is kept even when one of them refuses.
    mRequestedVisibility = shouldBeVisible;
    bool allowed = true;
    const juce::Component::SafePointer<juce::Component> alive(this);
    // Each listener is asked even after a refusal, so all of them learn of the request; one
    // refusal is enough to block the change.
    ForEachListener(
        [&](ISmartComponentListener* l)
        {
            if (!l->onSmartComponentVisibilityChanging(this, shouldBeVisible))
            {
                allowed = false;
            }
        });
    if (alive == nullptr || !allowed)
    {
        return;
    }
    juce::Component::setVisible(shouldBeVisible);
    // Passes on isShowing() and not the argument: a component made visible inside a hidden parent
    // is still not showing.
    SetShowing(isShowing());
    for (SChildEntry& entry : mChildren)
    {
        // JUCE calls visibilityChanged only on the component whose own flag changes, so the
        // children are told by hand.
        entry.mComponent->visibilityChanged();
    }
}

// The unused string lets this serve as a slot for string signals. mIsVisible and
// mVisibilityChanged are sent on each call, mSwitchToVisible only if the component was hidden
// before it.
void SmartComponent::OpenComponent(const std::string&)
{
    const bool wasVisible = isVisible();
    setVisible(true);
    Emit(mIsVisible);
    Emit(mVisibilityChanged, 1);
    if (!wasVisible)
    {
        Emit(mSwitchToVisible);
    }
}

// Mirrors OpenComponent: mSwitchToNotVisible is sent only if the component was visible before the
// call.
void SmartComponent::CloseComponent(const std::string&)
{
    const bool wasVisible = isVisible();
    setVisible(false);
    Emit(mIsNotVisible);
    Emit(mVisibilityChanged, 0);
    if (wasVisible)
    {
        Emit(mSwitchToNotVisible);
    }
}

// Lets an int signal drive visibility: 1 opens, while 0 and negative values close.
void SmartComponent::OpenOrClose(int value)
{
    if (value > 0)
    {
        OpenComponent({});
    }
    else
    {
        CloseComponent({});
    }
}

// The inverse of OpenOrClose, for a component that has to hide while a value is on.
void SmartComponent::CloseOrOpen(int value)
{
    if (value > 0)
    {
        CloseComponent({});
    }
    else
    {
        OpenComponent({});
    }
}

// Skips hidden children, whose showing state does not change with that of their parent.
void SmartComponent::SetShowing(bool showing)
{
    ForEachListener([&](ISmartComponentListener* l) { l->onSmartComponentShowingChanged(this, showing); });
    for (SChildEntry& entry : mChildren)
    {
        if (entry.mComponent->isVisible())
        {
            entry.mComponent->SetShowing(showing);
        }
    }
}

// The recursive form gives each descendant the same value. JUCE also applies a parent's alpha to
// its children, so at 0.5 a direct child is drawn at 0.25.
void SmartComponent::SetAlpha(bool recursive, float alpha)
{
    setAlpha(alpha);
    if (recursive)
    {
        for (SChildEntry& entry : mChildren)
        {
            entry.mComponent->SetAlpha(true, alpha);
        }
    }
}

// The false argument leaves children out: the pointer over a child does not count as hovering this
// component.
bool SmartComponent::IsHovered() const
{
    return mForcedHover || isMouseOver(false);
}

// ---- geometry ----

void SmartComponent::resized()
{
    // Children are placed before the listeners hear of the resize, so a listener sees the finished
    // layout.
    LayoutChildren();
    ForEachListener([this](ISmartComponentListener* l) { l->onSmartComponentResized(this); });
}

void SmartComponent::moved()
{
    ForEachListener([this](ISmartComponentListener* l) { l->onSmartComponentMoved(this); });
}

void SmartComponent::SetSize(int w, int h)
{
    setSize(w, h);
}

void SmartComponent::SetHeight(int h)
{
    SetSize(getWidth(), h);
}

void SmartComponent::SetWidth(int w)
{
    SetSize(w, getHeight());
}

int SmartComponent::GetAvailableHeight()
{
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(getScreenPosition());
    if (display == nullptr)
    {
        return kUnlimitedHeight - getY();
    }
    return display->userArea.getHeight() - getY();
}

// Falls back to 1.0 as long as no render state has been attached.
float SmartComponent::GetScale()
{
    return mRenderState != nullptr ? mRenderState->GetResolutionScale() : 1.0f;
}

juce::Rectangle<int> SmartComponent::GetScaledBounds()
{
    return getBounds() * GetScale();
}

void SmartComponent::SetSizeFromImage(const std::string& imageName)
{
    int w = 0;
    int h = 0;
    if (GetImageSize(imageName, w, h))
    {
        // Fills in only the dimensions that are not set yet. A component of 0 x 40 with an image
        // of 120 x 60 becomes 120 x 40.
        setSize(getWidth() > 0 ? getWidth() : w, getHeight() > 0 ? getHeight() : h);
    }
}

void SmartComponent::SetXmlBounds(juce::Rectangle<int> bounds)
{
    // Kept apart from the current bounds, which later layouts change.
    mXmlBounds = bounds;
    setBounds(bounds);
}

void SmartComponent::SetExcludedRegion(float x, float y, float w, float h)
{
    mExcludedRegion = {x, y, w, h};
}

void SmartComponent::SetHighlighted(bool highlighted)
{
    mHighlighted = highlighted;
    repaint();
}

void SmartComponent::SetDropShadowEffect(std::unique_ptr<juce::ImageEffectFilter> effect)
{
    // The new effect is installed before the assignment destroys the old one, so JUCE never holds
    // a pointer to a deleted effect.
    setComponentEffect(effect.get());
    mDropShadow = std::move(effect);
}

// ---- children ----

void SmartComponent::ComputeEntry(SChildEntry& entry, juce::Rectangle<int> bounds, bool fromAdd)
{
    // While a child is added, the reference is this component's own size; later updates use
    // GetParentBounds().
    const float parentW =
        fromAdd ? static_cast<float>(getWidth()) : static_cast<float>(GetParentBounds().getWidth());
    const float parentH =
        fromAdd ? static_cast<float>(getHeight()) : static_cast<float>(GetParentBounds().getHeight());
    // A parent without size has nothing to divide by: that axis is stored at
    // 0, so later layouts stay finite.
    if (parentW == 0.0f || parentH == 0.0f)
    {
        UILog("gui", 3, "Parent ", getName().toStdString(), " has no size, child ", entry.mName,
              " stored at 0");
    }
    // Gives the share of the parent's size: x 50 in a parent 200 wide is stored as 0.25. The zero
    // test is made per axis, so a parent with a width but no height still gets correct horizontal
    // shares.
    const auto relative = [](int value, float size)
    { return size == 0.0f ? 0.0 : static_cast<double>(static_cast<float>(value) / size); };
    entry.mRelX = relative(bounds.getX(), parentW);
    entry.mRelY = relative(bounds.getY(), parentH);
    entry.mRelW = relative(bounds.getWidth(), parentW);
    entry.mRelH = relative(bounds.getHeight(), parentH);
}

// Takes ownership of the raw pointer and records where the child sits now, so its bounds, name and
// resize mode should be set beforehand. A null child is ignored. Only the entry list changes here,
// not JUCE's own child hierarchy.
void SmartComponent::AddChild(SmartComponent* child)
{
    if (child == nullptr)
    {
        return;
    }
    SChildEntry entry;
    entry.mName = child->getName().toStdString();
    ComputeEntry(entry, child->getBounds(), true);
    switch (child->GetResizeMode())
    {
    // Bounds in this mode are taken as given for a scale of 2, so half is stored. An x of 100 is
    // kept as 50, and LayoutChildren returns it to 100 at a maximum display scale of 2.
    case kUsingDesktopScale:
        entry.mScaledX = child->getX() / 2;
        entry.mScaledY = child->getY() / 2;
        entry.mScaledW = child->getWidth() / 2;
        entry.mScaledH = child->getHeight() / 2;
        break;
    // Taken as unscaled units; the scale is applied at layout time.
    case kUsingScale:
        entry.mScaledX = child->getX();
        entry.mScaledY = child->getY();
        entry.mScaledW = child->getWidth();
        entry.mScaledH = child->getHeight();
        break;
    default:
        break;
    }
    entry.mComponent.reset(child);
    // Read before the entry is moved into the list, which may empty its name.
    mLastChildName = entry.mName;
    mChildren.push_back(std::move(entry));
}

// Rewrites the stored position without moving the child. Both forms are updated whatever the
// resize mode. Dividing by the scale is the inverse of the kUsingScale layout: at scale 2 an x of
// 100 is stored as 50.
void SmartComponent::UpdateEntryBounds(SmartComponent* child, juce::Rectangle<int> bounds)
{
    const float scale = GetScale();
    for (SChildEntry& entry : mChildren)
    {
        if (entry.mComponent.get() != child)
        {
            continue;
        }
        ComputeEntry(entry, bounds, false);
        entry.mScaledX = static_cast<float>(bounds.getX()) / scale;
        entry.mScaledY = static_cast<float>(bounds.getY()) / scale;
        entry.mScaledW = static_cast<float>(bounds.getWidth()) / scale;
        entry.mScaledH = static_cast<float>(bounds.getHeight()) / scale;
    }
}

// Changes the record only; the child takes the new place at the next LayoutChildren.
void SmartComponent::SetChildBounds(SmartComponent* child, int x, int y, int w, int h)
{
    UpdateEntryBounds(child, {x, y, w, h});
}

SmartComponent* SmartComponent::FindParentSmartComponent() const
{
    return findParentComponentOfClass<SmartComponent>();
}

// Makes the current bounds the ones the parent restores on later layouts. Without a SmartComponent
// above it this does nothing.
void SmartComponent::UpdateBoundsInParent()
{
    if (SmartComponent* parent = FindParentSmartComponent())
    {
        parent->UpdateEntryBounds(this, getBounds());
    }
}

// Recomputes each child's bounds from its entry. A changed child size makes JUCE call the child's
// resized(), which lays out the next level in turn.
void SmartComponent::LayoutChildren()
{
    const double w = getWidth();
    const double h = getHeight();
    const double maxScale = mRenderState != nullptr ? mRenderState->GetMaxDisplayScale() : 1.0;
    for (SChildEntry& entry : mChildren)
    {
        SmartComponent& child = *entry.mComponent;
        switch (child.GetResizeMode())
        {
        // Scales with the parent: a stored 0.25 gives x 75 in a parent 300 wide.
        case kResizing:
            child.setBounds(RoundToPixel(entry.mRelX * w), RoundToPixel(entry.mRelY * h),
                            RoundToPixel(entry.mRelW * w), RoundToPixel(entry.mRelH * h));
            break;
        // Follows the largest display scale, whatever size the parent has.
        case kUsingDesktopScale:
            child.setBounds(RoundToPixel(entry.mScaledX * maxScale), RoundToPixel(entry.mScaledY * maxScale),
                            RoundToPixel(entry.mScaledW * maxScale), RoundToPixel(entry.mScaledH * maxScale));
            break;
        // Follows the current resolution scale, so a stored 50 becomes 75 at 1.5.
        case kUsingScale:
        {
            const int x = RoundToPixel(entry.mScaledX * GetScale());
            const int y = RoundToPixel(entry.mScaledY * GetScale());
            const int cw = RoundToPixel(entry.mScaledW * GetScale());
            const int ch = RoundToPixel(entry.mScaledH * GetScale());
            child.setBounds(x, y, cw, ch);
            break;
        }
        // Children in other modes keep the bounds they have.
        default:
            break;
        }
    }
    UpdateDrawablesSize();
    // Sent after each layout, even when only the other dimension changed or neither did.
    Emit(mHeightChanged, getHeight());
    Emit(mWidthChanged, getWidth());
}

// An index out of range gives null. The component keeps ownership of what it returns.
SmartComponent* SmartComponent::GetChild(int index) const
{
    if (index < 0 || index >= static_cast<int>(mChildren.size()))
    {
        return nullptr;
    }
    return mChildren[static_cast<size_t>(index)].mComponent.get();
}

// Looks through the direct children first and only then descends, so a near match wins over a deep
// one. Names are compared as recorded by AddChild; a later rename of the component is not seen.
SmartComponent* SmartComponent::GetChildByName(const std::string& name, bool recursive, int depth)
{
    for (SChildEntry& entry : mChildren)
    {
        if (entry.mName == name)
        {
            return entry.mComponent.get();
        }
    }
    if (recursive)
    {
        for (SChildEntry& entry : mChildren)
        {
            if (SmartComponent* found = entry.mComponent->GetChildByName(name, true, depth + 1))
            {
                return found;
            }
        }
    }
    // Only the outermost call logs, so one failed search gives one message and not one per visited
    // node.
    if (depth == 0)
    {
        UILog("gui", 1, "Child ", name, " not found for component ", getName().toStdString(),
              " - recursive search : ", recursive ? 1 : 0);
    }
    return nullptr;
}

// Hands ownership of the first child with that name to the caller, who must delete it or add it
// elsewhere. An unknown name gives null.
SmartComponent* SmartComponent::RemoveChild(const std::string& name)
{
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it)
    {
        if (it->mName == name)
        {
            SmartComponent* child = it->mComponent.release();
            mChildren.erase(it);
            return child;
        }
    }
    return nullptr;
}

void SmartComponent::ReleaseChild(SmartComponent* child)
{
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it)
    {
        if (it->mComponent.get() == child)
        {
            // The returned pointer is dropped on purpose: erasing the entry must not delete the
            // child, which from now on belongs to the caller.
            it->mComponent.release();
            mChildren.erase(it);
            return;
        }
    }
}

void SmartComponent::ClearChildren()
{
    while (!mChildren.empty())
    {
        // Detached from the list first, so a child's destructor never sees
        // itself in it.
        std::unique_ptr<SmartComponent> child = std::move(mChildren.back().mComponent);
        mChildren.pop_back();
        child.reset();
    }
}

// ---- listeners ----

void SmartComponent::AddListener(ISmartComponentListener* listener)
{
    if (listener == nullptr)
    {
        return;
    }
    UILog("gui", 0, "Add Listeners for widget ", getName().toStdString(), " : ", listener->GetListenerName());
    mListeners.insert(listener);
}

void SmartComponent::RemoveListener(ISmartComponentListener* listener)
{
    // Tested before the listener is touched, so a null or unknown pointer is not dereferenced for
    // the log line.
    if (mListeners.count(listener) == 0)
    {
        return;
    }
    UILog("gui", 0, "Remove Listeners for widget ", getName().toStdString(), " : ",
          listener->GetListenerName());
    mListeners.erase(listener);
}

// ---- text and colours ----

void SmartComponent::SetText(const std::string& text)
{
    // An unchanged text sends no signal, which also stops two components wired to each other from
    // passing the same text back and forth.
    if (text == GetText())
    {
        return;
    }
    ADrawable::SetText(text);
    Emit(mTextChanged, text);
    Emit(mTextChangedVoid);
    // Happens after the signals, so their receivers still see the old height.
    if (GetTextFitted() && mFitHeightToText)
    {
        FitHeightToText();
    }
}

void SmartComponent::FitHeightToText()
{
    const juce::Font font = GetFont();
    // Empty text keeps the height of one font line so the component does not collapse. Otherwise
    // the bottom of the glyphs counts, rounded up so nothing is cut off: 30.2 gives 31.
    const double height =
        GetText().empty() ? std::ceil(font.getHeight()) : std::ceil(GetTextGlyphBounds(false).getBottom());
    SetHeight(SaturatingTruncate<int>(height));
    SetFont(GetFont());
    // Stores the new height in the parent's entry; otherwise the next layout would bring back the
    // old one.
    UpdateBoundsInParent();
}

void SmartComponent::SetTextColor(const juce::Colour& colour)
{
    mTextColour = colour;
    // The first colour set also serves for the disabled state, unless that has its own. After red
    // and then blue, enabled text is blue and disabled text stays red.
    if (mTextDisableColour == kUnset)
    {
        mTextDisableColour = colour;
    }
    ApplyTextColour();
}

// Same rule as SetTextColor, but the drawable is not updated; the colour shows the next time
// ApplyTextColour runs, for instance when the enabled state changes.
void SmartComponent::SetEnabledTextColour(const juce::Colour& colour)
{
    mTextColour = colour;
    if (mTextDisableColour == kUnset)
    {
        mTextDisableColour = colour;
    }
}

void SmartComponent::ApplyTextColour()
{
    ADrawable::SetTextColour(isEnabled() ? mTextColour : mTextDisableColour);
}

// JUCE calls this when the enabled state changes, here or in a parent, so the text colour is
// chosen afresh.
void SmartComponent::enablementChanged()
{
    ApplyTextColour();
    repaint();
}

void SmartComponent::SetUrl(const std::string& url)
{
    mUrl = url;
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

// ---- skin, drawables, OpenGL hooks ----

void SmartComponent::SetSkin(const std::string& skin)
{
    // The skin is kept in the shared image manager, so it applies beyond this component, but only
    // this component and its descendants are refreshed here.
    VantrelImageManager::GetInstance()->SetSkin(skin);
    UpdateSkin();
    repaint();
}

// Reads the skin from the manager and not from a parameter, so the whole subtree ends up with the
// same one.
void SmartComponent::UpdateSkin()
{
    const std::string skin = VantrelImageManager::GetInstance()->GetSkin();
    ADrawable::SetSkin(skin);
    for (auto& drawable : mDrawables)
    {
        drawable->SetSkin(skin);
    }
    for (SChildEntry& entry : mChildren)
    {
        entry.mComponent->UpdateSkin();
    }
    repaint();
}

// Drawables have no resize callback from JUCE, so the new size is pushed to them after each
// layout.
void SmartComponent::UpdateDrawablesSize()
{
    ADrawable::SetParentBounds(getWidth(), getHeight());
    for (auto& drawable : mDrawables)
    {
        drawable->SetParentBounds(getWidth(), getHeight());
    }
}

// Returns the first match or null; the component still owns the drawable.
IDrawable* SmartComponent::FindDrawable(const std::string& name) const
{
    for (const auto& drawable : mDrawables)
    {
        if (drawable->GetName() == name)
        {
            return drawable.get();
        }
    }
    return nullptr;
}

void SmartComponent::AddDrawable(std::unique_ptr<IDrawable> drawable)
{
    if (drawable != nullptr)
    {
        mDrawables.push_back(std::move(drawable));
    }
}

void SmartComponent::OnViewAttached()
{
    for (SChildEntry& entry : mChildren)
    {
        entry.mComponent->OnViewAttached();
    }
}

void SmartComponent::NotifyOpenGLContextCreated()
{
    // Walks JUCE's child list and not mChildren, so widgets attached only there are reached too. A
    // child that is no SmartComponent ends its branch.
    for (juce::Component* child : getChildren())
    {
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
        {
            smart->NotifyOpenGLContextCreated();
        }
    }
}

void SmartComponent::NotifyOpenGLContextClosing()
{
    // Uses the same walk as the creation notice, so the same kind of children hear of the closing.
    for (juce::Component* child : getChildren())
    {
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
        {
            smart->NotifyOpenGLContextClosing();
        }
    }
}

// Copies the render state from the nearest SmartComponent above, so a parent has to be attached
// before its children. Without such a parent the present state stays.
void SmartComponent::AttachOpenGLContext()
{
    if (SmartComponent* parent = FindParentSmartComponent())
    {
        mRenderState = parent->GetRenderState();
        RegisterOpenGLRendering();
    }
}

// Only ever switches the flag on; a component that is not OpenGL rendered leaves it as it is.
void SmartComponent::RegisterOpenGLRendering()
{
    if (mRenderState != nullptr && IsOpenGLRendered())
    {
        mRenderState->SetOpenGLInUse(true);
    }
}

// The component's own visibility is not examined, only that of its children: a hidden child rules
// out its whole branch.
bool SmartComponent::HasOpenGLRenderedDescendant() const
{
    if (IsOpenGLRendered())
    {
        return true;
    }
    for (const SChildEntry& entry : mChildren)
    {
        if (entry.mComponent->isVisible() && entry.mComponent->HasOpenGLRenderedDescendant())
        {
            return true;
        }
    }
    return false;
}

// Returns a new object that the caller owns, or null for null. The casts go in order, and the
// first that fits decides the type of the copy. An ADrawable subtype without its own test, such as
// SmartComponent, is therefore copied as a plain ADrawable. A new drawable type that derives from
// a listed one needs its test placed before it.
IDrawable* CopyDrawable(const IDrawable* drawable)
{
    if (drawable == nullptr)
    {
        return nullptr;
    }
    if (const auto* image = dynamic_cast<const DrawableImage*>(drawable))
    {
        return new DrawableImage(*image);
    }
    if (const auto* full = dynamic_cast<const ADrawable*>(drawable))
    {
        return new ADrawable(*full);
    }
    if (const auto* line = dynamic_cast<const DrawableLine*>(drawable))
    {
        return new DrawableLine(*line);
    }
    throw CException("Can't copy drawable " + drawable->GetName() + ": Unknown drawable type.",
                     "CopyDrawable", __LINE__);
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
