/*
 * Registers a component's signals and slots by name on request and supplies the actions behind the
 * slots, including the stacking of children and a simulated mouse press. Both registration
 * functions compare the name against a fixed chain; a match is registered on the component, and
 * any other name goes to mRegisterListener, whose answer becomes the result. Signals live in
 * owning pointer members filled at registration, so code that emits one has to allow for a null
 * pointer. Slots capture the component as a plain pointer and must not be called after it is
 * destroyed.
 */
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include "jucevantrellib/DeclarativeUI/IRegisterSignalSlotListener.h"

#include "jucevantrellib/style/AColour.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

// The signature is deduced from the member, so name and type are paired once, in the member's
// declaration. The member owns the signal and the registration gets a plain pointer, so the signal
// has to exist first. A second call for the same name would destroy the earlier signal along with
// its connections.
template <typename Sig>
bool Create(SmartComponent& owner, const std::string& name,
            std::unique_ptr<boost::signals2::signal<Sig>>& member)
{
    member = std::make_unique<boost::signals2::signal<Sig>>();
    owner.RegisterSignal<Sig>(name, FunctionTypeOf<Sig>::kValue, member.get());
    return true;
}

// Callers name the signature explicitly, because it cannot be deduced from a lambda passed as a
// std::function.
template <typename Sig> bool Slot(SmartComponent& owner, const std::string& name, std::function<Sig> function)
{
    owner.RegisterSlot<Sig>(name, FunctionTypeOf<Sig>::kValue, function);
    return true;
}

using StringSlot = void(const std::string&);
using IntSlot = void(int);
using VoidSlot = void();

// Room kept between sections pushed apart: their described gap, at most this.
constexpr int kStackGap = 8;

// Places the visible children top to bottom in their described order: each
// stays where it was described unless the one above has grown into it, and
// then it and all below move down by the overlap. The container's height
// follows. Growing lists emit from their own layout, so nested calls are
// dropped (message thread only).
void StackChildren(SmartComponent& container)
{
    // One flag serves all containers, so a call for a different container made during the layout
    // is dropped as well.
    static bool stacking = false;
    if (stacking)
    {
        return;
    }
    stacking = true;
    std::vector<SmartComponent*> children;
    for (juce::Component* child : container.getChildren())
    {
        auto* smart = dynamic_cast<SmartComponent*>(child);
        // Hidden children take up no room, so those below close up only as far as their described
        // positions.
        if (smart != nullptr && smart->isVisible())
        {
            children.push_back(smart);
        }
    }
    // Sorts only this local list, not the container's children. Children described at the same y
    // keep their order.
    std::stable_sort(children.begin(), children.end(),
                     [](const SmartComponent* a, const SmartComponent* b)
                     { return a->GetXmlBounds().getY() < b->GetXmlBounds().getY(); });
    const float scale = container.GetScale();
    // Rounds to the nearest pixel: 5 at scale 1.5 is 7.5 and becomes 8.
    const auto scaled = [scale](int value)
    { return static_cast<int>(std::lround(static_cast<float>(value) * scale)); };
    // Take children described at y 0, 30 and 60, each 20 high, at scale 1, with the first grown to
    // 50. The second needs 50 plus a gap of 8, so it moves from 30 to 58 and the shift becomes 28.
    // The third goes to 60 + 28 = 88, clear of the second's end at 78, and adds no further shift.
    int shift = 0;
    int bottom = 0;
    int describedBottom = 0;
    for (SmartComponent* child : children)
    {
        const juce::Rectangle<int> described = child->GetXmlBounds();
        // The described gap counts up to 8, so the 10 between the children above is reduced to 8.
        // Children described as overlapping get a gap of 0, not a negative one.
        const int gap = scaled(std::clamp(described.getY() - describedBottom, 0, kStackGap));
        int y = scaled(described.getY()) + shift;
        if (y < bottom + gap)
        {
            // The shift only grows. A child shorter than described therefore does not pull the
            // ones below it upwards.
            shift += bottom + gap - y;
            y = bottom + gap;
        }
        // Across and wide as described at the current scale: a list can emit before its
        // container has laid the others out at a new resolution. One not laid out yet at
        // this scale takes its described height (a list tells again once laid out).
        const int width = scaled(described.getWidth());
        // One pixel of difference is tolerated for rounding. A child whose width does not fit the
        // current scale is taken as not laid out yet, and its present height is not used.
        const bool laidOut = std::abs(child->getWidth() - width) <= 1;
        const juce::Rectangle<int> bounds(scaled(described.getX()), y, width,
                                          laidOut ? child->getHeight() : scaled(described.getHeight()));
        // Kept where placed when the container's height changes, scaled with the view.
        child->SetResizeMode(SmartComponent::kUsingScale);
        // The container's entry gets the same bounds as the child, so the two agree after
        // stacking.
        container.UpdateEntryBounds(child, bounds);
        child->setBounds(bounds);
        // Uses the height the child really has after setBounds, which may differ from the one
        // requested.
        bottom = y + child->getHeight();
        describedBottom = described.getBottom();
    }
    const juce::Rectangle<int> own = container.GetXmlBounds();
    // Keeps the described space below the last child. If the container above is described as 100
    // high and its last child ends at 80, the margin is 20.
    const int margin = scaled(std::max(0, own.getHeight() - describedBottom));
    // In that example both values are 128: 100 plus the shift of 28, and the last child's end at
    // 108 plus 20. The second value wins when the last child itself has grown, because its growth
    // is not part of the shift. The width is left alone.
    container.SetSize(container.getWidth(), std::max(scaled(own.getHeight()) + shift, bottom + margin));
    stacking = false;
}

} // namespace

