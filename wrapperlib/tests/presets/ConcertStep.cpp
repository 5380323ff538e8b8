// One start of the player on the folders below a root, then one concert or
// playlist change, stopped by SIGKILL just before its nth rename below the
// root (0: never), or with a fourth argument before its nth removal of a
// path holding that text; with the step "start" ("start audio first": the
// audio component's start before it), the start itself is stopped so.
// Prints what the player was told and exits 0 when the change was done, 1
// when it was refused, 2 on bad arguments.
#include "ConcertStart.h"

#include "testsupport/FsFault.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5)
    {
        std::fprintf(stderr, "usage: %s <root> <step> <nth> [removed path part]\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    juce::MessageManager::getInstance();
    int result = 0;
    {
        // The steps "start…" are the start alone: stopped while it settles
        // what an earlier stop left.
        const std::string step = argv[2];
        const int nth = std::atoi(argv[3]);
        const auto arm = [&]
        {
            if (nth > 0)
            {
                corvana_fsfault_arm_kill(argc == 5 ? kFsFaultRemove : kFsFaultRename,
                                         argc == 5 ? argv[4] : root.c_str(), nth);
            }
        };
        const bool startOnly = step == "start" || step == "start audio first";
        if (startOnly)
        {
            arm();
        }
        ConcertStart start(root, step == "start audio first" ? EStartOrder::kAudioComponentFirst
                                                             : EStartOrder::kEditControllerFirst);
        if (!startOnly)
        {
            arm();
        }
        const std::string told = startOnly ? std::string() : RunConcertStep(start, step);
        corvana_fsfault_disarm();
        std::printf("%s\n", told.c_str());
        result = told.empty() ? 0 : 1;
    }
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return result;
}
