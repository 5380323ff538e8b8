/*
 * Turns MIDI controller configurations into XML and back. Loading parses a file into a local
 * vector and then stores the result in a MidiConfigManager; saving either dumps the manager's user
 * list or, for the user's own file, merges the recorded changes into what the file holds now. One
 * element reader and one element writer serve loading, saving, export and import, so a change of
 * format belongs in that pair. The entry points log what they catch and return false, except the
 * controller load, which throws on failure. The preferences reader at the end fills a manager of
 * its own and copies out the selected configuration's slots.
 */
#include "jucevantrellib/Midi/MidiConfigFiles.h"

#include "basictools/xml_tools/XMLWriter.h"
#include "basictools/xml_tools/XmlRequire.h"
#include "jucevantrellib/Midi/MidiPrefsReader.h"

#include "basictools/FolderLock.h"
#include "basictools/MidiNoteTable.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <utf8.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>

namespace Vantrel::JuceVantrelLib
{

namespace
{

using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;

constexpr const char* kSource = "MidiConfigFiles.cpp";
// Import stops lengthening a name once it is longer than this: a taken name of 99 bytes still gets
// one more suffix and ends at 101.
constexpr size_t kImportNameGrowthLimit = 99;

template <typename... Values>
void LogError(const char* category, const char* operation, const Values&... values)
{
    CLog::GetInstance()->Log(category, 4, kSource, " [ ", operation, " ] ", values...);
}

// Text as UTF-8: valid UTF-8 as it is, anything else read as Latin-1, as
// other programs write names.
std::string TextAsUtf8(const std::string& text)
{
    // Plain ASCII passes here too, so the conversion below runs only for text with at least one
    // byte sequence that UTF-8 does not allow.
    if (utf8::is_valid(text.begin(), text.end()))
    {
        return text;
    }
    std::string converted;
    // A Latin-1 byte becomes two bytes at the most, so this room is enough without growing again.
    converted.reserve(text.size() * 2);
    for (const char c : text)
    {
        // Where plain char is signed, bytes from 0x80 up are negative and would pass the ASCII
        // test below; the cast prevents that.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
        {
            converted.push_back(c);
        }
        else
        {
            // The top two bits go into the lead byte and the low six into the continuation byte:
            // 0xE9 becomes 0xC3 0xA9.
            converted.push_back(static_cast<char>(0xc0 | (byte >> 6)));
            converted.push_back(static_cast<char>(0x80 | (byte & 0x3f)));
        }
    }
    return converted;
}

// Reads the value by its stated length and brings it to UTF-8. The attribute must not be null;
// callers test that first.
std::string Value(const Attribute* attribute)
{
    return TextAsUtf8(std::string(attribute->value(), attribute->value_size()));
}

// A configuration name cut to the size the configuration holds, at a
// character's start, so that the name stays valid UTF-8.
std::string FitName(std::string name)
{
    // One byte of the name's room is kept back for the terminating zero.
    const size_t limit = MidiAssignmentConfig::kNameSize - 1;
    if (name.size() <= limit)
    {
        return name;
    }
    size_t end = limit;
    // name[end] is the first byte to be cut. If it is a continuation byte, the cut would split a
    // character, so the end moves back to the lead byte and the character goes entirely. With a
    // limit of 10 and a two-byte character at 9 and 10, the name keeps 9 bytes.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xc0) == 0x80)
    {
        --end;
    }
    name.resize(end);
    return name;
}

// The "takeover" attribute's values, by take-over mode.
constexpr const char* kTakeoverNames[] = {"none", "hook", "scale", "legacy_relative", "knob", "global"};
// A name's position in the table is the mode number a slot stores, so the order must follow the
// mode constants. The count follows the array and bounds both the parser and the writer.
constexpr int32_t kTakeoverNameCount = static_cast<int32_t>(std::size(kTakeoverNames));

// Matches the whole text, case included: "hook" gives 1. Without a match, mode keeps the caller's
// value.
bool ParseTakeover(const std::string& text, int32_t& mode)
{
    for (int32_t k = 0; k < kTakeoverNameCount; ++k)
    {
        if (text == kTakeoverNames[k])
        {
            mode = k;
            return true;
        }
    }
    return false;
}

// Writes a slot's byte as a fraction of 127 with six decimals, much finer than the 1/127 between
// neighbouring values: 64 becomes 0.503937 and 127 becomes 1.000000.
std::string MidiValueText(uint8_t value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(static_cast<float>(value) / 127.0f));
    return buffer;
}

// The document and the text it points into.
struct SReadFile
{
    // Nodes and attributes taken from the document are plain pointers into it and the buffer, so
    // none may be used after this struct is gone. mRoot belongs to the document and is not freed
    // by itself.
    rapidxml::xml_document<char> mDocument;
    std::string mBuffer;
    Node* mRoot = nullptr;
};

// A failed read and a file without "rootnode" both leave mRoot null, so a single test reports
// either. An exception during reading is not caught here and reaches the caller's handler.
bool OpenConfigFile(const std::string& path, SReadFile& file, const char* operation)
{
    if (ReadXMLFile(path, file.mDocument, file.mBuffer, false))
    {
        file.mRoot = file.mDocument.first_node("rootnode");
    }
    if (file.mRoot == nullptr)
    {
        LogError("midi", operation, " Error on opening XML file : filename_plug_prefmidi = ", path);
        return false;
    }
    return true;
}

// text is null when the caught object was no std::exception and so has no message to add.
void LogCaught(const char* operation, const char* what, const std::string& path, const char* text)
{
    if (text != nullptr)
    {
        LogError("description", operation, what, path, " : ", text);
    }
    else
    {
        LogError("description", operation, what, path);
    }
}

// The reason is optional: the list writer passes one on for its caller, the export leaves it out.
// It is filled only on failure.
bool WriteDocument(rapidxml::xml_document<char>& document, const std::string& path, const char* operation,
                   std::string* reason = nullptr)
{
    // Cleared first, so that a value found after a failed save stems from this save and not from
    // an earlier call.
    errno = 0;
    if (!WrapperLib::SaveXMLDocument(path, &document))
    {
        // Taken at once, because later calls, logging included, may change errno.
        const int error = errno;
        if (reason != nullptr)
        {
            *reason = error != 0 ? std::strerror(error) : "the file could not be written";
        }
        LogError("midi", operation, " Failed to save midi config pref on file ", path);
        return false;
    }
    return true;
}

} // namespace

