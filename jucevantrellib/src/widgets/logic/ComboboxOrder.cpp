/*
 * Keeps two tables for a combobox, item to display position and display position to item, with -1
 * for an item that is not shown or a position that is not filled. Init sizes both, an order setter
 * then chooses the top-level items, and AddSubMenu fills the positions after them, so the calls
 * belong in that sequence. Malformed or out-of-range input ends in a CException naming the
 * component. The free functions at the end convert between item index and normalised value and
 * shorten text.
 */
#include "jucevantrellib/widgets/logic/ComboboxOrder.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib::Widgets
{

namespace
{

constexpr const char* kUnit = "widgets/Combobox";

std::string NotWellFormed(const std::string& text, const std::string& component)
{
    return "display-order " + text + " attribute on component " + component +
           " not well formed (idxVstX_idxVstY_...)";
}

// "_" separates the tokens; an empty token is kept so that "1__2" is refused.
std::vector<std::string> SplitOrder(const std::string& text)
{
    // One more token than there are separators: "1_2_" gives "1", "2" and an empty one, and an
    // empty text gives a single empty token, which ParseToken then refuses.
    std::vector<std::string> tokens;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find('_', start);
        tokens.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
        {
            return tokens;
        }
        start = end + 1;
    }
}

// A base-10 number at the start of the token (blanks and a sign before it,
// anything after it ignored); a token without one, or one beyond 32 bits, is
// a malformed order.
int32_t ParseToken(const std::string& token, const std::string& text, const std::string& component,
                   const char* location)
{
    const char* begin = token.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // Where long has 64 bits, a value such as 3000000000 parses without ERANGE, so the 32-bit
    // bounds are checked as well.
    if (end == begin || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
    {
        throw CException(NotWellFormed(text, component), location, __LINE__);
    }
    return static_cast<int32_t>(value);
}

} // namespace

void ComboboxOrder::Init(int32_t count)
{
    // A negative count gives empty tables, as 0 does.
    const size_t n = static_cast<size_t>(std::max(0, count));
    mParamToDisplay.resize(n);
    mDisplayToParam.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        mParamToDisplay[i] = static_cast<int32_t>(i);
        mDisplayToParam[i] = static_cast<int32_t>(i);
    }
    // Every item starts out shown at its own index, so no position is free for a submenu until a
    // shorter order is set.
    mShownCount = static_cast<int32_t>(n);
    mTopLevelCount = n;
}

void ComboboxOrder::SetDisplayOrderText(const std::string& text, const std::string& component)
{
    const std::vector<std::string> tokens = SplitOrder(text);
    if (tokens.size() > mParamToDisplay.size())
    {
        throw CException(NotWellFormed(text, component), "SetDisplayOrder", __LINE__);
    }
    // Every token is parsed before SetDisplayOrder touches the tables, so a malformed one leaves
    // the current order as it was.
    std::vector<int32_t> items;
    items.reserve(tokens.size());
    for (const std::string& token : tokens)
    {
        items.push_back(ParseToken(token, text, component, "SetDisplayOrder"));
    }
    SetDisplayOrder(items, component);
}

void ComboboxOrder::SetDisplayOrder(const std::vector<int32_t>& items, const std::string& component)
{
    const int32_t n = GetCount();
    // Items missing from the new list must read as not shown, so both tables are wiped first. The
    // list {2, 0} over three items gives item to position {1, -1, 0} and position to item {2, 0,
    // -1}.
    std::fill(mParamToDisplay.begin(), mParamToDisplay.end(), -1);
    std::fill(mDisplayToParam.begin(), mDisplayToParam.end(), -1);
    mShownCount = 0;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const int32_t p = items[i];
        if (p < 0 || p >= n)
        {
            throw CException("display-order attribute on component " + component +
                                 " out of order for indexParam " + std::to_string(static_cast<uint32_t>(p)),
                             "SetDisplayOrder", __LINE__);
        }
        // More than n entries that all passed the range check must repeat an item, so a list with
        // a duplicate gets here; the test keeps the write to mDisplayToParam in bounds.
        if (i >= static_cast<size_t>(n))
        {
            throw CException("display-order attribute on component " + component +
                                 " out of order for indexDisplay " + std::to_string(i),
                             "SetDisplayOrder", __LINE__);
        }
        mParamToDisplay[static_cast<size_t>(p)] = static_cast<int32_t>(i);
        mDisplayToParam[i] = p;
        ++mShownCount;
    }
    // Fixed here and left alone by AddSubMenu, so positions below it are top-level and those from
    // it on belong to submenus.
    mTopLevelCount = static_cast<uint64_t>(mShownCount);
}

// Checks first that each name occurs, then collects indices in text array order, whatever the
// order of the names. A text that occurs twice is found twice: {A, B, A} searched for A gives {0,
// 2}.
std::vector<int32_t> ComboboxOrder::FindElements(const std::vector<std::string>& textArray,
                                                 const std::vector<std::string>& names,
                                                 const std::string& component, const char* attribute)
{
    for (const std::string& name : names)
    {
        if (std::find(textArray.begin(), textArray.end(), name) == textArray.end())
        {
            throw CException(component + ": " + attribute + ": '" + name + "' not found in text array.",
                             kUnit, __LINE__);
        }
    }
    std::vector<int32_t> found;
    for (size_t i = 0; i < textArray.size(); ++i)
    {
        if (std::find(names.begin(), names.end(), textArray[i]) != names.end())
        {
            found.push_back(static_cast<int32_t>(i));
        }
    }
    return found;
}

