/*
 * Turns what an editor run leaves behind, such as screenshots, a JSON map of its components,
 * colour probes, an XML description and a log, into plain values that a test can compare. The
 * functions keep no state between calls and read their file anew each time. The three readers that
 * take an error string write to it only on failure and never clear it, so the caller should pass
 * an empty one.
 */
#include "testhost/EditorChecks.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <unordered_map>

namespace Vantrel::TestSupport::Host
{

// Counts the pixels of each colour; a single flat colour gives one distinct colour and a share of
// 1.0. An invalid image returns the default stats, which also avoids a division by zero pixels.
SColourStats ColourStats(const juce::Image& image)
{
    SColourStats stats;
    if (!image.isValid())
    {
        return stats;
    }
    std::unordered_map<juce::uint32, int> counts;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Alpha is forced to opaque, so pixels that differ only in transparency count as one
            // colour.
            ++counts[image.getPixelAt(x, y).withAlpha(static_cast<juce::uint8>(255)).getARGB()];
        }
    }
    int largest = 0;
    for (const auto& [colour, count] : counts)
    {
        largest = std::max(largest, count);
    }
    stats.mDistinct = static_cast<int>(counts.size());
    stats.mLargestShare =
        static_cast<double>(largest) / (static_cast<double>(image.getWidth()) * image.getHeight());
    return stats;
}

// Share of pixels whose ColourDistance is at most the tolerance, the limit included. Images of
// different size give 0, and so does an invalid one on either side, since an invalid b has empty
// bounds.
double MatchingShare(const juce::Image& a, const juce::Image& b, int tolerance)
{
    if (!a.isValid() || a.getBounds() != b.getBounds())
    {
        return 0.0;
    }
    int64_t matching = 0;
    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            matching += ColourDistance(a.getPixelAt(x, y), b.getPixelAt(x, y)) <= tolerance ? 1 : 0;
        }
    }
    return static_cast<double>(matching) / (static_cast<double>(a.getWidth()) * a.getHeight());
}

namespace
{

// Accepts three forms: "bounds" as a list [x, y, w, h], "bounds" as an object, or the coordinates
// directly in the entry. The size may be spelled w and h or width and height.
bool ReadRectangle(const juce::var& entry, juce::Rectangle<int>& out)
{
    const juce::var bounds = entry.getProperty("bounds", juce::var());
    if (auto* list = bounds.getArray(); list != nullptr && list->size() == 4)
    {
        out = {(*list)[0], (*list)[1], (*list)[2], (*list)[3]};
        return true;
    }
    const juce::var& source = bounds.isObject() ? bounds : entry;
    if (source.hasProperty("x") && source.hasProperty("y"))
    {
        const juce::var w = source.hasProperty("w") ? source["w"] : source["width"];
        const juce::var h = source.hasProperty("h") ? source["h"] : source["height"];
        out = {static_cast<int>(source["x"]), static_cast<int>(source["y"]), static_cast<int>(w),
               static_cast<int>(h)};
        // A missing size would convert to 0 and look like an empty rectangle, so it is told apart
        // here. The output is already written at this point and counts only when the result is
        // true.
        return !w.isVoid() && !h.isVoid();
    }
    return false;
}

// Tells plain coordinates from expressions: "-12" passes, while "1.5", "50%" and an empty text do
// not.
bool IsInteger(const juce::String& text)
{
    return text.isNotEmpty() && text.trim().containsOnly("-0123456789") && text.trim() != "-";
}

} // namespace

