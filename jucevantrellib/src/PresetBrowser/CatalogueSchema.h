#pragma once

#include "jucevantrellib/PresetBrowser/Database.h"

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
// The presets of one pack, which the preset menus ask for pack by pack:
// without it each of those queries reads the whole preset table. An index
// only, so files with or without it read the same.
inline constexpr char kPresetPackIndex[] =
    "CREATE INDEX IF NOT EXISTS `Preset_Id_pack` ON `Preset_Id` (`pack`)";

} // namespace Vantrel::JuceVantrelLib
