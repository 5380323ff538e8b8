#pragma once

// What every end-to-end test does around an opened editor: waiting for its
// UI map to stop changing, answering the first start's welcome question, and
// reading one entry of the map.
#include "testhost/EditorChecks.h"

#include <juce_core/juce_core.h>

#include <string>

namespace Vantrel::TestSupport::Host
{

class XSession;

// Pumps the message loop until the UI map file has not changed for 400 ms
// (it is written 100 ms after the last change), at most ms milliseconds.
void WaitUntilMapSettles(const juce::File& map, int ms = 3000);

// A fresh user folder makes every run a first start: the welcome question
// (a veil over the interface that takes the input) is answered "No" as a
// musician would. True when it was not shown or closed after the answer.
bool DeclineFirstStartTour(XSession& x, const juce::File& map, int patienceMs);

// The entry of that name in the map as it is now (empty when absent).
SMapEntry MapEntry(const juce::File& map, const std::string& name);

} // namespace Vantrel::TestSupport::Host