// Appends to out without clearing it, one entry for each named "midiconfig" child. A bad
// assignment is logged and skipped by itself, so the rest of its configuration still loads; a
// configuration without a name is passed over silently. When two assignments name the same slot,
// the later one wins. The node must not be null.
void GetMidiConfigsFromXmlDocument(std::vector<MidiAssignmentConfig>& out, const Node* node,
                                   const MidiParamNameResolver& resolver)
{
    static const char* const kOperation = "GetMidiConfigsFromXmlDocument";
    for (const Node* element = node->first_node("midiconfig"); element != nullptr;
         element = element->next_sibling("midiconfig"))
    {
        const Attribute* name = element->first_attribute("name");
        if (name == nullptr)
        {
            continue;
        }
        // The configuration carries its whole slot table, so it is built on the heap rather than
        // on the stack.
        auto config = std::make_unique<MidiAssignmentConfig>();
        config->SetName(FitName(Value(name)));
        for (const Node* assignment = element->first_node("assignment"); assignment != nullptr;
             assignment = assignment->next_sibling("assignment"))
        {
            // Null means the attribute is missing, which the code below keeps apart from an
            // attribute that is present but empty.
            auto text = [assignment](const char* attributeName) -> const char*
            {
                const Attribute* attribute = assignment->first_attribute(attributeName);
                return attribute != nullptr ? attribute->value() : nullptr;
            };
            // Missing ends stand for the full range, 0 to 1.
            float minimum = text("min") != nullptr ? static_cast<float>(std::atof(text("min"))) : 0.0f;
            float maximum = text("max") != nullptr ? static_cast<float>(std::atof(text("max"))) : 1.0f;
            // Inside 0..1 at both ends: a range end outside would wrap round
            // in the slot's byte (a maximum of -0.8 reads as 1.21 next time).
            minimum = !(minimum > 0.0f) ? 0.0f : std::min(minimum, 1.0f);
            // Both tests are negated so that a value that is no number also lands on an end: every
            // comparison with NaN is false, which gives 0 for the minimum and 1 for the maximum. A
            // maximum of 1.5 becomes 1, and -0.8 becomes 0.
            maximum = !(maximum < 1.0f) ? 1.0f : std::max(maximum, 0.0f);
            // A missing controller or channel becomes -1, which the table check further down turns
            // away.
            const int32_t controller = text("controller") != nullptr ? std::atoi(text("controller")) : -1;
            const int32_t channel = text("channel") != nullptr ? std::atoi(text("channel")) : -1;
            int32_t paramId = text("paramid") != nullptr ? std::atoi(text("paramid")) : -1;
            // Only the number 1 means relative; a missing attribute or another number means
            // absolute.
            const bool relative = text("isrelative") != nullptr && std::atoi(text("isrelative")) == 1;
            int32_t takeover = kTakeoverNone;

            // With both present it would be unclear which one names the parameter, so neither is
            // taken.
            if (text("param") != nullptr && text("paramid") != nullptr)
            {
                LogError("midi", kOperation, " Can't have both 'param' and 'paramid' attributes.");
                continue;
            }
            if (text("param") != nullptr)
            {
                // The user load, the import and the merge pass an empty resolver, so their files
                // have to give parameters by number.
                if (!resolver)
                {
                    LogError("midi", kOperation,
                             "Can't use a param name in that context. Please use paramid instead.");
                    continue;
                }
                const std::string parameterName = TextAsUtf8(text("param"));
                paramId = resolver(parameterName);
                // -1 is the resolver's answer for an unknown name. Carried on, it would be stored
                // as a deliberately free controller.
                if (paramId == -1)
                {
                    LogError("midi", kOperation, "Can't load param name ", parameterName);
                    continue;
                }
            }
            // A missing attribute keeps kTakeoverNone; only a text outside the name table drops
            // the assignment.
            if (text("takeover") != nullptr && !ParseTakeover(text("takeover"), takeover))
            {
                LogError("midi", kOperation, " Unknown takeover mode : ", TextAsUtf8(text("takeover")));
                continue;
            }
            // This has to come before the index is worked out, as the slot is written without
            // another check. It is also the last reason to skip, so a refused assignment has
            // changed nothing in the table.
            if (controller < 0 || controller >= MidiAssignmentConfig::kNbControllersPerChannel ||
                channel < 0 || channel >= MidiAssignmentConfig::kNbChannels)
            {
                LogError("midi", kOperation, " Assignment outside the controller table skipped: controller ",
                         controller, " channel ", channel);
                continue;
            }
            SMidiAssignment& slot =
                config->mAssignments[MidiAssignmentConfig::SlotIndexOf(controller, channel)];
            // Parameter -1 is a free controller that keeps its take-over
            // mode for its next link.
            slot.mAssigned = paramId != -1 ? 1 : 0;
            slot.mParamId = paramId;
            slot.mMin = NormalizedToMidiValue(minimum);
            slot.mMax = NormalizedToMidiValue(maximum);
            slot.mIsRelative = relative ? 1 : 0;
            slot.mTakeoverMode = takeover;
        }
        // Added even if every assignment was skipped, so the name survives with an untouched
        // table.
        out.push_back(*config);
    }
}

