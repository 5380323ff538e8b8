#pragma once

#include <array>
#include <cstdint>
#include <string>

// The geometry and the zone editing of the keyboard range selector, a drawn
// key strip on which a note range and a root note are chosen; no GUI, so
// every tree builds and tests it.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

struct SSelectorRect
{
    int mX = 0;
    int mY = 0;
    int mW = 0;
    int mH = 0;
    bool operator==(const SSelectorRect& o) const
    {
        return mX == o.mX && mY == o.mY && mW == o.mW && mH == o.mH;
    }
    bool IsEmpty() const { return mW <= 0 || mH <= 0; }
};

constexpr uint8_t kNoNote = 255;

// A note parameter's value v (0..1) as a note: min (127, max (0, trunc (v x 128))).
int NoteOfValue(float value);
// The value a note is written as: n / 127.
float ValueOfNote(int note);

// The build error of a keyboard of nbKeys from firstKey, or empty: the first
// and the last key must be white and the keys within 0..127.
std::string SelectorKeysError(const std::string& name, int firstKey, int nbKeys);

int CountWhiteKeys(int firstKey, int nbKeys);

// The key rectangles of a W x H strip, indexed by note (other notes empty).
struct SSelectorGeometry
{
    std::array<SSelectorRect, 128> mKeys{};
    int mFirstKey = 0;
    int mNbKeys = 0;
    int mWhiteKeyCount = 0;
    int mWidth = 0;
    int mHeight = 0;
    int LastKey() const { return mFirstKey + mNbKeys - 1; }
    bool IsKey(int note) const { return note >= mFirstKey && note <= LastKey(); }
};

SSelectorGeometry ComputeSelectorKeyRects(int firstKey, int nbKeys, float blackWidth, float blackHeight,
                                          int width, int height);

// The root marker over rootNote (empty when it is not a key, or kNoNote).
SSelectorRect ComputeRootMarker(const SSelectorGeometry& geometry, int rootNote, float blackHeight);

// The note under x: the first key whose right edge reaches x, or the next
// note when that key is white and the next key starts left of x; past every
// key, firstKey + nbKeys (at most 127).
int SelectorNoteAt(const SSelectorGeometry& geometry, int x);

// The marker grown by five pixels on each side holds the point.
bool IsOnRootMarker(const SSelectorRect& marker, int x, int y);

enum class ESelectorDrag : uint8_t
{
    kFirstNote = 0,
    kLastNote = 1,
    kRoot = 2,
    kMoveZone = 3,
};

// What a press (or a drag step) at note n edits, given the current mode.
ESelectorDrag ChooseSelectorDrag(int note, int zoneFirst, int zoneLast, bool dragging, bool onRootMarker,
                                 ESelectorDrag current);

// The step of a zone move from the anchor note to n, limited so that the zone
// stays within 0..127.
int ZoneMoveDelta(int note, int anchor, int zoneFirst, int zoneLast);

enum class ERoleWrite : uint8_t
{
    kWriteAndEmit,
    kEmitOnly,
    kNothing,
};

// A role write of a note: written when the value differs, else only the
// signal, or nothing while dragging.
ERoleWrite DecideRoleWrite(float current, int note, bool dragging);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