// Entries without a name or bounds are skipped without an error, and of two entries with one name
// the later wins. Unreadable JSON is no list, so it ends in the first error; a list with no usable
// entry ends in the last.
std::map<std::string, SMapEntry> ReadUiMap(const juce::File& file, std::string& error)
{
    std::map<std::string, SMapEntry> map;
    const juce::var parsed = juce::JSON::parse(file.loadFileAsString());
    auto* list = parsed.getArray();
    if (list == nullptr)
    {
        error = "no JSON list in " + file.getFullPathName().toStdString();
        return map;
    }
    for (const juce::var& item : *list)
    {
        SMapEntry entry;
        const std::string name = item.getProperty("name", "").toString().toStdString();
        if (name.empty() || !ReadRectangle(item, entry.mBounds))
        {
            continue;
        }
        entry.mShowing = item.getProperty("showing", false);
        entry.mEnabled = item.getProperty("enabled", false);
        entry.mText = item.getProperty("text", "").toString().toStdString();
        // Both spellings of the key are accepted; "toggle" wins when both are present.
        const juce::var toggle =
            item.hasProperty("toggle") ? item["toggle"] : item.getProperty("toggled", false);
        entry.mToggled = toggle;
        entry.mHighlighted = item.getProperty("highlighted", false);
        map[name] = entry;
    }
    if (map.empty())
    {
        error = "no named entry with bounds in " + file.getFullPathName().toStdString();
    }
    return map;
}

// The largest difference in one channel, not a sum: (10, 20, 30) and (12, 20, 25) are 5 apart.
// Alpha is ignored.
int ColourDistance(juce::Colour a, juce::Colour b)
{
    return std::max({std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                     std::abs(a.getBlue() - b.getBlue())});
}

// A malformed point is only dropped, but a probe left without a component or points rejects the
// whole file, so a broken probe cannot pass by checking nothing.
std::vector<SProbe> ReadProbes(const juce::File& file, std::string& error)
{
    std::vector<SProbe> probes;
    const juce::var parsed = juce::JSON::parse(file.loadFileAsString());
    const juce::var components = parsed.getProperty("components", juce::var());
    auto* list = components.getArray();
    if (list == nullptr)
    {
        error = "no \"components\" list in " + file.getFullPathName().toStdString();
        return probes;
    }
    // The tolerance comes from the probe, else from the file, else it is 16.
    const int defaultTolerance = parsed.getProperty("tolerance", 16);
    for (const juce::var& item : *list)
    {
        SProbe probe;
        probe.mComponent = item.getProperty("component", "").toString().toStdString();
        probe.mTolerance = item.getProperty("tolerance", defaultTolerance);
        if (auto* points = item.getProperty("points", juce::var()).getArray())
        {
            for (const juce::var& point : *points)
            {
                auto* at = point.getProperty("at", juce::var()).getArray();
                if (at == nullptr || at->size() != 2)
                {
                    continue;
                }
                const juce::String hex = point.getProperty("colour", "").toString();
                // The text gives the RGB part and the OR makes it opaque: "FF8800" becomes
                // 0xFFFF8800.
                probe.mPoints.push_back(
                    {{static_cast<double>((*at)[0]), static_cast<double>((*at)[1])},
                     juce::Colour(static_cast<juce::uint32>(0xFF000000u | hex.getHexValue32()))});
            }
        }
        if (probe.mComponent.empty() || probe.mPoints.empty())
        {
            error = "a probe without a component or points in " + file.getFullPathName().toStdString();
            return {};
        }
        probes.push_back(probe);
    }
    return probes;
}

