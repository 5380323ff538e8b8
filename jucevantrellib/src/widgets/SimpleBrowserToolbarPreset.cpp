/*
 * Turns a click on the preset bar's type button into a filter menu for the preset browser. The
 * click handler finds the current browser controller, runs the menu through a small presenter that
 * places it under the button, and stores the resulting filter mode for the next opening.
 */
#include "widgets/SimpleBrowserToolbarPreset.h"

#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
constexpr const char* kUnit = "SimpleBrowserToolbarPreset";

// The filter menu under the type button, at least as wide as the button and
// in at most five columns.
class TypeButtonMenu : public IMenuPresenter
{
public:
    int32_t Show(const WidgetModels::SMenuTree& menu, const SMenuAnchor& anchor) override
    {
        juce::PopupMenu::Options options;
        // Without a view the menu simply has no target component. The cast is unchecked, so mView
        // must really point to a juce::Component.
        if (auto* target = static_cast<juce::Component*>(anchor.mView))
        {
            options = options.withTargetComponent(target);
        }
        options = options.withMinimumWidth(std::max(0, anchor.mMinimumWidth)).withMaximumNumColumns(5);
        return IMenuRunner::Get().Show(ToPopupMenu(menu), options);
    }
};
} // namespace

SimpleBrowserToolbarPreset::SimpleBrowserToolbarPreset(const std::string& name, IPresetManager& manager,
                                                       const std::string& extension, uint32_t slot)
    : BrowserToolbarPreset(name, manager, extension, slot), mPresetManager(manager)
{
}

SimpleBrowserToolbarPreset::~SimpleBrowserToolbarPreset() = default;

SimpleBrowserToolbarPreset* SimpleBrowserToolbarPreset::Create(const XmlNode* node, const std::string& name,
                                                               IPresetManager& manager, SShared& shared,
                                                               UIBuilder* builder)
{
    // Held by a unique_ptr while the attributes are applied, so an exception there frees the
    // toolbar; release then passes ownership to the caller.
    auto toolbar = std::make_unique<SimpleBrowserToolbarPreset>(name, manager, ReadExtension(node, shared),
                                                                SlotOf(shared));
    ApplyAttributes(*toolbar, node, name, shared, builder);
    return toolbar.release();
}

void SimpleBrowserToolbarPreset::OnTypeButtonClicked()
{
    // Looked up at each click: the manager may replace its browser.
    auto* controller =
        mPresetManager.HasPresetBrowserController()
            ? dynamic_cast<PresetBrowserController*>(&mPresetManager.GetPresetBrowserController())
            : nullptr;
    if (controller == nullptr)
    {
        UILog("gui", 4, VANTREL_UI_WHERE(kUnit), getName().toStdString(), ": no preset browser to filter");
        return;
    }
    ToolbarFilterMenu menu(*controller, mFilterMode);
    TypeButtonMenu presenter;
    // The editor may be closed while the menu runs.
    const juce::Component::SafePointer<juce::Component> alive(this);
    // The menu is opened first and the pointer tested afterwards, because the toolbar can be
    // destroyed during the call. Writing mFilterMode after that would touch freed memory. A menu
    // that reports no choice leaves the old mode in place.
    if (!menu.Open(*this, presenter) || alive == nullptr)
    {
        return;
    }
    mFilterMode = menu.GetFilterMode();
}

} // namespace Vantrel::JuceVantrelLib
