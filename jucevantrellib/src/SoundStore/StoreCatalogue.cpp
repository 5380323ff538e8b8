/*
 * Keeps the store's catalogue in the database: it writes pack records, removes packs no longer
 * offered, reads the selected pack back and registers the presets of a pack found on disk. A pack
 * is spread over one row, its preview names and its preset names, and the name rows are deleted
 * and inserted anew rather than compared. PackColumns gives inserts and updates the same values.
 * RemovePacksNotIn ends by renewing a local test pack, which then goes through the same storing
 * and preset scan as other packs.
 */
#include "PresetBrowser/FileCopy.h"
#include "SoundStore/PackIcons.h"
#include "SoundStore/StoreJson.h"
#include "jucevantrellib/SoundStore/PackInstallGuard.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"

#include "basictools/logger/CLog.h"
#include "basictools/timing/CTiming.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace Vantrel::JuceVantrelLib
{

namespace fs = std::filesystem;

namespace
{
constexpr std::size_t kMaxPropertiesBytes = 1024 * 1024;

using ColumnValues = std::vector<std::pair<std::string, SqlValue>>;

// The catalogue columns of a pack row; the colours are always empty and
// the link column, which this store never fills, is written empty as well
// (it has no default).
ColumnValues PackColumns(const SoundStorePackInfo& pack)
{
    // The icons folder is read as a path later: only an absolute folder that
    // names no parent is kept.
    const std::string icons = StorableIconsFolder(pack.iconsFolder);
    // Logged only when a folder was given and refused; a pack without one is normal.
    if (icons.empty() && !pack.iconsFolder.empty())
    {
        CLog::GetInstance()->Log("gui", 3, "[SoundStore] Icons folder left out for pack ", pack.productId);
    }
    return {
        {"name", SqlValue::Text(pack.name)},
        {"buy_url", SqlValue::Text("")},
        {"baseline", SqlValue::Text(pack.baseline)},
        {"description", SqlValue::Text(pack.description)},
        {"price", SqlValue::Text(pack.price)},
        {"base_price", SqlValue::Text(pack.basePrice)},
        {"is_free", SqlValue::Int(pack.isFree ? 1 : 0)},
        {"is_currently_free", SqlValue::Int(pack.isCurrentlyFree ? 1 : 0)},
        {"offer_label", SqlValue::Text(pack.offerLabel)},
        {"preset_count", SqlValue::Int(pack.presetCount)},
        {"icons_folder", SqlValue::Text(icons)},
        {"parents", SqlValue::Text(ComposeParentsText(pack.parents))},
        {"title_color", SqlValue::Text("")},
        {"bg_color", SqlValue::Text("")},
        {"discount", SqlValue::Text(pack.discount)},
        {"sound_designer", SqlValue::Text(pack.soundDesigner)},
    };
}

void LogFolderError(const std::error_code& error)
{
    CLog::GetInstance()->Log("gui", 4, "filesystem::exists failed: ", error.message());
}

// "(product[, instrument], name)" per name, all in one statement.
void AppendNameRows(SqlText& insert, int32_t product, const int64_t* instrument,
                    const std::vector<std::string>& names)
{
    // Product 7, instrument 3 and names A and B give (7,3,A),(7,3,B); with a null instrument the
    // middle value is left out, so the pointer has to match the column list of the insert. No
    // names would leave VALUES with nothing after it, which is why the callers test for an empty
    // list first.
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        if (i != 0)
        {
            insert << ",";
        }
        insert << "(";
        insert.Int(product);
        insert << ",";
        if (instrument != nullptr)
        {
            insert.Int(*instrument);
            insert << ",";
        }
        insert.Text(names[i]);
        insert << ")";
    }
}

} // namespace

