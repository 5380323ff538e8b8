#include "jucevantrellib/Midi/MidiConfigFiles.h"

#include "basictools/xml_tools/XMLWriter.h"
#include "basictools/xml_tools/XmlRequire.h"
#include "jucevantrellib/Midi/MidiPrefsReader.h"

#include "basictools/MidiNoteTable.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

namespace
{

using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;

constexpr const char* kSource = "MidiConfigFiles.cpp";
constexpr size_t kImportNameGrowthLimit = 99;

template <typename... Values>
void LogError(const char* category, const char* operation, const Values&... values)
{
    CLog::GetInstance()->Log(category, 4, kSource, " [ ", operation, " ] ", values...);
}

std::string Value(const Attribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

bool ParseTakeover(const std::string& text, int32_t& mode)
{
    static const char* const kNames[] = {"none", "hook", "scale", "legacy_relative", "knob", "global"};
    for (int32_t k = 0; k < 6; ++k)
    {
        if (text == kNames[k])
        {
            mode = k;
            return true;
        }
    }
    return false;
}

std::string MidiValueText(uint8_t value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(static_cast<float>(value) / 127.0f));
    return buffer;
}

// The document and the text it points into.
struct SReadFile
{
    rapidxml::xml_document<char> mDocument;
    std::string mBuffer;
    Node* mRoot = nullptr;
};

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

bool WriteDocument(rapidxml::xml_document<char>& document, const std::string& path, const char* operation)
{
    if (!WrapperLib::SaveXMLDocument(path, &document))
    {
        LogError("midi", operation, " Failed to save midi config pref on file ", path);
        return false;
    }
    return true;
}

} // namespace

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
        auto config = std::make_unique<MidiAssignmentConfig>();
        config->SetName(Value(name));
        for (const Node* assignment = element->first_node("assignment"); assignment != nullptr;
             assignment = assignment->next_sibling("assignment"))
        {
            auto text = [assignment](const char* attributeName) -> const char*
            {
                const Attribute* attribute = assignment->first_attribute(attributeName);
                return attribute != nullptr ? attribute->value() : nullptr;
            };
            float minimum = text("min") != nullptr ? static_cast<float>(std::atof(text("min"))) : 0.0f;
            float maximum = text("max") != nullptr ? static_cast<float>(std::atof(text("max"))) : 1.0f;
            if (!(minimum > 0.0f))
            {
                minimum = 0.0f;
            }
            if (!(maximum < 1.0f))
            {
                maximum = 1.0f;
            }
            const int32_t controller = text("controller") != nullptr ? std::atoi(text("controller")) : -1;
            const int32_t channel = text("channel") != nullptr ? std::atoi(text("channel")) : -1;
            int32_t paramId = text("paramid") != nullptr ? std::atoi(text("paramid")) : -1;
            const bool relative = text("isrelative") != nullptr && std::atoi(text("isrelative")) == 1;
            int32_t takeover = kTakeoverNone;

            if (text("param") != nullptr && text("paramid") != nullptr)
            {
                LogError("midi", kOperation, " Can't have both 'param' and 'paramid' attributes.");
                continue;
            }
            if (text("param") != nullptr)
            {
                if (!resolver)
                {
                    LogError("midi", kOperation,
                             "Can't use a param name in that context. Please use paramid instead.");
                    continue;
                }
                paramId = resolver(text("param"));
                if (paramId == -1)
                {
                    LogError("midi", kOperation, "Can't load param name ", text("param"));
                    continue;
                }
            }
            if (text("takeover") != nullptr && !ParseTakeover(text("takeover"), takeover))
            {
                LogError("midi", kOperation, " Unknown takeover mode : ", text("takeover"));
                continue;
            }
            if (controller < 0 || controller >= MidiAssignmentConfig::kNbControllersPerChannel ||
                channel < 0 || channel >= MidiAssignmentConfig::kNbChannels)
            {
                LogError("midi", kOperation, " Assignment outside the controller table skipped: controller ",
                         controller, " channel ", channel);
                continue;
            }
            SMidiAssignment& slot =
                config->mAssignments[MidiAssignmentConfig::SlotIndexOf(controller, channel)];
            slot.mAssigned = 1;
            slot.mParamId = paramId;
            slot.mMin = NormalizedToMidiValue(minimum);
            slot.mMax = NormalizedToMidiValue(maximum);
            slot.mIsRelative = relative ? 1 : 0;
            slot.mTakeoverMode = takeover;
        }
        out.push_back(*config);
    }
}

