/*
 * Turns an XML description of MIDI controllers, from a file or a string, into the list of
 * SController objects with their port names, init actions, param actions and flags. Each load goes
 * through LoadMIDIControllers, which empties the old model, builds one controller per node, lets
 * ParseActions fill it in place, and finally selects the default controller. Bad content is
 * reported by throwing through Fail or the XmlRequire helpers, while an unreadable file or one
 * without controllers gives a false return. TryLoadControllersFile wraps the whole sequence and
 * turns exceptions into a logged false with an empty model.
 */
#include "wrapperlib/Midi/OutputMidiManager.h"

#include "basictools/xml_tools/XmlRequire.h"
#include "wrapperlib/Params/IParamManager.h"

#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Vantrel::WrapperLib
{

namespace
{

using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;

constexpr const char* kLocation = "OutputMidiManager";
constexpr const char* kXmlStringName = "<xml string>";

// rapidxml hands out a pointer and a length, so the copy uses the length and doesn't depend on a
// terminating zero. The returned string stays valid after the document is gone.
std::string Value(const Attribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

// The line is the caller's __LINE__, so a report points at the place that needed the attribute.
// Callers use the result without a null test and so rely on XmlRequireAttribute not returning when
// the attribute is missing.
const Attribute* RequireAttribute(const Node* element, const char* name, int line)
{
    const Attribute* attribute = element->first_attribute(name);
    XmlRequireAttribute(attribute, kLocation, line, name, "");
    return attribute;
}

Node* RequireNode(Node* parent, const char* name, int line)
{
    Node* node = parent->first_node(name);
    XmlRequireNode(node, kLocation, line, name, "");
    return node;
}

bool ReadBool(const Attribute* attribute)
{
    return xml_tools::ParseBoolAttribute(Value(attribute), attribute->name(), attribute->name());
}

// Leading blanks skipped, digits required, text after them ignored.
bool ReadUnsigned(const std::string& text, uint64_t limit, uint64_t& result)
{
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
    {
        ++at;
    }
    // Insisting on a digit here keeps signs out: strtoull would accept "-1" and wrap it to a huge
    // value. Empty and all-blank text fail here too.
    if (at == text.size() || !std::isdigit(static_cast<unsigned char>(text[at])))
    {
        return false;
    }
    // strtoull sets errno only on failure, so an old ERANGE left by another call would otherwise
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    // The base is fixed at 10, so "010" gives 10, and "0x10" gives 0 because reading stops at the
    // x.
    const unsigned long long value = std::strtoull(text.c_str() + at, &end, 10);
    if (errno == ERANGE || value > limit)
    {
        return false;
    }
    result = value;
    return true;
}

// A signed 32-bit number whose base its prefix gives (0x, leading 0).
bool ReadSignedAnyBase(const std::string& text, int32_t& result)
{
    const char* start = text.c_str();
    errno = 0;
    char* end = nullptr;
    // Base 0 makes "0x7F" 127 and "010" 8. Text after the number is ignored, so "12abc" gives 12,
    // and end stays at start when there is no number at all.
    const long long value = std::strtoll(start, &end, 0);
    if (end == start || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
    {
        return false;
    }
    result = static_cast<int32_t>(value);
    return true;
}

// Being noreturn lets functions such as ParseActionType end in a Fail call without a return value.
// The CException thrown here is what LoadConfigFile catches to empty the model.
[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kLocation, line);
}

} // namespace

// Reads the file once for the names and again for the model, with the optional loadMidiConfigs
// callback in between. The callback's result doesn't affect the return value, but an exception
// from it ends the load like a parse error does.
bool OutputMidiManager::TryLoadControllersFile(const std::string& path, const ParamNameToIdFunction& resolver,
                                               std::vector<std::string>& names,
                                               const std::function<bool(const std::string&)>& loadMidiConfigs)
{
    names.clear();
    try
    {
        names = ParseControllerNames(path);
        // An empty list means the file couldn't be read or has no controller, so the callback is
        // skipped; LoadConfigFile still runs, clears the model and returns false.
        if (loadMidiConfigs && !names.empty())
        {
            loadMidiConfigs(path);
        }
        return LoadConfigFile(path, resolver);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log("midi", 4, "Error when parsing xml file: ", error.what());
    }
    catch (...)
    {
        CLog::GetInstance()->Log("midi", 4, "Error when parsing xml file: ", path);
    }
    // Reached only after an exception. The names may already be filled by then, so they are
    // dropped together with the model to keep the two consistent.
    names.clear();
    ClearModel();
    return false;
}

// Removes the controllers from last to first, closes the output and forgets the current name.
// LoadMIDIControllers calls it before looking at its input, so even a load without a root node
// discards the previous configuration.
void OutputMidiManager::ClearModel()
{
    while (!mControllers.empty())
    {
        mControllers.pop_back();
    }
    CloseOutput();
    mCurrentControllerName.clear();
}

bool OutputMidiManager::LoadConfigFile(const std::string& path, const ParamNameToIdFunction& resolver)
{
    try
    {
        // rapidxml nodes point into the parsed text, so document and buffer have to live until
        // LoadMIDIControllers has returned.
        rapidxml::xml_document<char> document;
        std::string buffer;
        Node* root = nullptr;
        if (ReadXMLFile(path, document, buffer, false))
        {
            root = document.first_node("rootnode");
        }
        return LoadMIDIControllers(root, path, resolver);
    }
    catch (const CException& error)
    {
        CLog::GetInstance()->Log("midi", 4, "Error when parsing xml file: ", error.what());
        // The exception may have come after some controllers were already added. Loading a null
        // root clears that partial model before the error goes on to the caller.
        LoadMIDIControllers(nullptr, path, resolver);
        throw;
    }
}

bool OutputMidiManager::LoadConfigString(const std::string& text, const ParamNameToIdFunction& resolver)
{
    if (text.empty())
    {
        return LoadMIDIControllers(nullptr, kXmlStringName, resolver);
    }
    // rapidxml parses in place and writes into the text it is given, so it works on a copy and the
    // caller's string stays unchanged.
    std::string buffer = text;
    rapidxml::xml_document<char> document;
    try
    {
        xml_tools::ParseXmlText<rapidxml::parse_default>(document, &buffer[0]);
    }
    catch (const rapidxml::parse_error& error)
    {
        CLog::GetInstance()->Log("midi", 4, "Error when parsing xml string: ", error.what());
        LoadMIDIControllers(nullptr, kXmlStringName, resolver);
        throw;
    }
    return LoadMIDIControllers(document.first_node("rootnode"), kXmlStringName, resolver);
}

// Rebuilds the model from the root node. A null root or one without a controller node returns
// false with the model already cleared; a missing default controller or a faulty controller throws
// instead.
bool OutputMidiManager::LoadMIDIControllers(Node* root, const std::string& sourceName,
                                            const ParamNameToIdFunction& resolver)
{
    ClearModel();
    if (root == nullptr)
    {
        CLog::GetInstance()->Log("midi", 4, "OutputMidiManager.cpp", " [ ", "LoadMIDIControllers", " ] ",
                                 " Error on opening XML file : ", sourceName);
        return false;
    }
    if (root->first_node("controller") == nullptr)
    {
        CLog::GetInstance()->Log("midi", 1, "OutputMidiManager.cpp", " [ ", "LoadMIDIControllers", " ] ",
                                 sourceName, ": no output midi config.");
        return false;
    }
    // Checked only once a controller node is known to exist, so a file without any controllers may
    // also leave out defaultcontroller.
    Node* defaultController = RequireNode(root, "defaultcontroller", __LINE__);
    const std::string defaultName = Value(RequireAttribute(defaultController, "name", __LINE__));

    for (Node* element = root->first_node("controller"); element != nullptr;
         element = element->next_sibling("controller"))
    {
        const std::string name = Value(RequireAttribute(element, "name", __LINE__));
        RequireAttribute(element, "midiname", __LINE__);
        SController controller;
        controller.mName = name;
        // An attribute may be repeated to name several ports: midiname="A" midiname="B" gives the
        // output ports A and B, in that order.
        for (Attribute* a = element->first_attribute("midiname"); a != nullptr;
             a = a->next_attribute("midiname"))
        {
            controller.mOutputPortNames.push_back(Value(a));
        }
        for (Attribute* a = element->first_attribute("inputname"); a != nullptr;
             a = a->next_attribute("inputname"))
        {
            controller.mInputPortNames.push_back(Value(a));
        }
        // Without any inputname the inputs take the output names, which also makes the count check
        // below succeed.
        if (element->first_attribute("inputname") == nullptr)
        {
            controller.mInputPortNames = controller.mOutputPortNames;
        }
        // The counts must match, so two midiname attributes with a single inputname are refused.
        if (controller.mInputPortNames.size() != controller.mOutputPortNames.size())
        {
            Fail(sourceName + ": " + name +
                     " : there must be as much midi input names as output names.(or don't give any input "
                     "name to "
                     "use the same as output).",
                 __LINE__);
        }
        const Attribute* openOutput = element->first_attribute("openoutput");
        controller.mOpenOutput = openOutput == nullptr ? true : ReadBool(openOutput);
        // The controller is stored first and its actions are then parsed straight into the stored
        // object. After the move the local variable must not be used any more.
        mControllers.push_back(std::move(controller));
        ParseActions(element, mControllers.back(), resolver);
    }

    // FindController returns a reference to mNoController when nothing matches, so the test
    // compares addresses. A default name without a controller node gets an empty entry with that
    // name, which gives SelectController a real controller to work with.
    if (&FindController(defaultName) == &mNoController)
    {
        SController fallback;
        fallback.mName = defaultName;
        mControllers.push_back(std::move(fallback));
    }
    SelectController(FindController(defaultName), -1);
    return true;
}

// Makes three passes over the children: single action nodes, then actions groups, then flags.
// Within each action list the single actions therefore come before the grouped ones, whatever
// their order in the XML.
void OutputMidiManager::ParseActions(Node* element, SController& controller,
                                     const ParamNameToIdFunction& resolver)
{
    for (Node* child = element->first_node("action"); child != nullptr; child = child->next_sibling("action"))
    {
        const EActionType type = ParseActionType(child, controller);
        // A single kSendCurrentValues action needs no version attribute and takes 1. Inside an
        // actions group the version is required for this type as well.
        const uint64_t version = type == kSendCurrentValues ? 1 : ParseActionVersion(child, type, controller);
        // The init attribute is tested first, so a node carrying both init and param becomes an
        // init action and its param is not looked up.
        if (child->first_attribute("init") != nullptr)
        {
            if (type == kLcd)
            {
                Fail(controller.mName + ": lcd action can't be done at init.", __LINE__);
            }
            controller.mInitActions.emplace_back();
            ParseActionAttributes(child, controller.mInitActions.back(), type, version, controller);
        }
        else if (child->first_attribute("param") != nullptr)
        {
            controller.mParamActions.emplace_back();
            SAction& action = controller.mParamActions.back();
            // The id has to be set before ParseActionAttributes runs, because the item count check
            // there reads mParamId.
            action.mParamId = ParseActionParamId(child, controller, resolver);
            ParseActionAttributes(child, action, type, version, controller);
        }
        else
        {
            Fail("  " + controller.mName +
                     ": single action node requires \"init\" or \"param\" attribute.\n  Did you mean "
                     "\"actions\" "
                     "instead of \"action\" ?\n",
                 __LINE__);
        }
    }
    // A group states type and version once and applies them to each param and init child, while
    // the other attributes and the items are read from the child itself.
    for (Node* group = element->first_node("actions"); group != nullptr;
         group = group->next_sibling("actions"))
    {
        const EActionType type = ParseActionType(group, controller);
        const uint64_t version = ParseActionVersion(group, type, controller);
        if (group->first_attribute("init") != nullptr || group->first_attribute("param") != nullptr)
        {
            Fail("  " + controller.mName +
                     ": actions node can't have \"init\" or \"param\" attribute (must be child nodes).\n  "
                     "Did you "
                     "mean \"action\" instead of \"actions\" ?\n",
                 __LINE__);
        }
        for (Node* child = group->first_node("param"); child != nullptr; child = child->next_sibling("param"))
        {
            controller.mParamActions.emplace_back();
            SAction& action = controller.mParamActions.back();
            action.mParamId = ParseActionParamId(child, controller, resolver);
            ParseActionAttributes(child, action, type, version, controller);
        }
        for (Node* child = group->first_node("init"); child != nullptr; child = child->next_sibling("init"))
        {
            if (type == kLcd)
            {
                Fail(controller.mName + ": lcd or display_value action can't be done at init.", __LINE__);
            }
            controller.mInitActions.emplace_back();
            ParseActionAttributes(child, controller.mInitActions.back(), type, version, controller);
        }
    }
    // Nodes are applied in document order, so the last display_values decides: "1" followed by "0"
    // leaves the flag cleared. A flags node without that attribute changes nothing.
    for (Node* flags = element->first_node("flags"); flags != nullptr; flags = flags->next_sibling("flags"))
    {
        const Attribute* displayValues = flags->first_attribute("display_values");
        if (displayValues == nullptr)
        {
            continue;
        }
        if (ReadBool(displayValues))
        {
            controller.mFlags |= kFlagDisplayValues;
        }
        else
        {
            controller.mFlags &= ~kFlagDisplayValues;
        }
    }
}

OutputMidiManager::EActionType OutputMidiManager::ParseActionType(Node* element,
                                                                  const SController& controller)
{
    const std::string value = Value(RequireAttribute(element, "type", __LINE__));
    // The position of the matching name is cast to the enum, so kActionTypeNames and EActionType
    // must keep the same order. The match is exact, including case.
    for (int k = 0; k < kNbActionTypes; ++k)
    {
        if (value == kActionTypeNames[k])
        {
            return static_cast<EActionType>(k);
        }
    }
    Fail(controller.mName + ": Unknown midi message type '" + value + "'", __LINE__);
}

// Accepts versions 1 and 2, and only where the action type has a sender for that version. As
// ReadUnsigned ignores trailing text, "2.5" counts as 2, while "3" is refused.
uint64_t OutputMidiManager::ParseActionVersion(Node* element, EActionType type, const SController& controller)
{
    const std::string value = Value(RequireAttribute(element, "version", __LINE__));
    uint64_t version = 0;
    if (!ReadUnsigned(value, UINT64_MAX, version))
    {
        Fail(controller.mName + ": Bad version for action node: '" + value + "'", __LINE__);
    }
    if (version != 1 && version != 2)
    {
        Fail(controller.mName + ": Bad version for action node: '" + value + "'. Max version is " +
                 std::to_string(2),
             __LINE__);
    }
    // The table is indexed from zero, so version 2 looks at column 1. The range check above must
    // come first, since version 0 or 3 would index outside the two accepted columns.
    if (kActionSenders[type][version - 1] == nullptr)
    {
        const Attribute* typeAttribute = element->first_attribute("type");
        Fail(controller.mName + ": Action '" +
                 (typeAttribute != nullptr ? Value(typeAttribute) : std::string()) +
                 "' not supported by protocol version " + std::to_string(version),
             __LINE__);
    }
    return version;
}

int32_t OutputMidiManager::ParseActionParamId(Node* element, const SController& controller,
                                              const ParamNameToIdFunction& resolver)
{
    const std::string name = Value(RequireAttribute(element, "param", __LINE__));
    // 0xFFFFFFFF stands for an unknown name, and a missing resolver is treated the same way. It
    // has to be refused here: cast to int32_t it would be -1, which ParseActionAttributes takes as
    // no parameter.
    const uint32_t id = resolver ? resolver(name) : 0xFFFFFFFFu;
    if (id == 0xFFFFFFFFu)
    {
        Fail(controller.mName + ": bad parameter name: " + name, __LINE__);
    }
    return static_cast<int32_t>(id);
}

// Fills the action from the node's own attributes and items; type and version come from the caller
// because in a group they belong to the parent. For an action with items, exactly one of an itemid
// attribute or a list of item nodes must be present.
void OutputMidiManager::ParseActionAttributes(Node* element, SAction& action, EActionType type,
                                              uint64_t version, const SController& controller)
{
    action.mType = type;
    action.mVersion = version;
    const bool hasNoItems = type == kLcd || type == kSendCurrentValues;
    const Attribute* typeAttribute = element->first_attribute("type");
    const std::string typeText = typeAttribute != nullptr ? Value(typeAttribute) : std::string();

    if (const Attribute* onValue = element->first_attribute("onvalue"))
    {
        if (hasNoItems)
        {
            Fail(controller.mName + ": " + typeText + ": can't have 'onvalue' attribute.", __LINE__);
        }
        int32_t value = 0;
        if (!ReadSignedAnyBase(Value(onValue), value))
        {
            Fail(controller.mName + ": Bad onvalue: " + Value(onValue), __LINE__);
        }
        // The limits are those of a 7-bit MIDI data value: "0x7F" gives 127 and is accepted, "128"
        // is refused.
        if (value < 0 || value > 127)
        {
            Fail(controller.mName + ": onvalue must be between 0 and 127.", __LINE__);
        }
        action.mOnValue = value;
    }
    else
    {
        // -1 lies outside the accepted 0 to 127, so a missing onvalue can't be confused with a
        // real one.
        action.mOnValue = -1;
    }

    const Attribute* transmit = element->first_attribute("transmitfromcc");
    const Attribute* only = element->first_attribute("onlyfromcc");
    if (transmit != nullptr && only != nullptr)
    {
        Fail(controller.mName + ": can't have both transmitfromcc and onlyfromcc.", __LINE__);
    }
    if (transmit != nullptr)
    {
        // A false value gives kCcFilterNone, the same as leaving the attribute out. Even so,
        // writing both attributes is refused above, whatever their values.
        action.mCcFilter = ReadBool(transmit) ? kCcFilterTransmitFromCc : kCcFilterNone;
    }
    else if (only != nullptr)
    {
        action.mCcFilter = ReadBool(only) ? kCcFilterOnlyFromCc : kCcFilterNone;
    }
    else
    {
        action.mCcFilter = kCcFilterNone;
    }

    const Attribute* itemId = element->first_attribute("itemid");
    Node* firstItem = element->first_node("item");
    const bool isParamElement = std::string(element->name(), element->name_size()) == "param";
    auto itemsMessage = [&](const char* tail)
    {
        if (isParamElement)
        {
            const Attribute* param = element->first_attribute("param");
            return controller.mName + ": action on param " +
                   (param != nullptr ? Value(param) : std::string()) + tail;
        }
        return controller.mName + ": action on init " + tail;
    };
    if (hasNoItems)
    {
        if (itemId != nullptr || firstItem != nullptr)
        {
            Fail(controller.mName + ": " + typeText +
                     " action can't have an itemid attribute or a list of items.'",
                 __LINE__);
        }
        return;
    }
    if (itemId != nullptr && firstItem != nullptr)
    {
        Fail(itemsMessage(": can't have an itemid attribute and a list of items'"), __LINE__);
    }
    if (itemId != nullptr)
    {
        uint64_t id = 0;
        // The INT32_MAX limit makes the cast below lossless. Unlike an itemid in a list, a single
        // itemid of 0 is accepted here.
        if (!ReadUnsigned(Value(itemId), INT32_MAX, id))
        {
            Fail(controller.mName + ": Bad itemid: " + Value(itemId), __LINE__);
        }
        action.mItemId = static_cast<int32_t>(id);
        return;
    }
    if (firstItem == nullptr)
    {
        Fail(itemsMessage(": must have either an itemid attribute or a list of items'"), __LINE__);
    }
    for (Node* item = firstItem; item != nullptr; item = item->next_sibling("item"))
    {
        const Attribute* id = item->first_attribute("itemid");
        const Attribute* allOff = item->first_attribute("all_items_off");
        // The two null tests are equal when both attributes are present or both are missing, so
        // this one comparison refuses both cases.
        if ((id == nullptr) == (allOff == nullptr))
        {
            Fail(controller.mName +
                     ": must have EITHER an itemid=Item HW or all_items_off='1' (all others items are off)",
                 __LINE__);
        }
        if (id != nullptr)
        {
            uint64_t value = 0;
            if (!ReadUnsigned(Value(id), INT32_MAX, value))
            {
                Fail(controller.mName + ": Bad itemid: " + Value(id), __LINE__);
            }
            // In mItems a 0 is the entry for all_items_off, so a written itemid of 0 would be
            // indistinguishable from it.
            if (value == 0)
            {
                Fail(controller.mName +
                         ": cannot have itemid=0. You must use all_items_off='1' (all others items are off)",
                     __LINE__);
            }
            action.mItems.push_back(static_cast<int32_t>(value));
        }
        else
        {
            if (Value(allOff) != "1")
            {
                Fail(controller.mName + ": noitem=1 is the only syntax enabled with attribute all_items_off",
                     __LINE__);
            }
            action.mItems.push_back(0);
        }
    }
    // Only item lists get this far. For a discrete parameter the list needs one entry per
    // parameter item, all_items_off entries included: a parameter with 3 items and only 2 item
    // nodes is refused. The check is skipped without a parameter manager or when mParamId is -1.
    if (action.mParamId != -1 && mParamManager != nullptr)
    {
        ParamInterface* param = mParamManager->GetParamInterface(static_cast<uint32_t>(action.mParamId));
        if (param->IsDiscrete() && param->GetNbItems() != action.mItems.size())
        {
            Fail(controller.mName + ": nb items (" + std::to_string(action.mItems.size()) +
                     ") MUST BE EQUAL to param nb items (" + std::to_string(param->GetNbItems()) + ")",
                 __LINE__);
        }
    }
}

// Returns the default name first and then the name of each controller in document order, without
// touching the model. With default B and controllers A and B the result is B, A, B, so callers
// must expect the default name twice.
std::vector<std::string> OutputMidiManager::ParseControllerNames(const std::string& path)
{
    std::vector<std::string> names;
    rapidxml::xml_document<char> document;
    std::string buffer;
    Node* root = nullptr;
    if (ReadXMLFile(path, document, buffer, false))
    {
        root = document.first_node("rootnode");
    }
    if (root == nullptr)
    {
        CLog::GetInstance()->Log("midi", 4, "OutputMidiManager.cpp", " [ ", "ParseControllerNames", " ] ",
                                 " Error on opening XML file : ", path);
        return names;
    }
    if (root->first_node("controller") == nullptr)
    {
        CLog::GetInstance()->Log("midi", 1, "OutputMidiManager.cpp", " [ ", "ParseControllerNames", " ] ",
                                 path, ": no MIDI controller.");
        return names;
    }
    Node* defaultController = RequireNode(root, "defaultcontroller", __LINE__);
    names.push_back(Value(RequireAttribute(defaultController, "name", __LINE__)));
    for (Node* element = root->first_node("controller"); element != nullptr;
         element = element->next_sibling("controller"))
    {
        names.push_back(Value(RequireAttribute(element, "name", __LINE__)));
    }
    return names;
}

} // namespace Vantrel::WrapperLib