std::string SoundStoreController::GetTestPackFolder()
{
    const std::string root = GetModel().GetDatabasePath();
    if (root.empty())
    {
        return std::string();
    }
    // The pack lies beside the database folder, not in it: /data/Presets leads to
    // /data/Shared/Test Pack.
    return (fs::path(root).parent_path() / "Shared" / "Test Pack").string();
}

void SoundStoreController::WritePreviewRows(const SoundStorePackInfo& pack)
{
    SqlText remove("DELETE FROM `Purchasable_Packs_Preview` WHERE product_id=");
    remove.Int(pack.productId);
    Db().execute(remove);
    // The old rows are gone by now, so a pack that no longer lists previews ends up with none.
    if (pack.previewPresets.empty())
    {
        return;
    }
    SqlText insert(
        "INSERT OR IGNORE INTO `Purchasable_Packs_Preview` (product_id, instrument_id, name) VALUES ");
    const int64_t instrument = InstrumentId();
    AppendNameRows(insert, pack.productId, &instrument, pack.previewPresets);
    Db().execute(insert);
}

void SoundStoreController::StorePackRecord(const SoundStorePackInfo& pack)
{
    // Ends the initializing display that SetStoreOpen switches on for an empty catalogue.
    SendSignal("StoreInitializing", 0);
    // Product and instrument form the key: an existing row gets the new column values, otherwise a
    // row is added.
    Db().InsertOrUpdate(
        "Purchasable_Packs",
        {{"product_id", SqlValue::Int(pack.productId)}, {"instrument_id", SqlValue::Int(InstrumentId())}},
        PackColumns(pack));
    WritePreviewRows(pack);
    SqlText remove("DELETE FROM `Purchasable_Packs_Presets` WHERE product_id=");
    remove.Int(pack.productId);
    Db().execute(remove);
    if (!pack.presetNames.empty())
    {
        SqlText insert("INSERT OR IGNORE INTO `Purchasable_Packs_Presets` (product_id, name) VALUES ");
        AppendNameRows(insert, pack.productId, nullptr, pack.presetNames);
        Db().execute(insert);
    }
    // This comes after the row is written, because the refresh looks up the pack's name in the
    // table to find its tile and its marker file.
    RefreshPackState(pack.productId);
}

// Unlike StorePackRecord this leaves the preset names and the display state alone. An UPDATE
// without a matching row changes nothing, so the caller has to know that the row exists.
void SoundStoreController::UpdatePackRecord(const SoundStorePackInfo& pack)
{
    // Only this instrument's row: another instrument's row of the same
    // product is another plug-in's catalogue.
    SqlText update("UPDATE `Purchasable_Packs` SET ");
    bool first = true;
    for (const auto& [column, value] : PackColumns(pack))
    {
        if (!first)
        {
            update << ", ";
        }
        update.ColumnOf(eTable::kPurchasablePacks, column);
        update << "=";
        update.Value(value);
        first = false;
    }
    update << " WHERE product_id=";
    update.Int(pack.productId);
    update << " AND instrument_id=";
    update.Int(InstrumentId());
    Db().execute(update);
    WritePreviewRows(pack);
}

void SoundStoreController::RemovePacksNotIn(const std::vector<int32_t>& productIds)
{
    SqlText remove("DELETE FROM `Purchasable_Packs` WHERE instrument_id = ");
    remove.Int(InstrumentId());
    // SQLite accepts an empty list here and finds NOT IN true for each row, so an empty productIds
    // removes this instrument's whole catalogue.
    remove << " AND product_id NOT IN (";
    for (std::size_t i = 0; i < productIds.size(); ++i)
    {
        if (i != 0)
        {
            remove << ",";
        }
        remove.Int(productIds[i]);
    }
    remove << ")";
    Db().execute(remove);
    // Unless its id is in the list, the test pack's row was deleted just now as well; this call
    // stores it again when its folder exists.
    UpdateTestPack();
}

