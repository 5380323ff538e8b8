/*
 * Geometry and drag logic of a keyboard on which a note zone and a root note are picked. Key
 * rectangles are computed once into an array indexed by MIDI note, and the root marker and hit
 * test read them from there. A pointer position becomes a note, the note and zone decide what is
 * dragged, and further helpers limit the move and choose whether to write a value.
 */
#include "WidgetModels/KeyboardSelectorMaths.h"

#include "jucevantrellib/WidgetModels/KeyboardMaths.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

int NoteOfValue(float value)
{
    // Undoes ValueOfNote, which divides by 127: note n comes back as n + n / 127, which truncates
    // to n. Note 64 gives about 64.5. The negated test below sends NaN and negative values to note
    // 0.
    const float scaled = value * 128.0f;
    if (!(scaled > 0.0f))
    {
        return 0;
    }
    return scaled >= 127.0f ? 127 : static_cast<int>(scaled);
}

float ValueOfNote(int note)
{
    return static_cast<float>(note) / 127.0f;
}

// Returns the first problem found, or an empty string. A range of 88 keys from note 21 passes: it
// ends on 108, and both ends are white.
std::string SelectorKeysError(const std::string& name, int firstKey, int nbKeys)
{
    if (!IsWhiteKey(firstKey))
    {
        return name + ": first key must be white";
    }
    if (!IsWhiteKey(firstKey + nbKeys - 1))
    {
        return name + ": last key must be white";
    }
    if (firstKey + nbKeys > 128)
    {
        return name + ": keys must be in [0,127]";
    }
    return {};
}

int CountWhiteKeys(int firstKey, int nbKeys)
{
    int count = 0;
    for (int note = firstKey; note < firstKey + nbKeys; ++note)
    {
        count += IsWhiteKey(note) ? 1 : 0;
    }
    return count;
}

namespace
{

// Where the first black key above a white key sits, in white-key widths from
// the keyboard's left edge, by that white key's pitch class.
float FirstBlackCentre(int pitchClass)
{
    // The cases are white pitch classes. From 4 or 11 the next black key comes after a second
    // white key, hence the values near 2.
    switch (pitchClass)
    {
    case 0:
        return 1.0f - 0.05f;
    case 2:
        return 1.0f + 0.05f;
    case 4:
        return 2.0f - 0.10f;
    case 5:
        return 1.0f - 0.10f;
    case 7:
        return 1.0f;
    case 9:
        return 1.0f + 0.10f;
    default:
        return 2.0f - 0.05f;
    }
}

int Ceil(float v)
{
    return static_cast<int>(std::ceil(v));
}

int Floor(float v)
{
    return static_cast<int>(std::floor(v));
}

} // namespace

SSelectorGeometry ComputeSelectorKeyRects(int firstKey, int nbKeys, float blackWidth, float blackHeight,
                                          int width, int height)
{
    SSelectorGeometry geometry;
    geometry.mFirstKey = firstKey;
    geometry.mNbKeys = nbKeys;
    geometry.mWhiteKeyCount = CountWhiteKeys(firstKey, nbKeys);
    geometry.mWidth = width;
    geometry.mHeight = height;
    // The key array is indexed by note, so a range outside 0..127 must stop before any rectangle
    // is written.
    if (geometry.mWhiteKeyCount == 0 || firstKey < 0 || firstKey + nbKeys > 128)
    {
        return geometry;
    }
    const float e = static_cast<float>(width) / static_cast<float>(geometry.mWhiteKeyCount);
    int left = 0;
    int k = 0;
    for (int note = firstKey; note < firstKey + nbKeys; ++note)
    {
        if (IsWhiteKey(note))
        {
            // Each key starts where the last one ended, so rounding opens no gaps: with 33.3
            // pixels per key the first two cover 0 to 33 and 33 to 66.
            const int right = Ceil(static_cast<float>(k + 1) * e - 1.0f);
            geometry.mKeys[static_cast<size_t>(note)] = {left, 0, right - left, height};
            left = right;
            ++k;
        }
    }
    const float bw = std::trunc(blackWidth * e);
    const int bh = Ceil(static_cast<float>(height) * blackHeight);
    float centre = FirstBlackCentre(firstKey % 12) * e;
    for (int note = firstKey; note < firstKey + nbKeys; ++note)
    {
        if (IsWhiteKey(note))
        {
            continue;
        }
        const int x = Floor(centre - bw / 2.0f);
        geometry.mKeys[static_cast<size_t>(note)] = {x, 0, Ceil(centre - bw / 2.0f + bw) - x, bh};
        // D sharp and A sharp have a white key pair after them.
        const int pitchClass = note % 12;
        // Starting from C, the centres in white key widths are 0.95, 2.05, 3.9, 5.0 and 6.1, then
        // 7.95, which is the first one an octave of 7 white keys later.
        centre += (pitchClass == 3 || pitchClass == 10 ? 1.85f : 1.1f) * e;
    }
    return geometry;
}

