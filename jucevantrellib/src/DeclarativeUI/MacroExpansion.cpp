/*
 * Walks the children of a UI XML element and hands the ordinary ones to a callback, expanding for,
 * if, with, array, replace and group on the way. ForEachChildNodeImpl chooses the path: for, if
 * and with set or test the constants in SShared and re-enter it for their own children, while
 * replace and group go to ProcessReplaceNode, which calls back per copy. The walk itself leaves
 * the XML alone; the callback meets the same node again under different constants, so it has to
 * use them while it runs. Two thread-local counters bound depth and total size across re-entered
 * walks.
 */
#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"

#include "DeclarativeUI/UINumbers.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/timing/CTiming.h"
#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <memory>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

constexpr const char* kUnit = "MacroExpansion.cpp";
constexpr const char* kArrayRefused =
    "<array> and <replace> nodes are not supported in this context. Use <for> instead.";

// Nesting of walks on this thread: macros inside macros and callbacks that
// walk their element's children again.
thread_local int gWalkDepth = 0;
// Iterations and copies since the outermost walk began.
thread_local int64_t gExpandedValues = 0;

// Built from pointer and size because a RapidXML name need not end in a zero byte.
std::string NameOf(const XmlNode* node)
{
    return std::string(node->name(), node->name_size());
}

bool IsNamed(const XmlNode* node, const char* name)
{
    return NameOf(node) == name;
}

std::string Text(const XmlAttribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

// Macro attributes are read on the macro element only, never on a style.
const XmlAttribute* Own(const XmlNode* node, const std::string& name)
{
    return node->first_attribute(name.c_str(), name.size());
}

// The first of a series has no number, so it reads src, src2, src3. Callers count up and stop at
// the first gap: with src, src2 and src4, the last is not read.
std::string Suffixed(const char* base, int index)
{
    return index == 1 ? std::string(base) : std::string(base) + std::to_string(index);
}

bool IsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

// Both ends must be a single ASCII letter. A pair such as a and 5, or a and bc, is no letter
// range, and its texts are evaluated as expressions instead.
bool IsLetterPair(const XmlAttribute* from, const XmlAttribute* to)
{
    return from != nullptr && to != nullptr && from->value_size() == 1 && to->value_size() == 1 &&
           IsAlpha(from->value()[0]) && IsAlpha(to->value()[0]);
}

// The next sibling is read after the function returns, so the function must not detach the child
// it is given.
template <typename Function> void ForEachElement(const XmlNode* node, const Function& function)
{
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_element)
        {
            function(child);
        }
    }
}

// Looks at direct children only, so a replace deeper in the tree does not change how this node is
// walked.
bool HasChildNamed(const XmlNode* node, const char* name)
{
    bool found = false;
    ForEachElement(node, [&](const XmlNode* child) { found = found || IsNamed(child, name); });
    return found;
}

