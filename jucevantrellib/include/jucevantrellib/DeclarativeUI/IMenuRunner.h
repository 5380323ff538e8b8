#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucevantrellib/WidgetModels/MenuTree.h"

#include <functional>
#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// Shows a popup menu and waits for the user's choice. One instance serves the
// process: the default one shows the menu synchronously next to the target;
// tests install a scripted one. Message thread only.
class IMenuRunner
{
public:
    virtual ~IMenuRunner() = default;
    // The chosen item's id, 0 when the menu was dismissed.
    virtual int Show(const juce::PopupMenu& menu, juce::Component* target) = 0;
    // With the caller's options (columns, item height, ...); a runner that
    // does not read them shows the menu next to their target.
    virtual int Show(const juce::PopupMenu& menu, const juce::PopupMenu::Options& options)
    {
        return Show(menu, options.getTargetComponent());
    }

    // The installed runner, else the one that shows JUCE's menu.
    static IMenuRunner& Get();
    // Not owned; null puts JUCE's runner back.
    static void Install(IMenuRunner* runner);

    // JUCE's menu window takes no keyboard focus, so whoever must react to a
    // menu opening (the computer-keyboard player lets its notes go) listens
    // here; JUCE's runner announces each menu before it shows it.
    using OpeningListener = std::function<void()>;
    // A token for RemoveOpeningListener.
    static int AddOpeningListener(OpeningListener listener);
    static void RemoveOpeningListener(int token);
    static void AnnounceMenuOpening();
};

// Makes the drawable of an item's icon name; null leaves the item plain.
using MenuIconMaker = std::function<std::unique_ptr<juce::Drawable>(const std::string& icon)>;

// The JUCE menu of a menu built without a toolkit (texts in UTF-8); icons
// only when a maker is given.
juce::PopupMenu ToPopupMenu(const WidgetModels::SMenuTree& items, const MenuIconMaker& icons = {});

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
