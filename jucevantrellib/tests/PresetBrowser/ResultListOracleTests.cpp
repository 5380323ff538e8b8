/*
 * Checks the controller's preset filtering against a prediction worked out without SQL. The test
 * generates a preset tree from a fixed seed, lets a controller catalogue it, then draws random
 * selections, search text and sort column for 40 rounds. In each round it computes the paths that
 * should be listed from the manifest and compares them with the rows in the controller's model,
 * first after filterPresetList and again after RequestResults. The helpers restate the matching
 * rules in plain C++, so a mistake in a query does not carry over into the expectation.
 */
#include "CatalogueTestSupport.h"

#include "PresetTreeGenerator.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using CatalogueTest::Folders;

namespace
{
// SQLite's LOWER: ASCII letters only.
std::string AsciiLower(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
    {
        // std::tolower would depend on the locale. The plain range test leaves the bytes of
        // non-ASCII UTF-8 characters as they are, which is what SQLite's built-in LOWER does.
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// Lower case without spaces, so "Warm Pad" and "warmpad" both become "warmpad".
std::string Folded(const std::string& text)
{
    std::string out;
    for (char c : AsciiLower(text))
    {
        if (c != ' ')
        {
            out += c;
        }
    }
    return out;
}

// Both sides are folded, so a needle may run across a space in the haystack: "mpa" is found in
// "Warm Pad". An empty needle is found everywhere.
bool Contains(const std::string& haystack, const std::string& needle)
{
    return Folded(haystack).find(Folded(needle)) != std::string::npos;
}

// Draws up to `most` items with replacement and drops repeats, so the result may be shorter than
// the drawn count. A count of 0 gives an empty selection, which the test treats as no filter.
template <typename T> std::vector<T> Pick(std::mt19937& random, const std::vector<T>& from, std::size_t most)
{
    std::vector<T> picked;
    if (from.empty())
    {
        return picked;
    }
    const std::size_t count = std::uniform_int_distribution<std::size_t>(0, most)(random);
    for (std::size_t i = 0; i < count; ++i)
    {
        const T& item = from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
        if (std::find(picked.begin(), picked.end(), item) == picked.end())
        {
            picked.push_back(item);
        }
    }
    return picked;
}

bool In(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}
} // namespace

// A thousand generated presets: for seeded random selections of packs,
// types, instruments (variations), characteristics, search text and
// category, the controller lists exactly the presets that the manifest
// predicts, and sorting by name follows SQLite's ASCII-only LOWER.
TEST(ResultListOracle, SeededCombinationsMatchTheManifest)
{
    juce::MessageManager::getInstance();
    {
        // The scope ends the controller and the folders before the message manager is deleted
        // below.
        Folders folders;
        Vantrel::Tools::SPresetTreeOptions options;
        options.mRoot = folders.mRoot;
        options.mCount = 1000;
        options.mSeed = 35;
        const Vantrel::Tools::SPresetTree tree = Vantrel::Tools::GeneratePresetTree(options);
        std::unique_ptr<PresetBrowserController> controller = CatalogueTest::IdleController(folders);
        CatalogueTest::PopulateWhilePolling(*controller);
        controller->UpdateSmartFilledControllers(false);

        const int32_t own = GetThisInstrumentId();
        std::map<std::string, PresetDataId> expectedByPath;
        std::set<std::string> packs;
        std::set<std::string> types;
        std::set<std::string> characteristics;
        for (const auto& entry : tree.mEntries)
        {
            // Visible presets of other instruments are left out, because this controller lists its
            // own instrument's presets.
            if (entry.mVisible && entry.mExpected.mInstrumentId == own)
            {
                expectedByPath[entry.mPath] = entry.mExpected;
                packs.insert(entry.mExpected.mPack);
                types.insert(entry.mExpected.mType);
                characteristics.insert(entry.mExpected.mCharacteristics.begin(),
                                       entry.mExpected.mCharacteristics.end());
            }
        }
        // Guards the test itself: with too few presets, many random combinations would match
        // nothing and prove little.
        ASSERT_GE(expectedByPath.size(), 500u);
        // The instrument names of this plug-in's variations, from the reference rows.
        std::map<std::string, std::set<int32_t>> variationIndexes;
        {
            Database reader(folders.Catalogue(), 1000);
            SqlText select("SELECT name, variation_idx FROM Variations WHERE instrument_id=");
            select.Int(own);
            reader.executeRows(select,
                               [&](const SqlRow& row)
                               {
                                   variationIndexes[row.String(0)].insert(static_cast<int32_t>(row.Key(1)));
                                   return 0;
                               });
        }
        std::vector<std::string> variationNames;
        for (const auto& [name, indexes] : variationIndexes)
        {
            variationNames.push_back(name);
        }
        ASSERT_TRUE(controller->GetVariationsController().IsEnabled());
        ASSERT_FALSE(variationNames.empty());

        const std::vector<std::string> packList(packs.begin(), packs.end());
        const std::vector<std::string> typeList(types.begin(), types.end());
        const std::vector<std::string> characteristicList(characteristics.begin(), characteristics.end());
        // Pointers into the map are fine here, since std::map nodes do not move even when other
        // entries are added.
        std::vector<const PresetDataId*> all;
        for (const auto& [path, id] : expectedByPath)
        {
            all.push_back(&id);
        }
        // The fixed seed repeats the same rounds on every run. The standard leaves the algorithm
        // of uniform_int_distribution open, so another standard library may draw other
        // combinations.
        std::mt19937 random(40);
        int nonEmpty = 0;
        int narrowed = 0;
        for (int round = 0; round < 40; ++round)
        {
            const std::vector<std::string> packPick = Pick(random, packList, 2);
            const std::vector<std::string> typePick = Pick(random, typeList, 2);
            const std::vector<std::string> variationPick = Pick(random, variationNames, 1);
            const std::vector<std::string> characteristicPick = Pick(random, characteristicList, 2);
            std::string search;
            // Kinds 0 and 3 leave the search empty, so about half of the rounds test the
            // selections alone.
            const int searchKind = std::uniform_int_distribution<int>(0, 3)(random);
            const PresetDataId& model =
                *all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(random)];
            if (searchKind == 1 && model.mName.size() >= 3)
            {
                // Taken from inside the name and in lower case: "Warm Pad" gives "arm", which is
                // found only if matching works mid-word and ignores case. A three-letter name
                // gives two characters.
                search = AsciiLower(model.mName.substr(1, 3));
            }
            else if (searchKind == 2 && model.mComment.size() >= 4)
            {
                search = model.mComment.substr(0, 4);
            }
            // The expectation below does not look at the category, so 0 and 2 must list the same
            // presets.
            const uint32_t category = std::uniform_int_distribution<int>(0, 1)(random) == 0 ? 0 : 2;
            const int32_t primary = std::uniform_int_distribution<int>(0, 1)(random) == 0 ? 1 : 6;
            SCOPED_TRACE("round " + std::to_string(round) + " search '" + search + "'");

            // The selections and the category must be in place first, because filterPresetList is
            // handed just the search text and the sort settings.
            controller->GetPacksController().SetSelectedItems(packPick, false);
            controller->GetTypesController().SetSelectedItems(typePick, false);
            controller->GetVariationsController().SetSelectedItems(variationPick, false);
            controller->GetCharacteristicsController().SetSelectedItems(characteristicPick, false);
            controller->SetInstrumentCategory(category);
            controller->filterPresetList(search, false, 2, primary, false, 2, false);

            std::set<std::string> expected;
            for (const auto& [path, id] : expectedByPath)
            {
                const bool packOk = packPick.empty() || In(packPick, id.mPack);
                const bool typeOk = typePick.empty() || In(typePick, id.mType);
                bool variationOk = variationPick.empty();
                for (const std::string& name : variationPick)
                {
                    // A preset stores a variation index, not a name, so it fits when its index is
                    // among those the picked name stands for.
                    variationOk = variationOk || variationIndexes[name].count(id.mVariation) != 0;
                }
                bool characteristicsOk = true;
                for (const std::string& name : characteristicPick)
                {
                    // Packs and types accept a preset that fits one of the picks, while
                    // characteristics demand all of them.
                    characteristicsOk = characteristicsOk && In(id.mCharacteristics, name);
                }
                const bool searchOk =
                    search.empty() || Contains(id.mName, search) || Contains(id.mComment, search);
                if (packOk && typeOk && variationOk && characteristicsOk && searchOk)
                {
                    expected.insert(path);
                }
            }
            std::vector<std::string> paths;
            for (const SPresetResultRow& row : controller->GetModel().mResultRows)
            {
                paths.push_back(row.mFilePath);
            }
            // Comparing as sets ignores order and would also swallow repeated rows, hence the
            // separate size check below.
            EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()), expected);
            nonEmpty += expected.empty() ? 0 : 1;
            // Counts the rounds that list some presets but not all: 120 of 600 counts, while 0 or
            // 600 of 600 does not.
            narrowed += !expected.empty() && expected.size() < expectedByPath.size() ? 1 : 0;
            EXPECT_EQ(paths.size(), expected.size()) << "no row twice";
            // The same list read off the message thread, in the same order.
            controller->RequestResults(false, true, false);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // This test runs on the message thread, so posted messages are handled just while the
            // loop is pumped here. The deadline keeps a request that never finishes from hanging
            // the run.
            while (controller->IsResultRequestPending() && std::chrono::steady_clock::now() < end)
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
            }
            std::vector<std::string> offThread;
            for (const SPresetResultRow& row : controller->GetModel().mResultRows)
            {
                offThread.push_back(row.mFilePath);
            }
            EXPECT_EQ(offThread, paths);
            // Sorted by name: name matches first, then by the name's ASCII
            // lower case (the featured order puts featured presets first).
            std::pair<int, std::string> previous{0, std::string()};
            // The start value has rank 0, below both real ranks, so the first row passes. With
            // sort column 6 the list is empty and the check is skipped.
            for (const std::string& path : primary == 1 ? paths : std::vector<std::string>())
            {
                const PresetDataId& id = expectedByPath[path];
                const int rank = search.empty() || Contains(id.mName, search) ? 1 : 2;
                // Pairs compare by rank, then by text. For the search "arm", "Warm Pad" has the
                // key (1, "warm pad") and must come before a preset found by its comment, whose
                // rank is 2. std::string compares bytes as unsigned values, like SQLite's default
                // collation.
                const std::pair<int, std::string> key{rank, AsciiLower(id.mName)};
                EXPECT_LE(previous, key) << path;
                previous = key;
            }
        }
        // The combinations are neither all empty nor all unfiltered.
        EXPECT_GE(nonEmpty, 10);
        EXPECT_GE(narrowed, 5);
        std::printf("oracle: %d of 40 combinations list presets, %d of them narrowed\n", nonEmpty, narrowed);
        controller.reset();
    }
    // JUCE's own shutdown uses this order too: objects deleted at shutdown may still need the
    // message manager.
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
}
