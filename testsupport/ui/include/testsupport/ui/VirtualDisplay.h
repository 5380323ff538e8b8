#pragma once

namespace Vantrel::TestSupport::Ui
{

// Lets JUCE put top-level windows on a virtual X server that runs no window
// manager. JUCE looks the window-manager atoms up without creating them and
// then writes window properties under atom 0 when they are missing; outside
// a JUCE application that X error ends the process (BadAtom). This creates
// the atoms on a connection of its own that stays open for the life of the
// process: the server forgets its atoms when its last client disconnects.
// Call it before JUCE opens its display (the GUI test environment does); later
// calls only answer again. Answers whether the display opened: false when
// DISPLAY is unset or names one that cannot be opened, where JUCE could open
// no window either.
bool PrepareVirtualDisplay();

} // namespace Vantrel::TestSupport::Ui
