#include "jucevantrellib/actions/LocalPresetFiles.h"

#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"
#include "basictools/xml_tools/XMLWriter.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <locale.h>
#include <system_error>

namespace Vantrel::JuceVantrelLib
{

namespace fs = std::filesystem;

namespace
{

constexpr const char* kCategory = "Local Preset Manager";

bool NameIs(const XmlNode* node, const char* name)
{
    const size_t length = std::strlen(name);
    return node->name_size() == length && std::memcmp(node->name(), name, length) == 0;
}

const XmlAttribute* OwnAttribute(const XmlNode* node, const char* name)
{
    const size_t length = std::strlen(name);
    for (const XmlAttribute* attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        if (attribute->name_size() == length && std::memcmp(attribute->name(), name, length) == 0)
        {
            return attribute;
        }
    }
    return nullptr;
}

const XmlNode* FirstChild(const XmlNode* node, const char* name)
{
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_element && NameIs(child, name))
        {
            return child;
        }
    }
    return nullptr;
}

std::string Text(const XmlAttribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

size_t CountParams(const XmlNode* root)
{
    size_t count = 0;
    for (const XmlNode* child = root->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_element && NameIs(child, "param"))
        {
            ++count;
        }
    }
    return count;
}

// The C locale as an object: conversions never follow the process locale.
locale_t CLocale()
{
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool IsBase64Character(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/' || c == '=';
}

// Sorted entries of one folder, appended to the list.
void ScanFolder(const fs::path& folder, const std::string& prefix, const std::string& extension,
                std::vector<std::string>& list)
{
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
    {
        return;
    }
    const std::string suffix = "." + extension;
    for (; it != fs::directory_iterator(); it.increment(error))
    {
        if (error)
        {
            return;
        }
        std::error_code statusError;
        if (!it->is_regular_file(statusError) || it->is_symlink(statusError))
        {
            continue;
        }
        const std::string name = it->path().filename().string();
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos || name.compare(dot, std::string::npos, suffix) != 0)
        {
            continue;
        }
        const std::string stem = name.substr(0, dot);
        list.push_back(prefix.empty() ? stem : prefix + "/" + stem);
    }
}

} // namespace

const char* LocalPresetFiles::kFactoryFolder = "Factory";
const char* LocalPresetFiles::kUserFolder = "User";

std::string LocalPresetFiles::ErrorText(int code)
{
    switch (code)
    {
    case kBadTarget:
        return "Could not load/save parameters.";
    case kFileNotFound:
        return "File not found.";
    case kCannotOpen:
        return "Could not open file.";
    case kCorrupted:
        return "Corrupted file.";
    case kCannotRead:
        return "Could not read file.";
    case kAlreadyExists:
        return "Preset already existing. Please choose another name.";
    case kCannotCreate:
        return "Could not create file.";
    case kCannotWrite:
        return "Could not write in file.";
    case kFactoryRemoval:
        return "Removing factory presets is not allowed.";
    default:
        return "No error.";
    }
}

void LocalPresetFiles::LogError(int line, const char* operation, const std::string& text)
{
    CLog::GetInstance()->Log(kCategory, 4, "LocalPresetManager:", line, " [ ", operation, " ] ", text);
}

std::string LocalPresetFiles::PresetRoot(const std::string& resourcesFolder, const std::string& path)
{
    std::string parent = resourcesFolder;
    while (!parent.empty() && (parent.back() == '/' || parent.back() == '\\'))
    {
        parent.pop_back();
    }
    const size_t slash = parent.rfind('/');
    // A bundle's folder is "Resources": on a case-sensitive file system its
    // own spelling names it.
    const std::string own = slash == std::string::npos ? parent : parent.substr(slash + 1);
    const std::string folder =
        juce::String(own).equalsIgnoreCase("resources") ? own : std::string("resources");
    parent = slash == std::string::npos ? std::string() : parent.substr(0, slash);
    return parent + "/" + folder + "/" + path + "/";
}

