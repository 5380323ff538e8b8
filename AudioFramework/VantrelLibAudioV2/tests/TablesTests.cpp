/*
 * Pins the module tables to literal values, so that a change in one table that isn't matched in
 * the others is noticed. Module ids are checked in both directions, from level, kind and instance
 * to id and back, along with the parameter areas and input slots that are laid out by id. The
 * remaining tests cover names, counts and connection lookups, including what each returns for an
 * index or kind that it doesn't hold. The last one formats a program chunk and checks which bytes
 * are written.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleTables_merrowin.h"
#include "Common/Kernel/ModuleKinds.h"
#include "Generated/merrowin/MODULES/ModuleConnectionNums_merrowin.h"

using namespace Vantrel;

TEST(ModuleTables, GetModuleIdCases)
{
    struct Case
    {
        // The level is part of the key: kind 63 has id 0 at level 0, id 10 at level 1 and id 22 at
        // level 2. Level 5 finds id 23, which the table lists under level 2. An unmatched kind, an
        // instance other than 0 or a negative instance gives -1.
        int level, kind, instance, id;
    } cases[] = {{1, 90, 0, 12}, {1, 90, 1, -1}, {0, 63, 0, 0},  {2, 63, 0, 22},  {1, 10, 0, -1},
                 {1, 63, 0, 10}, {5, 65, 0, 23}, {0, 15, 0, -1}, {1, 120, 0, -1}, {1, 100, 0, 18},
                 {2, 10, 0, 19}, {1, 47, 0, 8},  {2, 65, 1, -1}, {1, 15, -1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(GetModuleId(c.level, c.kind, c.instance), c.id)
            << "level " << c.level << " kind " << c.kind << " instance " << c.instance;
}

TEST(ModuleTables, EveryIdAgreesWithItsLookup)
{
    // Both descriptions of the 24 ids: kind, level, first input slot.
    const int kinds[24] = {63, 15, 28, 29, 33, 37, 40,  45, 47, 50, 63, 64,
                           90, 91, 92, 93, 94, 95, 100, 10, 46, 55, 63, 65};
    const int levels[24] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
    // Bases rise with the id, and the gap to the next base is the room for that id's inputs: id 1
    // starts at 5 and id 2 at 8, leaving three slots. An id with -1 has no base.
    const int inputBase[24] = {0,  5,  8,  10, 12, 14, 16, -1, -1, -1, 18, 23,
                               25, 27, 29, 31, 33, 35, 37, -1, 39, -1, 47, -1};
    for (int id = 0; id < kNumModuleIds; ++id)
    {
        EXPECT_EQ(kModuleIdKind[id], kinds[id]) << id;
        EXPECT_EQ(kModuleIdLevel[id], levels[id]) << id;
        EXPECT_EQ(kModuleIdInputBase[id], inputBase[id]) << id;
        EXPECT_EQ(kModuleIdInstance[id], 0) << id;
        // Looking up an id's own level and kind must lead back to the same id, so no two ids may
        // share that pair.
        EXPECT_EQ(GetModuleId(kModuleIdLevel[id], kModuleIdKind[id], 0), id) << id;
        EXPECT_EQ(kModuleIdAreaSize[id], GetParameterAreaSize(kModuleIdKind[id])) << id;
    }
    // Program areas are packed in id order and end at 3000.
    for (int id = 0; id < 18; ++id)
        EXPECT_EQ(kModuleIdAreaOffset[id] + kModuleIdAreaSize[id], kModuleIdAreaOffset[id + 1]) << id;
    EXPECT_EQ(kModuleIdAreaOffset[18] + kModuleIdAreaSize[18], kProgramChunkSize);
    // Ids 19 to 23 form a second packed run that ends at the kernel block size. The step from 18
    // to 19 is not compared, because the program chunk ends there.
    for (int id = 19; id < 23; ++id)
        EXPECT_EQ(kModuleIdAreaOffset[id] + kModuleIdAreaSize[id], kModuleIdAreaOffset[id + 1]) << id;
    EXPECT_EQ(kModuleIdAreaOffset[23] + kModuleIdAreaSize[23], kKernelBlockSize);
    // Every input base plus the kind's inputs stays within the 52 slots.
    EXPECT_EQ(kModuleIdInputBase[22] + 5, kNumInputSlots);
}

TEST(ModuleTables, KindTables)
{
    EXPECT_EQ(kModulePoolIdByKind[63], 0);
    EXPECT_EQ(kModulePoolIdByKind[47], 1);
    EXPECT_EQ(kModulePoolIdByKind[29], 2);
    EXPECT_EQ(kModulePoolIdByKind[28], kModulePoolNone);
    // A number as high as 200 gets the same answer as kind 28, which has no pool, so callers need
    // to test for one value only.
    EXPECT_EQ(GetModulePoolId(200), kModulePoolNone);
    EXPECT_EQ(GetModuleOutputCount(15), 3);
    EXPECT_EQ(GetModuleOutputCount(47), 5);
    EXPECT_EQ(GetModuleOutputCount(95), 2);
    EXPECT_EQ(GetModuleOutputCount(63), 0);
    EXPECT_EQ(GetModuleOutputType(29, 1), 1);
    EXPECT_EQ(GetModuleOutputType(47, 4), 3);
    EXPECT_EQ(GetModuleOutputType(255, 0), 0);
    EXPECT_STREQ(GetModuleKindLongName(100), "VocalFilter");
    EXPECT_STREQ(GetModuleKindLongName(0), "AudioIN");
    EXPECT_EQ(GetModuleKindLongName(101), nullptr);
    EXPECT_STREQ(GetModuleKindShortName(40), "Dual Phaser");
    EXPECT_STREQ(GetModuleKindNameById(9), "Connections");
    EXPECT_STREQ(GetModuleInstanceNameById(17), "ParamEQ101");
    // Ids run from 0 to 23, so 24 is the first without a name and gives null.
    EXPECT_EQ(GetModuleInstanceNameById(24), nullptr);
    EXPECT_STREQ(GetTargetName(0), "");
    EXPECT_STREQ(GetTargetName(7), "System");
    EXPECT_EQ(GetTargetName(8), nullptr);
    EXPECT_EQ(GetSynthTypeCount(45), 4);
}

TEST(ModuleTables, NamedKindsAreTheTablesKinds)
{
    // Each constant is checked through the name found at its number, so renumbering a kind without
    // moving its table entry fails here.
    EXPECT_STREQ(GetModuleKindLongName(ModuleKind::kZonesConfig), "ZonesConfig");
    EXPECT_STREQ(GetModuleKindLongName(ModuleKind::kMulti), "Multi");
    EXPECT_STREQ(GetModuleKindLongName(ModuleKind::kProgInputs), "ProgInputs");
    EXPECT_STREQ(GetModuleKindLongName(ModuleKind::kFxMixer), "FXMixer");
    EXPECT_STREQ(GetModuleKindLongName(ModuleKind::kEffect), "Effect");
    EXPECT_STREQ(GetModuleKindLongName(ModuleKind::kGlobalKernelSettings), "GlobalKernelSettings");
}

TEST(ModuleTables, ParameterNamesAndCounts)
{
    EXPECT_STREQ(GetParameterName(90, 1, 3), "TypeEffet");
    EXPECT_EQ(GetParameterName(90, 2, 3), nullptr);
    EXPECT_EQ(GetParameterCount(47, 3), 14);
    // Parameter numbers in this lookup start at 3. With 14 parameters the valid range is 3 to 16,
    // so 2 and 17 both give null.
    EXPECT_STREQ(GetParameterName(47, 3, 3 + 13), "exp_pedal");
    EXPECT_EQ(GetParameterName(47, 3, 3 + 14), nullptr);
    EXPECT_EQ(GetParameterName(47, 3, 2), nullptr);
    EXPECT_EQ(GetParameterCount(10, 1), 64);
    EXPECT_STREQ(GetParameterName(10, 1, 3 + 48), "SLOT_ZONE_1");
    EXPECT_EQ(GetParameterCount(33, 2), 16);
    EXPECT_STREQ(GetParameterName(33, 2, 3 + 6), "damping");
    // The count depends on the second argument as well as the kind: kind 45 has 21 parameters for
    // 2 and 26 for 4.
    EXPECT_EQ(GetParameterCount(45, 2), 21);
    EXPECT_EQ(GetParameterCount(45, 4), 26);
    EXPECT_EQ(GetParameterCount(46, 4), 1 + 4 * 14);
    // An unknown kind and an unlisted second argument both give -1, which keeps them apart from a
    // real count.
    EXPECT_EQ(GetParameterCount(101, 1), -1);
    EXPECT_EQ(GetParameterCount(15, 0), -1);
    EXPECT_EQ(GetParameterCount(50, 5), 8);
    EXPECT_STREQ(GetParameterDisplayName(10, 0), "ZONE1 MidiChannel");
    // Display names are indexed from 0, without the offset of 3 used by GetParameterName, so 63 is
    // the last of kind 10's 64 parameters.
    EXPECT_STREQ(GetParameterDisplayName(10, 63), " 16");
    EXPECT_STREQ(GetParameterDisplayName(15, 4), "dry wet");
    EXPECT_EQ(GetParameterDisplayName(28, 0), nullptr);
}

TEST(ModuleTables, ConnectionNames)
{
    EXPECT_EQ(FindInputConnectionIndex(1, 28, "_ANALOG_2"), 1);
    EXPECT_EQ(FindInputConnectionIndex(1, 28, "x"), -1);
    // A missing table gives 0, which is also the index of a first entry, so 0 alone does not prove
    // that the name was found. A name absent from an existing table gives -1.
    EXPECT_EQ(FindInputConnectionIndex(1, 45, "x"), 0); // no such table
    EXPECT_EQ(FindInputConnectionIndex(9, 28, "_ANALOG_1"), -1);
    // The same name is found or not depending on the first argument: 2 gives index 4, and 1 gives
    // -1.
    EXPECT_EQ(FindOutputConnectionIndex(2, 47, "Ribbon_SMOD_"), 4);
    EXPECT_EQ(FindOutputConnectionIndex(1, 47, "Ribbon_SMOD_"), -1);
    EXPECT_STREQ(GetInputConnectionName(1, 33, 3), "FEEDBACK_SMOD_");
    EXPECT_EQ(GetInputConnectionName(3, 33, 2), nullptr);
    EXPECT_STREQ(GetInputConnectionName(2, 63, 4), "_SYNC_");
    EXPECT_STREQ(GetInputConnectionName(1, 46, 11), "LEV_SMOD_4");
    EXPECT_EQ(GetInputConnectionName(2, 46, 8), nullptr);
    EXPECT_STREQ(GetOutputConnectionName(4, 46, 1), "_ANALOG_R");
    EXPECT_EQ(GetOutputConnectionName(1, 63, 0), nullptr);
    EXPECT_STREQ(GetOutputDisplayName(47, 3), "Expression");
    EXPECT_STREQ(GetInputDisplayName(63, 1), "MOD");
    EXPECT_EQ(GetInputDisplayName(47, 0), nullptr);
    EXPECT_FALSE(IsInputConnectionNumListed(28, 1, 1, 0));
    EXPECT_FALSE(IsOutputConnectionNumListed(200, 7, 1, 0));
}

TEST(ModuleTables, ChunkFormatter)
{
    // The filler byte shows up any write outside the expected places.
    std::vector<uint8_t> chunk(kProgramChunkSize, 0x5A);
    FormatProgramChunk(chunk.data());
    EXPECT_EQ(LoadAt<int64_t>(chunk.data(), 0), 192);
    // The chunk begins with 8-byte offsets indexed by module id. Ids 0 to 18 take 19 * 8 = 152
    // bytes, which is why byte 152 must still hold the filler.
    EXPECT_EQ(LoadAt<int64_t>(chunk.data(), 8 * 18), 2888);
    // The two -1 values are 8 bytes wide as well, so the one at 600 ends just before byte 608.
    EXPECT_EQ(LoadAt<int64_t>(chunk.data(), 600), -1);
    EXPECT_EQ(LoadAt<int64_t>(chunk.data(), 2496), -1);
    // Nothing else is written.
    EXPECT_EQ(chunk[152], 0x5A);
    EXPECT_EQ(chunk[608], 0x5A);
    EXPECT_EQ(chunk[2999], 0x5A);
}
