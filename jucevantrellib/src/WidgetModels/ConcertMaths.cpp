/*
 * Supplies the geometry, wording and name handling behind a list of concerts. Row layout feeds the
 * text width, and the text width and room values can feed the font fitting. The name functions
 * compare whole lists of names to find a free name or spot what changed. Except for the reader of
 * the info file, which opens a file and parses its XML, everything here computes its result from
 * its arguments alone and keeps no state.
 */
#include "jucevantrellib/WidgetModels/ConcertMaths.h"

#include "basictools/xml_tools/XMLTools.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

SConcertRowLayout LayoutConcertRow(int w, int h)
{
    SConcertRowLayout layout;
    // Integer arithmetic truncates each part, so multiplying before dividing keeps precision: w =
    // 700 and h = 40 give {420, 10, 100, 20}.
    layout.mLoad = {3 * w / 5, h / 4, w / 7, h / 2};
    layout.mStage = {static_cast<int>(3.8 * w / 5.0), h / 6, static_cast<int>(w / 4.5), 2 * h / 3};
    layout.mIcon = {0, 0, h, h};
    return layout;
}

int ConcertRowTextWidth(const SConcertRowLayout& layout, int w, int textX, bool hovered)
{
    if (!hovered)
    {
        return w - textX;
    }
    // Hovered text stops 5 pixels before whichever button starts first. With w = 700, a load
    // button at 420 and textX = 50, the width drops from 650 to 365. The result can be negative
    // when textX lies beyond that limit.
    return std::min({w, layout.mLoad.mX - 5, layout.mStage.mX - 5}) - textX;
}

float FittedFontHeight(float fontHeight, float textWidth, float room)
{
    // The negated comparisons also catch NaN, which leaves the height unchanged.
    if (!(textWidth > room) || !(fontHeight > 0.0f))
    {
        return fontHeight;
    }
    if (!(room > 0.0f))
    {
        return std::min(fontHeight, 1.0f);
    }
    // Shrinks in proportion to the overflow: height 20 with text 200 wide in a room of 100 gives
    // 10. The floor is 1, or the original height if that was already smaller, so fitting never
    // enlarges the font.
    return std::max(std::min(fontHeight, 1.0f), fontHeight * room / textWidth);
}

float StageTextRoom(int buttonWidth, float scale)
{
    return std::max(0.0f, static_cast<float>(buttonWidth) - 10.0f * scale);
}

int ConcertRowHeight(float scale)
{
    return static_cast<int>(scale * static_cast<float>(kConcertRowHeight));
}

int ConcertListHeight(float scale, int rows)
{
    // Truncates once, after multiplying by the row count, so the total can exceed rows times
    // ConcertRowHeight when the scaled row height has a fraction.
    return static_cast<int>(static_cast<float>(kConcertRowHeight) * (scale * static_cast<float>(rows)));
}

int ConcertSeparatorHeight(float scale)
{
    return std::max(1, static_cast<int>(scale));
}

std::string ConcertRowText(int number, const std::string& name)
{
    return "Concert " + std::to_string(number) + " - " + name;
}

std::string CurrentConcertLabel(const std::string& currentName)
{
    return currentName.empty() ? std::string("New Concert (unsaved)") : currentName;
}

std::string SaveConcertQuestion(const std::string& currentName)
{
    return "Do you want to save changes on concert " + currentName + " before closing it ?";
}

bool AsksToSaveBeforeSwitch(std::size_t savedConcerts, const std::string& currentName)
{
    // A named current concert needs at least two saved concerts before the question is asked; an
    // unnamed one needs just one.
    return savedConcerts >= (currentName.empty() ? 1u : 2u);
}

std::string DeleteConcertQuestion(const std::string& name)
{
    return "Are you sure you want to delete concert \"" + name + "\" ?";
}

// The match is exact and an existing suffix is not parsed. With "Live" and "Live (1)" taken,
// "Live" becomes "Live (2)", while requesting "Live (1)" yields "Live (1) (1)".
std::string UniqueConcertName(const std::string& requested, const std::vector<std::string>& existing)
{
    const auto taken = [&existing](const std::string& name)
    { return std::find(existing.begin(), existing.end(), name) != existing.end(); };
    if (!taken(requested))
    {
        return requested;
    }
    // At most existing.size () names can be taken, so the walk ends.
    for (std::size_t n = 1;; ++n)
    {
        std::string candidate = requested + " (" + std::to_string(n) + ")";
        if (!taken(candidate))
        {
            return candidate;
        }
    }
}

std::string FirstChangedConcert(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    std::size_t i = 0;
    while (i < before.size() && i < after.size() && before[i] == after[i])
    {
        ++i;
    }
    // For {A, C} and {A, B, C} this is B. When after is merely a shortened or identical before,
    // there is no differing entry to return, hence the empty string.
    return i < after.size() ? after[i] : std::string();
}

std::string AddedConcert(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    // Only a growth of exactly one counts as an addition. The answer is the new name provided that
    // the other entries kept their order.
    if (after.size() != before.size() + 1)
    {
        return std::string();
    }
    return FirstChangedConcert(before, after);
}

bool HasConcertExtension(const std::string& path)
{
    // The directory part is cut off first, so a dot in a folder name cannot pass for the file's
    // extension.
    const std::size_t slash = path.find_last_of('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    if (file == "." || file == "..")
    {
        return false;
    }
    const std::size_t dot = file.rfind('.');
    // Compares from the last dot to the end, case-sensitively: "a.svconcert" passes,
    // "a.svconcert.bak" does not.
    return dot != std::string::npos && file.compare(dot, std::string::npos, ".svconcert") == 0;
}

// An absent or empty file, or one without the expected nodes, gives an empty name with damaged
// false. Only a parse error sets damaged, so callers must check the flag to tell the two apart.
std::string ReadCurrentConcertName(const std::string& infoPath, bool& damaged)
{
    damaged = false;
    std::ifstream file(infoPath, std::ios::binary);
    if (infoPath.empty() || !file)
    {
        return std::string();
    }
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (text.empty())
    {
        return std::string();
    }
    // rapidxml works on zero-terminated, writable text, and its nodes point into that text, so the
    // buffer must outlive the document's use.
    text.push_back('\0');
    try
    {
        auto document = std::make_unique<rapidxml::xml_document<char>>();
        xml_tools::ParseXmlText<rapidxml::parse_validate_closing_tags>(*document, text.data());
        const rapidxml::xml_node<char>* root = document->first_node("rootnode");
        const rapidxml::xml_node<char>* current = root != nullptr ? root->first_node("current") : nullptr;
        const rapidxml::xml_attribute<char>* name =
            current != nullptr ? current->first_attribute("name") : nullptr;
        // Copies the value out, since the buffer and the document both end with this function.
        return name != nullptr ? std::string(name->value(), name->value_size()) : std::string();
    }
    catch (const rapidxml::parse_error&)
    {
        damaged = true;
        return std::string();
    }
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