// Writes only slots that say something: linked ones, and free ones with a take-over mode. A slot
// left out reads back as a new table's slot. Nodes come from the document's own memory, so the
// document must outlive the parent and everything hung under it.
void WriteMidiConfigToXml(rapidxml::xml_document<char>* document, Node* parent,
                          const MidiAssignmentConfig& config)
{
    // rapidxml keeps only pointers to names, so the text is first copied into the document's
    // memory.
    Node* element = document->allocate_node(rapidxml::node_element, document->allocate_string("midiconfig"));
    parent->append_node(element);
    // A name that is not UTF-8 would fail the whole file's printing.
    WrapperLib::AddAttribute(document, element, "name", TextAsUtf8(config.GetName()).c_str());
    for (int32_t channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
    {
        for (int32_t controller = 0; controller < MidiAssignmentConfig::kNbControllersPerChannel;
             ++controller)
        {
            const SMidiAssignment& slot =
                config.mAssignments[MidiAssignmentConfig::SlotIndexOf(controller, channel)];
            // The mode is used as an index into the name table, so one outside it counts as no
            // mode.
            const bool hasMode =
                slot.mTakeoverMode > kTakeoverNone && slot.mTakeoverMode < kTakeoverNameCount;
            // An assigned slot with parameter -1 also counts as free, which agrees with how the
            // reader stores -1.
            const bool free = !slot.mAssigned || slot.mParamId == -1;
            if (free && !hasMode)
            {
                continue;
            }
            Node* assignment =
                document->allocate_node(rapidxml::node_element, document->allocate_string("assignment"));
            element->append_node(assignment);
            WrapperLib::AddAttribute(document, assignment, "controller", std::to_string(controller).c_str());
            WrapperLib::AddAttribute(document, assignment, "channel", std::to_string(channel).c_str());
            if (free)
            {
                // A free controller's take-over mode, for its next link.
                WrapperLib::AddAttribute(document, assignment, "paramid", "-1");
                // A free entry carries no range or relative flag; the reader fills in 0, 1 and
                // absolute for them.
                WrapperLib::AddAttribute(document, assignment, "takeover",
                                         kTakeoverNames[slot.mTakeoverMode]);
                continue;
            }
            WrapperLib::AddAttribute(document, assignment, "paramid", std::to_string(slot.mParamId).c_str());
            WrapperLib::AddAttribute(document, assignment, "min", MidiValueText(slot.mMin).c_str());
            WrapperLib::AddAttribute(document, assignment, "max", MidiValueText(slot.mMax).c_str());
            WrapperLib::AddAttribute(document, assignment, "isrelative", slot.mIsRelative == 1 ? "1" : "0");
            // "none" is what a missing attribute reads as.
            if (slot.mTakeoverMode > kTakeoverNone && slot.mTakeoverMode < kTakeoverNameCount)
            {
                WrapperLib::AddAttribute(document, assignment, "takeover",
                                         kTakeoverNames[slot.mTakeoverMode]);
            }
        }
    }
}

// Reads everything into local storage before touching the manager, so a file that cannot be parsed
// leaves the manager as it was. The controller flag chooses which list is filled and which
// selection is set.
bool LoadMIDIConfigs(MidiConfigManager& manager, const std::string& path, bool controller,
                     const MidiParamNameResolver& resolver)
{
    static const char* const kOperation = "LoadMIDIConfigs";
    try
    {
        SReadFile file;
        if (!OpenConfigFile(path, file, kOperation))
        {
            return false;
        }
        std::vector<MidiAssignmentConfig> configs;
        GetMidiConfigsFromXmlDocument(configs, file.mRoot, resolver);
        // Each store below and the final selection would publish a copy of their own. The hold
        // turns them into one publish when it goes out of scope, also when an exception ends the
        // load.
        const MidiConfigManager::PublishHold hold(manager);
        // What a file holds is no change of this instance's.
        const MidiConfigManager::UntrackedEdits untracked(manager);
        for (const MidiAssignmentConfig& config : configs)
        {
            const std::string name = config.GetName();
            const bool isProtected = name == kDefaultMIDIConfigName || name == kEmptyMIDIConfigName;
            // In the user list a "Default" or "Empty" that is already there stays, so with two of
            // them in one file the first wins. Other names, and the controller list altogether,
            // take the last one read.
            if (controller || !(manager.HasMIDIConfig(name) && isProtected))
            {
                manager.StoreMIDIConfig(name, &config, controller);
            }
        }
        const Node* defaultConfig = file.mRoot->first_node("defaultmidiconfig");
        XmlRequireNode(defaultConfig, kOperation, __LINE__, "defaultmidiconfig", "");
        const Attribute* defaultName = defaultConfig->first_attribute("name");
        XmlRequireAttribute(defaultName, kOperation, __LINE__, "name", "");
        std::string selected = Value(defaultName);
        // "Empty" is made in the user list even during a controller load, since the check and the
        // store both work on that list.
        if (!manager.HasMIDIConfig(kEmptyMIDIConfigName))
        {
            auto empty = std::make_unique<MidiAssignmentConfig>();
            empty->SetName(kEmptyMIDIConfigName);
            manager.StoreMIDIConfig(kEmptyMIDIConfigName, empty.get(), false);
            // The selection moves to "Empty" only if the file named none and "Empty" had to be
            // made just now.
            if (selected.empty())
            {
                selected = kEmptyMIDIConfigName;
            }
        }
        // Selecting comes after storing, because the setters turn a name their list does not hold
        // into no selection.
        if (controller)
        {
            manager.SetCurrentControllerMIDIConfig(selected);
        }
        else
        {
            manager.SetCurrentMIDIConfig(selected);
        }
        return true;
    }
    catch (const std::exception& error)
    {
        LogCaught(kOperation, "[XML] Error on parse midi config file ", path, error.what());
    }
    catch (...)
    {
        LogCaught(kOperation, "[XML] Error on parse midi config file ", path, nullptr);
    }
    return false;
}

// Loads into the user list without a resolver: assignments that give a parameter name are logged
// and skipped, while numbered ones load.
bool LoadMIDIConfigFile(MidiConfigManager& manager, const std::string& path)
{
    return LoadMIDIConfigs(manager, path, false, MidiParamNameResolver());
}

// Differs from the user load in that failure is thrown, so a return means success. The details
// were logged by the load before the exception is raised.
bool LoadControllerMIDIConfigs(MidiConfigManager& manager, const std::string& path,
                               const MidiParamNameResolver& resolver)
{
    if (!LoadMIDIConfigs(manager, path, true, resolver))
    {
        throw CException("Failed to load controller MIDI Config on file " + path, kSource, __LINE__);
    }
    return true;
}

namespace
{

// The user list as the file at path holds it now, as a load would keep it
// ("Default" and "Empty" the first of their name, every other name the last
// one), and the name the file selects. False when the file is missing or
// does not read as a configuration file.
bool ReadSavedList(const std::string& path, std::vector<MidiAssignmentConfig>& list, std::string& selected)
{
    // symlink_status looks at the link itself, so a link to a missing target still counts as
    // present and goes on to the read. The error code form reports trouble without throwing, and
    // an unknown status counts as absent.
    std::error_code statusError;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, statusError)))
    {
        return false;
    }
    SReadFile file;
    try
    {
        // The root is looked up only after a successful read; a failure of either ends here with
        // the list still empty.
        if (!ReadXMLFile(path, file.mDocument, file.mBuffer, false) ||
            (file.mRoot = file.mDocument.first_node("rootnode")) == nullptr)
        {
            return false;
        }
        const Node* defaultConfig = file.mRoot->first_node("defaultmidiconfig");
        const Attribute* defaultName =
            defaultConfig != nullptr ? defaultConfig->first_attribute("name") : nullptr;
        // Checked before any configuration is added, so a file without a selection is treated as
        // unreadable as a whole.
        if (defaultName == nullptr)
        {
            return false;
        }
        selected = Value(defaultName);
        std::vector<MidiAssignmentConfig> read;
        GetMidiConfigsFromXmlDocument(read, file.mRoot, MidiParamNameResolver());
        // With "Lead" in the file twice, the second takes the place of the first and keeps its
        // position; a second "Default" is dropped.
        for (const MidiAssignmentConfig& config : read)
        {
            const std::string name = config.GetName();
            const auto found =
                std::find_if(list.begin(), list.end(),
                             [&name](const MidiAssignmentConfig& held) { return held.GetName() == name; });
            if (found == list.end())
            {
                list.push_back(config);
            }
            else if (name != kDefaultMIDIConfigName && name != kEmptyMIDIConfigName)
            {
                *found = config;
            }
        }
        return true;
    }
    catch (const std::exception& error)
    {
        LogError("midi", "SaveMIDIConfigs",
                 " The saved MIDI configurations do not read, written anew: ", path, " : ", error.what());
    }
    // The exception may have come with part of the list filled. Clearing it keeps half a file from
    // being taken for the saved list.
    list.clear();
    return false;
}

