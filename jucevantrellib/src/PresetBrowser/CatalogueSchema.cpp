/*
 * Holds the catalogue's schema as a list of table entries that other code walks to create the
 * tables. Each entry pairs an eTable value with its CREATE statement, and the list order is the
 * creation order. Booleans is the odd one: its statement is empty and its script flag is set, so
 * code walking the list has to look at mIsScript before it runs mStatement. Nothing here touches a
 * database.
 */
#include "PresetBrowser/CatalogueSchema.h"

namespace Vantrel::JuceVantrelLib
{

// The function-local static is built on the first call, and C++ makes that first call thread-safe;
// later calls return the same vector, so the reference stays valid until the program ends. An edit
// to a CREATE TABLE IF NOT EXISTS text reaches new files only, because on a file that already has
// the table SQLite skips the statement and leaves the old columns in place. The texts for
// Purchasable_Packs, Purchasable_Packs_Preview, Purchasable_Packs_Presets and Preset_Tags lack IF
// NOT EXISTS, so they return an error when the table is already there.
const std::vector<SCatalogueTable>& GetCatalogueTables()
{
    // A lone INTEGER PRIMARY KEY such as key_id is SQLite's own row number, so an insert that
    // leaves it out gets a number assigned. The UNIQUE constraints decide what counts as a
    // duplicate: Packs may hold ("Pads", 0) and ("Pads", 1) side by side, but not ("Pads", 1)
    // twice. In Purchasable_Packs the key is the pair of product_id and instrument_id, so product
    // 7 can stand once for instrument 1 and once for instrument 2. The default of featured_idx has
    // to stay equal to kDBNbPresetFeaturedMax, which marks a preset as not featured.
    static const std::vector<SCatalogueTable> tables = {
        {eTable::kStatus, "CREATE TABLE IF NOT EXISTS `Status` (`name` TEXT NOT NULL, `value` TEXT NOT NULL, "
                          "`timestamp` TEXT NOT "
                          "NULL, PRIMARY KEY(name))"},
        {eTable::kBooleans, SqlText(), true},
        {eTable::kCharacteristics, "CREATE TABLE IF NOT EXISTS `Characteristics` (`key_id` INTEGER, `name` "
                                   "TEXT UNIQUE NOT NULL, PRIMARY "
                                   "KEY(key_id))"},
        {eTable::kInstruments, "CREATE TABLE IF NOT EXISTS `Instruments` (`key_id` INTEGER, `name` TEXT NOT "
                               "NULL, `version` TEXT NOT "
                               "NULL, `category_id` INTEGER, PRIMARY KEY(key_id))"},
        {eTable::kPacks, "CREATE TABLE IF NOT EXISTS `Packs` (`key_id` INTEGER, `name` TEXT NOT NULL, "
                         "`factory` INTEGER DEFAULT 0, "
                         "PRIMARY KEY(key_id), CONSTRAINT uc_Pack UNIQUE (name,factory))"},
        {eTable::kPresetCharacteristics, "CREATE TABLE IF NOT EXISTS `Preset_Characteristics` (`key_id` "
                                         "INTEGER NOT NULL, `preset_key` INTEGER, "
                                         "`characteristic_key` INTEGER, PRIMARY KEY(key_id), FOREIGN "
                                         "KEY(preset_key) REFERENCES Preset_Id(key_id), "
                                         "FOREIGN KEY(characteristic_key) REFERENCES "
                                         "Characteristics(key_id), CONSTRAINT uc_Preset_Char UNIQUE "
                                         "(preset_key,characteristic_key))"},
        {eTable::kPresetId,
         "CREATE TABLE IF NOT EXISTS `Preset_Id` (`key_id` INTEGER, `name` TEXT NOT NULL, `type` INTEGER NOT "
         "NULL, "
         "`instrument_key` INTEGER NOT NULL, `sound_designer` INTEGER NOT NULL, `rating` REAL NOT NULL "
         "DEFAULT 0.0, "
         "`pack` INTEGER NOT NULL, `comment` TEXT NOT NULL DEFAULT '', `file_path` TEXT UNIQUE NOT NULL, "
         "`time_last_save` TEXT NOT NULL, `favorite` INTEGER DEFAULT 0, `instrument_variation_key_id` "
         "INTEGER "
         "DEFAULT 1, `featured_idx` INTEGER DEFAULT 10000, `mode` INTEGER DEFAULT 0, `hide_in_browser` "
         "INTEGER "
         "DEFAULT 0, `sample_duration` INTEGER DEFAULT 0, PRIMARY KEY(key_id), FOREIGN KEY(instrument_key) "
         "REFERENCES Instruments(key_id))"},
        {eTable::kPresetRecommendationNames, "CREATE TABLE IF NOT EXISTS `Preset_Recommendation_Names` "
                                             "(`key_id` INTEGER, `file_path` TEXT UNIQUE NOT "
                                             "NULL, PRIMARY KEY(key_id))"},
        {eTable::kPresetRecommendationCoords,
         "CREATE TABLE IF NOT EXISTS `Preset_Recommendation_Coords` (`key_id` INTEGER, `note_value` INTEGER, "
         "`coordinates` BLOB, `preset_id` INTEGER, PRIMARY KEY(key_id), FOREIGN KEY(preset_id) REFERENCES "
         "Preset_Recommendation_Names(key_id))"},
        {eTable::kSoundDesigners, "CREATE TABLE IF NOT EXISTS `Sound_Designers` (`key_id` INTEGER, `name` "
                                  "TEXT UNIQUE NOT NULL, PRIMARY "
                                  "KEY(key_id))"},
        {eTable::kTypes, "CREATE TABLE IF NOT EXISTS `Types` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, "
                         "PRIMARY KEY(key_id))"},
        {eTable::kVariations,
         "CREATE TABLE IF NOT EXISTS `Variations` (`key_id` INTEGER, `name` TEXT NOT NULL, `variation_idx` "
         "INTEGER "
         "DEFAULT 0, `instrument_id` INTEGER DEFAULT 0, PRIMARY KEY(key_id), CONSTRAINT uc_Variation UNIQUE "
         "(variation_idx,name,instrument_id))"},
        {eTable::kPresetPlaylists,
         "CREATE TABLE IF NOT EXISTS `Preset_Playlists` (`key_id` INTEGER NOT NULL, `preset_key` INTEGER "
         "DEFAULT "
         "-1, `playlist_key` INTEGER, `idx` INTEGER DEFAULT 0, PRIMARY KEY(key_id), FOREIGN KEY(preset_key) "
         "REFERENCES Preset_Id(key_id), FOREIGN KEY(playlist_key) REFERENCES Playlists(key_id))"},
        {eTable::kPlaylists,
         "CREATE TABLE IF NOT EXISTS `Playlists` (`key_id` INTEGER, `name` TEXT NOT NULL DEFAULT '', `idx` "
         "INTEGER "
         "DEFAULT 0, `instrument_id` INTEGER DEFAULT 0, `factory` INTEGER DEFAULT 0, PRIMARY KEY(key_id))"},
        {eTable::kPresetProductIds,
         "CREATE TABLE IF NOT EXISTS `Preset_ProductIds` (`key_id` INTEGER NOT NULL, `preset_key` INTEGER "
         "NOT NULL, "
         "`product_id` INTEGER NOT NULL, PRIMARY KEY(key_id), FOREIGN KEY(preset_key) REFERENCES "
         "Preset_Id(key_id), CONSTRAINT uc_Preset_ProductId UNIQUE (preset_key,product_id))"},
        {eTable::kPurchasablePacks,
         "CREATE TABLE `Purchasable_Packs` (`product_id` INTEGER NOT NULL, `instrument_id` INTEGER DEFAULT "
         "0, "
         "`name` TEXT NOT NULL, `buy_url` TEXT NOT NULL, `baseline` TEXT NOT NULL, `description` TEXT NOT "
         "NULL, "
         "`price` TEXT, `is_free` INTEGER DEFAULT 0, `preset_count` INTEGER DEFAULT 0, `icons_folder` TEXT "
         "NOT NULL "
         "DEFAULT '', `parents` TEXT NOT NULL DEFAULT '', `title_color` TEXT NOT NULL DEFAULT '', `bg_color` "
         "TEXT "
         "NOT NULL DEFAULT '', `base_price` TEXT DEFAULT '', `is_currently_free` INTEGER DEFAULT 0, "
         "`offer_label` "
         "TEXT NOT NULL DEFAULT '', `discount` TEXT NOT NULL DEFAULT '', `owned` INTEGER NOT NULL DEFAULT 0, "
         "`in_cart` INTEGER NOT NULL DEFAULT 0, `is_new` INTEGER NOT NULL DEFAULT 1, `sound_designer` TEXT "
         "NOT NULL "
         "DEFAULT '', PRIMARY KEY(product_id, instrument_id))"},
        {eTable::kPurchasablePacksPreview,
         "CREATE TABLE `Purchasable_Packs_Preview` (`key_id` INTEGER NOT NULL, `product_id` INTEGER NOT "
         "NULL, "
         "`instrument_id` INTEGER DEFAULT 0, `name` TEXT NOT NULL, PRIMARY KEY(key_id), FOREIGN "
         "KEY(product_id) "
         "REFERENCES Purchasable_Packs(product_id), FOREIGN KEY(instrument_id) REFERENCES "
         "Purchasable_Packs(instrument_id), CONSTRAINT uc_Pack_Preview UNIQUE "
         "(product_id,instrument_id,name))"},
        {eTable::kPurchasablePacksPresets,
         "CREATE TABLE 'Purchasable_Packs_Presets' (`key_id` INTEGER NOT NULL, `product_id` INTEGER NOT "
         "NULL, "
         "`name` TEXT NOT NULL, PRIMARY KEY(key_id), FOREIGN KEY(product_id) REFERENCES "
         "Purchasable_Packs(product_id), CONSTRAINT uc_Pack_Presets UNIQUE (product_id,name))"},
        {eTable::kPresetMetadata, "CREATE TABLE IF NOT EXISTS `Preset_Metadata` (`key_id` INTEGER NOT NULL, "
                                  "`preset_key` INTEGER NOT NULL, "
                                  "`name` TEXT NOT NULL, `value` TEXT NOT NULL, PRIMARY KEY(key_id), FOREIGN "
                                  "KEY(preset_key) REFERENCES "
                                  "Preset_Id(key_id), CONSTRAINT uc_Metadata UNIQUE (preset_key,name))"},
        {eTable::kTags, "CREATE TABLE IF NOT EXISTS `Tags` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, "
                        "PRIMARY KEY(key_id))"},
        {eTable::kPresetTags,
         "CREATE TABLE `Preset_Tags` (`key_id` INTEGER NOT NULL, `preset_key` INTEGER, `tag_key` INTEGER, "
         "PRIMARY "
         "KEY(key_id), FOREIGN KEY(preset_key) REFERENCES Preset_Id(key_id), FOREIGN KEY(tag_key) REFERENCES "
         "Tags(key_id), CONSTRAINT uc_Preset_tags UNIQUE (preset_key,tag_key))"},
    };
    // An entry may name a table that comes later in the list: Preset_Characteristics refers to
    // Preset_Id, and Preset_Playlists to Playlists, before either is created. SQLite accepts this
    // because it does not look up a foreign key's parent table when it creates the child. The
    // parent has to exist by the time rows are written if foreign keys are enforced on that
    // connection.
    return tables;
}

} // namespace Vantrel::JuceVantrelLib
