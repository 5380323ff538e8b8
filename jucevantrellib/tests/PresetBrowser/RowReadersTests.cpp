/*
 * Checks the callbacks that turn database rows, handed over as arrays of C strings, into C++
 * values. The first two tests feed hand-made rows straight to the readers, so odd widths, NULLs
 * and malformed numbers can be tried without a database. Each reader writes through an untyped
 * context pointer, so a test must pass the address of the very type that reader fills. The last
 * test fills a real catalogue with presets, asks for types under several filters and then runs
 * readers through the database's own execute call.
 */
#include "CatalogueTestSupport.h"

#include "PresetBrowser/RowReaders.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <stdexcept>

using namespace Vantrel::JuceVantrelLib;

namespace
{
// Rows as the database hands them: null pointers for NULL values and names.
struct Rows
{
    std::vector<std::vector<const char*>> mValues;
    // May be shorter than a row or empty; Feed fills the gap with null names.
    std::vector<const char*> mNames;
    // Calls the reader once per row, in order and with the same context, so values build up or
    // overwrite one another. A failed ASSERT leaves Feed but not the test that called it.
    template <typename Reader> void Feed(Reader reader, void* context)
    {
        for (auto& row : mValues)
        {
            // Copied for each row because the resize cuts or pads the names to that row's width;
            // the reader gets one column count for both arrays.
            std::vector<const char*> names = mNames;
            names.resize(row.size(), nullptr);
            // The readers take char**, so the constness is cast away. The values are string
            // literals, which a reader must not write to.
            ASSERT_EQ(reader(context, static_cast<int>(row.size()), const_cast<char**>(row.data()),
                             const_cast<char**>(names.data())),
                      0);
        }
    }
};
} // namespace

TEST(RowReaders, GenericShapesNullsAndLastRowWins)
{
    std::string text = "kept";
    Rows{{{"a", "b"}}}.Feed(ReadSingleTextRow, &text);
    EXPECT_EQ(text, "kept") << "two columns change nothing";
    Rows{{{"x"}, {"y"}}}.Feed(ReadSingleTextRow, &text);
    EXPECT_EQ(text, "y");
    // A NULL replaces the earlier "y" with an empty text, unlike a row of the wrong width, which
    // leaves the target alone.
    Rows{{{nullptr}}}.Feed(ReadSingleTextRow, &text);
    EXPECT_EQ(text, "");

    // The NULL between "a" and "b" adds no element, and the second row appends to the same list.
    std::vector<std::string> list;
    Rows{{{"a", nullptr, "b"}, {"c"}}}.Feed(ReadTextListRow, &list);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c"}));

    // The column without a name is dropped. For "k" the second row's 3 replaces 1; "m" is NULL in
    // the first row and gets its 5 from the second.
    std::map<std::string, std::string> map;
    Rows{{{"1", "2", nullptr}, {"3", "4", "5"}}, {"k", nullptr, "m"}}.Feed(ReadNamedTextsRow, &map);
    EXPECT_EQ(map, (std::map<std::string, std::string>{{"k", "3"}, {"m", "5"}}));

    // Here each row makes its own map, so nothing is overwritten, and a NULL leaves its key out:
    // the first map has no "m".
    std::vector<std::map<std::string, std::string>> maps;
    Rows{{{"1", nullptr}, {"2", "x"}}, {"k", "m"}}.Feed(ReadNamedTextRowsRow, &maps);
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0], (std::map<std::string, std::string>{{"k", "1"}}));
    EXPECT_EQ(maps[1], (std::map<std::string, std::string>{{"k", "2"}, {"m", "x"}}));

    uint64_t number = 7;
    Rows{{{"18446744073709551615"}}}.Feed(ReadSingleUnsignedRow, &number);
    EXPECT_EQ(number, UINT64_MAX);
    Rows{{{nullptr}}}.Feed(ReadSingleUnsignedRow, &number);
    EXPECT_EQ(number, 0u);
    // Called directly with writable arrays of one column, the row standing in for the names too.
    // Text without leading digits and a number beyond 64 bits throw different exceptions.
    char bad[] = "x1";
    char* badRow[] = {bad};
    EXPECT_THROW(ReadSingleUnsignedRow(&number, 1, badRow, badRow), std::invalid_argument);
    char huge[] = "99999999999999999999999";
    char* hugeRow[] = {huge};
    EXPECT_THROW(ReadSingleUnsignedRow(&number, 1, hugeRow, hugeRow), std::out_of_range);
}

