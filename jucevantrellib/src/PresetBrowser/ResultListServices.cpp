#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetFiles.h"

#include "basictools/logger/CLog.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

namespace Vantrel::JuceVantrelLib
{

namespace
{
constexpr const char* kLegacyPlaylistPreference = "LegacyPlaylistAlreadyLoaded";
constexpr const char* kDemoConcert = "Demo Concert";

std::string_view TrimSpaces(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
    {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
} // namespace

std::vector<PresetDataId> PresetBrowserController::GetPresetsOfPack(int32_t mode, const std::string& pack,
                                                                    int32_t factoryKind,
                                                                    const std::string& type,
                                                                    int32_t instrument)
{
    SqlText conditions;
    if (!pack.empty())
    {
        SqlText condition(" p.name = ");
        condition.Text(pack);
        AppendSqlCondition(conditions, condition);
    }
    if (factoryKind != 2)
    {
        SqlText condition(" p.factory = ");
        condition.Int(factoryKind == 1 ? 0 : 1);
        AppendSqlCondition(conditions, condition);
    }
    if (!type.empty())
    {
        SqlText condition("t.name = ");
        condition.Text(type);
        AppendSqlCondition(conditions, condition);
    }
    AppendModeAndInstrument(conditions, mode, instrument);
    return GetPresetsWhere(conditions);
}

void PresetBrowserController::LoadFirstResult()
{
    if (mModel.mResultRows.empty())
    {
        return;
    }
    mModel.mBrowsedRow = 0;
    startTimer(1, 100);
}

void PresetBrowserController::ReserveResultRows()
{
    mModel.mResultRows.reserve(static_cast<std::size_t>(GetInstrumentPresetCount()) + 5);
    if (!mModel.mResultRows.empty())
    {
        mModel.mBrowsedRow = 0;
    }
}

void PresetBrowserController::ImportLegacyPlaylistOnce()
{
    if (mPopulationPending.load())
    {
        return;
    }
    // Before the concert file is read: it names what the folders hold.
    mPlaylistController->SettleSetAsideFolders();
    // A catalogue that cannot be written lists the playlists it holds: read
    // only, the concert file is not loaded into it (that writes the tables
    // and a backup).
    if (Db().IsReadOnly())
    {
        if (!mReadOnlyPlaylistsLogged)
        {
            mReadOnlyPlaylistsLogged = true;
            CLog::GetInstance()->Log(
                "gui", 3,
                "[Playlist] The catalogue is read-only: its playlists are listed as they "
                "are and changes to them cannot be saved");
        }
        mPlaylistController->Refresh();
        return;
    }
    float done = 0.0f;
    // Without a manager the import could not be marked done: it would delete
    // and re-add the playlists at every start, so it waits for one.
    if (mPresetManager != nullptr && !mPresetManager->GetPreferenceValue(kLegacyPlaylistPreference, done))
    {
        const PlaylistController::ELegacyImport imported = mPlaylistController->ImportLegacyPlaylistFile();
        if (imported == PlaylistController::ELegacyImport::kEmpty && mProjectPanel != nullptr)
        {
            const std::vector<std::string> projects = mPresetManager->GetProjects();
            if (std::find(projects.begin(), projects.end(), kDemoConcert) != projects.end())
            {
                mProjectPanel->SendLoadProject(kDemoConcert);
            }
        }
        // A file kept for a later start is tried again then.
        if (imported != PlaylistController::ELegacyImport::kKept)
        {
            mPresetManager->SetPreferenceValue(kLegacyPlaylistPreference, 1.0f);
        }
    }
    // With or without a view: after a rebuild the file is where the
    // playlists are, and an instance without its editor writes them back.
    // A catalogue found damaged and not yet rebuilt takes nothing: the file
    // then stays as it is.
    if (Db().IsKnownDamaged())
    {
        CLog::GetInstance()->Log("gui", 3,
                                 "[Playlist] The catalogue is damaged: the concert file is not read now");
        return;
    }
    mPlaylistController->LoadPlaylistFile(true);
}

void PresetBrowserController::ApplySoundDesignFilter()
{
    const std::string& expression = mResultQuery.mSoundDesignFilter;
    if (mBrowserView == nullptr || expression.empty())
    {
        return;
    }
    CLog& log = *CLog::GetInstance();
    const std::string prefix = "Sound Design Mode Specific Filtering " + expression;
    log.Log("preset", 3, prefix);
    const std::size_t delimiterAt = expression.find_first_of("<=>");
    if (delimiterAt == std::string::npos)
    {
        log.Log("preset", 4, prefix, ". Delimiters not found");
        return;
    }
    if (delimiterAt + 1 == expression.size())
    {
        log.Log("preset", 4, prefix, ". No value found");
        return;
    }
    const char delimiter = expression[delimiterAt];
    const std::string name(TrimSpaces(std::string_view(expression).substr(0, delimiterAt)));
    const std::string_view valueText = TrimSpaces(std::string_view(expression).substr(delimiterAt + 1));
    const std::string stored = mPresetManager != nullptr ? mPresetManager->GetParameterStoredName(name) : "";
    if (stored.empty())
    {
        log.Log("preset", 4, prefix, ". Invalid param name conversion");
        return;
    }
    // A leading number is taken, whatever the locale; the rest is ignored.
    double limit = 0.0;
    const auto parsed = std::from_chars(valueText.data(), valueText.data() + valueText.size(), limit);
    if (parsed.ec != std::errc())
    {
        log.Log("preset", 4, prefix, ". Invalid param value ", std::string(valueText));
        return;
    }
    std::vector<SPresetResultRow> kept;
    for (SPresetResultRow& row : mModel.mResultRows)
    {
        PresetData preset;
        if (!ReadPresetFile(row.mFilePath, preset, false, true))
        {
            continue;
        }
        const auto found = preset.mParamValues.find(stored);
        if (found == preset.mParamValues.end())
        {
            continue;
        }
        const double value = found->second;
        const bool holds = delimiter == '>'   ? value > limit
                           : delimiter == '<' ? value < limit
                                              : value == limit;
        if (holds)
        {
            log.Log("preset", 2, prefix, ". Added param ", stored, " value ", found->second);
            kept.push_back(std::move(row));
        }
    }
    mModel.mResultRows = std::move(kept);
    mModel.mBrowsedRow = -1;
}

} // namespace Vantrel::JuceVantrelLib
