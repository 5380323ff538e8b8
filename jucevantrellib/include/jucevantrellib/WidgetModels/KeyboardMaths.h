#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The arithmetic of the playable keyboards and the reading of the bitmap
// keyboard's image folder; no GUI, so every tree builds and tests it.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

// White keys: pitch classes 0, 2, 4, 5, 7, 9 and 11 (the mask 0xAB5).
bool IsWhiteKey(int note);

// The velocity of a press at depth ratio r (press depth over key height):
// 1 below 1/127, else trunc (min (r, 1) x 127).
int VelocityFromRatio(float ratio);

// The velocity of a press at y within a key of that height; black keys
// cover the upper half of the keyboard, so their depth counts double.
int VelocityFromPosition(bool isBlack, int y, int height);

// Distance in semitones from a white key to the white key below it
// (C 1, D 2, E 2, F 1, G 2, A 2, B 2); 0 for black keys.
int PreviousWhiteKeyDistance(int note);

// The text after the last "/" without its extension (from the last "."
// when that lies after the last "/").
std::string BaseNameOf(const std::string& path);

// A whole decimal integer of int range (the tokens of key image names), or false.
bool ParseInt(const std::string& text, long& value);

// The base name split on "_" (runs count as one separator, no empty tokens).
std::vector<std::string> SplitOnUnderscore(const std::string& baseName);

// One key image file name: key_<up|down>_<note>_bounds_<x>_<x end>.
struct SKeyImageName
{
    bool mDown = false;
    int mNote = 0;
    int mX = 0;
};

enum class EKeyImageName
{
    kKey,
    // "info.txt" and any file whose base name starts with the token "info".
    kSkipped,
    kMalformed,
};

// Parses a base name; x is the start token times scale, truncated. Names
// whose numbers are not numbers are malformed, never an exception.
EKeyImageName ParseKeyImageName(const std::string& baseName, float scale, SKeyImageName& name);

// The images of one key: full paths and their x positions (-1 when none).
struct SKeyImageFiles
{
    std::string mDownPath;
    int mDownX = -1;
    std::string mUpPath;
    int mUpX = -1;
};

using KeyImageMap = std::map<uint32_t, SKeyImageFiles>;

// Reads the key images of a folder, in sorted name order: sub-folders and
// "info" files are skipped, notes outside midiFirst .. midiFirst + nbKeys - 1
// are ignored. Empty on success, else the error text (the map is then
// cleared): the folder not found, a malformed name (with its path), a key
// count other than nbKeys, a lowest note other than midiFirst.
std::string ReadKeyImageFolder(const std::string& folder, int nbKeys, int midiFirst, float scale,
                               KeyImageMap& keys);

// One key's place for the white-key spacing pass.
struct SKeySpan
{
    int mX = 0;
    int mPressedWidth = 0;
    int mReleasedWidth = 0;
    // Keys without width take no part.
    bool mPresent = true;
};

// Evens the gaps between neighbouring white keys to the smallest gap (at
// least minimalSpacing) by widening or narrowing the lower key of each pair.
// Returns the notes whose widths changed, in ascending order.
std::vector<int> EvenWhiteKeyGaps(std::map<int, SKeySpan>& keys, int minimalSpacing);

// The drawn keyboard's layout: per key its horizontal extent (right
// inclusive for hit tests) and the black keys' height.
struct SDrawnKeyRect
{
    int mLeft = 0;
    int mRight = 0;
};

struct SDrawnKeyboardLayout
{
    std::vector<SDrawnKeyRect> mKeys;
    int mBlackKeyHeight = 0;
};

// Lays nbKeys keys from firstNote out over width x height: white keys share
// the width, each with margin = trunc (whiteMargin x widthScale x width) at
// its right; black keys are placed from the white key above them and sized
// by the black image's proportion to the white one.
SDrawnKeyboardLayout LayoutDrawnKeyboard(int firstNote, int nbKeys, int width, int height, int whiteMargin,
                                         float widthScale, int whiteImageWidth, int whiteImageHeight,
                                         int blackImageWidth, int blackImageHeight);

// The key under (x, y): black keys first (they lie over the white ones),
// -1 outside the widget or off every key.
int GetKeyAt(const SDrawnKeyboardLayout& layout, int firstNote, int width, int height, int x, int y);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
