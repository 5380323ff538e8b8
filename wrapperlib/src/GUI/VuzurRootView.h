#pragma once

#include "GUI/VuzurViewComp.h"
#include "wrapperlib/VST3/SlotSeams.h"

#include <map>
#include <memory>

namespace Vantrel::WrapperLib
{

// The edit controller's view of the root view component (SlotSeams.h): it
// owns the root and hands out its components as opaque handles.
class VuzurRootView : public ISlotRootView
{
public:
    VuzurRootView();
    ~VuzurRootView() override;

    VuzurViewComp& GetRoot() { return *mRoot; }
    // The handle of a component, made on first use; null for null.
    ISlotComponent* Handle(JuceVantrelLib::DeclarativeUI::SmartComponent* component);
    // The component of a handle; null when it is gone.
    static JuceVantrelLib::DeclarativeUI::SmartComponent* ComponentOf(ISlotComponent* handle);

    ISlotComponent* GetRootComponent() override;
    ISlotComponent* FindChild(const std::string& name) override;
    ISlotComponent* FindChildOf(ISlotComponent* parent, const std::string& name) override;
    void RemoveChild(ISlotComponent* parent, ISlotComponent* child) override;
    void AddChild(ISlotComponent* parent, ISlotComponent* child) override;
    std::vector<ISlotComponent*> GetChildren(ISlotComponent* parent) override;
    void ClearChildren(ISlotComponent* parent) override;
    void RemoveConnectionsTo(const std::vector<const void*>& targets) override;
    void EmitSlotBuildGuiFailed(int32_t slotIndex) override;
    void EmitCurrentGui(int32_t slotIndex, int32_t variation) override;
    void SetSlotGuiBuilt(int32_t slotIndex, bool built) override;
    SSlotBounds GetBounds(ISlotComponent* component) override;
    void SetBounds(ISlotComponent* component, const SSlotBounds& bounds) override;
    void CloseComponent(ISlotComponent* component) override;
    void RefreshRecursively(ISlotComponent* component) override;
    void RecreateRenderImage(ISlotComponent* slotView) override;
    ISlotComponent* CreateSlotViewComponent(const std::string& name, ISlotComponent* slotView) override;
    bool IsButton(ISlotComponent* component) override;
    void ColourButton(ISlotComponent* button, const std::string& skinColour) override;
    void SetImageCache(bool on) override;
    void ReleaseUnusedImages() override;
    void SetAntiAliasing(bool on) override;
    void SetFrameLimiter(int32_t value) override;
    void RefreshEditorView() override;

private:
    struct SHandle;

    std::unique_ptr<VuzurViewComp> mRoot;
    std::map<const void*, std::unique_ptr<SHandle>> mHandles;
};

} // namespace Vantrel::WrapperLib
