// The second host of the two-host tests (TwoHostsTests.cpp): an instance on
// the preset root given and the user folders of its environment that makes
// one change when told to.
//
//   presetbrowser_peer ROOT CHANGE
//
// It reads from descriptor 3 and writes to descriptor 4: it says it is ready,
// waits to be told to go, says it is about to change, changes, and says
// whether the change was made.
#include "TwoHosts.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    using namespace TwoHosts;
    EChange change = EChange::kPresetRename;
    if (argc != 3 || !ChangeOfName(argv[2], change))
    {
        std::fprintf(stderr, "usage: %s ROOT CHANGE\n", argv[0]);
        return 2;
    }
    constexpr int kFromTest = 3;
    constexpr int kToTest = 4;
    juce::MessageManager::getInstance();
    bool made = false;
    {
        Host host(argv[1]);
        if (!Send(kToTest, kReady) || Receive(kFromTest) != kGo || !Send(kToTest, kActing))
        {
            return 3;
        }
        made = host.Change(change);
        host.Playlists().WaitForRenameCleanup();
    }
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return Send(kToTest, made ? kChanged : kRefused) ? 0 : 3;
}
