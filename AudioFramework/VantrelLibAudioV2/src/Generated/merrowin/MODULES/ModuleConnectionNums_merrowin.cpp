/*
 * Answers whether a connection number is listed for a kind, level and synth type, by walking
 * nested tables down to short rule lists. Both public functions share Lookup and differ only in
 * the table and the number of lists scanned.
 */
#include "ModuleConnectionNums_merrowin.h"

#include <cstdint>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleTables_merrowin.h"

namespace Vantrel
{

namespace
{

constexpr const char* kSource = "instrument/src/Generated/merrowin/MODULES/ModuleConnectionNums_merrowin";

struct SRuleList
{
    uint8_t mCount;
    const uint8_t (*mEntries)[3];
};

struct SRuleRecord
{
    SRuleList mLists[7];
};

using SynthTypeRules = const SRuleRecord* const*;
using LevelRules = const SynthTypeRules*;

// Per kind, per level, per synth type; all empty in this engine.
const LevelRules kInputRules[kMaxModuleKind] = {};
const LevelRules kOutputRules[kMaxModuleKind] = {};

// The range tests repeat the asserted conditions, so indexing stays in bounds even where the
// assert does not stop execution. With the tables empty, the search ends at the null test on
// levels.
bool Lookup(const LevelRules* table, int listCount, int kind, int level, int synthType, int number)
{
    VANTREL_AF_ASSERT((kind >= 0) && (kind < kMaxModuleKind), kSource);
    VANTREL_AF_ASSERT((level >= 0) && (level < kNumModuleLevels), kSource);
    if (kind < 0 || kind >= kMaxModuleKind || level < 0 || level >= kNumModuleLevels || synthType < 0)
        return false;
    const LevelRules levels = table[kind];
    if (levels == nullptr || levels[level] == nullptr)
        return false;
    const SRuleRecord* record = levels[level][synthType];
    if (record == nullptr)
        return false;
    for (int l = 0; l < listCount; ++l)
        for (int e = 0; e < record->mLists[l].mCount; ++e)
            if (record->mLists[l].mEntries[e][0] == number)
                return true;
    return false;
}

} // namespace

bool IsInputConnectionNumListed(int kind, int level, int synthType, int number)
{
    // Inputs scan the first six lists of a record, outputs all seven.
    return Lookup(kInputRules, 6, kind, level, synthType, number);
}

bool IsOutputConnectionNumListed(int kind, int level, int synthType, int number)
{
    return Lookup(kOutputRules, 7, kind, level, synthType, number);
}

} // namespace Vantrel
