#include "style/AFont.h"

#include "basictools/xml_tools/DescriptionAttributes.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/Resources.h"
#include "basictools/xml_tools/CException.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <fstream>
#include <mutex>
#include <set>

namespace Vantrel::JuceVantrelLib
{

namespace
{

constexpr const char* kFontFolder = "fonts/";

// JUCE's font list keeps every face it scans, so each folder is scanned once
// per process, however often the registry is created again.
void RegisterBundledFontFolders()
{
    static std::mutex mutex;
    static std::set<std::string> registered;

    Resources* resources = Resources::GetInstance();
    resources->BuildSearchPaths();
    std::vector<std::string> folders;
    const std::string resourcesFolder = resources->GetResourcesFolder();
    if (!resourcesFolder.empty())
    {
        folders.push_back(resourcesFolder);
    }
    for (const std::string& folder : resources->GetSearchFolders())
    {
        folders.push_back(folder);
    }

    std::lock_guard<std::mutex> lock(mutex);
    for (const std::string& folder : folders)
    {
        // Folders end with "/"; the empty one is the current folder, as for
        // the resource finder.
        const juce::File fonts =
            juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(folder + kFontFolder));
        if (!fonts.isDirectory())
        {
            continue;
        }
        const std::string path = fonts.getFullPathName().toStdString();
        if (registered.insert(path).second)
        {
            juce::Typeface::scanFolderForFonts(fonts);
        }
    }
}

// JUCE hands the bytes to FreeType and then reads the face's character maps
// without checking that a face was made, so unreadable bytes would crash
// there: they are checked here first. An outline face with a character map
// and a non-zero height is what JUCE can lay out.
bool IsReadableFont(const std::vector<char>& data)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        return false;
    }
    FT_Face face = nullptr;
    bool readable = false;
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()),
                           static_cast<FT_Long>(data.size()), 0, &face) == 0)
    {
        readable = (face->face_flags & FT_FACE_FLAG_SCALABLE) != 0 && face->num_charmaps > 0 &&
                   face->ascender - face->descender != 0;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return readable;
}

} // namespace

AFont::AFont()
{
    RegisterBundledFontFolders();
    for (const juce::String& name : juce::Font::findAllTypefaceNames())
    {
        mSystemFontNames.push_back(name.toStdString());
    }
}

AFont::~AFont() = default;

juce::Font AFont::GetFont(const std::string& name)
{
    if (const auto it = mFonts.find(name); it != mFonts.end())
    {
        return it->second;
    }
    juce::Font font;
    if (std::find(mSystemFontNames.begin(), mSystemFontNames.end(), name) != mSystemFontNames.end())
    {
        font.setTypefaceName(juce::String(name));
    }
    else
    {
        CLog::GetInstance()->Log("gui", 1, "Font ", name, " not available on the system");
        font = juce::Font(LoadFont(name));
    }
    mFonts.emplace(name, font);
    return font;
}

juce::Typeface::Ptr AFont::LoadFont(const std::string& name)
{
    const std::string relative = kFontFolder + name;
    std::string folder;
    if (!WrapperLib::IsAllowedIncludeName(name) ||
        !Resources::GetInstance()->FindFile(relative, folder, true))
    {
        throw CException("Font " + name + " not existing on folder fonts/", "LoadFont", __LINE__);
    }
    const std::string path = folder + relative;
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        throw CException("Failed to open file " + path, "LoadFont", __LINE__);
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0)
    {
        throw CException("Failed to open file " + path, "LoadFont", __LINE__);
    }
    if (size > kMaxFontFileSize)
    {
        throw CException("Font " + name + " is too large", "LoadFont", __LINE__);
    }
    file.seekg(0, std::ios::beg);
    std::vector<char> data(static_cast<size_t>(size));
    if (size > 0 && !file.read(data.data(), size))
    {
        throw CException("Failed to open file " + path, "LoadFont", __LINE__);
    }
    if (!IsReadableFont(data))
    {
        throw CException("Font " + name + " is not a readable font file", "LoadFont", __LINE__);
    }
    return juce::Typeface::createSystemTypefaceFor(data.data(), data.size());
}

} // namespace Vantrel::JuceVantrelLib
