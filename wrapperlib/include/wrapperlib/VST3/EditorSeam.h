#pragma once

#include "wrapperlib/VST3/SlotSeams.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Steinberg::Vst
{
class EditorView;
}

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{
class SmartComponent;
}

// The edit controller reaches its editor (root view component, the plug-in's
// UI builders, the host editor view) only through this seam. The editor
// library installs the creator (the GUI tree's bundle and its tests); without
// one, createView answers null and nothing opens the X display.
namespace Vantrel::WrapperLib
{

class BaseController;

class IControllerEditor
{
public:
    virtual ~IControllerEditor() = default;

    // A new root view component ("VUZUR_VIEW_COMP").
    virtual std::unique_ptr<ISlotRootView> CreateRootView() = 0;
    // The plug-in's UI builder of a slot, building into component. Throws
    // std::bad_cast when the controller's preset manager is not the plug-in's.
    virtual std::unique_ptr<ISlotUIBuilder> CreateUIBuilder(uint32_t slot, const std::string& name,
                                                            ISlotComponent* component) = 0;
    // Called once the main interface is built (diagnostic dumps, UI map).
    virtual void OnInterfaceBuilt() = 0;
    // A new editor view around the controller's root and slot 0's builder;
    // the root is attached to it. The host holds the view's reference.
    virtual Steinberg::Vst::EditorView* CreateView(bool built) = 0;
    // Slot 0's builder picks the resolution that fits the root's display.
    virtual void FitResolutionToDisplay() = 0;
    // The root hands its size to the editor view.
    virtual void PushRootSize() = 0;
    // After a rebuild with the editor open: the view takes the new builder
    // and root and moves to (0, 0).
    virtual void AttachRebuiltInterface() = 0;
    // The editor view is gone: the root forgets it.
    virtual void ForgetView() = 0;
    virtual void NotifyGuiLoaded() = 0;
    virtual void OpenAboutBox() = 0;
    // The open editor view's MIDI assignment dialog: shown for a parameter
    // beside its control, closed, and refreshed when it shows the parameter.
    virtual void ShowMidiAssignDialog(int32_t paramId,
                                      JuceVantrelLib::DeclarativeUI::SmartComponent* anchor) = 0;
    virtual void HideMidiAssignDialog() = 0;
    virtual void RefreshMidiAssignDialog(int32_t paramId) = 0;
    virtual void ShowProjectName(const std::string& name) = 0;
};

using ControllerEditorCreator = std::function<std::unique_ptr<IControllerEditor>(BaseController&)>;

// Null removes it.
void RegisterControllerEditorCreator(ControllerEditorCreator creator);
bool HasControllerEditorCreator();

} // namespace Vantrel::WrapperLib