// Lists the titled components whose four coordinates are plain numbers and whose parent does not
// arrange them. It walks the element tree depth first and follows included files, with each entry
// naming its nearest titled ancestor, or an empty parent at the top.
std::vector<SPlacement> ExplicitPlacements(const juce::File& description, std::string& error)
{
    std::vector<SPlacement> placements;
    auto root = juce::XmlDocument::parse(description);
    if (root == nullptr)
    {
        error = "cannot read " + description.getFullPathName().toStdString();
        return placements;
    }
    // Components whose children a layout arranges.
    std::set<std::string> laidOut;
    // Collected before the walk, because visit looks up each parent here.
    if (auto* actions = root->getChildByName("actions"))
    {
        for (auto* action : actions->getChildWithTagNameIterator("layout"))
        {
            laidOut.insert(action->getStringAttribute("component").toStdString());
        }
    }
    const juce::File folder = description.getParentDirectory();
    // A std::function, since the lambda has to call itself by name. The includes count rises only
    // when an included file is entered.
    std::function<void(const juce::XmlElement&, const std::string&, int)> visit =
        [&](const juce::XmlElement& element, const std::string& parent, int includes)
    {
        // A message popup places its message and buttons itself.
        const bool arranging = element.getTagName() == "message-popup";
        for (auto* child : element.getChildIterator())
        {
            const juce::String tag = child->getTagName();
            if (tag == "graphics" || tag == "array" || tag == "actions")
            {
                continue;
            }
            const std::string name = child->getStringAttribute("title").toStdString();
            if (name.empty())
            {
                // An untitled element adds no level: its children are recorded under the parent
                // above it.
                visit(*child, parent, includes);
                continue;
            }
            if (laidOut.count(parent) == 0 && !arranging && IsInteger(child->getStringAttribute("x")) &&
                IsInteger(child->getStringAttribute("y")) && IsInteger(child->getStringAttribute("w")) &&
                IsInteger(child->getStringAttribute("h")))
            {
                placements.push_back({name,
                                      parent,
                                      {child->getIntAttribute("x"), child->getIntAttribute("y"),
                                       child->getIntAttribute("w"), child->getIntAttribute("h")}});
            }
            // The limit of 8 nested includes ends the recursion when a file includes itself. Names
            // are resolved against the folder of the root description at every depth, and an
            // included file that cannot be parsed is passed over.
            if (tag == "xmlfile_component" && includes < 8)
            {
                const juce::File included = folder.getChildFile(child->getStringAttribute("filename"));
                if (auto file = juce::XmlDocument::parse(included))
                {
                    if (auto* components = file->getChildByName("components"))
                    {
                        // The included components become children of the component that includes
                        // them.
                        visit(*components, name, includes + 1);
                    }
                }
            }
            visit(*child, name, includes);
        }
    };
    if (auto* components = root->getChildByName("components"))
    {
        visit(*components, "", 0);
    }
    return placements;
}

// Returns whole log lines in file order: errors, exceptions and asserts of the given categories
// only.
std::vector<std::string> LogProblems(const juce::File& log, const std::vector<std::string>& categories)
{
    std::vector<std::string> problems;
    juce::StringArray lines;
    lines.addLines(log.loadFileAsString());
    for (const juce::String& line : lines)
    {
        // These lines are reported whatever their category, and before the split, as they need not
        // have the usual fields.
        if (line.contains("AIE AIE AIE"))
        {
            problems.push_back(line.toStdString());
            continue;
        }
        // "[LOG] <ms> | <thread> | <category> | <level> | <message>"
        juce::StringArray fields;
        fields.addTokens(line, "|", "");
        // The message may itself contain "|", so more than five fields are fine; category and
        // level come before it and keep their places.
        if (fields.size() < 5 || !fields[0].startsWith("[LOG]"))
        {
            continue;
        }
        const std::string category = fields[2].trim().toStdString();
        const juce::String level = fields[3].trim();
        if (std::find(categories.begin(), categories.end(), category) != categories.end() &&
            (level == "error" || level == "except" || level == "assert"))
        {
            problems.push_back(line.toStdString());
        }
    }
    return problems;
}

// Counts lines, each at most once. With how = "paint", the line "| frame 12 paint ended at 340"
// counts.
size_t LoggedFrames(const juce::File& log, const std::string& how)
{
    const juce::String mark = juce::String("| frame ");
    const juce::String kind = juce::String(" ") + how + " ended at ";
    juce::StringArray lines;
    lines.addLines(log.loadFileAsString());
    size_t frames = 0;
    for (const juce::String& line : lines)
    {
        const int at = line.indexOf(mark);
        // The second search starts at the mark, so the same words earlier in the line do not
        // count.
        frames += at >= 0 && line.indexOf(at, kind) > at ? 1 : 0;
    }
    return frames;
}

} // namespace Vantrel::TestSupport::Host
