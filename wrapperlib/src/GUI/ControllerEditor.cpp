/*
 * Builds and serves the plug-in's JUCE editor on behalf of the controller. It keeps no pointer to
 * the root view, the slot builders or the open view: each method asks the controller for them
 * again and casts to the concrete type, so a rebuilt interface is picked up without extra
 * bookkeeping. The root view has to exist before a slot builder or an editor view can be made.
 * Most of the later calls do nothing when their target is absent.
 */
#include "wrapperlib/GUI/ControllerEditor.h"

#include "GUI/UiMap.h"
#include "GUI/VuzurBaseView.h"
#include "GUI/VuzurRootView.h"
#include "GUI/VuzurSlotUIBuilder.h"
#include "GUI/platform/linux/LinuxPlatform.h"
#include "jucevantrellib/style/ALookAndFeel.h"
#include "wrapperlib/GUI/VuzurUIBuilder.h"
#include "wrapperlib/VST3/BaseController.h"

#include <public.sdk/source/vst/vsteditcontroller.h>

#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

namespace Vantrel::WrapperLib
{

using JuceVantrelLib::DeclarativeUI::SmartComponent;
using JuceVantrelLib::DeclarativeUI::UIBuilder;

namespace
{

// The look and feel makes JUCE's desktop, which opens JUCE's display: the
// atoms JUCE only looks up are there first.
void InstallEditorLibrary()
{
    Platform::PrepareWindowManagerAtoms();
    JuceVantrelLib::InstallGuiLibraryLookAndFeel();
}

PluginUIBuilderFactory& BuilderFactory()
{
    // A function-local static is built on first use, so a factory can be set even during the
    // static initialisation of another source file.
    static PluginUIBuilderFactory factory;
    return factory;
}

} // namespace

void SetPluginUIBuilderFactory(PluginUIBuilderFactory factory)
{
    // Affects only builders made afterwards. Setting an empty factory brings back the built-in
    // VuzurUIBuilder.
    BuilderFactory() = std::move(factory);
}

ControllerEditor::ControllerEditor(BaseController& controller) : mController(controller) {}

ControllerEditor::~ControllerEditor() = default;

VuzurRootView* ControllerEditor::GetRootView() const
{
    // Null when the controller has no root view or one of another type; callers have to check.
    return dynamic_cast<VuzurRootView*>(mController.GetRootView());
}

JuceVantrelLib::DeclarativeUI::UIBuilder* ControllerEditor::GetMainBuilder() const
{
    // Slot 0 supplies the main builder, which the view and the resolution fitting work with.
    auto* builder = dynamic_cast<VuzurSlotUIBuilder*>(mController.GetSlotUIBuilder(0));
    return builder != nullptr ? &builder->GetBuilder() : nullptr;
}

std::unique_ptr<ISlotRootView> ControllerEditor::CreateRootView()
{
    // The map writer was made from the previous root's component, so it goes before a new root is
    // created. OnInterfaceBuilt makes another if one is wanted.
    mUiMap.reset();
    return std::make_unique<VuzurRootView>();
}

std::unique_ptr<ISlotUIBuilder> ControllerEditor::CreateUIBuilder(uint32_t slot, const std::string&,
                                                                  ISlotComponent* component)
{
    VuzurRootView* root = GetRootView();
    PresetManager* presets = mController.GetPresetManager();
    if (root == nullptr || presets == nullptr)
    {
        // Without a root view or preset manager no builder can be made, and this is reported by
        // exception, not by a null result.
        throw std::bad_cast();
    }
    SmartComponent* target = VuzurRootView::ComponentOf(component);
    std::unique_ptr<UIBuilder> builder;
    if (BuilderFactory())
    {
        // A builder from the factory gets only these four arguments. The setters of the other
        // branch are not called for it, so it must obtain the parameter manager, descriptions and
        // mapping manager from the controller itself.
        builder = BuilderFactory()(mController, *presets, target, slot);
    }
    else
    {
        auto plugin = std::make_unique<VuzurUIBuilder>(
            *presets, static_cast<JuceVantrelLib::IMidiAssignmentManager&>(mController), target,
            static_cast<int32_t>(slot));
        // Set while the pointer still has its concrete type; after the move below only the
        // UIBuilder interface is left.
        plugin->SetParamManager(&mController);
        plugin->SetParamDescProxy(&mController.GetInstrumentParamDescProxy());
        plugin->SetMappingManager(&mController.GetParamMappingMgr());
        plugin->SetSlot(slot);
        builder = std::move(plugin);
    }
    if (slot == 0)
    {
        HostKeyColourNotifier* notifier = mController.GetHostKeyColourNotifier();
        // A missing notifier counts as a host without key colours. Builders of other slots never
        // get this flag set here.
        builder->SetControllerFlag(notifier != nullptr && notifier->HostSupportsKeyColours());
    }
    return std::make_unique<VuzurSlotUIBuilder>(std::move(builder), *root);
}

void ControllerEditor::OnInterfaceBuilt()
{
    if (std::getenv("CORVANA_DUMP_PARAMS") != nullptr)
    {
        mController.DumpParameterNames(0);
    }
    VuzurRootView* root = GetRootView();
    const char* mapPath = std::getenv("CORVANA_UI_MAP");
    // An empty variable counts as unset, so no writer is made for it.
    if (root != nullptr && mapPath != nullptr && *mapPath != '\0')
    {
        mUiMap = std::make_unique<UiMapWriter>(root->GetRoot(), mapPath);
    }
}

Steinberg::Vst::EditorView* ControllerEditor::CreateView(bool built)
{
    VuzurRootView* root = GetRootView();
    if (root == nullptr)
    {
        return nullptr;
    }
    VuzurViewComp& comp = root->GetRoot();
    // The view opens at the size the root component has now, so the component must be sized before
    // this call.
    Steinberg::ViewRect rect(0, 0, comp.getWidth(), comp.getHeight());
    // The caller receives this raw pointer and nothing here deletes it. The root component keeps a
    // second pointer to the view, which ForgetView clears.
    auto* view = new VuzurBaseView(&mController, &rect, GetMainBuilder(), &comp, built);
    comp.SetBaseView(view);
    return view;
}

void ControllerEditor::FitResolutionToDisplay()
{
    if (UIBuilder* builder = GetMainBuilder())
    {
        builder->FitResolutionToScreen();
    }
}

void ControllerEditor::PushRootSize()
{
    if (VuzurRootView* root = GetRootView())
    {
        root->GetRoot().PushSizeToBaseView();
    }
}

void ControllerEditor::AttachRebuiltInterface()
{
    VuzurRootView* root = GetRootView();
    // With no open view, or one that is not a BaseView, there is nothing to attach and the rebuilt
    // interface waits for CreateView.
    auto* view = dynamic_cast<JuceVantrelLib::DeclarativeUI::BaseView*>(mController.GetPlugView());
    if (root == nullptr || view == nullptr)
    {
        return;
    }
    if (auto* editor = dynamic_cast<IVuzurEditorView*>(view))
    {
        // The open view stays and takes over the new builder and root component, so the window
        // need not be reopened. The component is pointed back at the view only afterwards.
        editor->AdoptInterface(GetMainBuilder(), &root->GetRoot());
    }
    root->GetRoot().SetBaseView(view);
    view->setTopLeftPosition(0, 0);
}

void ControllerEditor::ForgetView()
{
    if (VuzurRootView* root = GetRootView())
    {
        // Has to happen before the view is gone, or the root component, which can outlive it,
        // would keep a dangling pointer.
        root->GetRoot().SetBaseView(nullptr);
    }
}

void ControllerEditor::NotifyGuiLoaded()
{
    if (VuzurRootView* root = GetRootView())
    {
        root->GetRoot().NotifyGuiLoaded();
    }
}

void ControllerEditor::OpenAboutBox()
{
    VuzurRootView* root = GetRootView();
    if (root == nullptr)
    {
        return;
    }
    if (IVuzurEditorView* view = root->GetRoot().GetEditorView())
    {
        view->OpenAboutBox();
    }
}

VuzurBaseView* ControllerEditor::GetView() const
{
    // Null when no view is open or it is of another type; the three MIDI assignment calls below
    // then do nothing.
    return dynamic_cast<VuzurBaseView*>(mController.GetPlugView());
}

void ControllerEditor::ShowMidiAssignDialog(int32_t paramId, SmartComponent* anchor)
{
    if (VuzurBaseView* view = GetView())
    {
        view->OpenMidiAssignDialog(paramId, anchor);
    }
}

void ControllerEditor::HideMidiAssignDialog()
{
    if (VuzurBaseView* view = GetView())
    {
        view->CloseMidiAssignDialog();
    }
}

void ControllerEditor::RefreshMidiAssignDialog(int32_t paramId)
{
    if (VuzurBaseView* view = GetView())
    {
        view->UpdateMidiAssignDialog(paramId);
    }
}

void ControllerEditor::ShowProjectName(const std::string& name)
{
    if (VuzurRootView* root = GetRootView())
    {
        root->GetRoot().NotifyProjectNameChanged(name);
    }
}

void InstallControllerEditor()
{
    // The lambda captures nothing, so it stays valid however long it is kept, and each controller
    // gets an editor of its own.
    RegisterControllerEditorCreator([](BaseController& controller)
                                    { return std::make_unique<ControllerEditor>(controller); });
    RegisterGuiLibraryHooks(InstallEditorLibrary, JuceVantrelLib::ReleaseGuiLibrarySingletons);
}

} // namespace Vantrel::WrapperLib