TEST(RowReaders, QueryReadersShapesAndIndices)
{
    SStatusRow status;
    // A row of three columns is ignored, so the value stays empty.
    Rows{{{"1", "2", "3"}}}.Feed(ReadStatusRow, &status);
    EXPECT_EQ(status.mValue, "");
    Rows{{{"1", "123"}}}.Feed(ReadStatusRow, &status);
    EXPECT_EQ(status.mValue, "1");
    EXPECT_EQ(status.mTimestamp, 123u);
    Rows{{{"0", "soon"}}}.Feed(ReadStatusRow, &status);
    EXPECT_EQ(status.mTimestamp, 0u) << "a timestamp that is not a number reads as 0, never throws";

    // Rows with an empty or NULL name, or an empty key, are skipped. "Warm" comes twice and the
    // later key, 6, wins.
    std::map<std::string, std::string> characteristics;
    Rows{{{"Warm", "4"}, {"", "5"}, {"Dark", ""}, {"Warm", "6"}, {nullptr, "7"}}, {"name", "key_id"}}.Feed(
        ReadNameKeyRow, &characteristics);
    // The columns are found by name, not by position: with key_id first, "Bright" still maps to 9.
    // The next row has no column called "name" and adds nothing.
    Rows{{{"9", "Bright"}}, {"key_id", "name"}}.Feed(ReadNameKeyRow, &characteristics);
    Rows{{{"9", "Other"}}, {"key_id", "nom"}}.Feed(ReadNameKeyRow, &characteristics);
    EXPECT_EQ(characteristics, (std::map<std::string, std::string>{{"Warm", "6"}, {"Bright", "9"}}));

    // Two full rows are merged and the two-column row is ignored. Keys are collected from both
    // rows, values that agree are kept, and the designer and type, which differ, come out empty.
    // The mask has bits 0, 1, 2, 5 and 8 set, that is 1 + 2 + 4 + 32 + 256 = 295.
    PresetInfoFields fields;
    Rows{{{"11", "c", "Alpha", "3", "Corvana", "Ann", "5", "Keys", "Pack", "0", "/p/a"},
          {"12", "c", "Beta", "3", "Corvana", nullptr, "6", "Bass", "Pack", "0", "/p/b"},
          {"13", "short"}}}
        .Feed(ReadPresetInfoRow, &fields);
    EXPECT_EQ(fields.mPresetKeys, (std::vector<std::string>{"11", "12"}));
    EXPECT_EQ(fields.mPackName, "Pack");
    EXPECT_EQ(fields.mPackKey, "3");
    EXPECT_EQ(fields.mComment, "c");
    EXPECT_EQ(fields.mSoundDesignerName, "") << "a NULL reads as an empty text, which differs from Ann";
    EXPECT_EQ(fields.mTypeName, "");
    EXPECT_EQ(fields.mDiffersMask, (1u << 0) | (1u << 1) | (1u << 2) | (1u << 5) | (1u << 8));

    // An index that is not a number reads as 0 and one too large is held at INT32_MAX; a NULL name
    // becomes an empty text.
    PlaylistNameIndexList playlists;
    Rows{{{"One", "3"}, {"x"}, {"Two", "abc"}, {nullptr, "99999999999"}}}.Feed(ReadPlaylistNameIndexRow,
                                                                               &playlists);
    EXPECT_EQ(playlists, (PlaylistNameIndexList{{3, "One"}, {0, "Two"}, {INT32_MAX, ""}}));

    PlaylistKeyIndexList down;
    PlaylistKeyIndexList up;
    // The index moves by one either way: 2 gives 1 and 3. The "x" counts as 0 and so gives -1 and
    // 1, and the three-column row is ignored. Feed is not const, so each call works on a copy.
    const Rows shifted{{{"7", "2"}, {"8", "x"}, {"9", "1", "extra"}}};
    Rows(shifted).Feed(ReadPlaylistShiftDownRow, &down);
    Rows(shifted).Feed(ReadPlaylistShiftUpRow, &up);
    EXPECT_EQ(down, (PlaylistKeyIndexList{{"7", 1}, {"8", -1}}));
    EXPECT_EQ(up, (PlaylistKeyIndexList{{"7", 3}, {"8", 1}}));
}

