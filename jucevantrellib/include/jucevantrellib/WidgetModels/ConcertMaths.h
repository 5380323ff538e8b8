#pragma once

#include "jucevantrellib/WidgetModels/BrowserWidgetMaths.h"

#include <cstddef>
#include <string>
#include <vector>

// The concert widgets' rules without a GUI: a concert row's button and icon
// places, the list's row and separator heights, the names the panel shows,
// picks and emits, and the reading of the current concert's name. Every tree
// tests them.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

// A concert list row's children for a row of w x h pixels.
struct SConcertRowLayout
{
    SBox mLoad;
    SBox mStage;
    SBox mIcon;
};
SConcertRowLayout LayoutConcertRow(int w, int h);

// The width left to the row's text, which starts at textX: while hovered it
// stops 5 pixels before the leftmost button.
int ConcertRowTextWidth(const SConcertRowLayout& layout, int w, int textX, bool hovered);

// A button of the row keeps the row's font while its text fits the room it
// has; a text of textWidth pixels at fontHeight that is wider gets the
// height at which it just fits (never above fontHeight, never 0 or below).
float FittedFontHeight(float fontHeight, float textWidth, float room);
// The room of the Go on Stage button's text: its width less an inset of 5
// scaled pixels on each side (the border and the rounded corners).
float StageTextRoom(int buttonWidth, float scale);

// Unscaled height of a concert row.
constexpr int kConcertRowHeight = 96;
int ConcertRowHeight(float scale);
int ConcertListHeight(float scale, int rows);
// The line under each row: the scale's integer part, at least 1 pixel.
int ConcertSeparatorHeight(float scale);

// "Concert <number> - <name>", numbers counting from 1.
std::string ConcertRowText(int number, const std::string& name);
// What the current-name text shows.
std::string CurrentConcertLabel(const std::string& currentName);
// The save question asked before the current concert is closed.
std::string SaveConcertQuestion(const std::string& currentName);
std::string DeleteConcertQuestion(const std::string& name);
// Whether a switch to another of the concerts saved asks first to save the
// current one: when one saved beside it exists, or any exists beside one
// never saved (whose playlists are in no file).
bool AsksToSaveBeforeSwitch(std::size_t savedConcerts, const std::string& currentName);

// The name to save under: the requested one, or when a concert of that name
// exists, the first free "<name> (<n>)" with n counting from 1. Names compare
// exactly.
std::string UniqueConcertName(const std::string& requested, const std::vector<std::string>& existing);

// The first name of after that differs from before at the same place, walking
// both from their first names (empty when after ends first).
std::string FirstChangedConcert(const std::vector<std::string>& before,
                                const std::vector<std::string>& after);
// The row to select after an import or a save: the changed name when exactly
// one concert was added, otherwise empty (nothing to select).
std::string AddedConcert(const std::vector<std::string>& before, const std::vector<std::string>& after);

// True when the path's file name ends in exactly ".svconcert" (the text from
// its last "."; the names "." and ".." have none).
bool HasConcertExtension(const std::string& path);

// The current concert's name in the projects folder's information file:
// the attribute "name" of "current" under "rootnode". Empty when the file is
// missing or holds none; damaged is set when the file cannot be parsed.
std::string ReadCurrentConcertName(const std::string& infoPath, bool& damaged);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
