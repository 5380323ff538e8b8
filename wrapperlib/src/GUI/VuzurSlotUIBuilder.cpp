/*
 * Adapts one UIBuilder to the slot interface: handles are resolved to components before they reach
 * the builder, and components it finds are wrapped again by the root view. The builder is owned
 * here, while the root view is only referenced and must outlive this object.
 */
#include "GUI/VuzurSlotUIBuilder.h"

#include "GUI/VuzurRootView.h"
#include "jucevantrellib/dialogs/SampleMissingPopup.h"
#include "wrapperlib/VST3/ParamActionFactory.h"

namespace Vantrel::WrapperLib
{

VuzurSlotUIBuilder::VuzurSlotUIBuilder(std::unique_ptr<JuceVantrelLib::DeclarativeUI::UIBuilder> builder,
                                       VuzurRootView& root)
    : mBuilder(std::move(builder)), mRoot(root)
{
}

VuzurSlotUIBuilder::~VuzurSlotUIBuilder() = default;

void VuzurSlotUIBuilder::ApplySettings(const SSlotBuilderSettings& settings)
{
    mBuilder->SetHosted(settings.mHosted);
    mBuilder->SetStandalone(settings.mStandalone);
    // The sample widgets of this slot's interface find its manager here.
    mBuilder->GetShared().mSamplesManager =
        settings.mSamplesManager != nullptr ? settings.mSamplesManager->AsSamplesManager() : nullptr;
    // An empty folder leaves the builder's present resources folder in place instead of clearing
    // it.
    if (!settings.mDescriptionFolder.empty())
    {
        mBuilder->SetResourcesFolder(settings.mDescriptionFolder);
    }
    // The flags go to the root component, not to this builder, so builders sharing one root view
    // write to the same place.
    mRoot.GetRoot().SetBuildFlags(static_cast<uint64_t>(settings.mBuildFlags));
}

bool VuzurSlotUIBuilder::BuildUI(const std::string& path, const std::string& name)
{
    return mBuilder->BuildUI(path, name, true);
}

ISlotComponent* VuzurSlotUIBuilder::GetComponent(const std::string& name)
{
    // A null result from the builder stays null, since Handle makes no handle for it.
    return mRoot.Handle(mBuilder->GetComponent(name));
}

void VuzurSlotUIBuilder::SetResolution(const std::string& name)
{
    mBuilder->SetResolution(name);
}

std::string VuzurSlotUIBuilder::GetCurrentResolution()
{
    return mBuilder->GetCurrentResolution();
}

void VuzurSlotUIBuilder::SetRootComponent(ISlotComponent* root)
{
    // A handle whose component is gone passes null on as the root view.
    mBuilder->SetRootView(VuzurRootView::ComponentOf(root));
}

void VuzurSlotUIBuilder::AddConstantOverrides(const std::map<std::string, double>& constants)
{
    mBuilder->AddNumericConstants(constants);
}

std::string VuzurSlotUIBuilder::GetLastBuildError()
{
    return mBuilder->GetLastError();
}

namespace
{
JuceVantrelLib::SampleMissingPopup* PopupOf(JuceVantrelLib::DeclarativeUI::UIBuilder& builder)
{
    // Gives null both when the builder has no popup and when the popup is of another class, so
    // callers need a single test.
    return dynamic_cast<JuceVantrelLib::SampleMissingPopup*>(builder.GetSampleMissingPopup());
}
} // namespace

void VuzurSlotUIBuilder::AddSamplesManagerToPopup(ISamplesManagerAction* manager)
{
    JuceVantrelLib::SampleMissingPopup* popup = PopupOf(*mBuilder);
    if (popup != nullptr && manager != nullptr)
    {
        popup->AddSamplesManager(manager->AsSamplesManager());
    }
}

void VuzurSlotUIBuilder::RemoveSamplesManagerFromPopup(ISamplesManagerAction* manager)
{
    JuceVantrelLib::SampleMissingPopup* popup = PopupOf(*mBuilder);
    if (popup != nullptr && manager != nullptr && manager->AsSamplesManager() != nullptr)
    {
        popup->RemoveSamplesManager(manager->AsSamplesManager());
    }
}

} // namespace Vantrel::WrapperLib
