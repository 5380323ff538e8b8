/*
 * Handles keyboards drawn from images: it reads key files from a folder, lays out the keys, finds
 * the key under a point and derives velocities. A file's base name is split at underscores and
 * parsed into note, state and x position, and the folder reader accepts the set only when it
 * covers the expected notes. Layout and hit test share one array indexed by the offset from the
 * first note, so both need the same firstNote.
 */
#include "jucevantrellib/WidgetModels/KeyboardMaths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

namespace
{

constexpr float kMinimumRatio = 1.0f / 127.0f;
const std::string kMalformedPrefix =
    "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND ";

} // namespace

// Accepts a whole decimal number that fits an int, so callers can cast the long. value may be
// overwritten even when the result is false.
bool ParseInt(const std::string& text, long& value)
{
    if (text.empty())
    {
        return false;
    }
    // strtol reports overflow through errno but doesn't reset it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    // Requiring the end of the text rejects "60x", and also text without digits, where end stays
    // at the start.
    return errno == 0 && end != nullptr && *end == '\0' && value >= INT_MIN && value <= INT_MAX;
}

bool IsWhiteKey(int note)
{
    // The second remainder brings negative notes into 0..11: -1 becomes 11.
    const int pitchClass = ((note % 12) + 12) % 12;
    // Bit p of the mask is set for the white pitch classes 0, 2, 4, 5, 7, 9 and 11.
    return ((0xAB5 >> pitchClass) & 1) != 0;
}

int VelocityFromRatio(float ratio)
{
    // Written as a negated comparison so that NaN also ends up at velocity 1. From there up to 1.0
    // the result runs from 1 to 127, with 0.5 giving 63.
    if (!(ratio >= kMinimumRatio))
    {
        return 1;
    }
    return static_cast<int>(std::min(ratio, 1.0f) * 127.0f);
}

int VelocityFromPosition(bool isBlack, int y, int height)
{
    if (height <= 0)
    {
        return 1;
    }
    const float ratio = static_cast<float>(y) / static_cast<float>(height);
    // Black keys reach full velocity at half the given height: y = 30 of 100 gives 76 on a black
    // key and 38 on a white one.
    return VelocityFromRatio(isBlack ? 2.0f * ratio : ratio);
}

// Semitones down to the next lower white key, or 0 when the note itself is black; EvenWhiteKeyGaps
// relies on that 0 to skip black keys.
int PreviousWhiteKeyDistance(int note)
{
    static constexpr int kDistance[12] = {1, 0, 2, 0, 2, 1, 0, 2, 0, 2, 0, 2};
    return kDistance[((note % 12) + 12) % 12];
}

std::string BaseNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder, so "img.v2/key_up_60" keeps its full name
    // "key_up_60".
    const size_t end = dot != std::string::npos && dot >= start ? dot : path.size();
    return path.substr(start, end - start);
}

std::vector<std::string> SplitOnUnderscore(const std::string& baseName)
{
    std::vector<std::string> tokens;
    size_t position = 0;
    while (position < baseName.size())
    {
        const size_t next = baseName.find('_', position);
        const size_t end = next == std::string::npos ? baseName.size() : next;
        // Empty tokens are dropped, so doubled, leading or trailing underscores don't shift the
        // token positions.
        if (end > position)
        {
            tokens.push_back(baseName.substr(position, end - position));
        }
        position = end + 1;
    }
    return tokens;
}

// Fills name only when it returns kKey. "key_down_60_bounds_120_140" at scale 0.5 gives a pressed
// key, note 60 and x 60; tokens after the fifth are ignored.
EKeyImageName ParseKeyImageName(const std::string& baseName, float scale, SKeyImageName& name)
{
    const std::vector<std::string> tokens = SplitOnUnderscore(baseName);
    if (!tokens.empty() && tokens[0] == "info")
    {
        return EKeyImageName::kSkipped;
    }
    if (tokens.size() < 5 || tokens[0] != "key" || tokens[3] != "bounds" ||
        (tokens[1] != "up" && tokens[1] != "down"))
    {
        return EKeyImageName::kMalformed;
    }
    long note = 0;
    long x = 0;
    if (!ParseInt(tokens[2], note) || !ParseInt(tokens[4], x))
    {
        return EKeyImageName::kMalformed;
    }
    const double scaled = static_cast<double>(x) * static_cast<double>(scale);
    // Converting a float outside int's range is undefined, so the product is tested first, and the
    // negated form turns NaN away too.
    if (!(scaled > INT_MIN && scaled < INT_MAX))
    {
        return EKeyImageName::kMalformed;
    }
    name.mDown = tokens[1] == "down";
    name.mNote = static_cast<int>(note);
    name.mX = static_cast<int>(static_cast<float>(x) * scale);
    return EKeyImageName::kKey;
}

