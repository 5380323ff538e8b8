/*
 * Feeds the store from a catalogue in a local mirror folder and keeps watching it for changes.
 * Start does a first Refresh and then starts a timer, which refreshes again when the folder or the
 * file's signature differs from the last read. Refresh parses the file and checks the icon
 * folders, and Deliver hands the packs to the store. Deliver also fills mPacks, from which
 * FindPack and the archive lookup answer.
 */
#include "jucevantrellib/SoundStore/Local/LocalCatalogueSource.h"

#include "SoundStore/StoreJson.h"

#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"

#include <boost/property_tree/ptree.hpp>

#include <filesystem>
#include <system_error>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

namespace fs = std::filesystem;

namespace
{
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

// The folder made canonical when it exists; empty when it exists but
// leads outside the canonical mirror (through a link).
std::string ConfineToMirror(const std::string& folder, const fs::path& mirror)
{
    std::error_code error;
    const fs::path canonical = fs::canonical(folder, error);
    if (error)
    {
        // Not there (yet): the lexically confined path stands; readers check
        // again before they open anything below it.
        return folder;
    }
    return IsPathInside(canonical, mirror) ? canonical.string() : std::string();
}
} // namespace

LocalCatalogueSource::~LocalCatalogueSource()
{
    // Stopped before the members go, because the callback reads them.
    stopTimer();
}

// Prefers the "mirror" entry of store.json in the preferences folder, and falls back to
// "store-mirror" in the resources. An unreadable settings file is logged and also leads to the
// fallback. The result can be empty, and need not exist on disk.
std::string LocalCatalogueSource::FindMirrorFolder()
{
    const std::string configuration = UserFolders::GetPreferencesFolder("Corvana");
    if (!configuration.empty())
    {
        const std::string settings = configuration + "store.json";
        std::error_code error;
        if (fs::exists(settings, error))
        {
            boost::property_tree::ptree tree;
            std::string reason;
            if (ReadStoreJsonFile(settings, kMaxSettingsBytes, tree, reason))
            {
                const auto mirror = tree.get_child_optional("mirror");
                // The entry must be a non-empty text; an object, an array or "" is passed over in
                // favour of the default.
                if (mirror && mirror->empty() && !mirror->data().empty())
                {
                    const fs::path path(mirror->data());
                    // A relative entry counts from the preferences folder, not from the working
                    // directory: "packs/a" means the folder packs/a below the preferences.
                    return (path.is_absolute() ? path : fs::path(configuration) / path)
                        .lexically_normal()
                        .string();
                }
            }
            else
            {
                CLog::GetInstance()->Log("gui", 4, "Failed to read ", settings, ": ", reason);
            }
        }
    }
    const std::string resources = Resources::GetInstance()->GetResourcesFolder();
    if (resources.empty())
    {
        return std::string();
    }
    return (fs::path(resources) / "store-mirror").lexically_normal().string();
}

// The store is kept as a pointer and must outlive this source. It is set before Refresh, which
// does nothing without it.
void LocalCatalogueSource::Start(SoundStoreController& store)
{
    mStore = &store;
    Refresh();
    startTimer(kCheckIntervalMs);
}

// Size and modification time joined by ":", to notice a change without reading the file. A missing
// or unreadable file gives an empty text, so its appearing or vanishing is a change as well.
std::string LocalCatalogueSource::Signature(const std::string& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::is_regular_file(status))
    {
        return std::string();
    }
    const auto size = fs::file_size(path, error);
    const auto time = fs::last_write_time(path, error);
    if (error)
    {
        return std::string();
    }
    return std::to_string(size) + ":" + std::to_string(time.time_since_epoch().count());
}

void LocalCatalogueSource::timerCallback()
{
    // Looked up anew on each tick, so an edited settings file takes effect without a restart.
    const std::string mirror = FindMirrorFolder();
    const std::string signature = mirror.empty() ? std::string() : Signature(mirror + "/catalogue.json");
    if (mirror != mMirror || signature != mSignature || !mRead)
    {
        Refresh();
    }
}

