#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What the edit controller needs of the editor's root view component and of
// the UI builders, so that the display updates and the slot instruments'
// interfaces build and test without a toolkit. "Plug-in editor in a Linux
// VST 3 host" binds them to the root view component, the plug-in's UI
// builder and CreateUIBuilder, and installs them with
// BaseController::SetRootView, SetSlotUIBuilder and SetSlotUIBuilderFactory.
namespace Vantrel::WrapperLib
{

class ISamplesManagerAction;

// A component of the built interface, as the views hand it out; not owned.
class ISlotComponent
{
public:
    virtual ~ISlotComponent() = default;
};

struct SSlotBounds
{
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    bool operator==(const SSlotBounds& other) const
    {
        return mX == other.mX && mY == other.mY && mWidth == other.mWidth && mHeight == other.mHeight;
    }
};

// The root view component of the editor and the operations on its tree.
class ISlotRootView
{
public:
    virtual ~ISlotRootView() = default;

    // The root component itself, as the builders register it.
    virtual ISlotComponent* GetRootComponent() = 0;

    // Searched below the root, recursively; null when missing.
    virtual ISlotComponent* FindChild(const std::string& name) = 0;
    // The direct child of that name below parent; null when missing.
    virtual ISlotComponent* FindChildOf(ISlotComponent* parent, const std::string& name) = 0;
    // Removed from parent's children list; the component itself stays.
    virtual void RemoveChild(ISlotComponent* parent, ISlotComponent* child) = 0;
    // Added visibly at the end of parent's z-order and registered as its child.
    virtual void AddChild(ISlotComponent* parent, ISlotComponent* child) = 0;
    virtual std::vector<ISlotComponent*> GetChildren(ISlotComponent* parent) = 0;
    virtual void ClearChildren(ISlotComponent* parent) = 0;
    // Removes the root's named connections whose target is one of these
    // components or actions (the objects the builders' maps name).
    virtual void RemoveConnectionsTo(const std::vector<const void*>& targets) = 0;

    virtual void EmitSlotBuildGuiFailed(int32_t slotIndex) = 0;
    // "CurrentGuiActivated" with the flag recorded for the slot, then
    // "CurrentGuiVariation" with the variation.
    virtual void EmitCurrentGui(int32_t slotIndex, int32_t variation) = 0;
    virtual void SetSlotGuiBuilt(int32_t slotIndex, bool built) = 0;

    virtual SSlotBounds GetBounds(ISlotComponent* component) = 0;
    virtual void SetBounds(ISlotComponent* component, const SSlotBounds& bounds) = 0;
    virtual void CloseComponent(ISlotComponent* component) = 0;
    virtual void RefreshRecursively(ISlotComponent* component) = 0;
    // The render state that a slot view shares re-creates its image for
    // the current size.
    virtual void RecreateRenderImage(ISlotComponent* slotView) = 0;
    // The view component of a slot interface, named, sharing the slot
    // view's render state; owned by the view that it is added to.
    virtual ISlotComponent* CreateSlotViewComponent(const std::string& name, ISlotComponent* slotView) = 0;
    virtual bool IsButton(ISlotComponent* component) = 0;
    // Both background colours from the skin colour, the button's own
    // colours on, repainted; throws CException when the colour is unknown.
    virtual void ColourButton(ISlotComponent* button, const std::string& skinColour) = 0;
    // The image manager's cache while an interface is built, and its
    // release of the images no longer used.
    virtual void SetImageCache(bool on) = 0;
    virtual void ReleaseUnusedImages() = 0;

    // What the display updates change of the editor.
    virtual void SetAntiAliasing(bool on) = 0;
    virtual void SetFrameLimiter(int32_t value) = 0;
    // The editor view, when one is open, refreshes itself.
    virtual void RefreshEditorView() = 0;
};

// One UI builder of a slot.
struct SSlotBuilderSettings
{
    bool mHosted = false;
    bool mStandalone = false;
    std::string mDescriptionFolder;
    ISamplesManagerAction* mSamplesManager = nullptr;
    int32_t mBuildFlags = 0;
    bool mSeparate = false;
    bool mRecordUsage = false;
};

class ISlotUIBuilder
{
public:
    virtual ~ISlotUIBuilder() = default;

    // Made before BuildUI; the build flags go to the root of the build and
    // to the shared components that the builder holds.
    virtual void ApplySettings(const SSlotBuilderSettings& settings) = 0;
    virtual bool BuildUI(const std::string& path, const std::string& name) = 0;
    virtual ISlotComponent* GetComponent(const std::string& name) = 0;
    virtual void SetResolution(const std::string& name) = 0;
    virtual std::string GetCurrentResolution() = 0;
    // The objects that the builder created, by the names it registered.
    virtual std::vector<const void*> GetBuiltObjects() = 0;
    virtual void SetRootComponent(ISlotComponent* root) = 0;
    virtual void AddConstantOverrides(const std::map<std::string, double>& constants) = 0;
    virtual std::string GetLastBuildError() = 0;
    // The missing-sample popup of the builder, when it holds one.
    virtual void AddSamplesManagerToPopup(ISamplesManagerAction* /*manager*/) {}
    virtual void RemoveSamplesManagerFromPopup(ISamplesManagerAction* /*manager*/) {}
};

// CreateUIBuilder: the builder of a slot's interface, built into component.
using SlotUIBuilderFactory = std::function<std::unique_ptr<ISlotUIBuilder>(
    uint32_t slot, const std::string& name, ISlotComponent* component)>;

// The description constants that an instrument's interface gets in place of
// its own values when it is built into a slot view (none in this product).
// Empty constants remove the instrument's entry.
void RegisterInstrumentConstantOverrides(const std::string& instrument,
                                         std::map<std::string, double> constants);
std::map<std::string, double> GetInstrumentConstantOverrides(const std::string& instrument);

} // namespace Vantrel::WrapperLib
