/*
 * Finds, loads and keeps the bitmaps, strips and drawables of a GUI, addressed by path or by
 * numeric id. Paths may hold skin and size macros; changing either value reloads the entries of
 * mImages and expands the paths in mStrips again. GetImage turns an id into a full path, looks it
 * up and loads it on a miss, while a strip keeps only its path and reads each frame on request.
 * Drawables are kept apart, under the path as given, and changing skin or size or clearing the
 * images leaves them alone.
 */
#include "jucevantrellib/images/VantrelImageManager.h"

#include "jucevantrellib/images/ImageDecoding.h"
#include "jucevantrellib/images/ImageFileSize.h"

#include "basictools/Resources.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <boost/filesystem.hpp>

#include <chrono>
#include <exception>

namespace Vantrel::JuceVantrelLib
{

namespace
{

constexpr const char* kCategory = "gui";
constexpr const char* kUnit = "VantrelImageManager";
const std::string kSkinMacro = "__SKIN__";
const std::string kSizeMacro = "__SIZE__";

CLog& Log()
{
    return *CLog::GetInstance();
}

std::string CurrentFolder()
{
    // The error_code overload doesn't throw; on failure the folder comes back empty.
    boost::system::error_code error;
    return boost::filesystem::current_path(error).string();
}

bool IsRooted(const std::string& path)
{
    // A leading '~' stops a folder from being put in front, but AbsoluteFile accepts only '/', so
    // LoadImageFromFile gives an invalid image for such a path.
    return !path.empty() && (path[0] == '/' || path[0] == '~');
}

// Only absolute files are opened: a relative path would be looked up in the
// process's working directory, which in a plug-in is the host's.
juce::File AbsoluteFile(const std::string& path)
{
    if (path.empty() || path[0] != '/')
    {
        // Callers recognise a refused path by comparing the result with juce::File().
        return {};
    }
    return juce::File(juce::String::fromUTF8(path.c_str()));
}

// The same letters after the C locale's upper-case mapping.
bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto upper = [](char c)
        { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
        if (upper(a[i]) != upper(b[i]))
        {
            return false;
        }
    }
    return true;
}

} // namespace

VantrelImageManager::VantrelImageManager()
{
    // There is no id 10, and ids 6 and 7 share one file. For an unknown id GetImage logs and
    // returns null, while GetPredefinedImagePath returns an empty string.
    mPredefinedImages = {
        {0, "bitmap/predefined/CrossBtn_Pressed.png"},
        {1, "bitmap/predefined/CrossBtn_Hover.png"},
        {2, "bitmap/predefined/CrossBtn_Inactive.png"},
        {3, "bitmap/predefined/Export.svg"},
        {4, "bitmap/predefined/Import.svg"},
        {5, "bitmap/predefined/Infos.svg"},
        {6, "bitmap/predefined/Save.svg"},
        {7, "bitmap/predefined/Save.svg"},
        {8, "bitmap/predefined/Settings.svg"},
        {9, "bitmap/predefined/Zoom.svg"},
        {11, "bitmap/predefined/Choice.svg"},
        {12, "bitmap/predefined/Firmware.svg"},
        {13, "bitmap/predefined/PenCursor.png"},
        {14, "bitmap/predefined/EraserCursor.png"},
        {15, "bitmap/predefined/Tutos.svg"},
        {16, "bitmap/predefined/Projet.svg"},
        {17, "bitmap/predefined/NewPreset.svg"},
        {18, "bitmap/predefined/Delete.svg"},
        {19, "bitmap/predefined/Help.svg"},
    };
}

VantrelImageManager::~VantrelImageManager() = default;

void VantrelImageManager::SetSkin(const std::string& name)
{
    // The same name again costs nothing. A new one reloads at once, so changing both skin and size
    // runs ReloadAllImages twice.
    if (name != mSkin)
    {
        mSkin = name;
        ReloadAllImages();
    }
}

void VantrelImageManager::SetSize(const std::string& name)
{
    if (name != mSize)
    {
        mSize = name;
        ReloadAllImages();
    }
}

std::string VantrelImageManager::ExpandMacros(const std::string& path) const
{
    const std::map<std::string, std::string> macros = {{kSkinMacro, mSkin}, {kSizeMacro, mSize}};
    return xml_tools::ResolveConstants(path, macros);
}

