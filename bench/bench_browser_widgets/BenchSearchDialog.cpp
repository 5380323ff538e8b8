// Milliseconds of one SearchResultDialog::Search (target 20 ms: it runs after
// every keystroke) over a catalogue of 10,000 presets in 100 banks, 200
// types, 100 styles and 1,000 store banks with five presets each, for a text
// that matches part of every family and for one that matches nothing.
#include "BenchTiming.h"
#include "jucevantrellib/PresetBrowser/Database.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/widgets/SearchResultDialog.h"

#include "testsupport/IdleCatalogue.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;

namespace
{

const char* const kWords[] = {"Warm", "Bright", "Dark", "Soft", "Glass", "Iron", "Velvet", "Night"};

std::string Word(int i)
{
    // Wraps around after eight words; the index must not be negative.
    return kWords[i % 8];
}

// Fills the catalogue so that one search word hits part of each family: "Warm" starts every eighth
// type, 25 of the 200, and 12 of the 100 styles, whose words are shifted by three.
void FillCatalogue(PresetBrowserController& controller, const std::string& root)
{
    std::set<std::string> types;
    std::set<std::string> styles;
    for (int i = 0; i < 200; ++i)
    {
        types.insert(Word(i) + " Type " + std::to_string(i));
    }
    for (int i = 0; i < 100; ++i)
    {
        styles.insert(Word(i + 3) + " Style " + std::to_string(i));
    }
    controller.InsertTypes(types);
    controller.InsertCharacteristics(std::vector<std::string>(styles.begin(), styles.end()));
    const int64_t own = controller.GetModel().GetInstrumentIdValues().front();
    // One transaction spans the presets and the 6,000 store rows below, so they are committed
    // together at the end.
    DatabaseTransaction transaction(controller.Db());
    for (int i = 0; i < 10000; ++i)
    {
        // Integer division puts 100 consecutive presets in each bank. The type always matches one
        // inserted above, because 200 is a multiple of 8: preset 203 gets "Soft Type 3", the same
        // text as type 3.
        PresetDataId id(Word(i / 100) + " Bank " + std::to_string(i / 100), "Preset " + std::to_string(i),
                        Word(i) + " Type " + std::to_string(i % 200), "Someone", 0);
        id.mInstrumentId = static_cast<uint32_t>(own);
        // Gives banks 0 to 99 the product ids 1000 to 1099, which are also the ids of the first
        // hundred store banks below.
        id.mProductIds = {1000 + i / 100};
        controller.addOrUpdatePreset(id, root + "/p" + std::to_string(i), 5, false);
    }
    for (int id = 1000; id < 2000; ++id)
    {
        SqlText pack(
            "INSERT INTO Purchasable_Packs (product_id, name, buy_url, baseline, description) VALUES (");
        pack.Int(id) << ", ";
        // The name, baseline and description use neighbouring words, so one word matches different
        // columns in different packs: "Warm" is in the name of 1000, the description of 1006 and
        // the baseline of 1007.
        pack.Text(Word(id) + " Store Bank " + std::to_string(id)) << ", '', ";
        pack.Text(Word(id + 1) + " keys") << ", ";
        pack.Text("A bank of " + Word(id + 2) + " sounds") << ")";
        controller.Db().execute(pack);
        for (int p = 0; p < 5; ++p)
        {
            SqlText preset("INSERT INTO Purchasable_Packs_Presets (key_id, product_id, name) VALUES (");
            // Ten keys are set aside per pack and five used, so keys never collide: pack 1000
            // takes 10000 to 10004 and pack 1001 starts at 10010.
            preset.Int(id * 10 + p) << ", ";
            preset.Int(id) << ", ";
            preset.Text(Word(id + p) + " Store Preset " + std::to_string(id * 10 + p)) << ")";
            controller.Db().execute(preset);
        }
    }
    transaction.Commit();
}

// Builds by hand the five zones, each with its results container, under the names the dialog
// declares. UpdateAfterChildrenLoading comes last, once all of them have been added.
std::unique_ptr<SearchResultDialog> MakeDialog(PresetBrowserController& controller)
{
    auto dialog = std::make_unique<SearchResultDialog>("SearchResultDialog", &controller, nullptr);
    dialog->setSize(600, 520);
    for (int g = 0; g < 5; ++g)
    {
        auto* zone =
            new DeclarativeUI::SmartComponent(SearchResultDialog::kZoneNames[static_cast<std::size_t>(g)]);
        // The tops run from 10 to 426 in steps of 104, so the last zone ends at 510, inside the
        // height of 520.
        zone->setBounds(10, 10 + g * 104, 580, 84);
        dialog->addAndMakeVisible(zone);
        dialog->AddChild(zone);
        auto* results = new DeclarativeUI::SmartComponent(
            SearchResultDialog::kContainerNames[static_cast<std::size_t>(g)]);
        results->setBounds(96, 20, 476, 64);
        zone->addAndMakeVisible(results);
        zone->AddChild(results);
    }
    dialog->UpdateAfterChildrenLoading();
    return dialog;
}

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int calls = quick ? 5 : 50;
    // Declared before the controller, so the folders outlive the catalogue that is open in them.
    const Vantrel::TestSupport::CatalogueFolders folders;
    // Another instance holds the population: the catalogue is filled here.
    const auto owned = Vantrel::TestSupport::MakeIdleController(folders.Catalogue(), nullptr);
    PresetBrowserController& controller = *owned;
    FillCatalogue(controller, folders.mRoot);
    auto dialog = MakeDialog(controller);

    // This untimed search supplies the result count and keeps the cost of a first search out of
    // the average.
    dialog->Search("warm", 0, 0, 600);
    const int results = dialog->GetResultCount();
    const double matchMs =
        Vantrel::Bench::MicrosecondsPerCall(calls, [&] { dialog->Search("warm", 0, 0, 600); }) / 1000.0;
    // No word or fixed text in the filled catalogue contains a "z", so this times a search that
    // finds nothing to show.
    const double noneMs =
        Vantrel::Bench::MicrosecondsPerCall(calls, [&] { dialog->Search("zzzq", 0, 0, 600); }) / 1000.0;
    std::printf(
        "search dialog, 10000 presets, 1000 store banks: \"warm\" (%d results) %.3f ms, no match %.3f ms "
        "(target 20 ms)\n",
        results, matchMs, noneMs);
    return 0;
}
