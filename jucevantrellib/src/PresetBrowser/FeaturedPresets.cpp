/*
 * Brings two parts of the preset catalogue in line with outside data: the featured order from an
 * XML list under the database root, and the variation keys from the instrument variation table.
 * The featured pass works by position, comparing each list item with the order read from the
 * database beforehand and writing only differences. The variation pass selects presets per
 * instrument and hands their paths to a refresh loop that polls mStopRequested between presets. A
 * caller-owned set of paths can span several passes, so that a path already in it is skipped.
 */
#include "PresetBrowser/CatalogueSchema.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include "basictools/timing/CTiming.h"
#include "basictools/xml_tools/XMLReader.h"

#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

void PresetBrowserController::PopulateFeatured()
{
    WrapperLib::CTiming timing("populate Featured", 2);
    const std::string root =
        fs::canonical(fs::absolute(NormalizePathSeparators(mModel.GetDatabaseFilePath()))).string();
    const std::string listPath = root + "/presets.featured.xml";
    std::unique_ptr<Vantrel::XMLReader> reader;
    try
    {
        reader = std::make_unique<Vantrel::XMLReader>(listPath);
    }
    catch (const CException&)
    {
        CLog::GetInstance()->Log("gui", 4, " Error on opening XML file : ", listPath);
        return;
    }
    if (!reader->mValid || reader->mRootNode == nullptr)
    {
        return;
    }
    // This is the order the loop compares against, so it is read before any update. A featured_idx
    // equal to kDBNbPresetFeaturedMax marks a preset as not featured, which keeps those rows out.
    std::vector<std::string> featuredNow;
    SqlText select("SELECT file_path FROM Preset_Id WHERE featured_idx!=");
    select.Int(kDBNbPresetFeaturedMax) << " ORDER BY featured_idx";
    Db().executeToStrings(select, featuredNow);

    DatabaseTransaction transaction(Db());
    // The items only select rows to update: no file is opened for them.
    const XMLChildRange items = FindChildNode(reader->mRootNode, "item");
    int64_t count = 0;
    for (rapidxml::xml_node<char>* item = items.mFirst; item != nullptr; item = items.Next(item))
    {
        ++count;
        // No separator is added between root and the attribute, so the attribute must start with
        // one. The joined text must equal the stored file_path exactly for the UPDATE to find its
        // row.
        const std::string path = root + GetRequiredAttributeText(item, "path");
        const std::string previous =
            static_cast<std::size_t>(count) <= featuredNow.size() ? featuredNow[count - 1] : std::string();
        if (path == previous)
        {
            continue;
        }
        SqlText update("UPDATE Preset_Id SET featured_idx = ");
        update.Int(count) << " WHERE file_path = ";
        update.Text(path);
        Db().execute(update);
        if (!previous.empty())
        {
            SqlText reset("UPDATE Preset_Id SET featured_idx = ");
            reset.Int(kDBNbPresetFeaturedMax) << " WHERE file_path = ";
            reset.Text(previous);
            Db().execute(reset);
        }
    }
    transaction.Commit();
    // The message starts one item before the limit: with a maximum of 100, a list of 99 items
    // already logs it.
    if (count + 1 >= kDBNbPresetFeaturedMax)
    {
        CLog::GetInstance()->Log(
            "database", 4, "Too many featured presets defined - you should increase kDBNbPresetFeaturedMax");
    }
}

void PresetBrowserController::PopulateVariations(std::set<std::string>* read)
{
    WrapperLib::CTiming timing("populate Variations", 2);
    for (const auto& entry : kInstrumentVariations)
    {
        if (mStopRequested.load())
        {
            return;
        }
        std::vector<std::string> paths;
        SqlText select("SELECT file_path FROM Preset_Id WHERE instrument_key=");
        select.Int(entry.first) << " AND instrument_variation_key_id=";
        select.Int(1);
        {
            InterruptibleTaskStep step(*this);
            Db().executeToStrings(select, paths);
        }
        RefreshVariationsOnce(paths, read);
    }
}

void PresetBrowserController::RefreshVariationsOnce(const std::vector<std::string>& paths,
                                                    std::set<std::string>* read)
{
    for (const std::string& path : paths)
    {
        if (mStopRequested.load())
        {
            return;
        }
        // The stop check comes first, so a path is marked as read only when its refresh really
        // follows. A null set turns the duplicate check off.
        if (read != nullptr && !read->insert(path).second)
        {
            continue;
        }
        RefreshPresetVariation(path);
    }
}

void PresetBrowserController::RegisterInstrumentVariations()
{
    for (uint32_t instrument = 0; instrument < kInstrumentCount; ++instrument)
    {
        const auto entry = kInstrumentVariations.find(instrument);
        if (entry == kInstrumentVariations.end())
        {
            // An instrument without an entry still gets index 0; one with three names gets 0, 1
            // and 2.
            GetVariationKey(0, instrument, true);
            continue;
        }
        for (std::size_t j = 0; j < entry->second.mNames.size(); ++j)
        {
            GetVariationKey(static_cast<int32_t>(j), instrument, true);
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
