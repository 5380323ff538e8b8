#pragma once

// What the end-to-end tests read and check around a hosted editor: colour
// statistics of a screenshot, the editor's UI map (the JSON list it writes
// when CORVANA_UI_MAP names a file), colour probes, the components that the
// interface description places with explicit bounds, and the log.
#include <juce_graphics/juce_graphics.h>

#include <map>
#include <string>
#include <vector>

namespace Vantrel::TestSupport::Host
{

struct SColourStats
{
    int mDistinct = 0;
    double mLargestShare = 0.0; // of the most frequent colour, 0..1
};
SColourStats ColourStats(const juce::Image& image);

// The share (0..1) of pixels whose colours differ by at most tolerance in
// every channel; 0 when the sizes differ.
double MatchingShare(const juce::Image& a, const juce::Image& b, int tolerance);

struct SMapEntry
{
    juce::Rectangle<int> mBounds; // on the screen
    bool mShowing = false;
    bool mEnabled = false;
    std::string mText;
    bool mToggled = false;
    bool mHighlighted = false; // a menu item the menu would trigger now
};
// By component name; empty with error set when the file is missing or not a
// list of named entries.
std::map<std::string, SMapEntry> ReadUiMap(const juce::File& file, std::string& error);

struct SProbePoint
{
    juce::Point<double> mAt; // 0..1 of the component's width and height
    juce::Colour mColour;
};
struct SProbe
{
    std::string mComponent;
    int mTolerance = 0; // largest difference of one channel
    std::vector<SProbePoint> mPoints;
};
std::vector<SProbe> ReadProbes(const juce::File& file, std::string& error);
// The largest channel difference.
int ColourDistance(juce::Colour a, juce::Colour b);

struct SPlacement
{
    std::string mName;
    std::string mParent;          // empty: the editor itself
    juce::Rectangle<int> mBounds; // in the parent, at the reference resolution
};
// Named components of the description whose x, y, w and h are plain numbers,
// with the named component they are placed in. Included component files are
// followed; children that a layout or a message popup arranges are left out
// (they move them).
std::vector<SPlacement> ExplicitPlacements(const juce::File& description, std::string& error);

// Log lines of the categories at error level or above, and every line of
// the controller's wrong-thread report.
std::vector<std::string> LogProblems(const juce::File& log, const std::vector<std::string>& categories);

// The frames the editor presented so far, as its "frames" lines at info
// level count them, of one kind ("OpenGL" or "software").
size_t LoggedFrames(const juce::File& log, const std::string& how);

} // namespace Vantrel::TestSupport::Host