// Holds one level of gWalkDepth for its scope. The limit is tested before the increment, so a
// constructor that throws leaves the counter as it was; its destructor will not run to correct it.
class DepthGuard
{
public:
    explicit DepthGuard(const XmlNode* node)
    {
        if (gWalkDepth >= kMaxMacroDepth)
        {
            throw CException("XML nesting too deep in " + NameOf(node), kUnit, __LINE__);
        }
        // Only the outermost walk clears the total. A walk re-entered from a macro or callback
        // keeps adding to it.
        if (gWalkDepth++ == 0)
        {
            gExpandedValues = 0;
        }
    }
    ~DepthGuard() { --gWalkDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// The limit per loop cannot bound a product of nested loops, so every pass is also counted here: a
// loop of 10 inside a loop of 10 adds 10 outer and 100 inner passes, 110 in all.
void CountExpandedValue(const XmlNode* node)
{
    if (++gExpandedValues > kMaxExpandedValues)
    {
        throw CException("XML expansion too large in " + NameOf(node), kUnit, __LINE__);
    }
}

// Gives null unless the timing flag is set and the element has a title. Callers keep the result in
// a local for the whole walk, so its lifetime spans the nested work too.
std::unique_ptr<WrapperLib::CTiming> StartTiming(uint32_t flags, const XmlNode* element,
                                                 const XmlNode* parent)
{
    if ((flags & kMacroTiming) == 0)
    {
        return nullptr;
    }
    const XmlAttribute* title = Own(element, "title");
    if (title == nullptr)
    {
        return nullptr;
    }
    const XmlAttribute* parentTitle = Own(parent, "title");
    return std::make_unique<WrapperLib::CTiming>(
        "Build Array " + Text(title) +
            " - parent : " + (parentTitle != nullptr ? Text(parentTitle) : std::string()),
        2, WrapperLib::CTiming::eUnit::kMilliseconds);
}

// A new macro name must neither be nor overlap an existing one, since names
// are replaced as plain substrings.
template <typename Table>
void CheckNameRule(const std::string& name, const Table& table, const std::string& existsMessage,
                   const char* macro)
{
    // Both directions are tested: with row in the table rowCount is refused, and with rowCount
    // there row is refused. An exact match gets the caller's own message. An empty name is
    // contained in every entry, so it conflicts with any of them.
    for (const auto& entry : table)
    {
        const std::string& existing = entry.first;
        if (existing.find(name) != std::string::npos || name.find(existing) != std::string::npos)
        {
            if (existing == name)
            {
                throw CException(existsMessage, kUnit, __LINE__);
            }
            throw CException(std::string("Conflict in constant names in <") + macro +
                                 "> node (one is a substring of the other): " + name + " vs " + existing +
                                 " ",
                             kUnit, __LINE__);
        }
    }
}

// The gap between the ends, whatever the direction: 4 for a to e, 5 for 3 down to -2. ParseForNode
// has reduced the ends to one letter or to int32 decimal text, so stoll can read them and the
// difference fits in 64 bits.
int64_t Distance(const ForLoopVariable& variable)
{
    if (variable.IsLetter())
    {
        return std::llabs(static_cast<int64_t>(static_cast<unsigned char>(variable.mTo[0])) -
                          static_cast<unsigned char>(variable.mFrom[0]));
    }
    return std::llabs(std::stoll(variable.mTo) - std::stoll(variable.mFrom));
}

// NextForValue never puts a letter variable in the numeric table, so only number variables are
// erased there. Erasing an absent name does nothing, which lets WalkFor clean up variables that
// have already ended.
void RemoveForVariable(const ForLoopVariable& variable, StringConstants& strings, NumericConstants* numeric)
{
    strings.erase(variable.mName);
    if (numeric != nullptr && !variable.IsLetter())
    {
        numeric->erase(variable.mName);
    }
}

// Steps all sources in lockstep and walks the children once per pass, while the shared tables hold
// each variable's current value. The ranges are checked before the first pass, so a loop refused
// there has neither defined a name nor called back.
void WalkFor(const XmlNode* forNode, const XmlNode* parent, SShared& shared, const std::string& filter,
             const ChildCallback& callback, uint32_t flags)
{
    const auto timing = StartTiming(flags, forNode, parent);
    std::vector<ForLoopVariable> variables = ParseForNode(forNode, shared.mNumericConstants);
    int64_t previousCount = 0;
    for (const ForLoopVariable& variable : variables)
    {
        const int64_t distance = Distance(variable);
        const int64_t count = (distance + 1) / variable.mStep;
        if (previousCount > 0 && count != previousCount)
        {
            throw CException("<for>: All src must have the same number of values (" + std::to_string(count) +
                                 " values for " + variable.mName + " conflicts with " +
                                 std::to_string(previousCount) + " for previous srcs.",
                             kUnit, __LINE__);
        }
        previousCount = count;
        // The number of values the stepping can visit: 1 to 10 with step 3 has distance 9, so 9 /
        // 3 + 1 = 4 values, namely 1, 4, 7 and 10.
        if (distance / variable.mStep + 1 > kMaxMacroValues)
        {
            throw CException("<for>: too many values for " + variable.mName, kUnit, __LINE__);
        }
    }
    // A null table tells the helpers to keep the loop values as text only.
    NumericConstants* numeric = (flags & kMacroDefineNumeric) != 0 ? &shared.mNumericConstants : nullptr;
    for (;;)
    {
        bool allHaveValues = true;
        for (ForLoopVariable& variable : variables)
        {
            // The call stands left of the && so that it runs for every variable, also after an
            // earlier one has returned false.
            allHaveValues = NextForValue(variable, shared.mStringConstants, numeric) && allHaveValues;
        }
        if (!allHaveValues)
        {
            break;
        }
        CountExpandedValue(forNode);
        ForEachChildNodeImpl(forNode, shared, filter, callback, flags);
    }
    // Every source's variable goes, also one that ended before the others.
    for (const ForLoopVariable& variable : variables)
    {
        RemoveForVariable(variable, shared.mStringConstants, numeric);
    }
}

// Walks the children once or not at all. String aliases are replaced in the text first, then the
// result is evaluated with the numeric constants, so the condition may use both kinds.
void WalkIf(const XmlNode* ifNode, SShared& shared, const std::string& filter, const ChildCallback& callback,
            uint32_t flags)
{
    const XmlAttribute* constant = Own(ifNode, "constant");
    XmlRequireAttribute(constant, kUnit, __LINE__, "constant", "if");
    const std::string text = ReplaceAliases(Text(constant), shared.mStringConstants);
    const int32_t value = SaturatingTruncate<int32_t>(EvaluateExpression(text, shared.mNumericConstants));
    bool walk = false;
    // Only the presence of positive_or_negative counts, its value is not read. With it, 3 walks
    // the children and 0 or -3 skips them; without it, 3 or -3 throws.
    if (Own(ifNode, "positive_or_negative") != nullptr)
    {
        walk = value > 0;
    }
    else if (value == 0 || value == 1)
    {
        walk = value == 1;
    }
    else
    {
        throw CException("<if>: constant must evaluate to 0 or 1.", kUnit, __LINE__);
    }
    if (walk)
    {
        ForEachChildNodeImpl(ifNode, shared, filter, callback, flags);
    }
}

// All definitions are computed before the first is stored, so each source in the node is evaluated
// against the outer constants. The same list then drives the removal, which ends the scope after
// the children.
void WalkWith(const XmlNode* withNode, SShared& shared, const std::string& filter,
              const ChildCallback& callback, uint32_t flags)
{
    const WithDefinitions definitions = ParseWithNode(withNode, shared);
    DefineWithConstants(definitions, shared.mStringConstants, shared.mNumericConstants);
    ForEachChildNodeImpl(withNode, shared, filter, callback, flags);
    RemoveWithConstants(definitions, shared.mStringConstants, shared.mNumericConstants);
}

// Tells WriteValue how to spell a value. In the two letter modes the value is a position in the
// alphabet, from 0 for A to 25 for Z.
enum class eReplaceMode
{
    kNumber,
    kLower,
    kUpper,
};

// In the letter modes the caller must keep the value within 0 to 25: 2 gives c or C there, and the
// text 2 in number mode.
std::string WriteValue(int64_t value, eReplaceMode mode)
{
    switch (mode)
    {
    case eReplaceMode::kLower:
        return std::string(1, static_cast<char>('a' + value));
    case eReplaceMode::kUpper:
        return std::string(1, static_cast<char>('A' + value));
    case eReplaceMode::kNumber:
        break;
    }
    return std::to_string(value);
}

// One of src2, src3 and so on in a replace node. It has no range of its own, only a distance from
// the main source, so its value is mOffset plus the main value.
struct SFurtherSource
{
    std::string mName;
    int64_t mOffset = 0;
    eReplaceMode mMode = eReplaceMode::kNumber;
};

// A missing attribute counts as 0, so a replace node without from and to still yields the single
// value 0.
int64_t ReadTruncated(const XmlAttribute* attribute, const NumericConstants& numeric)
{
    return attribute != nullptr ? SaturatingTruncate<int32_t>(EvaluateExpression(Text(attribute), numeric))
                                : 0;
}

// Appends one entry per value of the main source, or one per value and item if the node has items:
// 3 values and 2 items give 6. Every entry refers to the host, whose children are visited again
// and not duplicated.
void AddReplaceCopies(const XmlNode* host, const XmlNode* replace, const NumericConstants& numeric,
                      std::vector<AliasCopy>& copies)
{
    const XmlAttribute* mainAttribute = Own(replace, "src");
    const std::string mainName = mainAttribute != nullptr ? Text(mainAttribute) : std::string();
    const XmlAttribute* fromAttribute = Own(replace, "from");
    const XmlAttribute* toAttribute = Own(replace, "to");
    int64_t from = 0;
    int64_t to = 0;
    eReplaceMode mode = eReplaceMode::kNumber;
    if (IsLetterPair(fromAttribute, toAttribute))
    {
        const char fromLetter = fromAttribute->value()[0];
        // Setting bit 0x20 lowers an ASCII letter, so B and b both become 1. The case of from
        // alone decides the output: from B to d gives B, C, D.
        from = (fromLetter | 0x20) - 'a';
        to = (toAttribute->value()[0] | 0x20) - 'a';
        mode = IsUpper(fromLetter) ? eReplaceMode::kUpper : eReplaceMode::kLower;
    }
    else
    {
        from = ReadTruncated(fromAttribute, numeric);
        to = ReadTruncated(toAttribute, numeric);
    }
    if (std::llabs(to - from) + 1 > kMaxMacroValues)
    {
        throw CException("<replace>: too many values in " + NameOf(host), kUnit, __LINE__);
    }

    std::vector<SFurtherSource> further;
    for (int index = 2;; ++index)
    {
        const XmlAttribute* source = Own(replace, Suffixed("src", index));
        if (source == nullptr)
        {
            break;
        }
        // The kind of a further source follows from its own start, so letters can run beside a
        // numeric main source. No end is read for it, since it takes as many steps as the main
        // one.
        const XmlAttribute* start = Own(replace, Suffixed("from", index));
        SFurtherSource entry{Text(source)};
        int64_t position = 0;
        if (start != nullptr && start->value_size() == 1 && IsAlpha(start->value()[0]))
        {
            // With a main range of 1 to 4 and from2 set to x, the position is 23 and the last
            // value would be 23 + 3 = 26, one past Z, so the node is refused. Starting at w ends
            // on 25 and passes.
            position = (start->value()[0] | 0x20) - 'a';
            entry.mMode = IsUpper(start->value()[0]) ? eReplaceMode::kUpper : eReplaceMode::kLower;
            // The variable runs with the main one, up or down: both ends must be letters.
            if (position + (to - from) > 25)
            {
                throw CException("Can't use letters in array node because it would go after Z.", kUnit,
                                 __LINE__);
            }
            if (position + (to - from) < 0)
            {
                throw CException("Can't use letters in array node because it would go before A.", kUnit,
                                 __LINE__);
            }
        }
        else
        {
            position = ReadTruncated(start, numeric);
        }
        // Turns the start into a distance from the main start: with main 5 to 8 and from2 at 10 it
        // stores 5, and the main value 6 then writes 11.
        entry.mOffset = position - from;
        // A repeated name overwrites its earlier entry, so the last one given wins and the list
        // holds each name once.
        const auto same =
            std::find_if(further.begin(), further.end(),
                         [&](const SFurtherSource& other) { return other.mName == entry.mName; });
        if (same != further.end())
        {
            *same = entry;
        }
        else
        {
            further.push_back(entry);
        }
    }

    std::vector<const XmlNode*> items;
    ForEachElement(replace,
                   [&](const XmlNode* child)
                   {
                       if (IsNamed(child, "item"))
                       {
                           items.push_back(child);
                       }
                   });

    // The counter climbs in either case, and a falling range is mirrored: from 5 to 3 it runs 3,
    // 4, 5, and from + to - counter gives 5, 4, 3.
    for (int64_t counter = std::min(from, to); counter <= std::max(from, to); ++counter)
    {
        std::map<std::string, std::string> table;
        const int64_t value = from <= to ? counter : from + to - counter;
        // Without a src the range still decides how many copies are made.
        if (!mainName.empty())
        {
            table[mainName] = WriteValue(value, mode);
        }
        for (const SFurtherSource& entry : further)
        {
            table[entry.mName] = WriteValue(entry.mOffset + value, entry.mMode);
        }
        if (items.empty())
        {
            UILog("gui", 2, "[XML] Array - Duplicate node - No item - Add one duplicate. Src = ", mainName,
                  " Dest = ", counter);
            copies.push_back(AliasCopy{table, host});
            continue;
        }
        for (const XmlNode* item : items)
        {
            const XmlAttribute* source = Own(item, "src");
            XmlRequireAttribute(source, kUnit, __LINE__, "src", "");
            const XmlAttribute* destination = Own(item, "dest");
            XmlRequireAttribute(destination, kUnit, __LINE__, "dest", "");
            // The destination is resolved against the table built so far, so it can refer to the
            // counter and to aliases set by earlier items of the same value. The table lives
            // outside the item loop, so those aliases also remain in the later copies of that
            // value.
            table[Text(source)] = xml_tools::ResolveConstants(Text(destination), table);
            for (int index = 2;; ++index)
            {
                const XmlAttribute* moreSource = Own(item, Suffixed("src", index));
                if (moreSource == nullptr)
                {
                    break;
                }
                const std::string destName = Suffixed("dest", index);
                const XmlAttribute* moreDestination = Own(item, destName);
                XmlRequireAttribute(moreDestination, kUnit, __LINE__, destName, "");
                table[Text(moreSource)] = xml_tools::ResolveConstants(Text(moreDestination), table);
            }
            UILog("gui", 2, "[XML] Array - Duplicate node - Item - Add one duplicate. Src = ", Text(source),
                  " Dest = ", Text(destination));
            copies.push_back(AliasCopy{table, host});
        }
    }
}

// The standard conversion of a whole text to a number, in the C locale.
bool ReadsAsNumber(const std::string& text, double& value)
{
    // Created on first use and kept from then on. With a fixed locale, a decimal comma in the
    // user's settings cannot change how 0.5 is read.
    static const locale_t kCLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const char* begin = text.c_str();
    char* end = nullptr;
    value = strtod_l(begin, &end, kCLocale);
    // At least one character must be read and none left over: 12 passes, while 12px and an empty
    // text fail.
    return end != begin && end == begin + text.size();
}

} // namespace

// Decided by the start alone. ParseForNode stores numbers as decimal text, which is a digit when
// it has one character, so a number is not taken for a letter.
bool ForLoopVariable::IsLetter() const
{
    return mFrom.size() == 1 && IsAlpha(mFrom[0]);
}

// The empty filter lets every ordinary child through.
void ForEachChildNode(const XmlNode* node, SShared& shared, const ChildCallback& callback, uint32_t flags)
{
    ForEachChildNodeImpl(node, shared, std::string(), callback, flags);
}

// A single child named replace or group turns the whole node into a list of copies, handled apart
// from the dispatch per child. The filter is passed down through the macros and tested on the
// ordinary elements inside them, not on the macro names.
void ForEachChildNodeImpl(const XmlNode* node, SShared& shared, const std::string& filter,
                          const ChildCallback& callback, uint32_t flags)
{
    const DepthGuard depth(node);
    if (HasChildNamed(node, "replace") || HasChildNamed(node, "group"))
    {
        if ((flags & kMacroForOnly) != 0)
        {
            throw CException(kArrayRefused, kUnit, __LINE__);
        }
        if (HasChildNamed(node, "for"))
        {
            throw CException("Can't mix <for> and <replace> inside the same node", kUnit, __LINE__);
        }
        // The children go straight to the callback from there, so an if or with standing beside a
        // replace is not expanded by this walk.
        ProcessReplaceNode(node, shared, filter, callback, (flags & kMacroDefineNumeric) != 0);
        return;
    }
    ForEachElement(node,
                   [&](const XmlNode* child)
                   {
                       const std::string name = NameOf(child);
                       if (name == "for")
                       {
                           WalkFor(child, node, shared, filter, callback, flags);
                       }
                       else if (name == "if")
                       {
                           WalkIf(child, shared, filter, callback, flags);
                       }
                       else if (name == "with")
                       {
                           WalkWith(child, shared, filter, callback, flags);
                       }
                       else if (name == "array")
                       {
                           if ((flags & kMacroForOnly) != 0)
                           {
                               throw CException(kArrayRefused, kUnit, __LINE__);
                           }
                           // ProcessReplaceNode takes no guard itself, so an array adds its level
                           // here. That level also covers whatever the callback walks.
                           const DepthGuard arrayDepth(child);
                           const auto timing = StartTiming(flags, child, node);
                           ProcessReplaceNode(child, shared, filter, callback,
                                              (flags & kMacroDefineNumeric) != 0);
                       }
                       else if (filter.empty() || filter == name)
                       {
                           callback(child);
                       }
                   });
}

// For each copy, writes the aliases into the constants and only then calls back for the host's
// children, since the tables are how a copy's values reach the callback. Unlike for variables,
// these constants are not removed afterwards.
void ProcessReplaceNode(const XmlNode* host, SShared& shared, const std::string& filter,
                        const ChildCallback& callback, bool defineNumeric)
{
    const std::vector<AliasCopy> copies = ReplaceNodeGetListOfAliasMap(host, shared.mNumericConstants);
    for (const AliasCopy& copy : copies)
    {
        CountExpandedValue(host);
        CheckConstantsDefined(copy.mAliases, shared.mStringConstants);
        if (defineNumeric)
        {
            for (const auto& [name, text] : copy.mAliases)
            {
                double value = 0.0;
                // An alias gets a numeric entry only if its whole text is a number; otherwise it
                // is set as a string constant alone.
                if (ReadsAsNumber(text, value))
                {
                    shared.mNumericConstants[name] = value;
                }
            }
        }
        ForEachElement(copy.mHost,
                       [&](const XmlNode* child)
                       {
                           const std::string name = NameOf(child);
                           // The replace nodes describe the copies and are not content, so they
                           // are held back whatever the filter says.
                           if (name != "replace" && (filter.empty() || filter == name))
                           {
                               callback(child);
                           }
                       });
    }
}

// Gathers the copies of the host first, then those of each group in document order. Several
// replace nodes under one host add up and do not multiply: ranges of 2 and 3 values without items
// give 5 copies.
std::vector<AliasCopy> ReplaceNodeGetListOfAliasMap(const XmlNode* host, const NumericConstants& numeric)
{
    std::vector<const XmlNode*> hosts{host};
    ForEachElement(
        host,
        [&](const XmlNode* child)
        {
            // Once a group has been seen, a later sibling of another name throws, so groups stand
            // together at the end of the host.
            if (IsNamed(child, "group"))
            {
                hosts.push_back(child);
            }
            else if (hosts.size() > 1)
            {
                throw CException(
                    "Group failed in " + NameOf(host) +
                        ": as soon as there is a group, we cant have different children - move it to a "
                        "group wihtout replace",
                    "ReplaceNodeGetListOfAliasMap", __LINE__);
            }
        });
    std::vector<AliasCopy> copies;
    for (const XmlNode* current : hosts)
    {
        bool hasReplace = false;
        ForEachElement(current,
                       [&](const XmlNode* child)
                       {
                           if (IsNamed(child, "replace"))
                           {
                               hasReplace = true;
                               AddReplaceCopies(current, child, numeric, copies);
                           }
                       });
        // Without a replace the node is still walked once, with no aliases to set.
        if (!hasReplace)
        {
            copies.push_back(AliasCopy{{}, current});
        }
    }
    UILog("gui", 2, "[XML] Array - Duplicate node ", copies.size(), " times.");
    return copies;
}

// Assigns as well as checks: each alias must name an existing string constant, whose value is
// overwritten with the replaced text. The map runs in name order, so a later alias is resolved
// with the earlier ones already updated. The for and with macros demand the opposite, a name that
// does not exist yet.
void CheckConstantsDefined(const std::map<std::string, std::string>& aliases, StringConstants& strings)
{
    for (const auto& [name, text] : aliases)
    {
        const auto it = strings.find(name);
        if (it == strings.end())
        {
            throw CException("Constants " + name + " has not be defined in constants", kUnit, __LINE__);
        }
        it->second = ReplaceAliases(text, strings);
    }
}

// Turns the numbered attribute series into loop variables without defining any constant.
// NextForValue takes an empty mCurrent as a loop that has not begun, so the field is left alone
// here.
std::vector<ForLoopVariable> ParseForNode(const XmlNode* forNode, const NumericConstants& numeric)
{
    if (Own(forNode, "src") == nullptr)
    {
        throw CException("<for>: requires at least one src.", kUnit, __LINE__);
    }
    // Read once without a number, so all sources of the loop share it.
    const bool inclusive = GetBoolAttribute("inclusive", forNode, nullptr, true, numeric);
    std::vector<ForLoopVariable> variables;
    for (int index = 1;; ++index)
    {
        const std::string sourceName = Suffixed("src", index);
        const XmlAttribute* source = Own(forNode, sourceName);
        if (source == nullptr)
        {
            break;
        }
        const std::string fromName = Suffixed("from", index);
        const std::string toName = Suffixed("to", index);
        const XmlAttribute* from = Own(forNode, fromName);
        const XmlAttribute* to = Own(forNode, toName);
        if (from == nullptr || to == nullptr)
        {
            throw CException("<for>: " + sourceName + " needs " + fromName + " and " + toName + ".", kUnit,
                             __LINE__);
        }
        ForLoopVariable variable;
        variable.mName = Text(source);
        variable.mInclusive = inclusive;
        // WalkFor divides by the step, which is a further reason to let no zero through.
        const std::string stepName = Suffixed("inc", index);
        variable.mStep = GetBoundedAttribute<int>(stepName, forNode, nullptr, 1, numeric, INT_MAX);
        // A step below 1 would never reach the end.
        if (variable.mStep < 1)
        {
            throw CException("<for>: " + stepName + " must be 1 or more.", kUnit, __LINE__);
        }
        if (IsLetterPair(from, to))
        {
            const char fromLetter = from->value()[0];
            const char toLetter = to->value()[0];
            variable.mFrom = std::string(1, fromLetter);
            // The end takes the case of the start because NextForValue steps through character
            // codes: A to c becomes A to C and does not run across the codes between the two
            // alphabets.
            variable.mTo = std::string(1, IsUpper(fromLetter) ? static_cast<char>(toLetter & ~0x20)
                                                              : static_cast<char>(toLetter | 0x20));
            variable.mDescending = variable.mTo[0] < variable.mFrom[0];
        }
        else
        {
            // Both ends are stored in the decimal form that the stepping itself produces, because
            // NextForValue compares texts to detect the end. An end kept as written, such as 03,
            // would not equal 3.
            const int32_t first = SaturatingTruncate<int32_t>(EvaluateExpression(Text(from), numeric));
            const int32_t last = SaturatingTruncate<int32_t>(EvaluateExpression(Text(to), numeric));
            variable.mFrom = std::to_string(first);
            variable.mTo = std::to_string(last);
            variable.mDescending = last < first;
        }
        variables.push_back(std::move(variable));
    }
    return variables;
}

// Moves the variable to its next value and publishes it, or removes its name and returns false.
// From 1 to 4 with step 2 it gives 1 and 3; the next would be 5, past the end.
bool NextForValue(ForLoopVariable& variable, StringConstants& strings, NumericConstants* numeric)
{
    const bool letter = variable.IsLetter();
    auto end = [&]()
    {
        RemoveForVariable(variable, strings, numeric);
        return false;
    };
    // The end value was handed out by the previous call, so equality means the loop is done. An
    // inclusive range of 2 to 2 still gets its one pass because mCurrent starts empty.
    if (variable.mCurrent == variable.mTo)
    {
        return end();
    }
    // The name is checked for the first value only. Afterwards this loop has put it in the table
    // itself, and the check would refuse it.
    if (variable.mCurrent.empty())
    {
        variable.mCurrent = variable.mFrom;
        CheckNameRule(variable.mName, strings, "<for>: constant " + variable.mName + " must not exist !!",
                      "for");
        if (numeric != nullptr)
        {
            CheckNameRule(variable.mName, *numeric, "<for>: constant " + variable.mName + " must not exist !",
                          "for");
            if (!letter)
            {
                (*numeric)[variable.mName] = static_cast<double>(std::stoll(variable.mCurrent));
            }
        }
    }
    else
    {
        // A value beyond the last one ends the loop, so a step that does not
        // land on it exactly cannot run forever.
        const int64_t current =
            letter ? static_cast<unsigned char>(variable.mCurrent[0]) : std::stoll(variable.mCurrent);
        const int64_t last = letter ? static_cast<unsigned char>(variable.mTo[0]) : std::stoll(variable.mTo);
        // Computed in 64 bits, so a step taken near the int32 limit goes past the end and does not
        // wrap around.
        const int64_t next = variable.mDescending ? current - variable.mStep : current + variable.mStep;
        if (variable.mDescending ? next < last : next > last)
        {
            return end();
        }
        if (letter)
        {
            variable.mCurrent = std::string(1, static_cast<char>(next));
        }
        else
        {
            variable.mCurrent = std::to_string(next);
            if (numeric != nullptr)
            {
                (*numeric)[variable.mName] = static_cast<double>(next);
            }
        }
    }
    // An exclusive loop stops on reaching its end: 1 to 4 gives 1, 2, 3. The numeric entry may
    // already be written at this point, and end() takes it out again.
    if (!variable.mInclusive && variable.mCurrent == variable.mTo)
    {
        return end();
    }
    strings[variable.mName] = variable.mCurrent;
    return true;
}

// Computes the values without storing them. Each source needs exactly one of string and double:
// the former has string aliases replaced, the latter is evaluated with the numeric constants. A
// node with no src gives an empty result and no error, unlike a for.
WithDefinitions ParseWithNode(const XmlNode* withNode, const SShared& shared)
{
    WithDefinitions definitions;
    for (int index = 1;; ++index)
    {
        const std::string sourceName = Suffixed("src", index);
        const XmlAttribute* source = Own(withNode, sourceName);
        if (source == nullptr)
        {
            break;
        }
        const std::string stringName = Suffixed("string", index);
        const std::string doubleName = Suffixed("double", index);
        const XmlAttribute* text = Own(withNode, stringName);
        const XmlAttribute* number = Own(withNode, doubleName);
        if (text == nullptr && number == nullptr)
        {
            throw CException("<with>: " + sourceName + " needs " + stringName + " or " + doubleName + ".",
                             kUnit, __LINE__);
        }
        if (text != nullptr && number != nullptr)
        {
            throw CException("<with>: " + sourceName + " can't have both " + stringName + " and " +
                                 doubleName + ".",
                             kUnit, __LINE__);
        }
        if (text != nullptr)
        {
            definitions.mStrings.emplace_back(Text(source),
                                              ReplaceAliases(Text(text), shared.mStringConstants));
        }
        else
        {
            definitions.mNumbers.emplace_back(Text(source),
                                              EvaluateExpression(Text(number), shared.mNumericConstants));
        }
    }
    return definitions;
}

// Strings are checked against the string table and numbers against the numeric one. Each name is
// stored before the next is checked, so two strings named gap and gapX in one node conflict as
// well.
void DefineWithConstants(const WithDefinitions& definitions, StringConstants& strings,
                         NumericConstants& numeric)
{
    for (const auto& [name, text] : definitions.mStrings)
    {
        CheckNameRule(name, strings, "<with>: constant " + name + " must not exist !!", "with");
        strings[name] = text;
    }
    for (const auto& [name, value] : definitions.mNumbers)
    {
        CheckNameRule(name, numeric, "<with>: constant " + name + " must not exist !", "with");
        numeric[name] = value;
    }
}

// Expects the definitions that were stored before. Erasing is enough to restore the outer state,
// since DefineWithConstants refuses a name that already exists and so never hides an older value.
void RemoveWithConstants(const WithDefinitions& definitions, StringConstants& strings,
                         NumericConstants& numeric)
{
    for (const auto& entry : definitions.mStrings)
    {
        strings.erase(entry.first);
    }
    for (const auto& entry : definitions.mNumbers)
    {
        numeric.erase(entry.first);
    }
}

// Makes a deep copy of attributes and child elements; text nodes are left out. The document's pool
// owns all of it, so the clone lives no longer than the document. The given name applies to the
// top node while descendants keep theirs, and a null parent leaves the clone detached.
XmlNode* CloneNodeWithConstants(WrapperLib::XmlDocument& document, const std::string& name, XmlNode* parent,
                                const XmlNode* source, const std::map<std::string, std::string>& aliases)
{
    // The extra byte copies the terminating zero, while the size given to the node leaves it out.
    XmlNode* clone = document.allocate_node(rapidxml::node_element,
                                            document.allocate_string(name.c_str(), name.size() + 1), nullptr,
                                            name.size(), 0);
    if (parent != nullptr)
    {
        parent->append_node(clone);
    }
    for (const XmlAttribute* attribute = source->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        const std::string value =
            aliases.empty() ? Text(attribute) : xml_tools::ResolveConstants(Text(attribute), aliases);
        clone->append_attribute(document.allocate_attribute(
            document.allocate_string(std::string(attribute->name(), attribute->name_size()).c_str(),
                                     attribute->name_size() + 1),
            document.allocate_string(value.c_str(), value.size() + 1), attribute->name_size(), value.size()));
    }
    ForEachElement(source, [&](const XmlNode* child)
                   { CloneNodeWithConstants(document, NameOf(child), clone, child, aliases); });
    return clone;
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
