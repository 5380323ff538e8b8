#pragma once

#include "PresetBrowser/Database.h"

#include <vector>

namespace Vantrel::JuceVantrelLib
{

constexpr int kCatalogueSchemaVersion = 26;
// featured_idx of a preset that is not featured.
constexpr int64_t kDBNbPresetFeaturedMax = 10000;

// One table's CREATE statement; Booleans is a constant script that also
// inserts its two rows.
struct SCatalogueTable
{
    eTable mTable;
    SqlText mStatement;
    bool mIsScript = false;
};

// The 21 tables in creation order.
const std::vector<SCatalogueTable>& GetCatalogueTables();
inline constexpr char kBooleansScript[] =
    "CREATE TABLE IF NOT EXISTS `Booleans` (`value` INTEGER NOT NULL, PRIMARY KEY(value)); "
    "INSERT OR IGNORE INTO Booleans VALUES (0),(1);";

} // namespace Vantrel::JuceVantrelLib
