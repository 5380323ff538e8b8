/*
 * Shows popup menus synchronously, tells listeners just before a menu opens, and turns a menu tree
 * from the widget models into a juce::PopupMenu. Get() returns the installed runner or a built-in
 * JUCE one, which announces the opening and then blocks in showMenu. The listeners sit in one
 * process-wide map keyed by token, so they stay registered when the runner is exchanged.
 */
#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"

#include <map>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

class JuceMenuRunner : public IMenuRunner
{
public:
    int Show(const juce::PopupMenu& menu, juce::Component* target) override
    {
        juce::PopupMenu::Options options;
        if (target != nullptr)
        {
            options = options.withTargetComponent(target);
        }
        // This has to come first: showMenu returns only after the menu has closed.
        AnnounceMenuOpening();
        // A nested loop: the menu's item id comes back when it closes.
        return juce::PopupMenu(menu).showMenu(options);
    }

    int Show(const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        AnnounceMenuOpening();
        return juce::PopupMenu(menu).showMenu(options);
    }
};

IMenuRunner* gInstalled = nullptr;

// Message thread only, like the menus.
std::map<int, IMenuRunner::OpeningListener>& OpeningListeners()
{
    static std::map<int, IMenuRunner::OpeningListener> listeners;
    return listeners;
}
// Tokens start at 1 and count upwards, so an outdated token does not match a listener added later.
int gNextOpeningToken = 1;

} // namespace

IMenuRunner& IMenuRunner::Get()
{
    static JuceMenuRunner juceRunner;
    return gInstalled != nullptr ? *gInstalled : juceRunner;
}

void IMenuRunner::Install(IMenuRunner* runner)
{
    gInstalled = runner;
}

int IMenuRunner::AddOpeningListener(OpeningListener listener)
{
    const int token = gNextOpeningToken++;
    OpeningListeners().emplace(token, std::move(listener));
    return token;
}

void IMenuRunner::RemoveOpeningListener(int token)
{
    OpeningListeners().erase(token);
}

// The map is ordered by token, so listeners run in the order they were added. Because the round
// works on a copy, a listener removed during it is still called once more, and one added during it
// waits for the next menu.
void IMenuRunner::AnnounceMenuOpening()
{
    // A copy: a listener may remove itself.
    const auto listeners = OpeningListeners();
    for (const auto& entry : listeners)
    {
        entry.second();
    }
}

// Item ids should not be 0, since Show returns 0 for a dismissed menu.
juce::PopupMenu ToPopupMenu(const WidgetModels::SMenuTree& items, const MenuIconMaker& icons)
{
    juce::PopupMenu menu;
    for (const WidgetModels::SMenuTreeItem& item : items)
    {
        const juce::String text = juce::String::fromUTF8(item.mText.c_str());
        switch (item.mKind)
        {
        case WidgetModels::SMenuTreeItem::EKind::kHeader:
            menu.addSectionHeader(text);
            break;
        case WidgetModels::SMenuTreeItem::EKind::kSeparator:
            menu.addSeparator();
            break;
        case WidgetModels::SMenuTreeItem::EKind::kItem:
        case WidgetModels::SMenuTreeItem::EKind::kSubMenu:
        {
            juce::PopupMenu::Item entry(text);
            entry.setEnabled(item.mEnabled).setTicked(item.mTicked);
            // A sub-menu's own number is 0, as addSubMenu gives it.
            entry.setID(item.mKind == WidgetModels::SMenuTreeItem::EKind::kItem ? item.mId : 0);
            if (item.mKind == WidgetModels::SMenuTreeItem::EKind::kSubMenu)
            {
                // The recursion finishes the whole child tree, with the same icon maker, before
                // the parent entry is moved into the menu.
                entry.subMenu = std::make_unique<juce::PopupMenu>(ToPopupMenu(item.mChildren, icons));
            }
            // An empty icon maker is allowed and leaves the entries without images; calling it
            // would throw.
            if (!item.mIcon.empty() && icons)
            {
                entry.setImage(icons(item.mIcon));
            }
            menu.addItem(std::move(entry));
            break;
        }
        }
    }
    return menu;
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