// An absolute path that exists is used as it is; otherwise Resources does the search. If that
// finds nothing, the expanded path comes back unchanged and may still be relative, in which case
// AbsoluteFile refuses it later.
std::string VantrelImageManager::GetFullPath(const std::string& path) const
{
    const std::string expanded = ExpandMacros(path);
    std::string result;
    boost::system::error_code error;
    if (!expanded.empty() && expanded[0] == '/' && boost::filesystem::exists(expanded, error))
    {
        result = expanded;
    }
    else
    {
        std::string folder;
        if (!Resources::GetInstance()->FindFile(expanded, folder, true))
        {
            return expanded;
        }
        result = folder + expanded;
    }
    if (!IsRooted(result))
    {
        result = CurrentFolder() + "/" + result;
    }
    return result;
}

// The name found and the name handed back can differ. The found name, with macros expanded and
// perhaps a frame number, is used for the rooted test and the case check, while fullPath gets the
// folder plus the caller's path with its macros still in place.
bool VantrelImageManager::AcceptFound(std::string folder, const std::string& found, const std::string& path,
                                      std::string& fullPath)
{
    // Tested on the joined text, so an empty folder with an absolute found name still counts as
    // rooted.
    if (!IsRooted(folder + found))
    {
        folder = CurrentFolder() + "/" + folder;
    }
    fullPath = folder + path;
    if (mCacheEnabled)
    {
        // Throws when a component is missing or differs in case, and the exception passes through
        // FindImageFile and GetImage to their caller.
        CheckPathCase(folder + found);
    }
    return true;
}

bool VantrelImageManager::FindImageFile(const std::string& path, std::string& fullPath, bool tryFirstFrame,
                                        bool warnIfMissing)
{
    const std::string expanded = ExpandMacros(path);
    Resources& resources = *Resources::GetInstance();
    std::string folder;
    if (tryFirstFrame)
    {
        // A strip named Knob.png is looked for as Knob1.png first, then under its plain name. When
        // neither is found, fullPath is left as it was.
        const std::string firstFrame = GetStem(expanded) + "1" + GetExtension(expanded);
        if (resources.FindFile(firstFrame, folder, warnIfMissing))
        {
            return AcceptFound(folder, firstFrame, path, fullPath);
        }
    }
    if (resources.FindFile(expanded, folder, warnIfMissing))
    {
        return AcceptFound(folder, expanded, path, fullPath);
    }
    return false;
}

// Compares each component of the canonical path with the names listed in its folder, which catches
// a path that opens only because the volume ignores case. Only paths that pass are remembered in
// mCheckedPaths, so a failing one is walked again and throws each time.
void VantrelImageManager::CheckPathCase(const std::string& fullPath)
{
    if (mCheckedPaths.count(fullPath) != 0)
    {
        return;
    }
    namespace fs = boost::filesystem;
    boost::system::error_code error;
    const fs::path canonical = fs::weakly_canonical(fs::absolute(fs::path(fullPath)), error);
    const auto missing = [&fullPath]()
    {
        return CException("Internal error: path doesn't exist: " + fullPath, "VantrelImageManager.cpp",
                          __LINE__);
    };
    if (error)
    {
        throw missing();
    }
    fs::path folder = canonical.root_path();
    for (auto component = canonical.begin(); component != canonical.end(); ++component)
    {
        // The root has no parent folder to list, so the walk starts below it. From there folder
        // grows by one verified component per pass.
        if (component == canonical.begin() && canonical.has_root_path())
        {
            continue;
        }
        const std::string name = component->string();
        std::string onDisk;
        bool matched = false;
        // An error while opening or stepping through the folder ends the loop with matched still
        // false, and so is reported as a missing path.
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        {
            const std::string entryName = entry->path().filename().string();
            if (EqualsIgnoringCase(entryName, name))
            {
                onDisk = entryName;
                matched = true;
                break;
            }
        }
        if (!matched)
        {
            throw missing();
        }
        // With Knob.png on disk, knob.png matches above because case is ignored there and fails
        // here, which lets the message give the spelling on disk.
        if (onDisk != name)
        {
            const std::string text = "Path " + fullPath + " doesn't have the right case: expected " + onDisk;
            Log().Log(kCategory, 4, text);
            throw CException(text, "VantrelImageManager.cpp", __LINE__);
        }
        folder /= name;
    }
    mCheckedPaths.insert(fullPath);
}