SSelectorRect ComputeRootMarker(const SSelectorGeometry& geometry, int rootNote, float blackHeight)
{
    if (rootNote == kNoNote || !geometry.IsKey(rootNote) || geometry.mWhiteKeyCount == 0)
    {
        return {};
    }
    const float e = static_cast<float>(geometry.mWidth) / static_cast<float>(geometry.mWhiteKeyCount);
    const float h = static_cast<float>(geometry.mHeight);
    const float m = 0.7f * e;
    const float l = 0.15f * h;
    const SSelectorRect& key = geometry.mKeys[static_cast<size_t>(rootNote)];
    float cx = static_cast<float>(key.mX + key.mW / 2);
    float y = 0.0f;
    // Short black keys leave room below them, so the marker is centred there: height 100 and 0.4
    // give y = 40 + (60 - 15) / 2 = 62.5. Otherwise it is centred within the black keys' height,
    // at 22.5 for 0.6.
    if (blackHeight <= 0.5f)
    {
        y = h * blackHeight + (h * (1.0f - blackHeight) - l) / 2.0f;
    }
    else
    {
        y = (h * blackHeight - l) / 2.0f;
        if (IsWhiteKey(rootNote))
        {
            // Between the black neighbours that cover the key's upper part.
            const SSelectorRect* before =
                rootNote > geometry.mFirstKey ? &geometry.mKeys[static_cast<size_t>(rootNote - 1)] : nullptr;
            const SSelectorRect* after =
                rootNote < geometry.LastKey() ? &geometry.mKeys[static_cast<size_t>(rootNote + 1)] : nullptr;
            // A white neighbour works too, since its edge is this key's own edge. At either end of
            // the keyboard the border takes the neighbour's place.
            const float a = before != nullptr ? static_cast<float>(before->mX + before->mW) : 0.0f;
            const float b =
                after != nullptr ? static_cast<float>(after->mX) : static_cast<float>(geometry.mWidth);
            cx = (a + b) / 2.0f;
        }
    }
    const int x0 = Floor(cx - m / 2.0f);
    const int y0 = Floor(y);
    return {x0, y0, Ceil(cx - m / 2.0f + m) - x0, Ceil(y + l) - y0};
}

// Looks at x alone, so a black key wins over its white neighbours at any height. Right of the last
// key it returns the note after it, at most 127: 73 for keys 48 to 72.
int SelectorNoteAt(const SSelectorGeometry& geometry, int x)
{
    const int last = geometry.LastKey();
    for (int note = geometry.mFirstKey; note <= last; ++note)
    {
        const SSelectorRect& key = geometry.mKeys[static_cast<size_t>(note)];
        if (key.mX + key.mW < x)
        {
            continue;
        }
        // The black key above starts inside this white key, and x is already past its left edge.
        if (IsWhiteKey(note) && note < last && geometry.mKeys[static_cast<size_t>(note + 1)].mX < x)
        {
            return note + 1;
        }
        return note;
    }
    return std::min(geometry.mFirstKey + geometry.mNbKeys, 127);
}

bool IsOnRootMarker(const SSelectorRect& marker, int x, int y)
{
    // Extends the marker by 5 pixels on each side.
    const int left = marker.mX - 5;
    const int top = marker.mY - 5;
    return x >= left && x < left + std::max(marker.mW + 10, 0) && y >= top &&
           y < top + std::max(marker.mH + 10, 0);
}

ESelectorDrag ChooseSelectorDrag(int note, int zoneFirst, int zoneLast, bool dragging, bool onRootMarker,
                                 ESelectorDrag current)
{
    // Root and zone moves last for the whole drag, while an end drag can still switch to the other
    // end once the note leaves the zone on that side.
    if (dragging && (current == ESelectorDrag::kRoot || current == ESelectorDrag::kMoveZone))
    {
        return current;
    }
    if (!dragging && onRootMarker)
    {
        return ESelectorDrag::kRoot;
    }
    if (note < zoneFirst)
    {
        return ESelectorDrag::kFirstNote;
    }
    if (note > zoneLast)
    {
        return ESelectorDrag::kLastNote;
    }
    if (dragging)
    {
        return current;
    }
    // A note within 6 of one end and at least 7 from the other grabs that end. In a zone from 40
    // to 60, note 45 takes the first note and 50 moves the zone.
    const int d1 = note - zoneFirst;
    const int d2 = zoneLast - note;
    if (d1 <= 6 && d2 >= 7)
    {
        return ESelectorDrag::kFirstNote;
    }
    if (d1 >= 7 && d2 <= 6)
    {
        return ESelectorDrag::kLastNote;
    }
    if (d1 >= 7 && d2 >= 7)
    {
        return ESelectorDrag::kMoveZone;
    }
    // A narrow zone: its outer thirds move the ends, the middle moves it.
    const int third = (zoneLast - zoneFirst) / 3;
    // Both distances are at most 6 here. For a zone from 60 to 66 a third is 2: 60 to 62 take the
    // first note, 63 moves the zone and 64 to 66 take the last.
    if (d1 <= third)
    {
        return ESelectorDrag::kFirstNote;
    }
    return d2 <= third ? ESelectorDrag::kLastNote : ESelectorDrag::kMoveZone;
}

// Limits the move so that the zone keeps its width within 0..127: a zone from 100 to 120 dragged
// by 10 moves by 7.
int ZoneMoveDelta(int note, int anchor, int zoneFirst, int zoneLast)
{
    const int delta = note - anchor;
    if (delta < 0)
    {
        return std::max(delta, -zoneFirst);
    }
    return std::min(delta, 127 - zoneLast);
}

ERoleWrite DecideRoleWrite(float current, int note, bool dragging)
{
    // An exact comparison, so a value that merely maps to the same note is rewritten: 0.5 reads as
    // note 64 but differs from 64 / 127. Once equal, a drag resting on the note causes nothing
    // more, while a click still emits.
    if (current != ValueOfNote(note))
    {
        return ERoleWrite::kWriteAndEmit;
    }
    return dragging ? ERoleWrite::kNothing : ERoleWrite::kEmitOnly;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
