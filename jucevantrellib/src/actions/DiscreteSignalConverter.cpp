/*
 * Maps an index to a table entry and sends that entry's value through the signal that fits the
 * table's type. GetTypeAndChildrenInfo builds the table from the description, for this class and
 * for the parameter-bound converter alike. The constructor registers the slots and signals, after
 * which Convert does the lookup and ChangeChildValue edits entries in place. The type is fixed for
 * the object's life and decides which signal fires, so Convert and GetSignalName must agree on it.
 * ConnectSource and ConnectDestination wire the two ends by name.
 */
#include "actions/DiscreteSignalConverter.h"

#include "actions/ActionNames.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "jucevantrellib/style/AColour.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/DescriptionAttributes.h"

#include <cstdio>
#include <functional>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace Names = ActionNames;

namespace
{

constexpr const char* kUnit = "actions/DiscreteSignalConverter";

// The error texts name the element the user wrote, as both kinds of converter share this parsing
// code.
std::string Prefix(bool paramConverter)
{
    return paramConverter ? "[discrete_param_converter] " : "[discrete_signal_converter] ";
}

std::string Required(const XmlNode* node, const std::string& attribute)
{
    return AttributeText(RequiredOwnAttribute(node, attribute.c_str(), kUnit, __LINE__));
}

int RequiredInt(const XmlNode* node, const std::string& attribute)
{
    // Leading blanks and a sign allowed, text after the number ignored; no
    // number or one outside 32 bits ends the build.
    return std::stoi(Required(node, attribute));
}

std::string ColourText(juce::Colour colour)
{
    // Eight hex digits and the terminator fill the nine bytes exactly. Alpha comes first, so
    // opaque red reads FFFF0000.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(colour.getARGB()));
    return text;
}

} // namespace

void DiscreteSignalConverter::GetTypeAndChildrenInfo(const XmlNode* node, const std::string& name,
                                                     SShared& shared, bool paramConverter, EType& type,
                                                     std::vector<SChildInfo>& children)
{
    children.clear();
    const std::string word = Required(node, Names::kType);
    // These words are matched exactly, including case. A new type needs an entry here and a case
    // in each switch over the type that has to handle it.
    static const std::pair<const char*, EType> kWords[] = {
        {"string", String}, {"color", Color}, {"int", Int}, {"string_int", StringInt}, {"int_int", IntInt}};
    bool known = false;
    for (const auto& [text, value] : kWords)
    {
        if (word == text)
        {
            type = value;
            known = true;
        }
    }
    // The caller's type is left unchanged when no word matches, so the build has to stop here
    // rather than go on with a type nobody asked for.
    if (!known)
    {
        throw CException(Prefix(paramConverter) + "Unknown type " + word, "GetTypeAndChildrenInfo", __LINE__);
    }
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string element(child->name(), child->name_size());
        if (element != Names::kChild)
        {
            throw CException(Prefix(paramConverter) + "Unknown node " + element, "GetTypeAndChildrenInfo",
                             __LINE__);
        }
        SChildInfo info;
        const XmlAttribute* ignore = child->first_attribute(Names::kIgnore.c_str());
        // An ignored child still takes a place in the table, so later indexes do not shift. With
        // the second of three children ignored, index 1 sends nothing and index 2 still sends the
        // third child's value.
        if (ignore != nullptr && WrapperLib::GetAttributeValue(ignore, element, shared.mNumericConstants))
        {
            if (child->first_attribute(Names::kString.c_str()) != nullptr ||
                child->first_attribute(Names::kInt.c_str()) != nullptr ||
                child->first_attribute(Names::kColor.c_str()) != nullptr)
            {
                throw CException(Prefix(paramConverter) + "ignored child can't have a value." + name,
                                 "GetTypeAndChildrenInfo", __LINE__);
            }
            info.mIgnored = true;
            children.push_back(info);
            continue;
        }
        // Each type demands its own attributes, and a missing one ends the build. The fields a
        // type does not use keep their defaults, and Convert does not send them.
        switch (type)
        {
        case String:
            info.mString = Required(child, Names::kString);
            break;
        case Color:
            // The colour is resolved now and stored as text, since the colour signal carries a
            // string.
            info.mColor = ColourText(GetColourFromAttribute(
                RequiredOwnAttribute(child, Names::kColor.c_str(), kUnit, __LINE__), shared));
            break;
        case Int:
            info.mInt1 = RequiredInt(child, Names::kInt);
            break;
        case StringInt:
            info.mString = Required(child, Names::kString);
            info.mInt1 = RequiredInt(child, Names::kInt);
            break;
        case IntInt:
            info.mInt1 = RequiredInt(child, Names::kInt1);
            info.mInt2 = RequiredInt(child, Names::kInt2);
            break;
        }
        children.push_back(info);
    }
}