void WriteMidiConfigToXml(rapidxml::xml_document<char>* document, Node* parent,
                          const MidiAssignmentConfig& config)
{
    Node* element = document->allocate_node(rapidxml::node_element, document->allocate_string("midiconfig"));
    parent->append_node(element);
    WrapperLib::AddAttribute(document, element, "name", config.GetName().c_str());
    for (int32_t channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
    {
        for (int32_t controller = 0; controller < MidiAssignmentConfig::kNbControllersPerChannel;
             ++controller)
        {
            const SMidiAssignment& slot =
                config.mAssignments[MidiAssignmentConfig::SlotIndexOf(controller, channel)];
            if (!slot.mAssigned || slot.mParamId == -1)
            {
                continue;
            }
            Node* assignment =
                document->allocate_node(rapidxml::node_element, document->allocate_string("assignment"));
            element->append_node(assignment);
            WrapperLib::AddAttribute(document, assignment, "controller", std::to_string(controller).c_str());
            WrapperLib::AddAttribute(document, assignment, "channel", std::to_string(channel).c_str());
            WrapperLib::AddAttribute(document, assignment, "paramid", std::to_string(slot.mParamId).c_str());
            WrapperLib::AddAttribute(document, assignment, "min", MidiValueText(slot.mMin).c_str());
            WrapperLib::AddAttribute(document, assignment, "max", MidiValueText(slot.mMax).c_str());
            WrapperLib::AddAttribute(document, assignment, "isrelative", slot.mIsRelative == 1 ? "1" : "0");
        }
    }
}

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
        const MidiConfigManager::PublishHold hold(manager);
        for (const MidiAssignmentConfig& config : configs)
        {
            const std::string name = config.GetName();
            const bool isProtected = name == kDefaultMIDIConfigName || name == kEmptyMIDIConfigName;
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
        if (!manager.HasMIDIConfig(kEmptyMIDIConfigName))
        {
            auto empty = std::make_unique<MidiAssignmentConfig>();
            empty->SetName(kEmptyMIDIConfigName);
            manager.StoreMIDIConfig(kEmptyMIDIConfigName, empty.get(), false);
            if (selected.empty())
            {
                selected = kEmptyMIDIConfigName;
            }
        }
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

bool LoadMIDIConfigFile(MidiConfigManager& manager, const std::string& path)
{
    return LoadMIDIConfigs(manager, path, false, MidiParamNameResolver());
}

bool LoadControllerMIDIConfigs(MidiConfigManager& manager, const std::string& path,
                               const MidiParamNameResolver& resolver)
{
    if (!LoadMIDIConfigs(manager, path, true, resolver))
    {
        throw CException("Failed to load controller MIDI Config on file " + path, kSource, __LINE__);
    }
    return true;
}

bool SaveMIDIConfigs(MidiConfigManager& manager, const std::string& path)
{
    static const char* const kOperation = "SaveMIDIConfigs";
    try
    {
        rapidxml::xml_document<char> document;
        Node* root = WrapperLib::CreateXMLDocument(&document);
        if (root == nullptr)
        {
            LogError("midi", kOperation, " Error on opening XML document.");
            return false;
        }
        Node* defaultConfig =
            document.allocate_node(rapidxml::node_element, document.allocate_string("defaultmidiconfig"));
        root->append_node(defaultConfig);
        WrapperLib::AddAttribute(&document, defaultConfig, "name",
                                 manager.GetCurrentMIDIConfigName().c_str());
        for (const std::string& name : manager.GetMIDIConfigNames())
        {
            WriteMidiConfigToXml(&document, root, *manager.GetMIDIConfig(name));
        }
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
        for (MidiAssignmentConfig& config : configs)
        {
            std::string name = config.GetName();
            while (manager.HasMIDIConfig(name) && name.size() <= kImportNameGrowthLimit)
            {
                name += "_1";
            }
            config.SetName(name);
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
    bool Read(const std::string& path, std::vector<WrapperLib::SMidiAssignmentSlot>& slots) override
    {
        auto manager = std::make_unique<MidiConfigManager>();
        if (!LoadMIDIConfigFile(*manager, path))
        {
            return false;
        }
        const MidiAssignmentConfig* config = manager->GetCurrentMIDIConfig(false);
        slots.assign(kSlotCount, WrapperLib::SMidiAssignmentSlot());
        for (size_t k = 0; k < kSlotCount; ++k)
        {
            slots[k].mAssigned = config->mAssignments[k].mAssigned != 0;
            slots[k].mParamIndex = config->mAssignments[k].mParamId;
        }
        return true;
    }
};

} // namespace

void InstallMidiPrefsReader()
{
    WrapperLib::SetMidiPrefsReader(std::make_shared<MidiPrefsReader>());
}

} // namespace Vantrel::JuceVantrelLib