// Names are matched exactly, including case, and each one creates its signal only when it is asked
// for.
bool SmartComponent::RegisterSignalImpl(const std::string& name)
{
    if (name == "ComponentChanged")
        return Create(*this, name, mComponentChanged);
    if (name == "MouseDown")
        return Create(*this, name, mMouseDown);
    if (name == "MouseDownVoid")
        return Create(*this, name, mMouseDownVoid);
    if (name == "MouseUpVoid")
        return Create(*this, name, mMouseUpVoid);
    if (name == "MouseDoubleClickVoid")
        return Create(*this, name, mMouseDoubleClickVoid);
    if (name == "IsVisible")
        return Create(*this, name, mIsVisible);
    if (name == "IsNotVisible")
        return Create(*this, name, mIsNotVisible);
    if (name == "VisibilityChanged")
        return Create(*this, name, mVisibilityChanged);
    if (name == "SwitchToVisible")
        return Create(*this, name, mSwitchToVisible);
    if (name == "SwitchToNotVisible")
        return Create(*this, name, mSwitchToNotVisible);
    if (name == "HeightChanged")
        return Create(*this, name, mHeightChanged);
    if (name == "WidthChanged")
        return Create(*this, name, mWidthChanged);
    if (name == "ComponentDraggedY")
        return Create(*this, name, mComponentDraggedY);
    if (name == "TextChanged")
        return Create(*this, name, mTextChanged);
    if (name == "TextChangedVoid")
        return Create(*this, name, mTextChangedVoid);
    if (name == "NewTooltipMessage")
        return Create(*this, name, mNewTooltipMessage);
    // A listener can supply further signals. Without one, an unknown name gives false.
    return mRegisterListener != nullptr && mRegisterListener->onSmartComponentSignalRegistered(this, name);
}

