/*
 * Reads the instrument part of the mapping XML into one page of selectable destinations per
 * instrument, plus a table of rules for links, names and bipolar parameters.
 * ReadInstrumentMappingPages finds the page for each instrument and ReadMappingPage fills it,
 * calling ReadMappingCondition for the conditions of a destination. Repeated elements can be
 * written once inside a "for" element, where the text IDX is replaced by the running index.
 * Optional or incomplete rules are skipped, while an unknown instrument or one without
 * destinations ends the reading with false.
 */
#include "wrapperlib/Params/ParamMappingInstrumentData.h"

#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/XMLTools.h"

#include <stdexcept>

namespace Vantrel::WrapperLib
{

namespace
{

using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;

constexpr const char* kLocation = "ParamMappingInstrumentData";

// The length is passed explicitly because rapidxml values need not end in a zero byte. A missing
// attribute reads as empty text.
std::string Text(const Attribute* attribute)
{
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

std::string Required(const Node& element, const char* name)
{
    const Attribute* attribute = element.first_attribute(name);
    // The check has to come first: Text would turn a missing attribute into an empty string, which
    // looks like a valid value.
    XmlRequireAttribute(attribute, kLocation, __LINE__, name, "");
    return Text(attribute);
}

// The number at the start of the text; std::invalid_argument when there is none.
float ToFloat(const Attribute* attribute)
{
    // A missing attribute ends up here as empty text and throws as well. Text after the number is
    // ignored, so "0.5x" reads as 0.5, and a number too large for a float throws
    // std::out_of_range.
    return std::stof(Text(attribute));
}

// Both bounds are included by the callers, so from 1 to 3 gives three passes and from 3 to 1 gives
// none. The outputs are untouched if an attribute is missing; text that is not a number throws
// from std::stoi.
bool ReadForBounds(const Node& loop, int32_t& from, int32_t& to)
{
    const Attribute* fromAttribute = loop.first_attribute("from");
    const Attribute* toAttribute = loop.first_attribute("to");
    if (fromAttribute == nullptr || toAttribute == nullptr)
    {
        CLog::GetInstance()->Log("parameters", 4,
                                 "[XML] Mapping : For Node bad formed (from and to are mandatory)");
        return false;
    }
    from = std::stoi(Text(fromAttribute));
    to = std::stoi(Text(toAttribute));
    return true;
}

} // namespace

// Replaces each IDX in the text: "OscIDX_LevelIDX" with index 3 becomes "Osc3_Level3". The search
// runs over the original text and not the result, so inserted digits are never scanned again.
std::string SubstituteIndex(const std::string& text, int32_t index)
{
    const std::string replacement = std::to_string(index);
    std::string result;
    size_t start = 0;
    size_t found = 0;
    while ((found = text.find("IDX", start)) != std::string::npos)
    {
        result.append(text, start, found - start);
        result += replacement;
        // Steps over the three letters of IDX. If the text ends there, the final append adds
        // nothing.
        start = found + 3;
    }
    result.append(text, start, std::string::npos);
    return result;
}

// Returns false unless "if", "param" and one test are present. The condition may be partly filled
// by then, so callers pass a fresh one and discard it on false. An index of -1 means there is no
// loop and IDX stays as written.
bool ReadMappingCondition(const Node& element, MappingCondition& condition, int32_t index)
{
    const Attribute* ifAttribute = element.first_attribute("if");
    const Attribute* paramAttribute = element.first_attribute("param");
    if (ifAttribute == nullptr || paramAttribute == nullptr)
    {
        return false;
    }
    auto substituted = [index](const Attribute* attribute)
    { return index != -1 ? SubstituteIndex(Text(attribute), index) : Text(attribute); };
    condition.mIf = substituted(ifAttribute);
    condition.mParam = substituted(paramAttribute);
    // Only one primary test is kept. If an element has several, the order of this chain decides:
    // with both discrete_value and value, only discrete_value is read.
    if (const Attribute* a = element.first_attribute("discrete_value"))
    {
        condition.mDiscreteValue = ToFloat(a);
    }
    else if (const Attribute* b = element.first_attribute("not_discrete_value"))
    {
        condition.mNotDiscreteValue = ToFloat(b);
    }
    else if (const Attribute* c = element.first_attribute("value"))
    {
        condition.mValue = ToFloat(c);
    }
    else if (const Attribute* d = element.first_attribute("greater_than"))
    {
        condition.mGreaterThan = ToFloat(d);
    }
    else if (element.first_attribute("sample_active") != nullptr)
    {
        condition.mSampleActive = true;
    }
    else
    {
        return false;
    }
    condition.mDisplayName = Text(element.first_attribute("display_name"));
    if (const Attribute* andIf = element.first_attribute("and_if"))
    {
        condition.mAndIf = substituted(andIf);
        // Unlike the primary tests, these do not exclude one another, so and_greater_than and
        // and_less_than can together describe a range. Without and_if they are not read at all.
        const std::pair<const char*, float*> tests[] = {
            {"and_discrete_value", &condition.mAndDiscreteValue},
            {"and_value", &condition.mAndValue},
            {"and_not_value", &condition.mAndNotValue},
            {"and_greater_than", &condition.mAndGreaterThan},
            {"and_less_than", &condition.mAndLessThan},
        };
        for (const auto& [name, field] : tests)
        {
            if (const Attribute* attribute = element.first_attribute(name))
            {
                *field = ToFloat(attribute);
            }
        }
    }
    const Attribute* elseParam = element.first_attribute("else_param");
    condition.mElseParam = elseParam != nullptr ? substituted(elseParam) : std::string();
    // The else name falls back to the display name, but only if there is an else parameter for it
    // to describe.
    if (const Attribute* elseName = element.first_attribute("else_display_name"))
    {
        condition.mElseDisplayName = Text(elseName);
    }
    else if (!condition.mDisplayName.empty() && !condition.mElseParam.empty())
    {
        condition.mElseDisplayName = condition.mDisplayName;
    }
    else
    {
        condition.mElseDisplayName.clear();
    }
    return true;
}

bool ReadMappingPage(const Node& element, std::vector<MappingPage>& pages, InstrumentMappingTable& data,
                     uint32_t page)
{
    // at() throws std::out_of_range for a page beyond the end. The page and its rules are cleared
    // before reading, so an instrument that appears twice ends up with its last definition only.
    MappingPage& entries = pages.at(page);
    entries.clear();
    for (const Node* dest = element.first_node("dest"); dest != nullptr; dest = dest->next_sibling("dest"))
    {
        MappingEntry entry;
        entry.mName = Required(*dest, "name");
        if (const Attribute* selectable = dest->first_attribute("selectable"))
        {
            entry.mSelectable = xml_tools::ParseBoolAttribute(Text(selectable), entry.mName, "selectable");
        }
        entry.mDisplayName = Text(dest->first_attribute("display_name"));
        MappingCondition own;
        // Conditions are collected in a fixed order: the one on the destination itself, then its
        // condition children, then those from loops. An element without a complete condition adds
        // nothing.
        if (ReadMappingCondition(*dest, own, -1))
        {
            entry.mConditions.push_back(own);
        }
        for (const Node* child = dest->first_node("condition"); child != nullptr;
             child = child->next_sibling("condition"))
        {
            MappingCondition condition;
            if (ReadMappingCondition(*child, condition, -1))
            {
                entry.mConditions.push_back(condition);
            }
        }
        for (const Node* loop = dest->first_node("for"); loop != nullptr; loop = loop->next_sibling("for"))
        {
            int32_t from = 0;
            int32_t to = 0;
            if (!ReadForBounds(*loop, from, to))
            {
                continue;
            }
            // The counter is wider than the bounds, so a loop up to 2147483647 can still step past
            // its end. Each pass adds all children for one index: A and B from 1 to 2 give A1, B1,
            // A2, B2.
            for (int64_t i = from; i <= to; ++i)
            {
                for (const Node* child = loop->first_node("condition"); child != nullptr;
                     child = child->next_sibling("condition"))
                {
                    MappingCondition condition;
                    if (ReadMappingCondition(*child, condition, static_cast<int32_t>(i)))
                    {
                        entry.mConditions.push_back(condition);
                    }
                }
            }
        }
        for (const Node* layout = dest->first_node("layout"); layout != nullptr;
             layout = layout->next_sibling("layout"))
        {
            std::string layoutName = Required(*layout, "name");
            std::string layoutParam = Required(*layout, "param");
            entry.mLayouts.emplace_back(std::move(layoutName), std::move(layoutParam));
        }
        entries.push_back(std::move(entry));
    }
    InstrumentMappingData& rules = data.at(page);
    rules.mLinks.clear();
    rules.mNameLinks.clear();
    rules.mBipolarParams.clear();
    for (const Node* link = element.first_node("link"); link != nullptr; link = link->next_sibling("link"))
    {
        const Attribute* name = link->first_attribute("name");
        const Attribute* linked = link->first_attribute("linked_param");
        const Attribute* value = link->first_attribute("linked_value");
        // A link needs all three attributes to be usable. An incomplete one is skipped without a
        // message, and the rest of the page is still read.
        if (name == nullptr || linked == nullptr || value == nullptr)
        {
            continue;
        }
        LinkedParam rule;
        rule.mName = Text(name);
        rule.mLinkedParam = Text(linked);
        rule.mLinkedValue = ToFloat(value);
        if (const Attribute* ifValue = link->first_attribute("linked_if_value"))
        {
            rule.mLinkedIfValue = ToFloat(ifValue);
        }
        const Attribute* linked2 = link->first_attribute("linked_param2");
        const Attribute* value2 = link->first_attribute("linked_value2");
        // The second pair counts only when both parts are present, and its own condition value is
        // read only then.
        if (linked2 != nullptr && value2 != nullptr)
        {
            rule.mLinkedParam2 = Text(linked2);
            rule.mLinkedValue2 = ToFloat(value2);
            if (const Attribute* ifValue2 = link->first_attribute("linked_if_value2"))
            {
                rule.mLinkedIfValue2 = ToFloat(ifValue2);
            }
        }
        rules.mLinks.push_back(std::move(rule));
    }
    for (const Node* names = element.first_node("names"); names != nullptr;
         names = names->next_sibling("names"))
    {
        const Attribute* name = names->first_attribute("name");
        const Attribute* display = names->first_attribute("display_param_name");
        if (name != nullptr && display != nullptr)
        {
            ParamNameLink rule;
            rule.mName = Text(name);
            rule.mDisplayParamName = Text(display);
            rules.mNameLinks.push_back(std::move(rule));
        }
    }
    for (const Node* bipolar = element.first_node("bipolar"); bipolar != nullptr;
         bipolar = bipolar->next_sibling("bipolar"))
    {
        if (const Attribute* name = bipolar->first_attribute("name"))
        {
            rules.mBipolarParams.push_back(Text(name));
        }
    }
    for (const Node* loop = element.first_node("for"); loop != nullptr; loop = loop->next_sibling("for"))
    {
        int32_t from = 0;
        int32_t to = 0;
        if (!ReadForBounds(*loop, from, to))
        {
            continue;
        }
        // A loop directly under the instrument expands only bipolar names: "ModIDX" from 1 to 3
        // adds Mod1, Mod2 and Mod3 to those listed singly.
        for (int64_t i = from; i <= to; ++i)
        {
            for (const Node* bipolar = loop->first_node("bipolar"); bipolar != nullptr;
                 bipolar = bipolar->next_sibling("bipolar"))
            {
                if (const Attribute* name = bipolar->first_attribute("name"))
                {
                    rules.mBipolarParams.push_back(SubstituteIndex(Text(name), static_cast<int32_t>(i)));
                }
            }
        }
    }
    // An instrument without a single destination counts as a failure, even if rules were read for
    // it.
    return !entries.empty();
}

// Stops at the first bad instrument and returns false; pages read before that stay filled.
// Instruments that the XML does not mention keep the page that resize leaves them, which is empty
// for a new vector.
bool ReadInstrumentMappingPages(const Node& element, std::vector<MappingPage>& pages,
                                InstrumentMappingTable& data, const InstrumentNameLookup& instruments)
{
    pages.resize(kInstrumentPageCount);
    for (const Node* instrument = element.first_node("instrument"); instrument != nullptr;
         instrument = instrument->next_sibling("instrument"))
    {
        const std::string name = Required(*instrument, "name");
        // Page 0 means "not found" in both lookups, so no instrument is read into page 0. The
        // display name is tried first and the full name second; a lookup function that is not set
        // counts as not finding the name.
        uint32_t page = instruments.mFindByDisplayName ? instruments.mFindByDisplayName(name) : 0;
        if (page == 0 || page >= kInstrumentPageCount)
        {
            page = instruments.mFindByFullName ? instruments.mFindByFullName(name) : 0;
        }
        if (page == 0 || page >= kInstrumentPageCount)
        {
            CLog::GetInstance()->Log("parameters", 4, "[XML] Mapping : bad instrument name found : ", name);
            return false;
        }
        if (!ReadMappingPage(*instrument, pages, data, page))
        {
            CLog::GetInstance()->Log("parameters", 4, "[XML] Mapping : instrument ",
                                     instruments.mGetDisplayName ? instruments.mGetDisplayName(page) : name,
                                     " not found.");
            return false;
        }
    }
    return true;
}

} // namespace Vantrel::WrapperLib