std::string LocalPresetFiles::UserFolder(const std::string& path)
{
    const std::string data = UserFolders::GetProgramDataFolder();
    if (data.empty())
    {
        return std::string();
    }
    return data + UserFolders::kMakerFolder + "/Corvana/LocalPresets/" + path + "/" + kUserFolder + "/";
}

std::vector<std::string> LocalPresetFiles::BuildList(const std::string& folder, const std::string& extension,
                                                     bool showSubfolders)
{
    std::vector<std::string> list;
    if (folder.empty())
    {
        return list;
    }
    ScanFolder(folder, std::string(), extension, list);
    std::sort(list.begin(), list.end());
    if (!showSubfolders)
    {
        return list;
    }
    const size_t topLevel = list.size();
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error))
    {
        std::error_code statusError;
        if (it->is_directory(statusError) && !it->is_symlink(statusError))
        {
            ScanFolder(it->path(), it->path().filename().string(), extension, list);
        }
    }
    std::sort(list.begin() + static_cast<std::ptrdiff_t>(topLevel), list.end());
    return list;
}

std::string LocalPresetFiles::DisplayName(const std::string& entry, bool showSubfolders)
{
    const size_t slash = entry.find('/');
    if (!showSubfolders || slash == std::string::npos)
    {
        return entry;
    }
    return entry.substr(slash + 1);
}

bool LocalPresetFiles::IsSafeName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
    {
        return false;
    }
    return std::none_of(name.begin(), name.end(),
                        [](char c)
                        {
                            const auto byte = static_cast<unsigned char>(c);
                            return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f;
                        });
}

bool LocalPresetFiles::IsDirectlyInside(const std::string& file, const std::string& folder)
{
    std::error_code error;
    const fs::path canonicalFolder = fs::canonical(folder, error);
    if (error)
    {
        return false;
    }
    const fs::path target = fs::weakly_canonical(file, error);
    if (error)
    {
        return false;
    }
    return target.parent_path() == canonicalFolder;
}

