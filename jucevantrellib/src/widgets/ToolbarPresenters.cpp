/*
 * Adapts the toolbar's abstract menu and message popup interfaces to JUCE menus and to a
 * MessagePopup held by reference. A menu tree is converted with its icons and run through the menu
 * runner, whose result is returned unchanged. The popup calls are forwarded, so the popup must
 * outlive its presenter.
 */
#include "widgets/ToolbarPresenters.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/images/VantrelImageManager.h"

namespace Vantrel::JuceVantrelLib
{

std::unique_ptr<juce::Drawable> MakeMenuIcon(const std::string& path)
{
    juce::Drawable* drawable = VantrelImageManager::GetInstance()->GetDrawable(path);
    return drawable != nullptr ? drawable->createCopy() : nullptr;
}

int32_t JuceMenuPresenter::Show(const WidgetModels::SMenuTree& menu, const SMenuAnchor& anchor)
{
    // The anchor must have been filled from a juce::Component pointer, as MenuAnchorAt does; a
    // pointer to another type would not survive the trip through void.
    auto* target = static_cast<juce::Component*>(anchor.mView);
    juce::PopupMenu::Options options;
    if (target != nullptr)
    {
        options = options.withTargetComponent(target);
    }
    options = options.withMinimumWidth(anchor.mMinimumWidth);
    return DeclarativeUI::IMenuRunner::Get().Show(DeclarativeUI::ToPopupMenu(menu, &MakeMenuIcon), options);
}

void MessagePopupPresenter::Reset()
{
    mPopup.Reset();
}

void MessagePopupPresenter::SetTitle(const std::string& text)
{
    mPopup.SetTitle(text);
}

void MessagePopupPresenter::SetMessage(const std::string& text)
{
    mPopup.SetMessage(text);
}

void MessagePopupPresenter::SetButton(std::size_t index, const std::string& text, Action onClick,
                                      bool visible, bool closeOnClick)
{
    // Valid indexes are 0 to 2. The type is unsigned, so a negative number converted to it ends up
    // here too.
    if (index >= 3)
    {
        DeclarativeUI::UILog("gui", 4, "[Toolbar] message popup has no button ", index);
        return;
    }
    mPopup.SetButton(index, text, std::move(onClick), visible, closeOnClick);
}

void MessagePopupPresenter::Open()
{
    mPopup.OpenComponent({});
}

void MessagePopupPresenter::Close()
{
    mPopup.CloseComponent({});
}

bool MessagePopupPresenter::IsShowing() const
{
    return mPopup.isVisible();
}

} // namespace Vantrel::JuceVantrelLib
