#include "wrapperlib/Params/Preferences.h"

#include "basictools/xml_tools/XMLWriter.h"
#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/FolderLock.h"
#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/XMLTools.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace Vantrel::WrapperLib
{

namespace
{

constexpr const char* kCategory = "gui";
constexpr const char* kLocation = "Preferences";

std::string FormatFloat(float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    return text;
}

// Puts this store's changed entries over the file's: the first entry of a
// name is the one a store reads and sets; an offered entry (one this store
// never read or changed) only fills a name the file lacks.
template <typename Value>
void MergeEntries(const std::vector<std::pair<std::string, Value>>& mine,
                  const std::set<std::string>& changed, const std::set<std::string>& offered,
                  std::vector<std::pair<std::string, Value>>& file)
{
    std::set<std::string> seen;
    for (const auto& [name, value] : mine)
    {
        if (!seen.insert(name).second)
        {
            continue;
        }
        const bool isOffered = offered.count(name) != 0;
        if (changed.count(name) == 0 && !isOffered)
        {
            continue;
        }
        auto found = std::find_if(file.begin(), file.end(),
                                  [&name = name](const auto& entry) { return entry.first == name; });
        if (found == file.end())
        {
            file.emplace_back(name, value);
        }
        else if (!isOffered)
        {
            found->second = value;
        }
    }
}

} // namespace

std::string EncodeBase64(const void* data, size_t size)
{
    return juce::Base64::toBase64(data, size).toStdString();
}

bool DecodeBase64(const std::string& text, std::vector<uint8_t>& bytes)
{
    juce::MemoryOutputStream stream;
    const bool ok = juce::Base64::convertFromBase64(stream, juce::StringRef(text.c_str()));
    const auto* begin = static_cast<const uint8_t*>(stream.getData());
    bytes.assign(begin, begin + stream.getDataSize());
    return ok;
}

void Preferences::SetPath(const std::string& preferencesFolder)
{
    if (preferencesFolder.empty())
    {
        CLog::GetInstance()->Log("description", 4, "Resources Folder not yet defined");
        mFilePath.clear();
        return;
    }
    std::string folder = preferencesFolder;
    if (folder.back() != '/')
    {
        folder += '/';
    }
    UserFolders::CreateFolders(folder);
    mFilePath = folder + kFileName;
}

void Preferences::SetParamPref(const std::string& name, float value)
{
    for (auto& entry : mParams)
    {
        if (entry.first == name)
        {
            // Compared as written, so a value read back is no change.
            if (FormatFloat(entry.second) != FormatFloat(value))
            {
                mChanges.mParams.insert(name);
                mChanges.mOfferedParams.erase(name);
            }
            entry.second = value;
            return;
        }
    }
    mParams.emplace_back(name, value);
    mChanges.mParams.insert(name);
}

void Preferences::SetDataPref(const std::string& name, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> block =
        bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
    for (auto& entry : mDataParams)
    {
        if (entry.first == name)
        {
            if (entry.second != block)
            {
                mChanges.mDataParams.insert(name);
                mChanges.mOfferedDataParams.erase(name);
            }
            entry.second = std::move(block);
            return;
        }
    }
    mDataParams.emplace_back(name, std::move(block));
    mChanges.mDataParams.insert(name);
}

void Preferences::OfferParamPref(const std::string& name, float value)
{
    for (const auto& entry : mParams)
    {
        if (entry.first == name)
        {
            SetParamPref(name, value);
            return;
        }
    }
    mParams.emplace_back(name, value);
    mChanges.mOfferedParams.insert(name);
}

void Preferences::OfferDataPref(const std::string& name, const void* data, size_t size)
{
    for (const auto& entry : mDataParams)
    {
        if (entry.first == name)
        {
            SetDataPref(name, data, size);
            return;
        }
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    mDataParams.emplace_back(name, bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + size)
                                                    : std::vector<uint8_t>());
    mChanges.mOfferedDataParams.insert(name);
}

bool Preferences::GetGuiPref(const std::string& name, float& value) const
{
    const auto found = mGuiParams.find(name);
    if (found == mGuiParams.end())
    {
        return false;
    }
    value = found->second;
    return true;
}

float Preferences::SetGuiPref(const std::string& name, float value)
{
    const auto found = mGuiParams.find(name);
    if (found == mGuiParams.end() || FormatFloat(found->second) != FormatFloat(value))
    {
        mChanges.mGuiParams.insert(name);
    }
    mGuiParams[name] = value;
    return value;
}

bool Preferences::HasChanges() const
{
    return !mChanges.mParams.empty() || !mChanges.mDataParams.empty() || !mChanges.mGuiParams.empty() ||
           !mChanges.mOfferedParams.empty() || !mChanges.mOfferedDataParams.empty();
}

void Preferences::Clear()
{
    mParams.clear();
    mDataParams.clear();
    mGuiParams.clear();
}

Preferences::ELoad Preferences::LoadFile()
{
    CLog* log = CLog::GetInstance();
    Clear();
    mChanges = SChanges();
    if (mFilePath.empty())
    {
        log->Log(kCategory, 4, kLocation, " [ Load ] ",
                 " Error on opening preferences XML file : ", mFilePath);
        return ELoad::kMissing;
    }
    std::error_code statusError;
    if (!std::filesystem::exists(std::filesystem::symlink_status(mFilePath, statusError)))
    {
        // A first start: no preferences saved yet.
        log->Log(kCategory, 1, kLocation, " [ Load ] ", " No preferences file yet : ", mFilePath);
        return ELoad::kMissing;
    }
    try
    {
        rapidxml::xml_document<char> document;
        std::string buffer;
        const rapidxml::xml_node<char>* root = nullptr;
        if (ReadXMLFile(mFilePath, document, buffer, false))
        {
            root = document.first_node("rootnode");
        }
        if (root == nullptr)
        {
            log->Log(kCategory, 4, kLocation, " [ Load ] ",
                     " Error on opening preferences XML file : ", mFilePath);
            return ELoad::kDamaged;
        }
        for (const rapidxml::xml_node<char>* child = root->first_node(); child != nullptr;
             child = child->next_sibling())
        {
            if (child->type() != rapidxml::node_element)
            {
                continue;
            }
            const rapidxml::xml_attribute<char>* nameAttribute = child->first_attribute("name");
            XmlRequireAttribute(nameAttribute, kLocation, __LINE__, "name", "");
            const std::string name(nameAttribute->value(), nameAttribute->value_size());
            if (const rapidxml::xml_attribute<char>* data = child->first_attribute("data"))
            {
                std::vector<uint8_t> block;
                if (!DecodeBase64(std::string(data->value(), data->value_size()), block))
                {
                    log->Log("Preferences ", 4, kLocation, " [ Load ] ",
                             " Error while reading preference (bad data for data pref " + name + ")");
                }
                mDataParams.emplace_back(name, std::move(block));
                continue;
            }
            const rapidxml::xml_attribute<char>* valueAttribute = child->first_attribute("value");
            XmlRequireAttribute(valueAttribute, kLocation, __LINE__, "value", "");
            const float value = static_cast<float>(std::atof(valueAttribute->value()));
            const std::string element(child->name(), child->name_size());
            if (element == "param")
            {
                mParams.emplace_back(name, value);
            }
            else if (element == "gui")
            {
                mGuiParams[name] = value;
            }
        }
        return ELoad::kLoaded;
    }
    catch (const std::exception& error)
    {
        log->Log(kCategory, 4, "[XML] Error on parse preferences file ", mFilePath, " : ", error.what());
    }
    catch (...)
    {
        log->Log(kCategory, 4, "[XML] Error on parse preferences file ", mFilePath);
    }
    return ELoad::kDamaged;
}

void Preferences::MergeInto(Preferences& file) const
{
    MergeEntries(mParams, mChanges.mParams, mChanges.mOfferedParams, file.mParams);
    MergeEntries(mDataParams, mChanges.mDataParams, mChanges.mOfferedDataParams, file.mDataParams);
    for (const std::string& name : mChanges.mGuiParams)
    {
        const auto found = mGuiParams.find(name);
        if (found != mGuiParams.end())
        {
            file.mGuiParams[name] = found->second;
        }
    }
}

bool Preferences::Save()
{
    if (mFilePath.empty())
    {
        CLog::GetInstance()->Log("description", 4, "Resources Folder not yet defined");
        return false;
    }
    std::error_code statusError;
    const bool exists = std::filesystem::exists(std::filesystem::symlink_status(mFilePath, statusError));
    if (!HasChanges() && exists)
    {
        return true;
    }
    // Another instance may have written the file since this one read it:
    // its entries stay, this instance's changes go over them.
    const FolderLock lock(FolderOfFile(mFilePath));
    Preferences file;
    file.mFilePath = mFilePath;
    bool written = false;
    if (file.LoadFile() == ELoad::kLoaded)
    {
        MergeInto(file);
        written = file.Write();
    }
    else
    {
        written = Write();
    }
    if (written)
    {
        mChanges = SChanges();
    }
    return written;
}

bool Preferences::Write()
{
    CLog* log = CLog::GetInstance();
    try
    {
        XmlDocument document;
        XmlNode* root = CreateXMLDocument(&document);
        if (root == nullptr)
        {
            log->Log(kCategory, 4, kLocation, " [ Save ] ", " Error on opening XML document.");
            return false;
        }
        for (const auto& [name, value] : mParams)
        {
            AddChildNode(&document, "param", root, "name", name.c_str(), "value", FormatFloat(value).c_str());
        }
        for (const auto& [name, value] : mGuiParams)
        {
            AddChildNode(&document, "gui", root, "name", name.c_str(), "value", FormatFloat(value).c_str());
        }
        for (const auto& [name, block] : mDataParams)
        {
            const std::string encoded = EncodeBase64(block.data(), block.size());
            AddChildNode(&document, "param", root, "name", name.c_str(), "data", encoded.c_str());
        }
        if (!SaveXMLDocument(mFilePath, &document))
        {
            log->Log(kCategory, 4, kLocation, " [ Save ] ", " Failed to save preferences on file ",
                     mFilePath);
            return false;
        }
        return true;
    }
    catch (const std::exception& error)
    {
        log->Log(kCategory, 4, "[XML] Error on write preferences file ", mFilePath, " : ", error.what());
    }
    catch (...)
    {
        log->Log(kCategory, 4, "[XML] Error on write preferences file ", mFilePath);
    }
    return false;
}

} // namespace Vantrel::WrapperLib