// Turns the exclusions into an explicit order of the remaining items. With the second of four
// texts excluded the order is {0, 2, 3}: item 3 moves to position 2 and item 1 has position -1.
void ComboboxOrder::SetExcludeElements(const std::vector<std::string>& textArray,
                                       const std::vector<std::string>& names, const std::string& component)
{
    const std::vector<int32_t> excluded = FindElements(textArray, names, component, "exclude-elements");
    std::vector<int32_t> order;
    for (int32_t i = 0; i < static_cast<int32_t>(textArray.size()); ++i)
    {
        if (std::find(excluded.begin(), excluded.end(), i) == excluded.end())
        {
            order.push_back(i);
        }
    }
    SetDisplayOrder(order, component);
}

// Appends the listed items behind those already shown. With three of five items at top level,
// "3_4" takes positions 3 and 4 and the menu records those positions, not the item numbers.
void ComboboxOrder::AddSubMenu(const std::string& title, const std::string& text,
                               const std::string& component)
{
    SComboSubMenu menu{title, {}, true};
    const std::vector<std::string> tokens = SplitOrder(text);
    const int32_t n = GetCount();
    if (tokens.size() > static_cast<size_t>(n))
    {
        throw CException(NotWellFormed(text, component), "AddSubMenu", __LINE__);
    }
    const auto outOfOrder = [&](int64_t value)
    {
        return CException("display-order " + text + " attribute on component " + component +
                              " out of order for indexParam " + std::to_string(value),
                          "AddSubMenu", __LINE__);
    };
    for (const std::string& token : tokens)
    {
        const int32_t p = ParseToken(token, text, component, "AddSubMenu");
        // Tested before the write below, which would otherwise run past the end of
        // mDisplayToParam.
        if (mShownCount >= n)
        {
            throw outOfOrder(mShownCount);
        }
        if (p < 0 || p >= n)
        {
            throw outOfOrder(p);
        }
        const int32_t position = mShownCount;
        menu.mPositions.push_back(position);
        mParamToDisplay[static_cast<size_t>(p)] = position;
        mDisplayToParam[static_cast<size_t>(position)] = p;
        ++mShownCount;
    }
    mSubMenus.push_back(std::move(menu));
}

// Gives -1 both for an index outside the table and for an item that is not shown.
int32_t ComboboxOrder::PositionOf(int32_t item) const
{
    return item >= 0 && item < GetCount() ? mParamToDisplay[static_cast<size_t>(item)] : -1;
}

int32_t ComboboxOrder::ItemAt(int32_t position) const
{
    return position >= 0 && position < static_cast<int32_t>(mDisplayToParam.size())
               ? mDisplayToParam[static_cast<size_t>(position)]
               : -1;
}

int32_t ComboboxOrder::Next(int32_t position) const
{
    if (mShownCount <= 0)
    {
        return position;
    }
    // The addition is unsigned, so the largest position cannot overflow, and -1 (nothing selected)
    // leads to 0. The last position wraps to 0.
    return static_cast<int32_t>((static_cast<uint32_t>(position) + 1u) % static_cast<uint32_t>(mShownCount));
}

int32_t ComboboxOrder::Previous(int32_t position) const
{
    if (mShownCount <= 0)
    {
        return position;
    }
    int64_t r = (static_cast<int64_t>(position) - 1) % mShownCount;
    // The remainder keeps the sign of its left operand: from position 0 of 5 it is -1, and adding
    // 5 gives the last position, 4.
    if (r < 0)
    {
        r += mShownCount;
    }
    return static_cast<int32_t>(r);
}

float ComboItemValue(int32_t item, int32_t count)
{
    return count <= 1 ? 0.0f : static_cast<float>(item) / static_cast<float>(count - 1);
}

// Inverse of ComboItemValue, though it multiplies by count and not by count - 1: item 2 of 5 is
// stored as 0.5, 0.5 x 5 is 2.5, and truncation gives 2 again.
int32_t ComboItemIndex(float value, int32_t count)
{
    if (count <= 0 || !(value == value))
    {
        return 0;
    }
    const double scaled = static_cast<double>(value) * count;
    if (scaled <= 0.0)
    {
        return 0;
    }
    // Compared as a double before the cast, because converting a value too large for an int is
    // undefined. This also catches 1.0, which scales to count.
    if (scaled >= static_cast<double>(count - 1))
    {
        return count - 1;
    }
    return static_cast<int32_t>(scaled);
}

std::string CutAtCodePoint(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
    {
        return text;
    }
    // text[cut] is the first byte left out, and it exists because the text is longer than the
    // limit. "é" is C3 A9 in UTF-8, so "aé" cut at 2 bytes backs up from A9 to C3 and leaves "a".
    size_t cut = maxBytes;
    // Back over continuation bytes to the start of the sequence the limit
    // falls into; that whole sequence goes.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u)
    {
        --cut;
    }
    return text.substr(0, cut);
}

} // namespace Vantrel::JuceVantrelLib::Widgets
