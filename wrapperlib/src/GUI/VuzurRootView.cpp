/*
 * Translates between opaque ISlotComponent handles and SmartComponent pointers, so that callers of
 * the interface can search, rearrange, size and repaint the tree under one VuzurViewComp. Handles
 * are kept in mHandles, keyed by component address, and hold weak pointers, so the handle of a
 * deleted component resolves to null, which the methods test before use. Handle and ComponentOf
 * are the two directions of this translation, and the tree methods go through them. The remaining
 * calls are passed on to mRoot or to the shared image manager.
 */
#include "GUI/VuzurRootView.h"

#include "jucevantrellib/DeclarativeUI/BaseView.h"
#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "jucevantrellib/images/VantrelImageManager.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/widgets/Button.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>

namespace Vantrel::WrapperLib
{

using JuceVantrelLib::DeclarativeUI::SmartComponent;

// Holds its component weakly: JUCE's SafePointer turns null when the component is deleted, so a
// handle neither owns its component nor keeps it alive.
struct VuzurRootView::SHandle : ISlotComponent
{
    explicit SHandle(SmartComponent* component) : mComponent(component) {}
    juce::Component::SafePointer<SmartComponent> mComponent;
};

VuzurRootView::VuzurRootView() : mRoot(std::make_unique<VuzurViewComp>()) {}

VuzurRootView::~VuzurRootView()
{
    // The base view is detached while the root still exists. The root is then destroyed before
    // mHandles, whose weak pointers simply read null from then on.
    mRoot->SetBaseView(nullptr);
    mRoot.reset();
}

ISlotComponent* VuzurRootView::Handle(SmartComponent* component)
{
    if (component == nullptr)
    {
        return nullptr;
    }
    // operator[] adds an empty entry for a new address, and the reference lets the code below fill
    // or replace that entry in place.
    std::unique_ptr<SHandle>& handle = mHandles[component];
    // A new component can be allocated at the address of a deleted one. The old entry's weak
    // pointer then reads null, differs from component, and is replaced, which also destroys the
    // old handle. While a component lives, repeated calls return the same handle.
    if (!handle || handle->mComponent.getComponent() != component)
    {
        handle = std::make_unique<SHandle>(component);
    }
    return handle.get();
}

SmartComponent* VuzurRootView::ComponentOf(ISlotComponent* handle)
{
    // The cast gives null for a null handle and for an ISlotComponent of another class, so null
    // from here means either of those or a deleted component.
    auto* own = dynamic_cast<SHandle*>(handle);
    return own != nullptr ? own->mComponent.getComponent() : nullptr;
}

ISlotComponent* VuzurRootView::GetRootComponent()
{
    return Handle(mRoot.get());
}

ISlotComponent* VuzurRootView::FindChild(const std::string& name)
{
    return Handle(mRoot->GetChildByName(name, true, 1));
}

ISlotComponent* VuzurRootView::FindChildOf(ISlotComponent* parent, const std::string& name)
{
    SmartComponent* owner = ComponentOf(parent);
    return owner != nullptr ? Handle(owner->GetChildByName(name, false, 1)) : nullptr;
}

void VuzurRootView::RemoveChild(ISlotComponent* parent, ISlotComponent* child)
{
    SmartComponent* owner = ComponentOf(parent);
    SmartComponent* part = ComponentOf(child);
    if (owner != nullptr && part != nullptr)
    {
        // The part moves to another parent: its list entry lets it go.
        owner->removeChildComponent(part);
        owner->ReleaseChild(part);
    }
}

void VuzurRootView::AddChild(ISlotComponent* parent, ISlotComponent* child)
{
    SmartComponent* owner = ComponentOf(parent);
    SmartComponent* part = ComponentOf(child);
    if (owner != nullptr && part != nullptr)
    {
        // Two lists are kept in step: JUCE's child hierarchy, which does not take ownership, and
        // the owner's own entries, which GetChildren walks. RemoveChild undoes both in the same
        // order.
        owner->addAndMakeVisible(part);
        owner->AddChild(part);
    }
}

std::vector<ISlotComponent*> VuzurRootView::GetChildren(ISlotComponent* parent)
{
    std::vector<ISlotComponent*> children;
    if (SmartComponent* owner = ComponentOf(parent))
    {
        for (int i = 0; i < owner->GetNumChildEntries(); ++i)
        {
            // Null entries are skipped, so positions in the result need not match entry indexes:
            // three entries with an empty middle one give two handles.
            if (ISlotComponent* child = Handle(owner->GetChild(i)))
            {
                children.push_back(child);
            }
        }
    }
    return children;
}

void VuzurRootView::ClearChildren(ISlotComponent* parent)
{
    if (SmartComponent* owner = ComponentOf(parent))
    {
        owner->ClearChildren();
    }
}

void VuzurRootView::RemoveConnectionsTo(const std::vector<const void*>& targets)
{
    for (const auto& connection : mRoot->GetConnections())
    {
        // Casting to const void* yields the address of the complete object, whichever base class
        // mSlots points to. The addresses in targets must be of complete objects too, or they will
        // not compare equal.
        const void* target = dynamic_cast<const void*>(connection.mSlots);
        if (std::find(targets.begin(), targets.end(), target) != targets.end())
        {
            mRoot->DisconnectConnection(connection);
        }
    }
}

void VuzurRootView::EmitSlotBuildGuiFailed(int32_t slotIndex)
{
    mRoot->NotifySlotBuildGuiFailed(slotIndex);
}

void VuzurRootView::EmitCurrentGui(int32_t slotIndex, int32_t variation)
{
    mRoot->ShowSlotGui(slotIndex, variation);
}

void VuzurRootView::SetSlotGuiBuilt(int32_t slotIndex, bool built)
{
    mRoot->SetSlotGuiAvailable(slotIndex, built ? 1 : 0);
}

SSlotBounds VuzurRootView::GetBounds(ISlotComponent* component)
{
    SmartComponent* c = ComponentOf(component);
    if (c == nullptr)
    {
        return {};
    }
    // Position is relative to the parent, as setBounds expects it, so the result can be handed
    // back to SetBounds unchanged.
    return {c->getX(), c->getY(), c->getWidth(), c->getHeight()};
}

void VuzurRootView::SetBounds(ISlotComponent* component, const SSlotBounds& bounds)
{
    if (SmartComponent* c = ComponentOf(component))
    {
        c->setBounds(bounds.mX, bounds.mY, bounds.mWidth, bounds.mHeight);
        c->UpdateBoundsInParent();
    }
}

void VuzurRootView::CloseComponent(ISlotComponent* component)
{
    if (SmartComponent* c = ComponentOf(component))
    {
        c->CloseComponent("");
    }
}

void VuzurRootView::RefreshRecursively(ISlotComponent* component)
{
    if (SmartComponent* c = ComponentOf(component))
    {
        // Layout comes first so that the repaint, which JUCE carries out later, shows the new
        // positions.
        c->LayoutChildren();
        c->repaint();
    }
}

void VuzurRootView::RecreateRenderImage(ISlotComponent* slotView)
{
    if (SmartComponent* c = ComponentOf(slotView))
    {
        if (JuceVantrelLib::DeclarativeUI::OpenGLRenderState* state = c->GetRenderState())
        {
            state->UpdateReadBackImage();
        }
    }
}

ISlotComponent* VuzurRootView::CreateSlotViewComponent(const std::string& name, ISlotComponent* slotView)
{
    // Owned by the slot view it is added to (AddChild).
    auto* component = new SmartComponent(name);
    // Without a live slot view the component is still created, only no render state is passed to
    // it.
    if (SmartComponent* view = ComponentOf(slotView))
    {
        component->SetRenderState(view->GetRenderState());
    }
    return Handle(component);
}

bool VuzurRootView::IsButton(ISlotComponent* component)
{
    return dynamic_cast<JuceVantrelLib::Button*>(ComponentOf(component)) != nullptr;
}

void VuzurRootView::ColourButton(ISlotComponent* button, const std::string& skinColour)
{
    // Anything but a live button returns before the colour is looked up, so an unknown colour name
    // throws only when there is a button to colour.
    auto* target = dynamic_cast<JuceVantrelLib::Button*>(ComponentOf(button));
    if (target == nullptr)
    {
        return;
    }
    const auto& colours = JuceVantrelLib::AColour::GetInstance()->GetColours();
    const auto found = colours.find(skinColour);
    if (found == colours.end())
    {
        throw CException("Unknown colour " + skinColour, "ColourButton", __LINE__);
    }
    target->SetBgColour(found->second);
    target->repaint();
}

void VuzurRootView::SetImageCache(bool on)
{
    // The manager is a shared instance, so the setting reaches beyond this root view.
    JuceVantrelLib::VantrelImageManager::GetInstance()->SetCacheEnabled(on);
}

void VuzurRootView::ReleaseUnusedImages()
{
    // Components keep their image paths, not pixels: emptied, the cache
    // decodes again what is still shown.
    JuceVantrelLib::VantrelImageManager::GetInstance()->ClearImages();
}

void VuzurRootView::SetAntiAliasing(bool on)
{
    mRoot->SetMultisampling(on);
}

void VuzurRootView::SetFrameLimiter(int32_t value)
{
    mRoot->SetFrameLimiter(value);
}

void VuzurRootView::RefreshEditorView()
{
    // With no base view attached to the root there is nothing to refresh.
    if (auto* view = mRoot->GetBaseView())
    {
        view->LayoutChildren();
        view->repaint();
    }
}

} // namespace Vantrel::WrapperLib
