#pragma once

// Picking an item of a drop-down menu from a thread of its own, over an X
// connection of its own: the menu runs its own message loop inside the click
// that opened it, so the message thread cannot. By the menu window's rows and
// with fixed patience; testhost/MenuChoice.h chooses by the item's text and
// bounds and waits on conditions, and the journeys use it.
#include "testhost/XSession.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace Vantrel::TestSupport::Host
{

enum class PickOutcome
{
    kNoMenu,
    kMenuStayedOpen,
    kPicked,
};

// A menu window opened since before: as tall as count rows and a header
// (a tooltip's bubble may open too); 0 when none shows.
inline unsigned long FindMenu(XSession& x, const std::vector<unsigned long>& before, int count)
{
    for (const SXWindow& window : x.Tree(x.Root()))
    {
        if (window.mDepth == 1 && window.mViewable && window.mScreenBounds.getHeight() >= (count + 1) * 12 &&
            std::find(before.begin(), before.end(), window.mId) == before.end())
        {
            return window.mId;
        }
    }
    return 0;
}

// Whether that window still shows.
inline bool WindowShows(XSession& x, unsigned long id)
{
    for (const SXWindow& window : x.Tree(x.Root()))
    {
        if (window.mId == id && window.mViewable)
        {
            return true;
        }
    }
    return false;
}

// Waits for the menu and clicks item index of count in it; a menu that
// takes no click is closed with Escape.
inline PickOutcome PickItem(XSession& x, const std::vector<unsigned long>& before, int index, int count,
                            int patienceMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    while (x.IsOpen() && std::chrono::steady_clock::now() < until)
    {
        const unsigned long menu = FindMenu(x, before, count);
        if (menu == 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        juce::Rectangle<int> area;
        for (const SXWindow& window : x.Tree(x.Root()))
        {
            if (window.mId == menu)
            {
                area = window.mScreenBounds;
            }
        }
        const double row = static_cast<double>(area.getHeight()) / (count + 1);
        const juce::Point<int> item(area.getCentreX(), area.getY() + static_cast<int>((index + 1.5) * row));
        // The menu highlights the item under the pointer on its own
        // timer: on a loaded machine a click can come before the
        // highlight and is then ignored, leaving the menu open. The
        // pointer is moved and the click given again, each time with
        // longer for the highlight to follow.
        for (int click = 0; click < 4; ++click)
        {
            x.MoveTo({item.x + click, item.y});
            std::this_thread::sleep_for(std::chrono::milliseconds(150 + 250 * click));
            x.Click({item.x + click, item.y});
            const auto closing = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
            while (WindowShows(x, menu) && std::chrono::steady_clock::now() < closing)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!WindowShows(x, menu))
            {
                return PickOutcome::kPicked;
            }
        }
        x.Key("Escape", true);
        x.Key("Escape", false);
        return PickOutcome::kMenuStayedOpen;
    }
    return PickOutcome::kNoMenu;
}

} // namespace Vantrel::TestSupport::Host