bool LocalPresetFiles::IsRegularFile(const std::string& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

std::string LocalPresetFiles::FormatValue(float value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

float LocalPresetFiles::ParseValue(const std::string& text)
{
    return static_cast<float>(::strtod_l(text.c_str(), nullptr, CLocale()));
}

int LocalPresetFiles::ParseInteger(const std::string& text)
{
    const long long value = ::strtoll_l(text.c_str(), nullptr, 10, CLocale());
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::string LocalPresetFiles::EncodeData(const void* data, size_t size)
{
    if (data == nullptr || size == 0)
    {
        return std::string();
    }
    return juce::Base64::toBase64(data, size).toStdString();
}

bool LocalPresetFiles::DecodeData(const std::string& text, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    // Only the text before the first character outside the alphabet reaches
    // the decoder, which then stops at that character's group.
    const auto bad = std::find_if_not(text.begin(), text.end(), IsBase64Character);
    const std::string clean(text.begin(), bad);
    juce::MemoryOutputStream out;
    const bool decoded = juce::Base64::convertFromBase64(out, juce::StringRef(clean.c_str()));
    const auto* begin = static_cast<const uint8_t*>(out.getData());
    bytes.assign(begin, begin + out.getDataSize());
    return decoded && bad == text.end();
}

int LocalPresetFiles::Open(const std::string& path, SOpenedFile& file)
{
    file.mRoot = nullptr;
    if (path.empty())
    {
        LogError(__LINE__, "OpenPreset", " OpenPreset : specified path is empty.");
        return kCannotOpen;
    }
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    bool opened = !error && size <= kMaxFileBytes;
    if (opened)
    {
        try
        {
            opened = ReadXMLFile(path, file.mDocument, file.mBuffer, false);
        }
        catch (const std::exception&)
        {
            opened = false;
        }
    }
    if (opened)
    {
        for (const XmlNode* node = file.mDocument.first_node(); node != nullptr; node = node->next_sibling())
        {
            if (node->type() == rapidxml::node_element && NameIs(node, "rootnode"))
            {
                file.mRoot = node;
                break;
            }
        }
    }
    if (file.mRoot == nullptr)
    {
        LogError(__LINE__, "OpenPreset", " Error on opening XML file (" + path + ")");
        return kCannotOpen;
    }
    return kNoError;
}

int LocalPresetFiles::Check(const XmlNode* root, size_t& count)
{
    const XmlNode* size = FirstChild(root, "size");
    if (size == nullptr)
    {
        LogError(__LINE__, "IsPresetValid", " Invalid preset : no size node found.");
        return kCorrupted;
    }
    const XmlAttribute* number = OwnAttribute(size, "nb-params");
    if (number == nullptr)
    {
        LogError(__LINE__, "IsPresetValid", " Invalid preset : invalid size node format.");
        return kCorrupted;
    }
    const int declared = ParseInteger(Text(number));
    const size_t params = CountParams(root);
    if (declared < 0 || static_cast<size_t>(declared) != params)
    {
        LogError(__LINE__, "IsPresetValid",
                 " Invalid preset : inconsistent nb of param between size node and param nodes.");
        return kCorrupted;
    }
    count = params;
    return kNoError;
}

int LocalPresetFiles::ReadValues(const XmlNode* root, size_t count, std::vector<SStoredValue>& values)
{
    values.clear();
    int k = 0;
    for (const XmlNode* child = root->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element || !NameIs(child, "param"))
        {
            continue;
        }
        const XmlAttribute* value = OwnAttribute(child, "value");
        if (value == nullptr)
        {
            return kCannotRead;
        }
        if (static_cast<size_t>(k) >= count)
        {
            LogError(__LINE__, "LoadPreset", " Error while reading preset (idx = " + std::to_string(k) + ")");
            return kCannotRead;
        }
        const XmlAttribute* id = OwnAttribute(child, "id");
        values.push_back({id != nullptr ? ParseInteger(Text(id)) : k, Text(value)});
        ++k;
    }
    return kNoError;
}

bool LocalPresetFiles::IsFactory(const XmlNode* root)
{
    const XmlNode* protection = FirstChild(root, "protection");
    const XmlAttribute* flag = protection != nullptr ? OwnAttribute(protection, "flag") : nullptr;
    if (flag == nullptr)
    {
        return false;
    }
    const std::string text = Text(flag);
    if (text == kFactoryFolder)
    {
        return true;
    }
    if (text != kUserFolder)
    {
        LogError(__LINE__, "IsFactory", " Unkonwn protection flag. Set to User by default");
    }
    return false;
}

int LocalPresetFiles::Write(const std::string& path, const std::vector<SStoredValue>& values, bool factory)
{
    try
    {
        XmlDocument document;
        XmlNode* root = WrapperLib::CreateXMLDocument(&document);
        if (root == nullptr)
        {
            LogError(__LINE__, "SavePreset", " Error on creating XML document.");
            return kCannotCreate;
        }
        XmlNode* protection = document.allocate_node(rapidxml::node_element, "protection");
        root->append_node(protection);
        WrapperLib::AddAttribute(&document, protection, "flag", factory ? kFactoryFolder : kUserFolder);
        XmlNode* size = document.allocate_node(rapidxml::node_element, "size");
        root->append_node(size);
        WrapperLib::AddAttribute(&document, size, "nb-params", std::to_string(values.size()).c_str());
        for (const SStoredValue& value : values)
        {
            XmlNode* param = document.allocate_node(rapidxml::node_element, "param");
            root->append_node(param);
            WrapperLib::AddAttribute(&document, param, "id", std::to_string(value.mId).c_str());
            WrapperLib::AddAttribute(&document, param, "value", value.mValue.c_str());
        }
        if (!WrapperLib::SaveXMLDocument(path, &document))
        {
            LogError(__LINE__, "SavePreset", " Failed to save preset " + path);
            return kCannotCreate;
        }
    }
    catch (const std::exception& exception)
    {
        const std::string what = exception.what();
        LogError(__LINE__, "SavePreset",
                 "[XML] Error on write preset file " + path + (what.empty() ? std::string() : " : " + what));
        return kCannotWrite;
    }
    catch (...)
    {
        LogError(__LINE__, "SavePreset", "[XML] Error on write preset file " + path);
        return kCannotWrite;
    }
    return kNoError;
}

} // namespace Vantrel::JuceVantrelLib
