/*
 * Lists, names, reads and writes velocity curve profiles, which are XML files holding x/y points.
 * ListVelocityProfiles puts factory entries first, then user entries, and a flag on each entry
 * tells them apart. VelocityProfilePath turns a name into the path that ReadVelocityProfile and
 * WriteVelocityProfile take as given. Listing and path building share one name check, so a listed
 * name can be turned back into a path. Reading is all or nothing: one bad point empties the
 * result. The functions keep no state between calls.
 */
#include "jucevantrellib/WidgetModels/VelocityProfiles.h"

#include "basictools/UserFolders.h"
#include "basictools/xml_tools/XMLTools.h"
#include "basictools/xml_tools/XMLWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

namespace fs = std::filesystem;

namespace
{

constexpr const char* kRoot = "rootnode";
constexpr const char* kPoint = "velocity-curve-point";

// Regular files only, never a link that may lead elsewhere.
bool IsPlainFile(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

// Sorts a local list, so only this folder's names are put in byte order and entries already in out
// keep their place. A missing folder appends nothing; an error midway ends the loop but keeps the
// names found so far.
void AppendProfiles(const fs::path& folder, bool user, std::vector<SVelocityProfile>& out)
{
    std::error_code error;
    if (!fs::is_directory(folder, error))
    {
        return;
    }
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const fs::path& path = it->path();
        // Only names the menu can also load and delete.
        if (path.extension() == kVelocityProfileExtension &&
            IsValidVelocityProfileName(path.stem().string()) && IsPlainFile(path))
        {
            names.push_back(path.stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    for (auto& name : names)
    {
        out.push_back({std::move(name), user});
    }
}

// The whole text must be one finite number.
bool ParseCoordinate(const char* text, float& value)
{
    const char* end = text + std::strlen(text);
    const auto [last, error] = std::from_chars(text, end, value);
    // from_chars takes no leading blank or plus sign and ignores the locale. "0.5" passes, "0.5 "
    // fails because last stops before end, and "inf" parses but is not finite.
    return error == std::errc() && last == end && end != text && std::isfinite(value);
}

std::string Fixed6(float value)
{
    // The longest finite float in this form takes 47 characters (sign, 39 digits, point, 6
    // decimals), so 64 are enough. to_chars ignores the locale too: 0.5 gives "0.500000", with the
    // point that ParseCoordinate needs.
    char buffer[64];
    const auto [last, error] =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6);
    return error == std::errc() ? std::string(buffer, last) : std::string("0.000000");
}

} // namespace

std::string FactoryVelocityProfilesFolder(const std::string& resourcesFolder)
{
    if (resourcesFolder.empty())
    {
        return "resources/vel_profiles/Factory";
    }
    std::string folder = resourcesFolder;
    while (folder.size() > 1 && folder.back() == '/')
    {
        folder.pop_back();
    }
    return folder + "/vel_profiles/Factory";
}

// An empty result, when the data folder is unknown, makes ListVelocityProfiles skip the user part
// and VelocityProfilePath return an empty path.
std::string VelocityProfilesUserRoot()
{
    const std::string data = UserFolders::GetProgramDataFolder();
    return data.empty() ? std::string() : data + UserFolders::kMakerFolder + "/Corvana/vel_profiles";
}

// Without a factory folder the list stays empty, even when the user folder holds profiles. A name
// present in both folders appears twice, once with each flag.
std::vector<SVelocityProfile> ListVelocityProfiles(const std::string& factoryFolder,
                                                   const std::string& userFolder)
{
    std::vector<SVelocityProfile> profiles;
    std::error_code error;
    if (factoryFolder.empty() || !fs::is_directory(factoryFolder, error))
    {
        return profiles;
    }
    AppendProfiles(factoryFolder, false, profiles);
    if (!userFolder.empty())
    {
        AppendProfiles(userFolder, true, profiles);
    }
    return profiles;
}

bool IsValidVelocityProfileName(const std::string& name)
{
    // ".." anywhere is refused as the delete path refuses it.
    if (name.empty() || name.size() > kMaxVelocityProfileNameBytes || name.front() == '.' ||
        name.find("..") != std::string::npos)
    {
        return false;
    }
    return std::none_of(name.begin(), name.end(),
                        [](char c)
                        {
                            // Where char is signed, UTF-8 bytes from 0x80 up are negative and
                            // would count as below 0x20 without the cast.
                            const auto u = static_cast<unsigned char>(c);
                            return c == '/' || c == '\\' || u < 0x20 || u == 0x7F;
                        });
}

std::string VelocityProfilePath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || !IsValidVelocityProfileName(name))
    {
        return {};
    }
    // The extension is appended, not replaced, so a name such as "soft.v2" keeps its own dot part.
    return (fs::path(folder) / (name + kVelocityProfileExtension)).string();
}

SProfileRead ReadVelocityProfile(const std::string& path)
{
    SProfileRead result;
    std::error_code error;
    if (!IsPlainFile(path))
    {
        return result;
    }
    const auto size = fs::file_size(path, error);
    if (error || size > kMaxVelocityProfileBytes)
    {
        return result;
    }
    try
    {
        // A rapidxml document carries its first memory pool inside itself, so it goes on the heap
        // rather than the stack. Its nodes point into the parsed text, so buffer has to live as
        // long as they are used.
        auto document = std::make_unique<rapidxml::xml_document<char>>();
        std::string buffer;
        if (!ReadXMLFile(path, *document, buffer, false))
        {
            return result;
        }
        const rapidxml::xml_node<char>* root = document->first_node(kRoot);
        if (root == nullptr)
        {
            return result;
        }
        for (const rapidxml::xml_node<char>* point = root->first_node(kPoint); point != nullptr;
             point = point->next_sibling(kPoint))
        {
            const rapidxml::xml_attribute<char>* x = point->first_attribute("x");
            const rapidxml::xml_attribute<char>* y = point->first_attribute("y");
            if (x == nullptr || y == nullptr)
            {
                result.mStatus = EProfileRead::kIncomplete;
                result.mPoints.clear();
                return result;
            }
            std::pair<float, float> value;
            if (!ParseCoordinate(x->value(), value.first) || !ParseCoordinate(y->value(), value.second))
            {
                result.mStatus = EProfileRead::kMalformed;
                result.mError =
                    std::string("not a number: x=\"") + x->value() + "\" y=\"" + y->value() + "\"";
                result.mPoints.clear();
                return result;
            }
            result.mPoints.push_back(value);
        }
        // Set only after the last point has parsed. A root without points also counts as read,
        // with an empty list.
        result.mStatus = EProfileRead::kRead;
    }
    catch (const std::exception& e)
    {
        result.mStatus = EProfileRead::kMalformed;
        result.mError = e.what();
        result.mPoints.clear();
    }
    return result;
}

EProfileWrite WriteVelocityProfile(const std::string& path, const VelocityPoints& points)
{
    auto document = std::make_unique<WrapperLib::XmlDocument>();
    WrapperLib::XmlNode* root = WrapperLib::CreateXMLDocument(document.get());
    if (root == nullptr)
    {
        return EProfileWrite::kNoDocument;
    }
    // The element and attribute names must stay those that ReadVelocityProfile looks up.
    for (const auto& [x, y] : points)
    {
        const std::string xs = Fixed6(x);
        const std::string ys = Fixed6(y);
        WrapperLib::AddChildNode(document.get(), kPoint, root, "x", xs.c_str(), "y", ys.c_str());
    }
    return WrapperLib::SaveXMLDocument(path, document.get()) ? EProfileWrite::kSaved
                                                             : EProfileWrite::kNotSaved;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
