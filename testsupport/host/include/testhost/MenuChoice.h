#pragma once

// Choosing from a popup menu of the hosted editor as a player does: the menu
// opened with a click, each item found by its text and its own bounds on the
// screen (the UI map lists the open menus' items), the pointer moved there,
// and the chosen item clicked once the menu highlights it. The menu runs its
// own message loop inside the click that opened it, so the items are pointed
// at from a thread of its own, over an X connection of its own. Every step
// waits for what it needs; the deadline is a failsafe only.
#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace Vantrel::TestSupport::Host
{

class XSession;

struct SMenuChoice
{
    // The texts of the items from the opened menu down to the chosen one:
    // {"Resize Window", "Zoom In (Ctrl+Num+)"}.
    std::vector<std::string> mPath;
    // Points at the last item (opening its sub-menu) and closes the menu
    // without choosing.
    bool mDismiss = false;
    // When set, the screen over the editor and the open menus is saved there
    // (a PNG) before the last step.
    juce::File mPicture;
    // Where a failure's screenshot goes (a PNG); none when unset.
    juce::File mFailureShot;
    // The failsafe of the whole choice.
    int mDeadlineMs = 120000;
};

struct SMenuOutcome
{
    bool mChosen = false;
    // The step that did not come, what was chosen and what the menus showed.
    std::string mReport;
};

// Clicks opener (a screen point) and makes the choice; returns once the
// menu is closed and the click's own loop is back. editor (screen bounds)
// frames the picture and takes the clicks that close a stuck menu.
SMenuOutcome ChooseFromMenu(XSession& x, const juce::File& uiMap, juce::Point<int> opener,
                            juce::Rectangle<int> editor, const SMenuChoice& choice);

// The open menus' items as the UI map lists them now, one a line.
std::string DescribeOpenMenus(const juce::File& uiMap);

} // namespace Vantrel::TestSupport::Host
