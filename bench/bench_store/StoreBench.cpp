// The store's pack lists on a real catalogue: milliseconds of one
// RefreshPackLists (the four list queries and the result query) with 2,000
// catalogue packs, without and with a search text. It runs on the message
// thread after every keystroke in the store's search bar. Each figure is
// printed with its target and the ratio.
#include "BenchTiming.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"
#include "testsupport/IdleCatalogue.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Vantrel::JuceVantrelLib;

namespace
{
// The store page: nothing to draw.
class NullStoreView : public ISoundStoreView
{
public:
    void SendSignal(const std::string&, int32_t) override {}
    void SendTextSignal(const std::string&, const std::string&) override {}
    IFilterFamilyView* FindPackListView(const std::string&) override { return nullptr; }
    bool ShowResultRows(const std::vector<StoreResultListRow>&) override { return true; }
    void OpenStore() override {}
    bool SelectPreset(const std::string&) override { return false; }
};
} // namespace

int main(int argc, char** argv)
{
    int packs = 2000;
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--packs") == 0)
        {
            packs = std::max(1, std::min(static_cast<int>(kMaxCataloguePacks), std::atoi(argv[i + 1])));
        }
    }
    juce::MessageManager::getInstance();
    {
        Vantrel::TestSupport::TempFolder temp;
        Vantrel::TestSupport::ScopedUserFolders folders(temp.Path());
        const std::string root = temp.MakeFolder("presets");
        Vantrel::TestSupport::MarkCataloguePopulatedElsewhere(root + "/db.db3");
        SoundStoreController store(root + "/db.db3", nullptr, {"Corvana"});
        {
            DatabaseTransaction transaction(store.Db());
            for (int i = 1; i <= packs; ++i)
            {
                SoundStorePackInfo pack;
                pack.productId = i;
                pack.name = "Bench Pack " + std::to_string(i);
                pack.baseline = "Tines and reeds, take " + std::to_string(i % 97);
                pack.description = "A long description of the bench pack number " + std::to_string(i);
                pack.soundDesigner = "Designer " + std::to_string(i % 13);
                pack.parents = {{17, "Corvana"}};
                pack.discount = i % 10 == 0 ? "-10%" : "";
                store.StorePackRecord(pack);
            }
            transaction.Commit();
        }
        NullStoreView view;
        store.AttachStoreView(&view);
        store.SetStoreOpen(true);
        const double target = 50.0;
        for (const char* text : {"", "take 42"})
        {
            const double ms =
                Vantrel::Bench::MicrosecondsPerCall(20, [&store, text] { store.SetSearchText(text); }) /
                1000.0;
            std::printf("RefreshPackLists, %d packs, search \"%s\": %.2f ms (target %.0f ms, ratio %.2f)\n",
                        packs, text, ms, target, ms / target);
        }
        store.SetViewsBound(false);
    }
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return 0;
}