// The pointer lasts until the next Deliver, which clears mPacks.
const SLocalCataloguePack* LocalCatalogueSource::FindPack(int32_t productId) const
{
    const auto found = mPacks.find(productId);
    return found == mPacks.end() ? nullptr : &found->second;
}

PackArchiveLookup LocalCatalogueSource::GetArchiveLookup() const
{
    // The function captures this source, which must outlive it. It searches at the time of the
    // call, so it answers from the catalogue delivered last.
    return [this](int32_t productId, SPackArchive& archive)
    {
        const SLocalCataloguePack* pack = FindPack(productId);
        if (pack == nullptr || pack->mArchive.empty())
        {
            return false;
        }
        archive = SPackArchive{pack->mArchive, pack->mSize, pack->mSha256};
        return true;
    };
}

void LocalCatalogueSource::Refresh()
{
    if (mStore == nullptr)
    {
        return;
    }
    mMirror = FindMirrorFolder();
    const std::string path = mMirror.empty() ? std::string() : mMirror + "/catalogue.json";
    // Taken before the file is read: a change made during the read then shows up as a new
    // signature on the next tick.
    mSignature = path.empty() ? std::string() : Signature(path);
    // Set even if the read below fails, so a broken catalogue is not parsed again on each tick but
    // once it changes.
    mRead = true;
    std::error_code error;
    if (path.empty() || !fs::exists(path, error))
    {
        // No mirror, or one without a catalogue: nothing to offer.
        Deliver(SLocalCatalogue());
        return;
    }
    std::string text;
    std::string reason;
    const bool read = ReadBoundedFile(path, kMaxCatalogueBytes, text, reason);
    SLocalCatalogue catalogue;
    // A failed read returns without delivering, so the packs of the last good catalogue stay on
    // offer.
    if (!read || !ParseLocalCatalogue(text, mMirror, catalogue, reason))
    {
        CLog::GetInstance()->Log("gui", 4, "Failed to read ", path, ": ", reason);
        return;
    }
    for (const std::string& skipped : catalogue.mSkipped)
    {
        CLog::GetInstance()->Log("gui", 3, "[SoundStore] Skipped catalogue ", skipped);
    }
    std::error_code mirrorError;
    const fs::path mirror = fs::canonical(mMirror, mirrorError);
    for (SLocalCataloguePack& pack : catalogue.mPacks)
    {
        if (pack.mInfo.iconsFolder.empty())
        {
            continue;
        }
        // The parser checked this path by its text alone; here links are followed. If the mirror
        // itself cannot be resolved, the icons are dropped, but the pack stays.
        pack.mInfo.iconsFolder =
            mirrorError ? std::string() : ConfineToMirror(pack.mInfo.iconsFolder, mirror);
        if (pack.mInfo.iconsFolder.empty())
        {
            CLog::GetInstance()->Log("gui", 3,
                                     "[SoundStore] Icons folder outside the mirror left out for pack ",
                                     pack.mInfo.productId);
        }
    }
    Deliver(catalogue);
}

// Stores the new records first, then removes packs missing from the list, and announces the update
// last, when the store's content is complete. mStore must be set, which Refresh has checked.
void LocalCatalogueSource::Deliver(const SLocalCatalogue& catalogue)
{
    try
    {
        std::vector<int32_t> ids;
        ids.reserve(catalogue.mPacks.size());
        mPacks.clear();
        for (const SLocalCataloguePack& pack : catalogue.mPacks)
        {
            mStore->StorePackRecord(pack.mInfo);
            ids.push_back(pack.mInfo.productId);
            // The parser lets each product id through once, so emplace does not meet an existing
            // key.
            mPacks.emplace(pack.mInfo.productId, pack);
        }
        // The store may have no view yet, in which case there is nobody to signal.
        if (catalogue.mPacks.empty() && mStore->GetStoreView() != nullptr)
        {
            // Nothing is coming: the store stops waiting for its catalogue.
            mStore->GetStoreView()->SendSignal("StoreInitializing", 1);
        }
        mStore->RemovePacksNotIn(ids);
        mStore->OnCatalogueUpdated();
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log("gui", 4, "[SoundStore] Catalogue not stored: ", error.what());
    }
}

} // namespace Vantrel::JuceVantrelLib
