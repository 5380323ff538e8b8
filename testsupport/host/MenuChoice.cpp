/*
 * Chooses an item from a popup menu by driving the X pointer while the calling thread keeps the
 * message loop running. ChooseFromMenu clicks the opener and pumps messages; a second thread runs
 * the Picker, which follows the path item by item. The picker learns what shows by reading the UI
 * map file again and again. One deadline, set when the Picker is built, limits its waits along the
 * path. Atomic flags pass the outcome between the threads, and the report is read after the join.
 */
#include "testhost/MenuChoice.h"

#include "testhost/EditorChecks.h"
#include "testhost/PluginHost.h"
#include "testhost/XSession.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

namespace Vantrel::TestSupport::Host
{

namespace
{

using Clock = std::chrono::steady_clock;

const std::string kItemPrefix = "PopupMenu/";

// The showing menu items by text.
std::map<std::string, SMapEntry> OpenItems(const juce::File& uiMap)
{
    // The error text is dropped: a map that cannot be read gives no items, the same as when no
    // menu shows.
    std::string ignored;
    std::map<std::string, SMapEntry> items;
    for (const auto& [name, entry] : ReadUiMap(uiMap, ignored))
    {
        if (entry.mShowing && name.rfind(kItemPrefix, 0) == 0)
        {
            // The key loses its prefix, so "PopupMenu/Save" is looked up as "Save".
            items.emplace(name.substr(kItemPrefix.size()), entry);
        }
    }
    return items;
}

// Holds the choice by reference, so the SMenuChoice must outlive it. Its waits sleep without
// dispatching messages, so it has to run beside the message thread, not on it.
class Picker
{
public:
    Picker(const juce::File& uiMap, juce::Rectangle<int> editor, const SMenuChoice& choice)
        : mUiMap(uiMap), mEditor(editor), mChoice(choice),
          mEnd(Clock::now() + std::chrono::milliseconds(choice.mDeadlineMs))
    {
    }

    // False with the report set when the deadline passed first.
    bool Run(XSession& x)
    {
        if (mChoice.mPath.empty())
        {
            return Fail("choosing", "an empty path");
        }
        // Waiting for the first item on its own gives a menu that never opened a report of its
        // own.
        if (!WaitFor([&] { return Seen(mChoice.mPath.front()); }))
        {
            return Fail("opening the menu", "no item \"" + mChoice.mPath.front() + "\" showed");
        }
        for (std::size_t i = 0; i < mChoice.mPath.size(); ++i)
        {
            const std::string& text = mChoice.mPath[i];
            const bool last = i + 1 == mChoice.mPath.size();
            if (!WaitFor([&] { return Seen(text); }))
            {
                return Fail("pointing at \"" + text + "\"", "it did not show");
            }
            // Seen has just stored the entry, so this is the centre of the newest bounds read, not
            // of those at first sight.
            x.MoveTo(mLastSeen[text].mBounds.getCentre());
            if (!last)
            {
                // The menu opens the sub-menu under a pointer that rests.
                const std::string& next = mChoice.mPath[i + 1];
                if (!WaitFor([&] { return Seen(next); }))
                {
                    return Fail("opening the sub-menu of \"" + text + "\"",
                                "no item \"" + next + "\" showed");
                }
                continue;
            }
            const bool enabled = mLastSeen[text].mEnabled;
            if (!enabled && !mChoice.mDismiss)
            {
                return Fail("pointing at \"" + text + "\"", "it is disabled");
            }
            // The menu takes a click only on the item it highlights (never a
            // disabled one), and not in the first 250 ms of its window: the
            // item shows first.
            const bool ready =
                !enabled || WaitFor(
                                [&]
                                {
                                    // Read afresh on each check, since the highlight changes while
                                    // the pointer rests. An item first seen at 1000 ms is ready
                                    // after 1300 ms at the earliest.
                                    const auto items = OpenItems(mUiMap);
                                    const auto found = items.find(text);
                                    return found != items.end() && found->second.mHighlighted &&
                                           Clock::now() > mFirstSeen[text] + std::chrono::milliseconds(300);
                                });
            if (!ready)
            {
                return Fail("pointing at \"" + text + "\"", "the menu did not highlight it");
            }
            // The picture comes before the click or the dismissal, while the menu is still open.
            if (mChoice.mPicture != juce::File())
            {
                SavePicture(x, mChoice.mPicture);
            }
            if (mChoice.mDismiss)
            {
                // Fail returns false, so the result is true only when the menu closed.
                return Close(x) || Fail("closing the menu", "it stayed open");
            }
            x.Button(1, true);
            x.Button(1, false);
            if (!WaitFor([&] { return OpenItems(mUiMap).empty(); }))
            {
                return Fail("clicking \"" + text + "\"", "the menu stayed open");
            }
        }
        return true;
    }

