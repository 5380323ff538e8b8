/*
 * Turns a folder tree of key bitmaps into a map from MIDI note to image paths and x offsets for
 * eight positions, and answers small geometric questions for drawing and playing the keys.
 * ReadKeyPositionFolder drives the scan: it takes the note from each sorted subfolder's name and
 * passes the base name of the files inside to ParsePositionImageName. Any error it reports leaves
 * the caller's map empty. The remaining functions are stateless and depend only on their
 * arguments.
 */
#include "jucevantrellib/WidgetModels/EightPositionMaths.h"

#include "jucevantrellib/WidgetModels/KeyboardMaths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

namespace
{

const std::string kMalformedPrefix =
    "EightPositionsKeyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND ";

// Directory iteration has no defined order, so the sort makes the scan repeatable. The error_code
// overloads keep it from throwing on file system errors: a failed read sets ok to false and
// returns what was gathered so far. An entry whose kind can't be read counts as a file.
std::vector<std::filesystem::path> SortedEntries(const std::string& folder, bool directories, bool& ok)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        std::error_code kind;
        if (it->is_directory(kind) == directories)
        {
            entries.push_back(it->path());
        }
    }
    ok = !error;
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Returns a fresh scan, so an mNotAKey found earlier is lost unless the caller copies it across.
SKeyFolderScan Failed(KeyPositionMap& keys, std::string error)
{
    keys.clear();
    SKeyFolderScan scan;
    scan.mError = std::move(error);
    return scan;
}

} // namespace

// Accepts part_pos_N_x_X or pos_N_x_X and ignores further words. For example, lower_pos_3_x_12
// gives mLower true, mPosition 2 and mX 12. A first word other than "lower" means an upper image.
bool ParsePositionImageName(const std::string& baseName, SPositionImageName& name)
{
    const std::vector<std::string> w = SplitOnUnderscore(baseName);
    long position = 0;
    long x = 0;
    if (w.size() > 4 && w[1] == "pos" && w[3] == "x")
    {
        if (!ParseInt(w[2], position) || !ParseInt(w[4], x))
        {
            return false;
        }
        name.mLower = w[0] == "lower";
    }
    else if (w.size() > 3 && w[0] == "pos" && w[2] == "x")
    {
        if (!ParseInt(w[1], position) || !ParseInt(w[3], x))
        {
            return false;
        }
        name.mLower = false;
    }
    else
    {
        return false;
    }
    // Eight positions, numbered from 1.
    if (position < 1 || position > kEightPositions)
    {
        return false;
    }
    name.mPosition = static_cast<int>(position) - 1;
    name.mX = static_cast<int>(x);
    return true;
}

SKeyFolderScan ReadKeyPositionFolder(const std::string& folder, int nbKeys, int midiFirst,
                                     KeyPositionMap& keys)
{
    keys.clear();
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
    {
        return Failed(keys, "EightPositionsKeyboard image folder not found: " + folder);
    }
    bool ok = true;
    SKeyFolderScan scan;
    for (const std::filesystem::path& keyFolder : SortedEntries(folder, true, ok))
    {
        const std::string folderName = keyFolder.filename().string();
        const std::vector<std::string> words = SplitOnUnderscore(folderName);
        // The first foreign folder ends the scan, so folders sorted after it are not read. The
        // count check below still judges the keys gathered before it.
        if (words.empty() || words[0] != "key")
        {
            scan.mNotAKey = folderName;
            break;
        }
        long note = 0;
        if (words.size() < 2 || !ParseInt(words[1], note))
        {
            return Failed(keys, kMalformedPrefix + keyFolder.string());
        }
        // Notes outside the keyboard are skipped, not reported: midiFirst 36 with 49 keys accepts
        // 36 to 84. The sum is taken in long long so that it can't overflow an int.
        if (note < midiFirst || note >= static_cast<long long>(midiFirst) + nbKeys)
        {
            continue;
        }
        bool filesOk = true;
        for (const std::filesystem::path& file : SortedEntries(keyFolder.string(), false, filesOk))
        {
            SPositionImageName name;
            const std::string path = file.string();
            if (!ParsePositionImageName(BaseNameOf(path), name))
            {
                return Failed(keys, kMalformedPrefix + path);
            }
            // The entry is created by its first file, so an empty key folder adds no key and shows
            // up in the count check. Upper and lower images of a position share one mX, and the
            // file sorted last sets it.
            SKeyPositionFiles& files = keys[static_cast<uint32_t>(note)];
            (name.mLower ? files.mLowerPaths : files.mUpperPaths)[static_cast<size_t>(name.mPosition)] = path;
            files.mX[static_cast<size_t>(name.mPosition)] = name.mX;
        }
    }
    if (static_cast<long long>(keys.size()) != nbKeys)
    {
        // Read before Failed clears the map, otherwise the message would report 0.
        const size_t found = keys.size();
        SKeyFolderScan failed =
            Failed(keys, "Nb keys in xml (" + std::to_string(nbKeys) +
                             ") is different of nb resources files (" + std::to_string(found) + ")");
        failed.mNotAKey = scan.mNotAKey;
        return failed;
    }
    if (!keys.empty() && static_cast<int>(keys.begin()->first) != midiFirst)
    {
        const uint32_t lowest = keys.begin()->first;
        return Failed(keys, "Midi Note found in xml (" + std::to_string(midiFirst) +
                                ") is not in the file (" + std::to_string(lowest) + ")");
    }
    return scan;
}

// Packs the flags into three bits, giving 0 to 7, the same range as mPosition. A pressed key with
// only whiteBelowDown set gives 1 + 4 = 5.
int KeyPositionIndex(bool down, bool blackBelowDown, bool whiteBelowDown)
{
    return (down ? 1 : 0) + (blackBelowDown ? 2 : 0) + (whiteBelowDown ? 4 : 0);
}

// Finds the first empty row after an inked one, counting from row 10; ink above that is ignored.
// With 100 rows and ink in rows 12 to 59 the result is 0.6. No such gap, or no row past the tenth,
// gives 1.
float BlackKeyHeightRatio(const std::vector<bool>& rowHasInk)
{
    const size_t height = rowHasInk.size();
    if (height <= 10)
    {
        return 1.0f;
    }
    bool seen = false;
    for (size_t row = 10; row < height; ++row)
    {
        if (rowHasInk[row])
        {
            seen = true;
        }
        else if (seen)
        {
            return static_cast<float>(row) / static_cast<float>(height);
        }
    }
    return 1.0f;
}

// One matching condition is enough. The comparisons are strict, so a pointer still at the last
// switch position changes nothing, and d equal to e never switches.
bool GlissandoSwitches(int d, int e, int x, int lastSwitchX, int relY, int lastSwitchY)
{
    const bool dWhite = IsWhiteKey(d);
    const bool eWhite = IsWhiteKey(e);
    return (d > e && x > lastSwitchX) || (d < e && x < lastSwitchX) ||
           (dWhite && !eWhite && relY > lastSwitchY) || (!dWhite && eWhite && relY < lastSwitchY);
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