DiscreteSignalConverter* DiscreteSignalConverter::Create(const XmlNode* node, const std::string& name,
                                                         SShared& shared)
{
    EType type = String;
    std::vector<SChildInfo> children;
    GetTypeAndChildrenInfo(node, name, shared, false, type, children);
    return new DiscreteSignalConverter(name, type, std::move(children));
}

DiscreteSignalConverter::DiscreteSignalConverter(const std::string& name, EType type,
                                                 std::vector<SChildInfo> children, bool paramConverter)
    : IDiscreteConverter(name), mType(type), mChildren(std::move(children)), mParamConverter(paramConverter)
{
    RegisterSlot(Names::kConvert, e_void_int,
                 std::function<void(int)>([this](int index) { Convert(index); }));
    // The signature of this slot follows the type, with the new value first and the index second.
    // The two paired types get no such slot, so their entries stay as they were built.
    switch (mType)
    {
    case String:
    case Color:
        RegisterSlot(Names::kChangeChildValue, e_void_string_int,
                     std::function<void(const std::string&, int)>(
                         [this](const std::string& value, int index)
                         {
                             // An index outside the table is dropped without an error. An ignored
                             // entry can be given a value here, but it stays ignored and Convert
                             // still sends nothing for it.
                             if (SChildInfo* child = ChildAt(index))
                             {
                                 (mType == String ? child->mString : child->mColor) = value;
                             }
                         }));
        break;
    case Int:
        RegisterSlot(Names::kChangeChildValue, e_void_int_int,
                     std::function<void(int, int)>(
                         [this](int value, int index)
                         {
                             if (SChildInfo* child = ChildAt(index))
                             {
                                 child->mInt1 = value;
                             }
                         }));
        break;
    default:
        break;
    }
    // All five signals are registered whatever the type, but Convert fires only the one that
    // belongs to mType. A destination connected to another one would never be told, which is why
    // ConnectDestination asks GetSignalName.
    RegisterSignal(Names::kIntIntChanged, e_void_int_int, &mIntIntChanged);
    RegisterSignal(Names::kStringIntChanged, e_void_string_int, &mStringIntChanged);
    RegisterSignal(Names::kStringChanged, e_void_string, &mStringChanged);
    RegisterSignal(Names::kColorChanged, e_void_string, &mColorChanged);
    RegisterSignal(Names::kIntChanged, e_void_int, &mIntChanged);
}

// Returns null for a negative index or one past the end, so callers must test the result. The
// pointer leads into the vector and is lost if the table grows.
DiscreteSignalConverter::SChildInfo* DiscreteSignalConverter::ChildAt(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mChildren.size())
    {
        return nullptr;
    }
    return &mChildren[static_cast<size_t>(index)];
}

void DiscreteSignalConverter::Convert(int index)
{
    // A String converter without children sends the index as text, so Convert(3) sends "3". The
    // lookup below then finds no entry in the empty table and ends the call.
    if (mChildren.empty() && mType == String)
    {
        mStringChanged(std::to_string(index));
    }
    const SChildInfo* child = ChildAt(index);
    // An index without an entry and an ignored entry are treated alike: no signal is sent, and
    // destinations keep what they last received.
    if (child == nullptr || child->mIgnored)
    {
        return;
    }
    // A copy: a destination may change the table while it is told.
    const SChildInfo entry = *child;
    switch (mType)
    {
    case String:
        mStringChanged(entry.mString);
        break;
    case Color:
        mColorChanged(entry.mColor);
        break;
    case Int:
        mIntChanged(entry.mInt1);
        break;
    case StringInt:
        mStringIntChanged(entry.mString, entry.mInt1);
        break;
    case IntInt:
        mIntIntChanged(entry.mInt1, entry.mInt2);
        break;
    }
}

std::string DiscreteSignalConverter::GetSignalName() const
{
    switch (mType)
    {
    case String:
        return Names::kStringChanged;
    case Color:
        return Names::kColorChanged;
    case Int:
        return Names::kIntChanged;
    case StringInt:
        return Names::kStringIntChanged;
    case IntInt:
        return Names::kIntIntChanged;
    }
    // Each enumerator returns above, so this is reached only if mType holds a value outside the
    // enum.
    throw CException(Prefix(mParamConverter) + "Unknown type ", "GetSignalName", __LINE__);
}

bool DiscreteSignalConverter::ConnectSource(Signals& signals, const std::string& signalName)
{
    // Convert takes one int, so the source signal has to carry an index.
    return SignalConnector(&signals, this).Connect(signalName, Names::kConvert);
}

bool DiscreteSignalConverter::ConnectDestination(Slots& slots, const std::string& slotName)
{
    // The caller names only the slot, as the signal follows from the type: a Color converter
    // connects its colour signal, so the slot must accept a string.
    return SignalConnector(this, &slots).Connect(GetSignalName(), slotName);
}

} // namespace Vantrel::JuceVantrelLib
