#pragma once

#include "basictools/CSingleton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The process-wide store of the user interface's bitmaps, image strips and
// drawables. Paths are relative to the resource folders and may hold the
// macros "__SKIN__" and "__SIZE__"; entries keep them unexpanded so that a
// change of skin or size reloads every image. Message thread only, apart from
// GetInstance.
class VantrelImageManager : public CSingleton<VantrelImageManager>
{
public:
    ~VantrelImageManager() override;

    void SetSkin(const std::string& name);
    void SetSize(const std::string& name);
    std::string GetSkin() const { return mSkin; }
    std::string GetSize() const { return mSize; }

    // The path with its macros expanded against the current skin and size.
    std::string ExpandMacros(const std::string& path) const;

    // The absolute file of a path; an unfindable path comes back expanded
    // but otherwise unchanged.
    std::string GetFullPath(const std::string& path) const;
    // On success fullPath is the found folder followed by the path as given
    // (macros kept). Throws CException when the case check fails.
    bool FindImageFile(const std::string& path, std::string& fullPath, bool tryFirstFrame,
                       bool warnIfMissing);
    static bool IsSvgFile(const std::string& path);

    juce::Image LoadImageFromFile(const std::string& path);
    int32_t GetLoadingTimeMs() const;
    // Adds to the loading-time counter, which wraps like a 32-bit integer.
    void AddLoadingTime(int64_t microseconds);

    // Valid until the entry is reloaded or the images are cleared.
    juce::Image* FindLoadedImage(const std::string& path);
    void ReloadImage(const std::string& path);

    void ReloadImageStrip(const std::string& path);
    // Frame index of a strip: its stem, the index, then its extension.
    juce::Image GetImageStripFrame(const std::string& path, int index);

    juce::Image* GetImage(int32_t id);
    std::string GetPredefinedImagePath(int32_t id) const;

    // Owned by the manager; a path that once gave null stays null.
    juce::Drawable* GetDrawable(const std::string& path);

    bool GetImageFileSize(const std::string& path, int32_t& width, int32_t& height) const;

    // Switches the path case check; switching it off forgets the checked paths.
    void SetCacheEnabled(bool enabled);
    bool IsCacheEnabled() const { return mCacheEnabled; }
    bool IsPathChecked(const std::string& fullPath) const { return mCheckedPaths.count(fullPath) != 0; }
    // Throws CException when a component of the path is missing or written
    // in another case than on disk.
    void CheckPathCase(const std::string& fullPath);

    void ClearImages();

    // The path's extension (from its last dot when that lies after its last
    // slash) and its stem (the path without it).
    static std::string GetExtension(const std::string& path);
    static std::string GetStem(const std::string& path);

private:
    friend class CSingleton<VantrelImageManager>;
    VantrelImageManager();

    struct SImageEntry
    {
        std::string path;
        std::unique_ptr<juce::Image> image;
    };
    struct SStripEntry
    {
        std::string path;
        std::string resolved;
    };

    SImageEntry* FindEntry(const std::string& path);
    void ReloadAllImages();
    // Completes a found folder into the full path handed back by FindImageFile.
    bool AcceptFound(std::string folder, const std::string& found, const std::string& path,
                     std::string& fullPath);

    uint32_t mLoadingTimeUs = 0;
    std::map<std::string, std::unique_ptr<juce::Drawable>> mDrawables;
    std::vector<SImageEntry> mImages;
    std::vector<SStripEntry> mStrips;
    std::map<int32_t, std::string> mPredefinedImages;
    std::string mSkin;
    std::string mSize;
    bool mCacheEnabled = false;
    std::unordered_set<std::string> mCheckedPaths;
};

// True when no pixel has an alpha other than 0; an image without pixels counts.
bool IsImageFullyTransparent(const juce::Image& image);

} // namespace Vantrel::JuceVantrelLib
