/*
 * Answers popup menus from a queue of choices prepared by the test, without showing anything. Each
 * shown menu is flattened into a list of entries and kept together with its target and the answer
 * given. Choices must be queued before the menu opens, and each showing uses up one.
 */
#include "testsupport/ui/MenuRunner.h"

namespace Vantrel::TestSupport::Ui
{

namespace
{

void Collect(const juce::PopupMenu& menu, int depth, std::vector<SMenuEntry>& out)
{
    // The false keeps the iterator out of submenus; the recursion below enters them instead, so
    // that each entry gets its depth. A parent comes directly before its children.
    juce::PopupMenu::MenuItemIterator iterator(menu, false);
    while (iterator.next())
    {
        const juce::PopupMenu::Item& item = iterator.getItem();
        SMenuEntry entry;
        entry.mId = item.itemID;
        entry.mText = item.text.toStdString();
        entry.mEnabled = item.isEnabled;
        entry.mTicked = item.isTicked;
        entry.mHeader = item.isSectionHeader;
        entry.mSeparator = item.isSeparator;
        entry.mDepth = depth;
        out.push_back(entry);
        if (item.subMenu != nullptr)
        {
            Collect(*item.subMenu, depth + 1, out);
        }
    }
}

} // namespace

ScriptedMenuRunner::ScriptedMenuRunner()
{
    // The runner is in force for its own lifetime; the destructor installs null in its place.
    Install(this);
}

ScriptedMenuRunner::~ScriptedMenuRunner()
{
    Install(nullptr);
}

int ScriptedMenuRunner::Show(const juce::PopupMenu& menu, juce::Component* target)
{
    // Announced like JUCE's runner does, so the listeners see scripted menus too.
    IMenuRunner::AnnounceMenuOpening();
    mMenus.push_back(Entries(menu));
    mTargets.push_back(target);
    // An empty queue answers 0, JUCE's result for a menu dismissed without a choice.
    int answer = 0;
    if (!mQueue.empty())
    {
        const SChoice choice = mQueue.front();
        mQueue.pop_front();
        answer = choice.mId;
        if (choice.mByText)
        {
            answer = 0;
            for (const SMenuEntry& entry : mMenus.back())
            {
                // The first equal text in flattened order wins, submenus and disabled items
                // included. Without a match the answer stays 0.
                if (!entry.mSeparator && !entry.mHeader && entry.mText == choice.mText)
                {
                    answer = entry.mId;
                    break;
                }
            }
        }
    }
    mAnswers.push_back(answer);
    return answer;
}

int ScriptedMenuRunner::Show(const juce::PopupMenu& menu, const juce::PopupMenu::Options& options)
{
    // Only menus shown with options add to this list, so its positions need not line up with those
    // of mMenus.
    mOptions.push_back(options);
    return Show(menu, options.getTargetComponent());
}

void ScriptedMenuRunner::Choose(int id)
{
    mQueue.push_back({id, std::string(), false});
}

void ScriptedMenuRunner::Choose(const std::string& text)
{
    mQueue.push_back({0, text, true});
}

std::vector<SMenuEntry> ScriptedMenuRunner::Entries(const juce::PopupMenu& menu)
{
    std::vector<SMenuEntry> entries;
    Collect(menu, 0, entries);
    return entries;
}

std::vector<std::string> ScriptedMenuRunner::Describe(const std::vector<SMenuEntry>& entries)
{
    std::vector<std::string> lines;
    for (const SMenuEntry& entry : entries)
    {
        // Two spaces per level: a ticked item 12 named Copy at depth 1 reads "  12 Copy [ticked]".
        std::string line(static_cast<size_t>(2 * entry.mDepth), ' ');
        if (entry.mSeparator)
        {
            line += "---";
        }
        else if (entry.mHeader)
        {
            line += "# " + entry.mText;
        }
        else
        {
            line += std::to_string(entry.mId) + " " + entry.mText;
            if (!entry.mEnabled)
            {
                line += " [disabled]";
            }
            if (entry.mTicked)
            {
                line += " [ticked]";
            }
        }
        lines.push_back(line);
    }
    return lines;
}

const std::vector<SMenuEntry>& ScriptedMenuRunner::Last() const
{
    // Static, so the returned reference stays valid when no menu has been shown. Otherwise it
    // refers into mMenus and holds only until the next Show.
    static const std::vector<SMenuEntry> none;
    return mMenus.empty() ? none : mMenus.back();
}

} // namespace Vantrel::TestSupport::Ui
