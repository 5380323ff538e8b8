/*
 * Finds the preset to load at start and hands it to the preset reader. A featured list shipped
 * with the product is copied to the presets root, refreshed when the shipped version is higher,
 * and searched for the first item that belongs to the product. If the list is readable but has no
 * such item, the first file in the factory folder is used. Paths chosen here are relative to the
 * presets root.
 */
#include "wrapperlib/Params/InitPreset.h"

#include "wrapperlib/Params/FilePathIndexer.h"

#include "basictools/xml_tools/XMLReader.h"

#include "jucevantrellib/Preset/InitPreset.h"
#include "jucevantrellib/Preset/PresetFiles.h"

#include "basictools/logger/CLog.h"

#include <boost/filesystem.hpp>

#include <vector>

namespace Vantrel::WrapperLib
{

namespace
{

namespace fs = boost::filesystem;

constexpr const char* kCategory = "init";

// Empty parts are dropped, so "/A//b" gives "A" and "b". Parts such as ".." are kept as they are.
std::vector<std::string> Components(const std::string& path)
{
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= path.size())
    {
        const size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
        {
            components.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return components;
}

// Leading slashes are removed first, so the path is judged relative to the root. "A/../../x"
// normalises to "../x" and leaves it, while "A/../B" becomes "B" and stays. Comparing with "../"
// keeps a name like "..x" from matching.
bool LeavesRoot(const std::string& path)
{
    const size_t first = path.find_first_not_of('/');
    const std::string relative = first == std::string::npos ? std::string() : path.substr(first);
    const std::string normalised = NormalizePathLexically(relative);
    return normalised == ".." || normalised.compare(0, 3, "../") == 0;
}

// A status error counts as not existing and does not throw.
bool Exists(const std::string& path)
{
    boost::system::error_code error;
    const fs::file_status status = fs::status(path, error);
    return !error && fs::exists(status);
}

// Through a checked temporary file renamed over the copy: a failed copy
// (a full disk) keeps the user's list as it was.
void CopyShippedList(const std::string& source, const std::string& copy)
{
    JuceVantrelLib::CopyFileAtomically(source, copy);
}

// Brings the user's copy up to the shipped list's version; every failure ends
// the step quietly (the readers log their own messages).
void RefreshUserCopy(const std::string& source, const std::string& copy)
{
    try
    {
        if (!Exists(copy))
        {
            // A first start: nothing to read yet.
            CopyShippedList(source, copy);
            return;
        }
        XMLReader shipped(source);
        XMLReader user(copy);
        boost::system::error_code sizeError;
        if (shipped.mValid && fs::file_size(copy, sizeError) == 0 && !sizeError)
        {
            // An empty copy, as a first start on a full disk left it.
            CopyShippedList(source, copy);
            return;
        }
        if (shipped.mValid && user.mValid)
        {
            // Versions are compared as numbers, so 10 is above 9. A missing or non-numeric version
            // throws, and the catch below then leaves the user's copy alone, as does an equal or
            // higher version.
            const int shippedVersion = std::stoi(GetRequiredAttributeText(shipped.mRootNode, "version"));
            const int userVersion = std::stoi(GetRequiredAttributeText(user.mRootNode, "version"));
            if (userVersion < shippedVersion)
            {
                CopyShippedList(source, copy);
            }
        }
    }
    catch (...)
    {
    }
}

// Takes the first match in directory order, which is not sorted, so the choice among several files
// can differ between systems. Returns an empty string when the folder is missing or has no
// suitable file.
std::string FirstFactoryPreset(const std::string& productName, const std::string& presetsRoot)
{
    const std::string folder = presetsRoot + "/" + productName + "/Factory/Factory/";
    boost::system::error_code error;
    if (!fs::is_directory(folder, error))
    {
        return std::string();
    }
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    {
        const std::string name = entry->path().filename().string();
        boost::system::error_code statusError;
        // Subfolders and dot files are passed over.
        if (fs::is_regular_file(entry->path(), statusError) && (name.size() < 2 || name[0] != '.'))
        {
            return productName + "/Factory/Factory/" + name;
        }
    }
    return std::string();
}

} // namespace

// The refresh must come before the read, so that the choice is made from the updated list. An
// empty result means no preset was found.
std::string GetInitPresetPath(const std::string& productName, const std::string& presetsRoot,
                              const std::string& listFileName)
{
    if (productName.empty())
    {
        return std::string();
    }
    CLog* log = CLog::GetInstance();
    const std::string source = presetsRoot + "/" + productName + "/" + listFileName;
    const std::string copy = presetsRoot + "/" + listFileName;
    RefreshUserCopy(source, copy);

    std::unique_ptr<XMLReader> reader;
    // The second round runs only if the first read threw and the copy was replaced. A second
    // failure leaves reader null.
    for (int attempt = 0; attempt < 2 && !reader; ++attempt)
    {
        try
        {
            reader = std::make_unique<XMLReader>(copy);
        }
        catch (const std::exception& error)
        {
            // A broken copy would fail every start: replace it from the shipped list once.
            log->Log(kCategory, 4,
                     "Featured presets list unreadable, replaced from the product's list: ", copy, " : ",
                     error.what());
            if (attempt == 0)
            {
                CopyShippedList(source, copy);
            }
        }
    }
    // An unreadable list ends the search here, without trying the factory folder.
    if (!reader || !reader->mValid)
    {
        return std::string();
    }
    const XMLChildRange items = FindChildNode(reader->mRootNode, "item");
    for (rapidxml::xml_node<char>* item = items.mFirst; item != nullptr; item = items.Next(item))
    {
        std::string path;
        try
        {
            // An item without a path is skipped on its own, and the rest of the list is still
            // searched.
            path = GetRequiredAttributeText(item, "path");
        }
        catch (const std::exception& error)
        {
            log->Log(kCategory, 4, "Featured presets item skipped: ", error.what());
            continue;
        }
        // This has to precede the product check, which looks at the unnormalised parts:
        // "A/../../x" begins with product "A" yet ends up outside the root.
        if (LeavesRoot(path))
        {
            log->Log(kCategory, 3, "Featured presets item leaves the presets root, skipped: ", path);
            continue;
        }
        const std::vector<std::string> components = Components(path);
        // Needs something below the product folder: for product "A", "A/x" qualifies but "A" alone
        // or "B/x" does not.
        if (components.size() >= 2 && components[0] == productName)
        {
            return path;
        }
    }
    return FirstFactoryPreset(productName, presetsRoot);
}

bool ReadInitPreset(const std::string& initPresetPath, const std::string& presetsRoot,
                    JuceVantrelLib::PresetData& record)
{
    return JuceVantrelLib::ReadInitPresetFile(initPresetPath, presetsRoot, record);
}

} // namespace Vantrel::WrapperLib