    // Closes whatever menu shows: Escape, then a click on the editor's
    // corner, until none shows or the deadline passes.
    bool Close(XSession& x)
    {
        // The 30 seconds past mEnd leave time to clean up after Run has used up the deadline. Even
        // tries press Escape and odd ones click.
        for (int tries = 0; Clock::now() < mEnd + std::chrono::seconds(30); ++tries)
        {
            if (OpenItems(mUiMap).empty())
            {
                return true;
            }
            if (tries % 2 == 0)
            {
                x.Key("Escape", true);
                x.Key("Escape", false);
            }
            else
            {
                x.Click(mEditor.getTopLeft() + juce::Point<int>(4, 4));
            }
            x.Flush();
            // A try gets up to 500 ms to take effect before the next one.
            const auto settle = Clock::now() + std::chrono::milliseconds(500);
            while (!OpenItems(mUiMap).empty() && Clock::now() < settle)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        return OpenItems(mUiMap).empty();
    }

    const std::string& Report() const { return mReport; }

private:
    // Whether the item shows now, its first sight and its entry noted.
    bool Seen(const std::string& text)
    {
        const auto items = OpenItems(mUiMap);
        const auto found = items.find(text);
        if (found == items.end())
        {
            return false;
        }
        // emplace keeps the time of the first sight when the item is seen again, while the entry
        // below is replaced on each sight.
        mFirstSeen.emplace(text, Clock::now());
        mLastSeen[text] = found->second;
        return true;
    }

    bool WaitFor(const std::function<bool()>& condition) const
    {
        while (!condition())
        {
            if (Clock::now() >= mEnd)
            {
                // The condition gets a last look after the deadline, so even a wait that starts
                // too late checks it twice.
                return condition();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    void SavePicture(XSession& x, const juce::File& file) const
    {
        juce::Rectangle<int> area = mEditor;
        for (const auto& [text, entry] : OpenItems(mUiMap))
        {
            // Menus may reach beyond the editor: with an 800x600 editor at 0,0 and a 120x20 item
            // at 780,100, the item grows to 136x36 at 772,92 and the area to 908x600.
            area = area.getUnion(entry.mBounds.expanded(8));
        }
        const juce::Image screen = x.Screenshot(x.Root());
        SavePng(screen.getClippedImage(area.getIntersection(screen.getBounds())), file);
    }

    bool Fail(const std::string& step, const std::string& seen)
    {
        std::string path;
        for (const std::string& text : mChoice.mPath)
        {
            // Two texts give "File" > "Save": only the first goes without the separator.
            path += (path.empty() ? "\"" : " > \"") + text + "\"";
        }
        // The map is read at the moment of failure, before Close changes what shows.
        mReport = "choosing " + path + ": " + step + ": " + seen + "; the menus showed:\n" +
                  DescribeOpenMenus(mUiMap);
        return false;
    }

    juce::File mUiMap;
    juce::Rectangle<int> mEditor;
    const SMenuChoice& mChoice;
    Clock::time_point mEnd;
    std::map<std::string, Clock::time_point> mFirstSeen;
    std::map<std::string, SMapEntry> mLastSeen;
    std::string mReport;
};

} // namespace

// Lists the items sorted by text, not in the order of the menu, because OpenItems returns a map.
std::string DescribeOpenMenus(const juce::File& uiMap)
{
    std::string out;
    for (const auto& [text, entry] : OpenItems(uiMap))
    {
        out += "  \"" + text + "\" at " + entry.mBounds.toString().toStdString() +
               (entry.mEnabled ? "" : " (disabled)") + (entry.mHighlighted ? " (highlighted)" : "") + "\n";
    }
    return out.empty() ? "  (no menu)\n" : out;
}

SMenuOutcome ChooseFromMenu(XSession& x, const juce::File& uiMap, juce::Point<int> opener,
                            juce::Rectangle<int> editor, const SMenuChoice& choice)
{
    // The deadline starts here, before the opener is clicked.
    Picker picker(uiMap, editor, choice);
    std::atomic<bool> chosen{false};
    std::atomic<bool> done{false};
    std::atomic<bool> released{false};
    std::thread thread(
        [&]
        {
            // The thread opens its own connection because the caller's is in use on the other
            // thread.
            XSession own;
            chosen = own.IsOpen() && picker.Run(own);
            if (!chosen && own.IsOpen())
            {
                // Taken before Close, so that the shot still shows the menus as the failure left
                // them.
                if (choice.mFailureShot != juce::File())
                {
                    SavePng(own.Screenshot(own.Root()), choice.mFailureShot);
                }
                picker.Close(own);
            }
            done = true;
            // After a failure a late menu can still open: until the click's
            // own loop is back, whatever opens is closed.
            while (!chosen && own.IsOpen() && !released)
            {
                picker.Close(own);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    x.Click(opener);
    // Longer than the picker can normally take: with a deadline of 5000 ms its waits end at 5 s,
    // Close gives up at about 35 s and this pump at 65 s.
    PluginHost::Pump(choice.mDeadlineMs + 60000, [&] { return done.load(); });
    if (!chosen)
    {
        // A click the editor has not taken yet waits in its queue.
        x.Flush();
        PluginHost::Pump(500);
    }
    // Set only after the extra pump, so the thread goes on closing late menus while that pump
    // dispatches the click.
    released = true;
    // The thread uses locals of this function by reference, and the picker writes its report
    // there, so the join comes before either is read or destroyed.
    thread.join();
    SMenuOutcome outcome;
    outcome.mChosen = chosen;
    outcome.mReport = chosen ? std::string() : picker.Report();
    if (!chosen && choice.mFailureShot != juce::File())
    {
        outcome.mReport += "(screenshot: " + choice.mFailureShot.getFullPathName().toStdString() + ")\n";
    }
    return outcome;
}

} // namespace Vantrel::TestSupport::Host