bool Holds(const std::vector<MidiAssignmentConfig>& list, const std::string& name)
{
    return std::any_of(list.begin(), list.end(),
                       [&name](const MidiAssignmentConfig& held) { return held.GetName() == name; });
}

// The file selects only a configuration it holds, or no learned control
// would answer after a restart. A choice of a configuration another instance
// deleted brings it back whole, as a change to it would; a selection the
// merge dropped falls back to this instance's current one, then "Default".
void KeepSelectionHeld(MidiConfigManager& manager, std::vector<MidiAssignmentConfig>& list,
                       std::string& selected)
{
    if (Holds(list, selected))
    {
        return;
    }
    // The list does not hold the name but this instance still does, so its own copy is added and
    // the selection stays valid.
    if (!selected.empty() && manager.HasMIDIConfig(selected))
    {
        CLog::GetInstance()->Log("midi", 3, "[MIDI] The chosen configuration ", selected,
                                 " was deleted by another instance: it is kept");
        list.push_back(*manager.GetMIDIConfig(selected));
        return;
    }
    const std::string current = manager.GetCurrentMIDIConfigName();
    // The order is the current configuration, "Default", the first in the list, and finally no
    // name when the list is empty.
    const std::string fallback = Holds(list, current)                  ? current
                                 : Holds(list, kDefaultMIDIConfigName) ? std::string(kDefaultMIDIConfigName)
                                 : list.empty()                        ? std::string()
                                                                       : list.front().GetName();
    CLog::GetInstance()->Log("midi", 3, "[MIDI] The saved selection ", selected,
                             " names no configuration: ", fallback.empty() ? "none" : fallback,
                             " is selected instead");
    selected = fallback;
}