// Returns an empty string on success and a message otherwise. Every failure leaves keys empty, so
// the caller never sees a half-read set.
std::string ReadKeyImageFolder(const std::string& folder, int nbKeys, int midiFirst, float scale,
                               KeyImageMap& keys)
{
    namespace fs = std::filesystem;
    keys.clear();
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error))
    {
        return "Keyboard image folder not found: " + folder;
    }
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        // A separate error code, so that one entry whose kind can't be read doesn't end the loop;
        // such an entry is kept as a file.
        std::error_code kind;
        if (!it->is_directory(kind))
        {
            entries.push_back(it->path());
        }
    }
    // A failed step ends the loop like a normal end would, so the error has to be checked here
    // before the partial list is used.
    if (error)
    {
        return "Keyboard image folder not found: " + folder;
    }
    // Sorted, so that the first malformed name reported is the same everywhere.
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries)
    {
        const std::string path = entry.string();
        SKeyImageName name;
        const EKeyImageName kind = ParseKeyImageName(BaseNameOf(path), scale, name);
        if (kind == EKeyImageName::kSkipped)
        {
            continue;
        }
        if (kind == EKeyImageName::kMalformed)
        {
            keys.clear();
            return kMalformedPrefix + path;
        }
        // Images outside the keyboard's range are ignored without an error. The wider type keeps
        // midiFirst + nbKeys from overflowing.
        if (name.mNote < midiFirst ||
            static_cast<long long>(name.mNote) >= static_cast<long long>(midiFirst) + nbKeys)
        {
            continue;
        }
        // The up and down images of a note share one entry, created by whichever comes first. For
        // a repeated note and state, the later path in sorted order wins.
        SKeyImageFiles& files = keys[static_cast<uint32_t>(name.mNote)];
        (name.mDown ? files.mDownPath : files.mUpPath) = path;
        (name.mDown ? files.mDownX : files.mUpX) = name.mX;
    }
    // Counts notes, not files, so one image per note is enough. As all notes lie in a range of
    // nbKeys, a matching count means that none is missing.
    if (static_cast<long long>(keys.size()) != nbKeys)
    {
        const size_t found = keys.size();
        keys.clear();
        return "Nb keys in xml (" + std::to_string(nbKeys) + ") is different of nb resources files (" +
               std::to_string(found) + ")";
    }
    if (!keys.empty() && static_cast<int>(keys.begin()->first) != midiFirst)
    {
        const uint32_t lowest = keys.begin()->first;
        keys.clear();
        return "Midi Note found in xml (" + std::to_string(midiFirst) + ") is not in the file (" +
               std::to_string(lowest) + ")";
    }
    return {};
}

// Makes the gaps between neighbouring white keys equal by resizing the lower key of each pair, and
// returns the notes that changed. Gaps of 5 and 3 with a minimal spacing of 1 become 3 and 3, the
// first lower key growing by 2.
std::vector<int> EvenWhiteKeyGaps(std::map<int, SKeySpan>& keys, int minimalSpacing)
{
    struct SPair
    {
        int mPrevious;
        int mGap;
    };
    // Gaps are gathered before any width changes, because the smallest one is known only after the
    // whole pass.
    std::vector<SPair> pairs;
    int minGap = 1000;
    for (const auto& [note, span] : keys)
    {
        const int distance = PreviousWhiteKeyDistance(note);
        const auto previous = keys.find(note - distance);
        if (!span.mPresent || distance == 0 || previous == keys.end())
        {
            continue;
        }
        const int gap = span.mX - previous->second.mX - previous->second.mPressedWidth;
        pairs.push_back({previous->first, gap});
        minGap = std::min(minGap, gap);
    }
    minGap = std::max(minGap, minimalSpacing);
    std::vector<int> changed;
    for (const SPair& pair : pairs)
    {
        // Negative when minimalSpacing exceeds the gap, which makes the lower key narrower. Both
        // widths move by the same amount, so their difference stays.
        const int delta = pair.mGap - minGap;
        if (delta != 0)
        {
            SKeySpan& previous = keys[pair.mPrevious];
            previous.mPressedWidth += delta;
            previous.mReleasedWidth += delta;
            changed.push_back(pair.mPrevious);
        }
    }
    return changed;
}