bool VantrelImageManager::IsSvgFile(const std::string& path)
{
    // The comparison is case-sensitive, so a name ending in .SVG doesn't count.
    return !path.empty() && GetExtension(path) == ".svg";
}

std::string VantrelImageManager::GetExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
    {
        return {};
    }
    // A dot before the last slash belongs to a folder name: skin.v2/knob has no extension, while
    // skin.v2/knob.png gives .png with its dot.
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && dot < slash)
    {
        return {};
    }
    return path.substr(dot);
}

// Stem and extension joined give the path back, which lets callers put a frame number between
// them.
std::string VantrelImageManager::GetStem(const std::string& path)
{
    return path.substr(0, path.size() - GetExtension(path).size());
}

juce::Image VantrelImageManager::LoadImageFromFile(const std::string& path)
{
    Log().Log(kCategory, 1, "[VantrelImageManager] Load image from file ", path);
    const std::string full = GetFullPath(path);
    if (full.empty())
    {
        return {};
    }
    // The time counted covers the cache lookup, reading and decoding, but not the path search
    // above.
    const auto start = std::chrono::steady_clock::now();
    const juce::File file = AbsoluteFile(full);
    juce::Image image = file == juce::File() ? juce::Image() : LoadCachedImageFile(file);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    AddLoadingTime(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
    return image;
}

void VantrelImageManager::AddLoadingTime(int64_t microseconds)
{
    mLoadingTimeUs += static_cast<uint32_t>(microseconds);
}

int32_t VantrelImageManager::GetLoadingTimeMs() const
{
    // The division drops the remainder: 2999 microseconds count as 2 ms.
    return static_cast<int32_t>(mLoadingTimeUs) / 1000;
}

VantrelImageManager::SImageEntry* VantrelImageManager::FindEntry(const std::string& path)
{
    for (SImageEntry& entry : mImages)
    {
        if (entry.path == path)
        {
            return &entry;
        }
    }
    return nullptr;
}

// The entry owns the image on the heap, so the pointer survives the adding of other entries.
// Reloading this path, ReloadAllImages and ClearImages all end its life.
juce::Image* VantrelImageManager::FindLoadedImage(const std::string& path)
{
    SImageEntry* entry = FindEntry(path);
    return entry != nullptr ? entry->image.get() : nullptr;
}

void VantrelImageManager::ReloadImage(const std::string& path)
{
    if (path.empty())
    {
        return;
    }
    const std::string expanded = ExpandMacros(path);
    // Entries are looked up by the path as given, while loading uses the expanded one. Macros kept
    // in the key are what ReloadAllImages expands again for another skin or size.
    if (SImageEntry* entry = FindEntry(path))
    {
        entry->image = std::make_unique<juce::Image>(LoadImageFromFile(expanded));
        return;
    }
    try
    {
        // An invalid image still gets an entry, so FindLoadedImage can return a non-null pointer
        // to one; test isValid as well as null.
        auto image = std::make_unique<juce::Image>(LoadImageFromFile(expanded));
        mImages.push_back(SImageEntry{path, std::move(image)});
    }
    catch (const std::exception&)
    {
        Log().Log(kCategory, 4, kUnit, ":", __LINE__, " [ ", "ReloadImage", " ] ",
                  "image was not found : ", expanded, "(", path, ")");
    }
}

// Stores the expanded path and opens no file; a missing frame shows up only when
// GetImageStripFrame loads it.
void VantrelImageManager::ReloadImageStrip(const std::string& path)
{
    const std::string resolved = ExpandMacros(path);
    for (SStripEntry& strip : mStrips)
    {
        if (strip.path == path)
        {
            strip.resolved = resolved;
            return;
        }
    }
    try
    {
        mStrips.push_back(SStripEntry{path, resolved});
    }
    catch (const std::exception&)
    {
        Log().Log(kCategory, 4, kUnit, ":", __LINE__, " [ ", "ReloadImageStrip", " ] ",
                  "image was not found : ", resolved, "(", path, ")");
    }
}

juce::Image VantrelImageManager::GetImageStripFrame(const std::string& path, int index)
{
    const SStripEntry* found = nullptr;
    // The first pass looks for a known strip; if there is none it gets registered, and the second
    // pass finds it.
    for (int pass = 0; pass < 2 && found == nullptr; ++pass)
    {
        for (const SStripEntry& strip : mStrips)
        {
            if (strip.path == path)
            {
                found = &strip;
                break;
            }
        }
        if (found == nullptr && pass == 0)
        {
            // Runs only while found is null, so growing mStrips can't leave found pointing at a
            // moved entry.
            ReloadImageStrip(path);
        }
    }
    if (found == nullptr)
    {
        return {};
    }
    const std::string& resolved = found->resolved;
    // Frame 3 of Knob.png is read from Knob3.png. The index isn't checked against a frame count.
    return LoadImageFromFile(GetStem(resolved) + std::to_string(index) + GetExtension(resolved));
}

void VantrelImageManager::ReloadAllImages()
{
    for (SImageEntry& entry : mImages)
    {
        // Replaces the image object, so pointers handed out earlier by GetImage or FindLoadedImage
        // must not be used after this.
        entry.image = std::make_unique<juce::Image>(LoadImageFromFile(ExpandMacros(entry.path)));
    }
    for (SStripEntry& strip : mStrips)
    {
        strip.resolved = ExpandMacros(strip.path);
    }
}

juce::Image* VantrelImageManager::GetImage(int32_t id)
{
    const auto predefined = mPredefinedImages.find(id);
    if (predefined == mPredefinedImages.end())
    {
        Log().Log(kCategory, 4, kUnit, ":", __LINE__, " [ ", "GetImage", " ] ",
                  "Predefined image path not found : ", id);
        return nullptr;
    }
    std::string full;
    // When nothing is found full stays empty; ReloadImage ignores an empty path, and the last
    // lookup then returns null.
    FindImageFile(predefined->second, full, false, true);
    if (juce::Image* loaded = FindLoadedImage(full))
    {
        return loaded;
    }
    ReloadImage(full);
    return FindLoadedImage(full);
}

std::string VantrelImageManager::GetPredefinedImagePath(int32_t id) const
{
    const auto predefined = mPredefinedImages.find(id);
    return predefined != mPredefinedImages.end() ? predefined->second : std::string();
}

juce::Drawable* VantrelImageManager::GetDrawable(const std::string& path)
{
    const auto known = mDrawables.find(path);
    if (known != mDrawables.end())
    {
        // This can be a null stored by an earlier load that gave no drawable; the file isn't tried
        // again.
        return known->second.get();
    }
    try
    {
        const std::string full = GetFullPath(path);
        if (full.empty())
        {
            return nullptr;
        }
        const juce::File file = AbsoluteFile(full);
        std::unique_ptr<juce::Drawable> drawable;
        if (file != juce::File())
        {
            drawable = CreateDrawableFromFile(file);
        }
        // Taken before the move below empties drawable. The map keeps ownership, so callers must
        // not delete the result.
        juce::Drawable* result = drawable.get();
        mDrawables.emplace(path, std::move(drawable));
        return result;
    }
    catch (const std::exception&)
    {
        Log().Log(kCategory, 4, kUnit, ":", __LINE__, " [ ", "GetDrawable", " ] ",
                  "drawable image was not found : ", path);
        return nullptr;
    }
}

bool VantrelImageManager::GetImageFileSize(const std::string& path, int32_t& width, int32_t& height) const
{
    // No macros are expanded and Resources isn't searched, so the path has to be one that fopen
    // can open directly.
    return ReadImageFileSize(path, width, height);
}

void VantrelImageManager::SetCacheEnabled(bool enabled)
{
    // The flag governs the case check in AcceptFound; images stay in mImages either way. Clearing
    // the set makes each path be verified again once the cache is back on.
    mCacheEnabled = enabled;
    if (!enabled && !mCheckedPaths.empty())
    {
        mCheckedPaths.clear();
    }
}

void VantrelImageManager::ClearImages()
{
    mImages.clear();
    mStrips.clear();
    // Comes after the clearing, because ImageCache releases only images that nothing else refers
    // to.
    juce::ImageCache::releaseUnusedImages();
}

bool IsImageFullyTransparent(const juce::Image& image)
{
    // An invalid image counts as fully transparent. Images without an alpha channel report opaque
    // pixels, so they give false at the first one.
    if (!image.isValid())
    {
        return true;
    }
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int x = 0; x < pixels.width; ++x)
    {
        for (int y = 0; y < pixels.height; ++y)
        {
            if (pixels.getPixelColour(x, y).getAlpha() != 0)
            {
                return false;
            }
        }
    }
    return true;
}

} // namespace Vantrel::JuceVantrelLib
