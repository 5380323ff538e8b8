#pragma once

#include "jucevantrellib/WidgetModels/KeyboardMaths.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The eight-position keyboard without a GUI: the reading of its image folder
// (one sub-folder per key, one upper and one lower image per position), the
// position a key shows from its own and its lower neighbours' states, the
// neighbour a key's state moves, the black keys' height from an image's
// alpha and the glissando's switching rule. Every tree tests it.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

constexpr int kEightPositions = 8;

// The images of one key; positions 1..8 of the file names are 0..7 here.
struct SKeyPositionFiles
{
    std::array<std::string, kEightPositions> mLowerPaths;
    std::array<std::string, kEightPositions> mUpperPaths;
    std::array<int, kEightPositions> mX{};
};

using KeyPositionMap = std::map<uint32_t, SKeyPositionFiles>;

// One image name of a key folder: [<word>_]pos_<N>_x_<X>, "lower" as the
// word for the front part of a white key.
struct SPositionImageName
{
    bool mLower = false;
    int mPosition = 0; // 0..7
    int mX = 0;
};

// False for a name of another form, a token that is not a number or a
// position outside 1..8.
bool ParsePositionImageName(const std::string& baseName, SPositionImageName& name);

// What a scan of the folder found.
struct SKeyFolderScan
{
    // Empty on success, else the error text (the map is then empty).
    std::string mError;
    // The first folder that is not a key folder (the scan stopped there).
    std::string mNotAKey;
};

// Reads the key folders of a keyboard folder in sorted name order: files
// are skipped, a folder not named key_<note>[_...] stops the scan, folders of
// notes outside midiFirst .. midiFirst + nbKeys - 1 are not read. Then the
// count and the lowest note are checked.
SKeyFolderScan ReadKeyPositionFolder(const std::string& folder, int nbKeys, int midiFirst,
                                     KeyPositionMap& keys);

// (down ? 1 : 0) + (black key below down ? 2 : 0) + (white key below down ? 4 : 0).
int KeyPositionIndex(bool down, bool blackBelowDown, bool whiteBelowDown);

// The key whose look a change of note's state moves, or -1: a white note
// moves the next white key above (over a black key between them) through
// its white-below flag; a black note the key above through its black-below
// flag. isKey tells the notes of the keyboard.
struct SNeighbour
{
    int mNote = -1;
    bool mWhiteBelow = false;
};
template <typename IsKey> SNeighbour KeyPositionNeighbour(int note, const IsKey& isKey);

// The black keys' share of a key's height from the rows of its image: from
// row 10 down, the first row with no visible pixel after one with some, as
// a fraction of the height; 1 when there is none or the image is 10 rows or
// fewer.
float BlackKeyHeightRatio(const std::vector<bool>& rowHasInk);

// Whether a glissando from note e onto note d switches: rightwards past the
// last switch, leftwards before it, down from a black key onto a white one
// below the last switch, up from a white key onto a black one above it.
bool GlissandoSwitches(int d, int e, int x, int lastSwitchX, int relY, int lastSwitchY);

template <typename IsKey> SNeighbour KeyPositionNeighbour(int note, const IsKey& isKey)
{
    SNeighbour neighbour;
    if (IsWhiteKey(note))
    {
        neighbour.mWhiteBelow = true;
        if (isKey(note + 1) && IsWhiteKey(note + 1))
        {
            neighbour.mNote = note + 1;
        }
        else if (isKey(note + 1) && isKey(note + 2))
        {
            neighbour.mNote = note + 2;
        }
    }
    else if (isKey(note + 1))
    {
        neighbour.mNote = note + 1;
    }
    return neighbour;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