void SoundStoreController::UpdateTestPack()
{
    const std::string folder = GetTestPackFolder();
    if (folder.empty())
    {
        return;
    }
    const std::string file = (fs::path(folder) / "properties.json").string();
    std::error_code error;
    const bool exists = fs::exists(file, error);
    // A file that does not exist sets no error and simply means that there is no test pack. An
    // error means that the path could not be examined.
    if (error)
    {
        LogFolderError(error);
        return;
    }
    if (!exists)
    {
        return;
    }
    SoundStorePackInfo pack;
    pack.productId = kTestPackProductId;
    pack.name = "Test Pack";
    pack.iconsFolder = folder;
    boost::property_tree::ptree tree;
    std::string reason;
    bool read = ReadStoreJsonFile(file, kMaxPropertiesBytes, tree, reason);
    if (read)
    {
        try
        {
            // One field that throws rejects the whole pack, so a half-filled record does not reach
            // the database.
            ReadSharedPackFields(tree, pack);
        }
        catch (const std::exception& fieldError)
        {
            reason = fieldError.what();
            read = false;
        }
    }
    if (!read)
    {
        CLog::GetInstance()->Log("gui", 4, "Failed to read ", file, ": ", reason);
        return;
    }

    // A row that already has the expected name is updated in place. No row, or one with another
    // name, takes the full path, which also rewrites the preset names and the display state.
    SqlText existing("SELECT name FROM `Purchasable_Packs` WHERE product_id=");
    existing.Int(kTestPackProductId);
    existing << " AND instrument_id=";
    existing.Int(InstrumentId());
    std::string name;
    Db().executeToString(existing, name);
    if (name == "Test Pack")
    {
        UpdatePackRecord(pack);
    }
    else
    {
        StorePackRecord(pack);
    }

    // The record is stored even without a temporary folder; only the copy and the preset scan are
    // left out.
    if (mTemporaryFolder.empty())
    {
        return;
    }
    const fs::path copy = fs::path(mTemporaryFolder) / "Test Pack";
    fs::create_directories(copy, error);
    if (error)
    {
        LogFolderError(error);
        return;
    }
    for (const char* part : {"Presets", "Samples"})
    {
        const fs::path source = fs::path(folder) / part;
        const bool isFolder = fs::is_directory(source, error);
        // Either sub-folder may be absent. Other errors end the method before presets are
        // registered from an incomplete copy.
        if (error && error != std::errc::no_such_file_or_directory)
        {
            LogFolderError(error);
            return;
        }
        if (isFolder)
        {
            CopyPathRecursively(source.string(), copy.string());
        }
    }
    // This needs the copy to be finished: unless the pack counts as installed, the scan reads
    // Presets below Test Pack in the temporary folder.
    AddPackPresetsToDB(kTestPackProductId, true);
}

