#pragma once

#include "wrapperlib/VST3/EditorSeam.h"

#include <functional>
#include <memory>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{
class SmartComponent;
class UIBuilder;
} // namespace Vantrel::JuceVantrelLib::DeclarativeUI

namespace Vantrel::WrapperLib
{

class BaseController;
class UiMapWriter;
class VuzurRootView;
class VuzurBaseView;
class PresetManager;

// The UI builder of a slot, building into root, for tests that build
// descriptions of their own; none set: the plug-in's UI builder.
using PluginUIBuilderFactory = std::function<std::unique_ptr<JuceVantrelLib::DeclarativeUI::UIBuilder>(
    BaseController& controller, PresetManager& presets, JuceVantrelLib::DeclarativeUI::SmartComponent* root,
    uint32_t slot)>;
void SetPluginUIBuilderFactory(PluginUIBuilderFactory factory);

// One controller's editor: the root view component, the plug-in's UI
// builders and the editor view, over JUCE. Message thread only.
class ControllerEditor : public IControllerEditor
{
public:
    explicit ControllerEditor(BaseController& controller);
    ~ControllerEditor() override;

    std::unique_ptr<ISlotRootView> CreateRootView() override;
    std::unique_ptr<ISlotUIBuilder> CreateUIBuilder(uint32_t slot, const std::string& name,
                                                    ISlotComponent* component) override;
    void OnInterfaceBuilt() override;
    Steinberg::Vst::EditorView* CreateView(bool built) override;
    void FitResolutionToDisplay() override;
    void PushRootSize() override;
    void AttachRebuiltInterface() override;
    void ForgetView() override;
    void NotifyGuiLoaded() override;
    void OpenAboutBox() override;
    void ShowProjectName(const std::string& name) override;
    void ShowMidiAssignDialog(int32_t paramId,
                              JuceVantrelLib::DeclarativeUI::SmartComponent* anchor) override;
    void HideMidiAssignDialog() override;
    void RefreshMidiAssignDialog(int32_t paramId) override;

    // The controller's root and slot 0's builder; null before the first build.
    VuzurRootView* GetRootView() const;
    JuceVantrelLib::DeclarativeUI::UIBuilder* GetMainBuilder() const;

private:
    VuzurBaseView* GetView() const;

    BaseController& mController;
    std::unique_ptr<UiMapWriter> mUiMap;
};

// Installs the editor's creator and the user-interface library's start and
// end for every controller from now on (the bundle does it when loaded).
void InstallControllerEditor();

} // namespace Vantrel::WrapperLib