// What the file is to hold: what it holds now with this instance's changes
// over it; the whole user list where the file holds nothing readable.
void MergeUserList(MidiConfigManager& manager, const std::string& path,
                   std::vector<MidiAssignmentConfig>& list, std::string& selected)
{
    // This instance's names in list order; configurations new to the file are appended in that
    // order.
    const std::vector<std::string> names = manager.GetMIDIConfigNames();
    if (!ReadSavedList(path, list, selected))
    {
        // Without a readable file there is nothing to merge with, so the change records are
        // ignored and the list is written as it stands here.
        list.clear();
        for (const std::string& name : names)
        {
            list.push_back(*manager.GetMIDIConfig(name));
        }
        selected = manager.GetCurrentMIDIConfigName();
        return;
    }
    // Deletions go first. A name deleted and then made again is no longer among them, because
    // storing it took it out of that set.
    for (const std::string& name : manager.GetDeletedMIDIConfigNames())
    {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&name](const MidiAssignmentConfig& held)
                                  { return held.GetName() == name; }),
                   list.end());
    }
    const auto& changes = manager.GetMIDIConfigChanges();
    const auto& edits = manager.GetMIDISlotEdits();
    // Configurations written as this instance holds them: its edits are in.
    std::set<std::string> whole;
    for (const std::string& name : names)
    {
        const auto change = changes.find(name);
        // A single-slot edit is recorded apart from the changed slots, so a configuration may have
        // edits without an entry in changes; both have to be asked.
        const bool edited =
            std::any_of(edits.begin(), edits.end(),
                        [&name](const MidiConfigManager::SSlotEdit& edit) { return edit.mConfig == name; });
        // Untouched here, so the file decides: another instance's version stays, and one it
        // deleted does not come back.
        if (change == changes.end() && !edited)
        {
            continue;
        }
        const MidiAssignmentConfig& own = *manager.GetMIDIConfig(name);
        const auto found =
            std::find_if(list.begin(), list.end(),
                         [&name](const MidiAssignmentConfig& held) { return held.GetName() == name; });
        // Changed here but absent from the file, because it is new or another instance removed it.
        // It goes in complete.
        if (found == list.end())
        {
            list.push_back(own);
            whole.insert(name);
        }
        else if (change != changes.end() && change->second.mWhole)
        {
            *found = own;
            // Its edits are already part of the copy, so the replay below must leave it alone.
            whole.insert(name);
        }
        else if (change != changes.end())
        {
            // Only the slots this instance changed: another instance's learns
            // in the same configuration stay.
            for (const int32_t slot : change->second.mSlots)
            {
                found->mAssignments[slot] = own.mAssignments[slot];
            }
        }
    }
    // Replayed in the order they were made, on the file's version, so that a later learn has the
    // last word. Doing this by meaning rather than by copied slot also frees links that only the
    // file knows, such as another instance's link to the same parameter.
    for (const MidiConfigManager::SSlotEdit& edit : edits)
    {
        const auto found = std::find_if(list.begin(), list.end(),
                                        [&edit](const MidiAssignmentConfig& held)
                                        { return held.GetName() == edit.mConfig; });
        if (found != list.end() && whole.count(edit.mConfig) == 0)
        {
            MidiConfigManager::ApplySlotEdit(*found, edit);
        }
    }
    // Without a choice made here, the selection read from the file stays.
    if (manager.IsMIDIConfigSelectionChanged())
    {
        selected = manager.GetCurrentMIDIConfigName();
    }
    // Comes last because it judges the selection against the finished list.
    KeepSelectionHeld(manager, list, selected);
}

