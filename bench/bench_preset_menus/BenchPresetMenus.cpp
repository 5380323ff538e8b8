// Milliseconds of one build of the by-pack preset menu over a real catalogue
// of 5,000 presets in 50 packs of 3 types (the database queried once per pack
// and once per type of each pack), without the FILTER sub-menu and with it
// over a result list of every preset; then the JUCE menu made from the tree,
// and the browser window's rows built from that result list.
// The numbers are figures to compare between changes, not limits.
#include "BenchTiming.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/BrowserWindowRows.h"
#include "jucevantrellib/PresetBrowser/Database.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/PresetMenuModel.h"
#include "testsupport/IdleCatalogue.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"
#if CORVANA_BENCH_JUCE_MENU
#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"
#include "jucevantrellib/widgets/PresetPopupMenu.h"
#endif

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;

namespace
{
// Fill writes the whole catalogue into a temporary database before any timing starts, and main
// then measures on one controller and one menu model in a fixed order. The result rows stored
// between the two menu measurements feed both the FILTER sub-menu and the window rows, and the
// optional JUCE menu is made from the tree that the last menu build left, so the steps can't be
// reordered freely. The figures are printed before the entry count is checked, and a wrong count
// turns the exit code into 1.
constexpr int kPacks = 50;
constexpr int kTypes = 3;
constexpr int kPresets = 5000;
const char* const kTypeNames[kTypes] = {"Standard", "Processed", "Experimental"};

// Spreads the presets by index alone, so each run gets the same catalogue. The controller's
// database must be open already. All insertions share one transaction, which is committed after
// the last of them.
void Fill(PresetBrowserController& controller, const std::string& root, int32_t instrument)
{
    DatabaseTransaction transaction(controller.Db());
    for (int i = 0; i < kPresets; ++i)
    {
        const int pack = i % kPacks;
        // The pack changes with every preset and the type only after a full round of packs:
        // presets 0 to 49 are Standard, 50 to 99 Processed, 100 to 149 Experimental, and 150 is
        // Standard in pack 0 again. Each pack so gets 100 presets: 34 Standard, 33 Processed and
        // 33 Experimental.
        const char* type = kTypeNames[(i / kPacks) % kTypes];
        PresetDataId id("Pack " + std::to_string(pack), "Preset " + std::to_string(i), type, "Someone", 0);
        // Packs 0, 5, 10 and so on up to 45 are not factory packs, which makes 10 of the 50.
        id.mFactory = pack % 5 != 0;
        id.mInstrumentId = instrument;
        controller.addOrUpdatePreset(id, root + "/" + id.mPack + "/" + id.mName, 100, false);
    }
    transaction.Commit();
}
} // namespace

int main(int argc, char** argv)
{
    // Only the first argument is looked at; --quick cuts the rounds from 10 to 1.
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int rounds = quick ? 1 : 10;
    // The thread that first calls this becomes JUCE's message thread, so it comes before the
    // controller and the menu are made.
    juce::MessageManager::getInstance();
    {
        Vantrel::TestSupport::TempFolder temp;
        Vantrel::TestSupport::ScopedUserFolders folders(temp.Path());
        const std::string root = temp.MakeFolder("presets");
        IPresetManager manager;
        const int32_t instrument = GetThisInstrumentId();
        // The current preset gets the same instrument id as the catalogue's presets and the query
        // for the result rows.
        manager.mPresetState.mPreset.mId.mInstrumentId = instrument;
        auto owned = Vantrel::TestSupport::MakeIdleController(root + "/db.db3", &manager);
        // Taken while owned still holds the controller; the next statement hands it to the
        // manager, and the rest of main works through this reference.
        PresetBrowserController& controller = *owned;
        manager.SetPresetBrowserController(std::move(owned));
        Fill(controller, root, instrument);

        PresetMenuModel menu(manager, 2, false);
        menu.SetFilterMenuShown(false);
        const double plainMs =
            Vantrel::Bench::MicrosecondsPerCall(rounds, [&] { menu.ShowPopupMenu(0, false); }) / 1000.0;
        // Read before the FILTER builds below refill the same menu model; the check at the end
        // needs the count without FILTER.
        const std::size_t plainEntries = menu.GetEntries().size();

        // The result list is written straight into the model, with no search run, so that it holds
        // every preset; this is outside the timing.
        controller.GetModel().mResultRows.clear();
        for (const PresetDataId& id : controller.GetAllPresets(2, instrument))
        {
            SPresetResultRow row;
            row.mId = id;
            controller.GetModel().mResultRows.push_back(row);
        }
        menu.SetFilterMenuShown(true);
        const double filterMs =
            Vantrel::Bench::MicrosecondsPerCall(rounds, [&] { menu.ShowPopupMenu(0, false); }) / 1000.0;
        const std::size_t filterEntries = menu.GetEntries().size();

        // The window's rows as after a refilter, from an empty list: the type
        // beside the name.
        std::vector<SBrowserRow> rows;
        const int32_t column = BrowserInformationColumn(6, 2);
        // Ten times the menu's rounds: 100 calls, or 10 with --quick. The vector is shared by the
        // calls, and clear() keeps its storage, so a later call can reuse it. The last call's rows
        // stay for the count printed below.
        const double rowsMs = Vantrel::Bench::MicrosecondsPerCall(
                                  rounds * 10,
                                  [&]
                                  {
                                      rows.clear();
                                      BuildBrowserRows(controller.GetModel().GetRows(), column, rows);
                                  }) /
                              1000.0;

        std::printf("presets %d, packs %d, types %d\n", kPresets, kPacks, kTypes);
        std::printf("by-pack menu build, no FILTER:          %9.2f ms (%zu entries; target 150 ms)\n",
                    plainMs, plainEntries);
        std::printf("by-pack menu build, FILTER of %d rows: %9.2f ms (%zu entries)\n", kPresets, filterMs,
                    filterEntries);
        std::printf("window rows for %zu results:          %9.3f ms (target 10 ms)\n", rows.size(), rowsMs);
#if CORVANA_BENCH_JUCE_MENU
        // This tree comes from the last build, so it includes the FILTER sub-menu.
        const SPresetMenu tree = menu.GetMenu();
        const double juceMs =
            Vantrel::Bench::MicrosecondsPerCall(
                rounds, [&] { (void)Vantrel::JuceVantrelLib::DeclarativeUI::ToPopupMenu(tree); }) /
            1000.0;
        std::printf("JUCE menu from that tree:               %9.2f ms\n", juceMs);
#endif
        // Each preset has to account for four entries, 20,000 in all; with another count the times
        // above would describe a different menu.
        if (plainEntries != static_cast<std::size_t>(kPresets) * 4)
        {
            std::printf("unexpected entry count\n");
            manager.ReleasePresetBrowserController();
            juce::MessageManager::deleteInstance();
            return 1;
        }
        // The controller is let go while the manager, the menu and the temporary folders still
        // exist; they go at the end of this block.
        manager.ReleasePresetBrowserController();
    }
    // Runs after the block has destroyed its objects, and before the message manager goes, as
    // JUCE's remaining shutdown objects may still need it.
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return 0;
}
