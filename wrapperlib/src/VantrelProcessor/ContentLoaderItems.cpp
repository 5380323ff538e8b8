/*
 * Turns item lists and item elements into the parallel name and processor value vectors of a
 * discrete parameter. ReadItemLists fills the store of named lists that later references and block
 * lookups search, so it has to run before them. ReadDiscreteParamAttributes serves both list
 * definitions and parameters: it checks the mix of children, then passes them on to the reader for
 * a range, a plain item or a list reference. The running value and the automatic flag carry over
 * from child to child, so document order matters.
 */
#include "wrapperlib/VantrelProcessor/ContentLoader.h"

#include "VantrelProcessor/ContentLoaderInternal.h"

#include "basictools/logger/CLog.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace Vantrel::WrapperLib
{

using namespace ContentReader;

namespace
{

// Compared with std::string::size, so it counts bytes and not characters; a text of exactly this
// size passes.
constexpr size_t kMaxItemTextBytes = 256;

bool IsElement(const XmlNode& node)
{
    return node.type() == rapidxml::node_element;
}

// Uses the classic locale so that item names get a point as decimal separator whatever the global
// locale is. The default precision of six significant digits prints the float 0.1 as 0.1 and not
// as its longer binary value.
std::string FormatFloat(float value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

// Takes 64 bits so that the sum of existing and requested items can be tested before anything is
// added. A count equal to the limit passes.
void CheckItemCount(const std::string& name, uint64_t count)
{
    if (count > static_cast<uint64_t>(ContentLoader::kMaxGeneratedItems))
    {
        Fail(name + ": " + std::to_string(count) + " items exceed the limit of " +
                 std::to_string(ContentLoader::kMaxGeneratedItems),
             __LINE__);
    }
}

} // namespace

// Reads the lists in document order into an emptied store. A list is stored only after its
// children are read, so a nested reference can name an earlier list, but not itself or a later
// one.
void ContentLoader::ReadItemLists(const XmlNode& root)
{
    mLists.mItemLists.clear();
    for (const XmlNode* list = root.first_node("item_list"); list != nullptr;
         list = list->next_sibling("item_list"))
    {
        const std::string name = RequireValue(*list, "name", 345);
        if (mLists.mItemLists.count(name) != 0)
        {
            Fail("Duplicated Item List name " + name, 348);
        }
        // A temporary descriptor lets the parameter reader parse the definition; its names and
        // values are then moved into the entry.
        SParamDescriptor descriptor;
        descriptor.mName = name;
        bool automaticValues = true;
        ReadDiscreteParamAttributes(*list, descriptor, true, automaticValues);
        SItemList entry;
        // Points into the parsed tree, so it is usable only as long as that tree lives.
        entry.mNode = list;
        entry.mItemNames = std::move(descriptor.mItemNames);
        entry.mDiscreteProcessorValues = std::move(descriptor.mDiscreteProcessorValues);
        entry.mAutomaticValues = automaticValues;
        mLists.mItemLists.emplace(name, std::move(entry));
    }
}

// Works in two passes. The first counts and classifies the element children, since whether a list
// with explicit values is allowed depends on all of them; the second fills names and values.
// Discrete data already in the descriptor is dropped.
void ContentLoader::ReadDiscreteParamAttributes(const XmlNode& element, SParamDescriptor& descriptor,
                                                bool isItemListDefinition, bool& automaticValues)
{
    const std::string& name = descriptor.mName;
    descriptor.mIsDiscrete = true;
    descriptor.mItemNames.clear();
    descriptor.mVersionedItems.clear();
    descriptor.mDiscreteProcessorValues.clear();

    bool hasVersioned = false;
    bool hasPlain = false;
    size_t childCount = 0;
    for (const XmlNode* child = element.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (!IsElement(*child))
        {
            continue;
        }
        ++childCount;
        if (Name(*child) == "item_list" && Attr(*child, "version") != nullptr)
        {
            if (isItemListDefinition)
            {
                Fail(name + ": can't have versionned item_list inside another item_list.", 1425);
            }
            hasVersioned = true;
        }
        else
        {
            // Every element other than a versioned item_list lands here, whatever its name, so a
            // mapping child beside versioned lists also leads to the error below.
            hasPlain = true;
        }
    }
    if (hasVersioned && hasPlain)
    {
        Fail(name + ": can't have versionned item_list and normal items in the same param.", 1434);
    }

    automaticValues = true;
    descriptor.mItemNames.reserve(childCount);
    descriptor.mDiscreteProcessorValues.reserve(childCount);
    // Explicit values can't be shifted to follow other items without changing them, so such a list
    // is accepted only as the single child, or where versioned lists replace one another.
    const bool mayUseExplicitValues = hasVersioned || childCount < 2;
    uint32_t nextValue = 0;

    for (const XmlNode* child = element.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (!IsElement(*child))
        {
            continue;
        }
        const std::string childName = Name(*child);
        if (childName == "item_list")
        {
            bool childAutomatic = true;
            ReadItemListReference(descriptor, *child, mayUseExplicitValues, childAutomatic);
            automaticValues = automaticValues && childAutomatic;
            // Continues after the list's last value: one plain item and then a list with 0, 1, 2
            // give 0, 1, 2, 3, and the next item gets 4.
            nextValue = descriptor.mDiscreteProcessorValues.empty()
                            ? 0
                            : descriptor.mDiscreteProcessorValues.back() + 1;
            CheckItemCount(name, descriptor.mItemNames.size());
        }
        else if (childName == "item" && Attr(*child, "from") != nullptr)
        {
            ReadItemRange(*child, descriptor, nextValue);
        }
        else if (childName == "item")
        {
            ReadPlainItem(*child, descriptor, automaticValues, nextValue);
        }
    }

    const XmlAttribute* defaultItem = Attr(element, "default_item");
    // Without default_item, or without items, the parameter starts at 0 and mResetValueNorm stays
    // as it was.
    if (defaultItem == nullptr || descriptor.mItemNames.empty())
    {
        descriptor.mData.SetFloat(0.0f);
        return;
    }
    const long long index = std::atoll(defaultItem->value());
    const size_t count = descriptor.mItemNames.size();
    if (index >= 0 && static_cast<unsigned long long>(index) < count)
    {
        // Spreads the index over 0 to 1: default_item 2 of 5 items gives 2 / 4 = 0.5. A single
        // item would divide by zero and gets 0 instead.
        const float normalised =
            count == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
        descriptor.mData.SetFloat(normalised);
        descriptor.mResetValueNorm = normalised;
        return;
    }
    Fail(name + ": default_item " + std::to_string(index) + " invalid. Parameter has " +
             std::to_string(count) + " discrete values.",
         1545);
}

// Generated items: "from" to "to" by one, or "nb" items from "from" by
// "step", each the text's prefix and its number.
void ContentLoader::ReadItemRange(const XmlNode& item, SParamDescriptor& descriptor, uint32_t& nextValue)
{
    const XmlNode* child = &item;
    const std::string& name = descriptor.mName;
    const std::string prefix = Value(Attr(*child, "text"));
    if (const XmlAttribute* first = Attr(*child, "first-processor-value"))
    {
        // Restarts the numbering for this range; children after it go on from there.
        nextValue = static_cast<uint32_t>(std::atoll(first->value()));
    }
    const XmlAttribute* to = Attr(*child, "to");
    const XmlAttribute* nb = Attr(*child, "nb");
    if (to != nullptr)
    {
        if (nb != nullptr)
        {
            Fail(name + ": 'to' and 'nb' are mutually exclusive.", 1464);
        }
        const double fromValue = Evaluate(Value(Attr(*child, "from")));
        const double toValue = Evaluate(Value(to));
        // The negated comparisons reject NaN too. The bound also keeps the casts and the span
        // arithmetic well inside int64_t.
        if (!(std::fabs(fromValue) < 2.0e9) || !(std::fabs(toValue) < 2.0e9))
        {
            Fail(name + ": item range out of bounds", __LINE__);
        }
        const int64_t from = static_cast<int64_t>(fromValue);
        const int64_t last = static_cast<int64_t>(toValue);
        // Both ends count: from 3 to 1 spans three items, 3, 2 and 1.
        const uint64_t span = static_cast<uint64_t>(last >= from ? last - from : from - last) + 1;
        CheckItemCount(name, descriptor.mItemNames.size() + span);
        const int64_t step = last >= from ? 1 : -1;
        for (int64_t k = from;; k += step)
        {
            descriptor.mItemNames.push_back(prefix + std::to_string(k));
            descriptor.mDiscreteProcessorValues.push_back(nextValue++);
            // Tested after the push, so the end value is included and a range with equal ends
            // yields one item.
            if (k == last)
            {
                break;
            }
        }
    }
    else
    {
        if (nb == nullptr)
        {
            Fail(name + ": 'from' requires 'to' or 'nb'.", 1496);
        }
        const float start = static_cast<float>(Evaluate(Value(Attr(*child, "from"))));
        const XmlAttribute* stepAttribute = Attr(*child, "step");
        const float step =
            stepAttribute != nullptr ? static_cast<float>(Evaluate(Value(stepAttribute))) : 1.0f;
        const double countValue = Evaluate(Value(nb));
        if (!(std::fabs(countValue) < 2.0e9))
        {
            Fail(name + ": item count out of bounds", __LINE__);
        }
        // Fractions are cut off. A count of zero or less adds no items and leaves nextValue alone.
        const int64_t count = static_cast<int64_t>(countValue);
        if (count > 0)
        {
            CheckItemCount(name, descriptor.mItemNames.size() + static_cast<uint64_t>(count));
        }
        // Whole numbers are printed as integers, since the stream would write 1000000 as 1e+06.
        // From 1 by 0.5 with nb 3 is not integral and gives 1, 1.5 and 2.
        const bool integral = std::trunc(step) == step && std::trunc(start) == start;
        float value = start;
        for (int64_t k = 0; k < count; ++k)
        {
            if (k > 0)
            {
                // The names depend on the float rounding of each addition, so another formula
                // could change a last digit.
                value += step;
            }
            const std::string text =
                integral ? std::to_string(static_cast<long long>(value)) : FormatFloat(value);
            descriptor.mItemNames.push_back(prefix + text);
            descriptor.mDiscreteProcessorValues.push_back(nextValue + static_cast<uint32_t>(k));
        }
        if (count > 0)
        {
            nextValue += static_cast<uint32_t>(count);
        }
    }
}

// One item with its text and, unless values are automatic, its processor
// value.
void ContentLoader::ReadPlainItem(const XmlNode& item, SParamDescriptor& descriptor, bool& automaticValues,
                                  uint32_t& nextValue)
{
    const XmlNode* child = &item;
    const std::string& name = descriptor.mName;
    const std::string text = RequireValue(*child, "text", 1501);
    if (text.size() > kMaxItemTextBytes)
    {
        Fail("Item too long " + text, 1504);
    }
    descriptor.mItemNames.push_back(text);
    uint32_t value = nextValue;
    const XmlAttribute* processorValue = Attr(*child, "processorvalue");
    if (processorValue != nullptr)
    {
        // From here on the parameter counts as having explicit values, so the items that follow
        // are expected to give theirs.
        automaticValues = false;
        const double number = std::atof(processorValue->value());
        // Accepts 2.0 but not 2.5; NaN fails as well, being unequal to itself.
        if (number != std::trunc(number))
        {
            const std::string message = name + " uses a non int discrete value, the items should be "
                                               "mapped to int values for the processor";
            CLog::GetInstance()->Log(kCategory, 4, message);
            throw CException(message, "ReadDiscreteParamAttributes", 1518);
        }
        // Goes through int64_t because casting a negative double straight to an unsigned type is
        // undefined; -1 becomes 4294967295.
        value = static_cast<uint32_t>(static_cast<int64_t>(number));
    }
    else if (!automaticValues)
    {
        CLog::GetInstance()->Log(kCategory, 4, name,
                                 " uses item without specifying the value for the processor", "\n",
                                 std::string(104, ' '),
                                 "If you prefer to have automatic values use just never set the "
                                 "processor value for any of the "
                                 "items and values will be starting at zero like an enumeration ");
    }
    descriptor.mDiscreteProcessorValues.push_back(value);
    if (descriptor.mShouldBeSentToEngine && !automaticValues && processorValue == nullptr)
    {
        // The attribute is known to be absent here, so the call serves to raise the error. A
        // parameter that is not sent to the engine gets only the log message and the running
        // value.
        Require(*child, "processorvalue", 1532);
    }
    ++nextValue;
    CheckItemCount(name, descriptor.mItemNames.size());
}

void ContentLoader::ReadItemListReference(SParamDescriptor& descriptor, const XmlNode& reference,
                                          bool mayUseExplicitValues, bool& automaticValues)
{
    const std::string name = RequireValue(reference, "name", 1368);
    const auto found = mLists.mItemLists.find(name);
    if (found == mLists.mItemLists.end())
    {
        Fail("Item List " + name + " not existing", 1372);
    }
    const SItemList& list = found->second;
    if (!list.mAutomaticValues && !mayUseExplicitValues)
    {
        Fail("Can't use item_list with processor_value attributes when it's not the only node.", 1377);
    }
    const XmlAttribute* versionAttribute = Attr(reference, "version");
    if (versionAttribute == nullptr)
    {
        // Shifts the values past the items already present: after two items, a list with 0, 1, 2
        // becomes 2, 3, 4. A list that stands alone has base 0 and keeps its values.
        const uint32_t base = static_cast<uint32_t>(descriptor.mDiscreteProcessorValues.size());
        descriptor.mItemNames.insert(descriptor.mItemNames.end(), list.mItemNames.begin(),
                                     list.mItemNames.end());
        for (uint32_t value : list.mDiscreteProcessorValues)
        {
            descriptor.mDiscreteProcessorValues.push_back(value + base);
        }
    }
    else
    {
        // Constants are resolved before parsing, so mStringConstants must be filled before a
        // versioned reference is read.
        const SVersion version =
            SVersion::Parse(xml_tools::ResolveConstants(Value(versionAttribute), mLists.mStringConstants));
        // Equal versions pass; only a step back is refused.
        if (!descriptor.mVersionedItems.empty() && version < descriptor.mVersionedItems.back().mVersion)
        {
            Fail("Versionned item lists must be ordered by version number", 1392);
        }
        SVersionedParamDesc entry;
        entry.mVersion = version;
        entry.mItemNames = list.mItemNames;
        entry.mDiscreteProcessorValues = list.mDiscreteProcessorValues;
        descriptor.mVersionedItems.push_back(std::move(entry));
        // Each version overwrites the one before, so in the end the descriptor itself holds the
        // newest version's items, while mVersionedItems keeps them all.
        descriptor.mItemNames = list.mItemNames;
        descriptor.mDiscreteProcessorValues = list.mDiscreteProcessorValues;
    }
    automaticValues = list.mAutomaticValues;
}

// Returns a reference into the list store, valid only until ReadItemLists clears it. A returned
// list has exactly expectedCount names, as any other size raises an error.
const std::vector<std::string>& ContentLoader::GetBlockItemList(const std::string& blockName,
                                                                int64_t expectedCount,
                                                                const std::string& listName) const
{
    const auto found = mLists.mItemLists.find(listName);
    if (found == mLists.mItemLists.end())
    {
        Fail("can't find item_list " + listName + " for block " + blockName, __LINE__);
    }
    const std::vector<std::string>& names = found->second.mItemNames;
    if (static_cast<int64_t>(names.size()) != expectedCount)
    {
        Fail("item_list " + listName + " has " + std::to_string(names.size()) + " values but block " +
                 blockName + " expects " + std::to_string(expectedCount),
             __LINE__);
    }
    return names;
}

} // namespace Vantrel::WrapperLib