bool SmartComponent::RegisterSlotImpl(const std::string& name)
{
    SmartComponent* self = this;
    if (name == "SetSkin")
        return Slot<StringSlot>(*this, name, [self](const std::string& skin) { self->SetSkin(skin); });
    if (name == "SetImage")
        return Slot<StringSlot>(*this, name,
                                [self](const std::string& path)
                                {
                                    // The path is stored as a strip under the name "image". If it
                                    // cannot be found, the earlier strip stays and no repaint is
                                    // needed.
                                    if (self->AddImageStrip("image", path))
                                    {
                                        self->repaint();
                                    }
                                });
    if (name == "UpdateOnColorChanged")
        return Slot<VoidSlot>(*this, name, [self]() { self->UpdateOnColorChanged(); });
    if (name == "SetText")
        return Slot<StringSlot>(*this, name,
                                [self](const std::string& text)
                                {
                                    self->SetText(text);
                                    self->repaint();
                                });
    if (name == "SetTextUpperCase")
        return Slot<StringSlot>(*this, name,
                                [self](const std::string& text)
                                {
                                    std::string upper = text;
                                    for (char& c : upper)
                                    {
                                        // std::toupper is undefined for negative values, so the
                                        // cast keeps bytes above 127 within its range. The
                                        // conversion goes byte by byte, not by whole UTF-8
                                        // characters.
                                        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                                    }
                                    self->SetText(upper);
                                    self->repaint();
                                });
    if (name == "SetTextColor")
        return Slot<StringSlot>(*this, name,
                                [self](const std::string& colour)
                                {
                                    self->SetTextColor(ColourFromHexStringOr(colour));
                                    self->repaint();
                                });
    if (name == "SetTextDisableColor")
        return Slot<StringSlot>(*this, name,
                                [self](const std::string& colour)
                                {
                                    self->SetTextDisableColour(ColourFromHexStringOr(colour));
                                    self->ApplyTextColour();
                                    self->repaint();
                                });
    if (name == "SetBackgroundColor")
        return Slot<StringSlot>(*this, name,
                                [self](const std::string& colour)
                                {
                                    self->SetBgColour(ColourFromHexStringOr(colour));
                                    self->repaint();
                                });
    if (name == "SetBorderColor")
        return Slot<StringSlot>(*this, name,
                                [self](const std::string& colour)
                                {
                                    self->SetBorderColour(ColourFromHexStringOr(colour));
                                    self->repaint();
                                });
    if (name == "DisplayBorder")
        return Slot<IntSlot>(*this, name,
                             [self](int on)
                             {
                                 // Integer slots used as switches count values above 0 as on, and
                                 // 0 and negative values as off.
                                 self->SetBorder(on > 0);
                                 self->repaint();
                             });
    if (name == "SetForegroundColor")
        return Slot<StringSlot>(*this, name,
                                [self](const std::string& colour)
                                {
                                    self->SetFgColour(ColourFromHexStringOr(colour));
                                    self->repaint();
                                });
    if (name == "OpenComponent")
        return Slot<StringSlot>(*this, name, [self](const std::string& text) { self->OpenComponent(text); });
    if (name == "CloseComponent")
        return Slot<StringSlot>(*this, name, [self](const std::string& text) { self->CloseComponent(text); });
    // The variants without a parameter pass an empty string to the same function, so both forms
    // share one path.
    if (name == "OpenComponentVoid")
        return Slot<VoidSlot>(*this, name, [self]() { self->OpenComponent({}); });
    if (name == "CloseComponentVoid")
        return Slot<VoidSlot>(*this, name, [self]() { self->CloseComponent({}); });
    // Visibility is read when the slot runs, not when it is registered, so each call acts on the
    // state at that moment: 1 if visible, 0 if hidden.
    if (name == "OpenOrCloseVoid")
        return Slot<VoidSlot>(*this, name, [self]() { self->CloseOrOpen(self->isVisible() ? 1 : 0); });
    if (name == "OpenOrClose")
        return Slot<IntSlot>(*this, name, [self](int value) { self->OpenOrClose(value); });
    if (name == "CloseOrOpen")
        return Slot<IntSlot>(*this, name, [self](int value) { self->CloseOrOpen(value); });
    if (name == "SetHeight")
        return Slot<IntSlot>(*this, name, [self](int value) { self->SetHeight(value); });
    if (name == "SetWidth")
        return Slot<IntSlot>(*this, name, [self](int value) { self->SetWidth(value); });
    if (name == "SimulateMouseDown")
        return Slot<VoidSlot>(*this, name, [self]() { self->SimulateMouseDown(); });
    if (name == "SetEnabled")
        return Slot<IntSlot>(*this, name, [self](int value) { self->setEnabled(value > 0); });
    // The exact reverse of SetEnabled: 0 or less enables the component and 1 disables it, so one
    // integer signal can drive two components in opposite ways.
    if (name == "SetDisabled")
        return Slot<IntSlot>(*this, name, [self](int value) { self->setEnabled(value <= 0); });
    if (name == "SetEnabledVoid")
        return Slot<VoidSlot>(*this, name, [self]() { self->setEnabled(true); });
    if (name == "SetDisabledVoid")
        return Slot<VoidSlot>(*this, name, [self]() { self->setEnabled(false); });
    if (name == "StackChildren")
        return Slot<VoidSlot>(*this, name, [self]() { StackChildren(*self); });
    // As with signals, names not handled above are offered to the listener, and the result is
    // false without one.
    return mRegisterListener != nullptr && mRegisterListener->onSmartComponentSlotRegistered(this, name);
}

void SmartComponent::SimulateMouseDown()
{
    // JUCE's event helpers dereference the event and originating components,
    // so both are this component rather than none.
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {0.0f, 0.0f},
                                 juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, this, this,
                                 juce::Time(0), {0.0f, 0.0f}, juce::Time(0), 0, false);
    // Calls the handler directly with no modifier keys held, so code that tests for Alt sees a
    // plain press. No mouse release follows from here.
    mouseDown(event);
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