// The file of a user list: "defaultmidiconfig" naming the selected one, then
// the configurations in list order.
bool WriteConfigList(const std::vector<MidiAssignmentConfig>& list, const std::string& selected,
                     const std::string& path, const char* operation, std::string& reason)
{
    rapidxml::xml_document<char> document;
    Node* root = WrapperLib::CreateXMLDocument(&document);
    if (root == nullptr)
    {
        LogError("midi", operation, " Error on opening XML document.");
        reason = "no XML document";
        return false;
    }
    Node* defaultConfig =
        document.allocate_node(rapidxml::node_element, document.allocate_string("defaultmidiconfig"));
    root->append_node(defaultConfig);
    // The selection gets the same conversion as the configuration names, so the two still match
    // when the file is read again.
    WrapperLib::AddAttribute(&document, defaultConfig, "name", TextAsUtf8(selected).c_str());
    for (const MidiAssignmentConfig& config : list)
    {
        WriteMidiConfigToXml(&document, root, config);
    }
    return WriteDocument(document, path, operation, &reason);
}

// Call it only from inside a catch block: the bare throw raises the current exception again to
// sort it by type, and with none active it would end the program. It keeps logging and the reason
// text the same for both save functions.
void CatchWriteError(const char* operation, const std::string& path, std::string& reason)
{
    try
    {
        throw;
    }
    catch (const std::exception& error)
    {
        LogCaught(operation, "[XML] Error on write midi config file ", path, error.what());
        reason = error.what();
    }
    catch (...)
    {
        LogCaught(operation, "[XML] Error on write midi config file ", path, nullptr);
        reason = "unknown error";
    }
}

} // namespace

