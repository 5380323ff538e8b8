#pragma once

#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"

#include <deque>
#include <string>
#include <vector>

namespace Vantrel::TestSupport::Ui
{

// One entry of a menu as the user would see it.
struct SMenuEntry
{
    int mId = 0;
    std::string mText;
    bool mEnabled = true;
    bool mTicked = false;
    bool mHeader = false;
    bool mSeparator = false;
    // 0 for the menu itself, 1 inside a sub-menu, ...
    int mDepth = 0;
};

// A menu runner that installs itself while it lives, records every menu it
// is asked to show and answers from a queue instead of the user:
//
//   ScriptedMenuRunner menus;
//   menus.Choose ("Create New group");   // or Choose (3), nothing = dismissed
//   ... code that shows a menu ...
//   EXPECT_EQ (menus.LastText (), (std::vector<std::string> {"1 Group 1", "---", "2 Create New group"}));
class ScriptedMenuRunner : public JuceVantrelLib::DeclarativeUI::IMenuRunner
{
public:
    ScriptedMenuRunner();
    ~ScriptedMenuRunner() override;
    ScriptedMenuRunner(const ScriptedMenuRunner&) = delete;
    ScriptedMenuRunner& operator=(const ScriptedMenuRunner&) = delete;

    int Show(const juce::PopupMenu& menu, juce::Component* target) override;
    // Records the options (mOptions), then answers as above.
    int Show(const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override;

    // The answer of the next menu: an item id (0 dismisses it).
    void Choose(int id);
    // The id of the first entry with exactly that text in the next menu (0
    // when it has none).
    void Choose(const std::string& text);

    // The entries of one menu, in order (sub-menus after their entry).
    static std::vector<SMenuEntry> Entries(const juce::PopupMenu& menu);
    // One line per entry: "<id> <text>", " [disabled]" and " [ticked]"
    // appended; "---" for a separator, "# <text>" for a header; sub-menu
    // entries indented by two blanks per level.
    static std::vector<std::string> Describe(const std::vector<SMenuEntry>& entries);

    const std::vector<SMenuEntry>& Last() const;
    std::vector<std::string> LastText() const { return Describe(Last()); }
    size_t Count() const { return mMenus.size(); }

    std::vector<std::vector<SMenuEntry>> mMenus;
    std::vector<juce::Component*> mTargets;
    // The options of the menus shown with options, in order.
    std::vector<juce::PopupMenu::Options> mOptions;
    std::vector<int> mAnswers;

private:
    struct SChoice
    {
        int mId = 0;
        std::string mText;
        bool mByText = false;
    };
    std::deque<SChoice> mQueue;
};

} // namespace Vantrel::TestSupport::Ui
