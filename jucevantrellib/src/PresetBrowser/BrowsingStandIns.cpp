#include "PresetBrowser/PresetBrowserController.h"

#include "basictools/logger/CLog.h"

// Stand-ins until browsing, loading and the preset edits are in place: they
// load nothing, and a favourite mark goes to the catalogue only.

namespace Vantrel::JuceVantrelLib
{

bool PresetBrowserController::LoadPresetFile(int32_t /*slot*/, const std::string& /*path*/, bool /*check*/)
{
    return false;
}

bool PresetBrowserController::LoadResultAtIndex(int32_t /*row*/)
{
    return false;
}

void PresetBrowserController::SetFavorites(const std::vector<std::string>& keys, bool favorite)
{
    if (keys.empty())
    {
        return;
    }
    SqlText update("UPDATE Preset_Id SET favorite = ");
    update.Int(favorite ? 1 : 0) << " WHERE key_id IN (";
    bool any = false;
    for (const std::string& text : keys)
    {
        int64_t key = 0;
        if (!ParseKey(text, key, "SetFavorites"))
        {
            continue;
        }
        if (any)
        {
            update << ", ";
        }
        update.Int(key);
        any = true;
    }
    update << ")";
    if (any)
    {
        Db().execute(update);
    }
}

} // namespace Vantrel::JuceVantrelLib
