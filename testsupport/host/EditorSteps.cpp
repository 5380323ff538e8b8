/*
 * Drives an editor through its start-up by polling the UI map file that describes it. State is
 * read with MapEntry, clicks go out through XSession, and PluginHost::Pump does the waiting until
 * a condition holds or its time is up.
 */
#include "testhost/EditorSteps.h"

#include "testhost/PluginHost.h"
#include "testhost/XSession.h"

#include <chrono>

namespace Vantrel::TestSupport::Host
{

void WaitUntilMapSettles(const juce::File& map, int ms)
{
    using Clock = std::chrono::steady_clock;
    // The quiet time counts from the call, so even an unchanged map takes over 400 ms, unless ms
    // is shorter.
    juce::Time last = map.getLastModificationTime();
    auto stableSince = Clock::now();
    PluginHost::Pump(ms,
                     [&]
                     {
                         const juce::Time now = map.getLastModificationTime();
                         if (now != last)
                         {
                             last = now;
                             stableSince = Clock::now();
                         }
                         return Clock::now() - stableSince > std::chrono::milliseconds(400);
                     });
}

// Returns true when there is nothing to answer, and false only when the popup was not seen to
// close in time.
bool DeclineFirstStartTour(XSession& x, const juce::File& map, int patienceMs)
{
    const SMapEntry popup = MapEntry(map, "First Start MessagePopup");
    if (!popup.mShowing || MapEntry(map, "First Start MessagePopup Buttons 2").mBounds.isEmpty())
    {
        return true;
    }
    // A loaded machine can lose a click that arrives while the popup is
    // still being laid out, so it is answered again, at the button's place
    // as the map tells it then, while it shows.
    using Clock = std::chrono::steady_clock;
    const auto closed = [&map] { return !MapEntry(map, "First Start MessagePopup").mShowing; };
    const auto until = Clock::now() + std::chrono::milliseconds(patienceMs);
    bool answered = false;
    // The deadline is checked between tries, so the last one may run up to a second past it, and
    // the map still has to settle afterwards.
    while (!answered && Clock::now() < until)
    {
        const SMapEntry no = MapEntry(map, "First Start MessagePopup Buttons 2");
        if (!no.mBounds.isEmpty())
        {
            x.Click(no.mBounds.getCentre());
        }
        answered = PluginHost::Pump(1000, closed);
    }
    WaitUntilMapSettles(map);
    return answered;
}

// A missing file, an unreadable one and an unknown name all give a default entry, so the caller
// cannot tell them apart.
SMapEntry MapEntry(const juce::File& map, const std::string& name)
{
    std::string ignored;
    const auto entries = ReadUiMap(map, ignored);
    const auto found = entries.find(name);
    return found != entries.end() ? found->second : SMapEntry();
}

} // namespace Vantrel::TestSupport::Host