SDrawnKeyboardLayout LayoutDrawnKeyboard(int firstNote, int nbKeys, int width, int height, int whiteMargin,
                                         float widthScale, int whiteImageWidth, int whiteImageHeight,
                                         int blackImageWidth, int blackImageHeight)
{
    SDrawnKeyboardLayout layout;
    // One entry per note even when the layout ends early, so an index i below nbKeys stays valid.
    layout.mKeys.resize(static_cast<size_t>(std::max(nbKeys, 0)));
    layout.mBlackKeyHeight = whiteImageHeight > 0 ? static_cast<int>(static_cast<float>(height) *
                                                                     static_cast<float>(blackImageHeight) /
                                                                     static_cast<float>(whiteImageHeight))
                                                  : 0;
    int whiteCount = 0;
    for (int i = 0; i < nbKeys; ++i)
    {
        whiteCount += IsWhiteKey(firstNote + i) ? 1 : 0;
    }
    if (nbKeys <= 0 || whiteCount == 0)
    {
        return layout;
    }
    const int margin =
        static_cast<int>(static_cast<float>(whiteMargin) * widthScale * static_cast<float>(width));
    const float whiteWidth = static_cast<float>(width) / static_cast<float>(whiteCount);
    const int blackWidth = whiteImageWidth > 0
                               ? static_cast<int>(static_cast<float>(blackImageWidth) * whiteWidth /
                                                  static_cast<float>(whiteImageWidth))
                               : 0;
    int c = 0;
    for (int i = 0; i < nbKeys; ++i)
    {
        const int note = firstNote + i;
        if (!IsWhiteKey(note))
        {
            continue;
        }
        SDrawnKeyRect& key = layout.mKeys[static_cast<size_t>(i)];
        // Edges are computed from the white key count and not added up, so truncation doesn't
        // accumulate: 3 white keys over 100 pixels start at 0, 33 and 66.
        key.mLeft = static_cast<int>(static_cast<float>(c) * whiteWidth);
        ++c;
        key.mRight = std::min(width, static_cast<int>(static_cast<float>(c) * whiteWidth) - margin);
        float factor = 0.0f;
        // A black key is placed from the white key just above it; factor is the share of its width
        // left of that key's edge. With D at 100 and a black width of 20, C sharp runs from 88 to
        // 108. C and F have no black key below them and keep 0.
        switch (((note % 12) + 12) % 12)
        {
        case 2:
        case 7:
            factor = 0.6f;
            break;
        case 4:
        case 11:
            factor = 0.4f;
            break;
        case 9:
            factor = 0.5f;
            break;
        default:
            break;
        }
        // A keyboard that starts on such a white key has no entry for the black key before it.
        if (i >= 1 && factor > 0.0f)
        {
            SDrawnKeyRect& black = layout.mKeys[static_cast<size_t>(i - 1)];
            black.mLeft = key.mLeft - static_cast<int>(factor * static_cast<float>(blackWidth));
            black.mRight = black.mLeft + blackWidth;
        }
    }
    return layout;
}

// Returns the offset from firstNote, not the note, or -1 outside the keys and in the margins
// between them.
int GetKeyAt(const SDrawnKeyboardLayout& layout, int firstNote, int width, int height, int x, int y)
{
    if (x < 0 || x > width || y < 0 || y > height)
    {
        return -1;
    }
    const int count = static_cast<int>(layout.mKeys.size());
    // Black keys overlap white ones, so they are searched first, but just down to their lower
    // edge.
    if (y <= layout.mBlackKeyHeight)
    {
        for (int i = 0; i < count; ++i)
        {
            const SDrawnKeyRect& key = layout.mKeys[static_cast<size_t>(i)];
            if (!IsWhiteKey(firstNote + i) && key.mLeft <= x && x <= key.mRight)
            {
                return i;
            }
        }
    }
    for (int i = 0; i < count; ++i)
    {
        const SDrawnKeyRect& key = layout.mKeys[static_cast<size_t>(i)];
        if (IsWhiteKey(firstNote + i) && key.mLeft <= x && x <= key.mRight)
        {
            return i;
        }
    }
    return -1;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