// On a real catalogue: the type query's conditions are bound, and a reader
// that throws fails the statement inside the database's own row loop.
TEST(RowReaders, TypesOfPackOnACatalogue)
{
    juce::MessageManager::getInstance();
    CatalogueTest::Folders folders;
    {
        // This scope ends the controller before the message manager is deleted below; the log sink
        // is declared first and so outlives the controller.
        CatalogueTest::LogSink log;
        auto controller = CatalogueTest::IdleController(folders);
        const auto add = [&](const char* pack, bool factory, const char* name, const char* type, int32_t mode,
                             int32_t instrument)
        {
            PresetDataId id(pack, name, type, "Ann", mode);
            id.mFactory = factory;
            id.mInstrumentId = instrument;
            controller->addOrUpdatePreset(id, folders.mRoot + "/" + pack + "/" + name, 1, true);
        };
        // The apostrophe in the pack name would end a quoted SQL text early if it were pasted in
        // unescaped.
        add("O'Brien Keys", true, "A", "Standard", 0, 17);
        add("O'Brien Keys", true, "B", "processed", 1, 17);
        add("O'Brien Keys", false, "C", "Zeta", 0, 17);
        add("Other", true, "D", "Alien", 0, 3);
        using Types = std::vector<std::string>;
        // The types come sorted without regard to case, "processed" before "Standard". With 45 as
        // the last argument, presets of both instruments, 17 and 3, are found.
        EXPECT_EQ(controller->GetTypesOfPack(2, "", 2, 45),
                  (Types{"Alien", "processed", "Standard", "Zeta"}));
        EXPECT_EQ(controller->GetTypesOfPack(2, "O'Brien Keys", 2, 45),
                  (Types{"processed", "Standard", "Zeta"}));
        // The third argument picks by the factory flag: 0 gives the types of factory presets, 1
        // those of the others, and 2 both.
        EXPECT_EQ(controller->GetTypesOfPack(2, "O'Brien Keys", 0, 45), (Types{"processed", "Standard"}));
        EXPECT_EQ(controller->GetTypesOfPack(2, "O'Brien Keys", 1, 45), (Types{"Zeta"}));
        // With 0 first, only presets of mode 0 count: B has mode 1 and D belongs to instrument 3,
        // which leaves A and C.
        EXPECT_EQ(controller->GetTypesOfPack(0, "", 2, 17), (Types{"Standard", "Zeta"}));
        EXPECT_EQ(controller->GetTypesOfPack(2, "", 2, 3), (Types{"Alien"}));
        // The whole text is compared as a pack name, so it matches no pack and gives no types.
        EXPECT_EQ(controller->GetTypesOfPack(2, "' OR 1=1 --", 2, 45), Types{});

        uint64_t number = 5;
        // The reader's exception becomes a non-zero result and the number keeps its 5. The next
        // statement succeeds, so the connection is still usable.
        EXPECT_NE(controller->Db().execute("SELECT 'nope'", ReadSingleUnsignedRow, &number), 0);
        EXPECT_EQ(number, 5u);
        EXPECT_EQ(controller->Db().execute("SELECT 42", ReadSingleUnsignedRow, &number), 0);
        EXPECT_EQ(number, 42u);
        std::string text = "kept";
        // With no rows the reader is not called: the statement succeeds and the text is unchanged.
        EXPECT_EQ(controller->Db().execute("SELECT 1 WHERE 0", ReadSingleTextRow, &text), 0);
        EXPECT_EQ(text, "kept");
    }
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
}