// Writes the manager's user list as it is, replacing what the path held: no merge and no folder
// lock. The change records stay, and the failure reason goes only to the log.
bool SaveMIDIConfigs(MidiConfigManager& manager, const std::string& path)
{
    static const char* const kOperation = "SaveMIDIConfigs";
    std::string reason;
    try
    {
        std::vector<MidiAssignmentConfig> list;
        for (const std::string& name : manager.GetMIDIConfigNames())
        {
            list.push_back(*manager.GetMIDIConfig(name));
        }
        return WriteConfigList(list, manager.GetCurrentMIDIConfigName(), path, kOperation, reason);
    }
    catch (...)
    {
        CatchWriteError(kOperation, path, reason);
    }
    return false;
}

bool SaveUserMIDIConfigs(MidiConfigManager& manager, const std::string& path, std::string& reason)
{
    static const char* const kOperation = "SaveMIDIConfigs";
    reason.clear();
    try
    {
        std::error_code statusError;
        // Nothing to add and a file in place: it is left alone. A missing file is written even
        // without changes.
        if (!manager.HasMIDIConfigChanges() &&
            std::filesystem::exists(std::filesystem::symlink_status(path, statusError)))
        {
            return true;
        }
        // Another instance may have saved since this one read the file: its
        // configurations stay, this instance's changes go over them.
        const FolderLock lock(FolderOfFile(path));
        // The lock must cover the read, the merge and the write together. If it were released in
        // between, another instance's save could land there and be overwritten.
        std::vector<MidiAssignmentConfig> list;
        std::string selected;
        MergeUserList(manager, path, list, selected);
        // On failure the change records stay, so the next save tries the same changes again.
        if (!WriteConfigList(list, selected, path, kOperation, reason))
        {
            return false;
        }
        // Only now are the changes in the file; forgetting them earlier would lose them if the
        // write failed.
        manager.ForgetMIDIConfigChanges();
        return true;
    }
    catch (...)
    {
        CatchWriteError(kOperation, path, reason);
    }
    return false;
}