void SoundStoreController::InitCurrentPresetPackInfo()
{
    WrapperLib::CTiming timing("[SoundStore] InitCurrentPresetPackInfo", 2);
    // Cleared first, so that an empty selection or a name without a row leaves an empty pack and
    // not the previous one.
    mCurrentPack = SoundStorePackInfo();
    if (mCurrentList == nullptr)
    {
        return;
    }
    const std::vector<std::string> selected = mCurrentList->GetSelectedItems();
    if (selected.empty())
    {
        return;
    }
    SqlText query(
        "SELECT name, description, price, base_price, is_free, preset_count, icons_folder, product_id, "
        "parents, baseline, is_currently_free, offer_label, discount, sound_designer FROM "
        "`Purchasable_Packs` WHERE name=");
    // Only the first selected name is used; further ones are ignored.
    query.Text(selected.front());
    query << " AND instrument_id=";
    query.Int(InstrumentId());
    SoundStorePackInfo& pack = mCurrentPack;
    Db().executeRows(query,
                     [&pack](const SqlRow& row)
                     {
                         // The count and the indexes below follow the fourteen columns of the
                         // SELECT, and a change to one has to be made in the others.
                         if (row.Count() < 14)
                         {
                             return 0;
                         }
                         pack.name = row.String(0);
                         pack.description = row.String(1);
                         pack.price = row.String(2);
                         pack.basePrice = row.String(3);
                         pack.isFree = row.Text(4) == "1";
                         pack.presetCount = ReadColumnInteger(row.String(5));
                         pack.iconsFolder = row.String(6);
                         pack.productId = ReadColumnInteger(row.String(7));
                         // Parsing appends to the list, so it relies on the pack having been
                         // cleared above.
                         ParseParentsText(row.String(8), pack.parents);
                         pack.baseline = row.String(9);
                         pack.isCurrentlyFree = row.Text(10) == "1";
                         pack.offerLabel = row.String(11);
                         pack.discount = row.String(12);
                         pack.soundDesigner = row.String(13);
                         return 0;
                     });
    // Runs after the first query because the product id comes from the row that it read.
    SqlText previews("SELECT name FROM `Purchasable_Packs_Preview` WHERE product_id=");
    previews.Int(pack.productId);
    previews << " AND instrument_id = ";
    previews.Int(InstrumentId());
    Db().executeToStrings(previews, pack.previewPresets);
    // First selection of a pack: state 0.
    pack.state = mPackStates.emplace(pack.productId, 0).first->second;
}

void SoundStoreController::OnCatalogueUpdated()
{
    RefreshPackLists();
    // The current pack's own step machine re-evaluates it once the download
    // steps exist; its display state is recomputed here.
    if (mCurrentPackState != 0)
    {
        UpdateCurrentPackDisplayState();
    }
}

void SoundStoreController::AddPackPresetsToDB(int32_t productId, bool hidden)
{
    WrapperLib::CTiming timing("[SoundStore] AddPackPresetsToDB " + std::to_string(productId), 2);
    const std::string packName = GetPackName(productId);
    std::string folder;
    // An installed pack takes precedence over a temporary copy, and then the sub-folders of the
    // whole database folder are scanned, not just those of one pack.
    if (IsPackInstalled(productId))
    {
        folder = GetModel().GetDatabasePath();
    }
    else if (!mTemporaryFolder.empty() && IsInstallablePackName(packName))
    {
        folder = (fs::path(mTemporaryFolder) / packName / "Presets").string();
    }
    if (!folder.empty() && IsInstallablePackName(packName))
    {
        std::error_code error;
        const fs::path canonical = fs::canonical(folder, error);
        // When the path cannot be resolved, the text composed above stays in use and opening the
        // folder reports the failure.
        if (!error)
        {
            folder = canonical.string();
        }
        WrapperLib::CTiming processing("[SoundStore] Processing Files " + std::to_string(productId), 2);
        // Read once before the loop and shared by all the folders processed in it.
        KnownPresetFiles known = ReadKnownPresetFiles();
        fs::directory_iterator entries(folder, error);
        // A failure to open the folder or to step on sets error and ends the loop; it is examined
        // after the loop, not thrown.
        for (; !error && entries != fs::directory_iterator(); entries.increment(error))
        {
            std::error_code kindError;
            // Loose files, such as the pack's own marker, are passed over, and so are linked
            // folders, which could lead out of the scanned folder.
            if (entries->is_directory(kindError) && !entries->is_symlink(kindError))
            {
                processPresetsFiles(entries->path().string(), true, known, packName, false, hidden);
            }
        }
        // A folder that does not exist is not logged: the pack simply has no presets there yet.
        if (error && error != std::errc::no_such_file_or_directory)
        {
            CLog::GetInstance()->Log("internal", 4,
                                     "Error when adding presets from downloaded pack:", error.message());
        }
    }
    RefreshPackLists();
    // Hidden presets leave the result list as it is, while the pack lists above are refreshed in
    // either case, even when nothing was scanned.
    if (!hidden)
    {
        filterResultList(true, true);
    }
}

} // namespace Vantrel::JuceVantrelLib