// Writes a single configuration without a "defaultmidiconfig" element. The import does not ask for
// one, but a load as a configuration list does.
bool ExportCurrentMIDIConfigOnFile(MidiConfigManager& manager, const std::string& path,
                                   const std::string& name)
{
    static const char* const kOperation = "ExportCurrentMIDIConfigOnFile";
    try
    {
        rapidxml::xml_document<char> document;
        Node* root = WrapperLib::CreateXMLDocument(&document);
        if (root == nullptr)
        {
            LogError("midi", kOperation, " Error on opening XML document.");
            return false;
        }
        // A copy takes the new name, so the manager's own configuration keeps its name. With
        // nothing selected, the manager's empty configuration is what gets exported.
        auto copy = std::make_unique<MidiAssignmentConfig>(*manager.GetCurrentMIDIConfig(false));
        copy->SetName(name);
        WriteMidiConfigToXml(&document, root, *copy);
        return WriteDocument(document, path, kOperation);
    }
    catch (const std::exception& error)
    {
        LogCaught(kOperation, "[XML] Error on write midi config file ", path, error.what());
    }
    catch (...)
    {
        LogCaught(kOperation, "[XML] Error on write midi config file ", path, nullptr);
    }
    return false;
}

bool ImportMIDIConfigFromFile(MidiConfigManager& manager, const std::string& path)
{
    static const char* const kOperation = "ImportMIDIConfigFromFile";
    try
    {
        SReadFile file;
        if (!OpenConfigFile(path, file, kOperation))
        {
            return false;
        }
        std::vector<MidiAssignmentConfig> configs;
        GetMidiConfigsFromXmlDocument(configs, file.mRoot, MidiParamNameResolver());
        // Gathers the stores into one change notice at the end. Each store still publishes by
        // itself.
        const MidiConfigManager::EditBatch batch(manager);
        for (MidiAssignmentConfig& config : configs)
        {
            std::string name = config.GetName();
            // Finds a free name by repeated suffixes, so an import does not replace a
            // configuration with a short name: "Lead" becomes "Lead_1", then "Lead_1_1". The
            // length test ends the loop; a name beyond the limit is used as it is, even if taken.
            while (manager.HasMIDIConfig(name) && name.size() <= kImportNameGrowthLimit)
            {
                name += "_1";
            }
            config.SetName(name);
            // The name is read back from the configuration, so the key and the name stored with it
            // agree.
            manager.StoreMIDIConfig(config.GetName(), &config, false);
        }
        return true;
    }
    catch (const std::exception& error)
    {
        LogCaught(kOperation, "[XML] Error on parse midi config file ", path, error.what());
    }
    catch (...)
    {
        LogCaught(kOperation, "[XML] Error on parse midi config file ", path, nullptr);
    }
    return false;
}

namespace
{

// The parameter layer's view of a preferences file: the slots of the
// configuration the file selects.
class MidiPrefsReader : public WrapperLib::IMidiPrefsReader
{
public:
    // Leaves slots untouched when the file does not load. On success the vector is replaced by one
    // entry for each slot, in the table's own order.
    bool Read(const std::string& path, std::vector<WrapperLib::SMidiAssignmentSlot>& slots) override
    {
        // A manager of its own keeps the file's content out of the live lists, selection and
        // change records.
        auto manager = std::make_unique<MidiConfigManager>();
        if (!LoadMIDIConfigFile(*manager, path))
        {
            return false;
        }
        // Points into the manager above, so it is valid only within this call. With no valid
        // selection it is the empty configuration, and the answer is a full-length table.
        const MidiAssignmentConfig* config = manager->GetCurrentMIDIConfig(false);
        slots.assign(kSlotCount, WrapperLib::SMidiAssignmentSlot());
        for (size_t k = 0; k < kSlotCount; ++k)
        {
            slots[k].mAssigned = config->mAssignments[k].mAssigned != 0;
            // Copied for free slots as well, where the number means nothing; mAssigned has to be
            // tested first.
            slots[k].mParamIndex = config->mAssignments[k].mParamId;
        }
        return true;
    }
};

} // namespace

// Registers the reader through WrapperLib's interface, so that the parameter layer can ask for
// slots without knowing the configuration classes.
void InstallMidiPrefsReader()
{
    WrapperLib::SetMidiPrefsReader(std::make_shared<MidiPrefsReader>());
}

} // namespace Vantrel::JuceVantrelLib
