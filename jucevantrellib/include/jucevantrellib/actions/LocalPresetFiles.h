#pragma once

#include "basictools/xml_tools/XmlTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

using WrapperLib::XmlAttribute;
using WrapperLib::XmlDocument;
using WrapperLib::XmlNode;

// The files of the local presets (small presets of a group of parameters):
// their folders, lists, names, number and data encodings, and the reading and
// writing of one preset file. No toolkit window here, so every build tree
// tests it; the local preset manager uses it.
class LocalPresetFiles
{
public:
    // The codes of the last failure of a load, save or removal.
    enum eError : int
    {
        kNoError = 0,
        kBadTarget = 1,
        kFileNotFound = 2,
        kCannotOpen = 3,
        kCorrupted = 4,
        kCannotRead = 5,
        kAlreadyExists = 6,
        kCannotCreate = 7,
        kCannotWrite = 8,
        kFactoryRemoval = 9
    };

    // Files above this size are not read.
    static constexpr uintmax_t kMaxFileBytes = 1u << 20;

    static const char* kFactoryFolder; // "Factory"
    static const char* kUserFolder;    // "User"

    // The text of a code ("No error." for anything unknown).
    static std::string ErrorText(int code);
    // An error line of category "Local Preset Manager": "LocalPresetManager:",
    // the line, " [ ", the operation, " ] " and the text.
    static void LogError(int line, const char* operation, const std::string& text);

    // The read-only root of the factory presets: the parent of the resources
    // folder (trailing separators removed), "/resources/", path and "/"; a
    // resources folder named "Resources" (a bundle's) keeps its spelling.
    static std::string PresetRoot(const std::string& resourcesFolder, const std::string& path);
    // The user's own presets of that path, ending in "/": below the program
    // data folder; empty without an absolute home folder.
    static std::string UserFolder(const std::string& path);

    // The entries of a folder: its presets' stems sorted byte-wise, then, with
    // subfolders, "subfolder/stem" of the first-level subfolders sorted the
    // same way. Only regular files (no symbolic links) whose extension is
    // "." + extension exactly count. A missing folder gives no entry.
    static std::vector<std::string> BuildList(const std::string& folder, const std::string& extension,
                                              bool showSubfolders);
    // With subfolders shown, an entry with "/" shows the text after it.
    static std::string DisplayName(const std::string& entry, bool showSubfolders);

    // A name that can only name a file directly inside its folder: not empty,
    // not "." or "..", no "/", "\\", NUL or control character.
    static bool IsSafeName(const std::string& name);
    // The file's canonical folder is the folder itself.
    static bool IsDirectlyInside(const std::string& file, const std::string& folder);
    // A regular file that is no symbolic link.
    static bool IsRegularFile(const std::string& path);

    // Normalised values: six decimals in the C locale, whatever the process
    // locale is; read back as the longest leading decimal number (0 without
    // one), narrowed to float.
    static std::string FormatValue(float value);
    static float ParseValue(const std::string& text);
    // The leading decimal integer of a text (sign and digits), 0 without one,
    // saturated to the int range.
    static int ParseInteger(const std::string& text);

    // Data blocks in standard Base64 without line breaks. Decoding stops at
    // the first group with a character outside the alphabet and returns
    // false, keeping the bytes of the groups before it.
    static std::string EncodeData(const void* data, size_t size);
    static bool DecodeData(const std::string& text, std::vector<uint8_t>& bytes);

    // One opened preset file; its "rootnode" points into the buffer.
    struct SOpenedFile
    {
        XmlDocument mDocument;
        std::string mBuffer;
        const XmlNode* mRoot = nullptr;
    };
    // One stored value: its position in the target's list and its text.
    struct SStoredValue
    {
        int mId = 0;
        std::string mValue;
    };

    // Reads the file and finds its first top-level "rootnode". Logs and
    // returns kCannotOpen for an empty path, a file above kMaxFileBytes, an
    // unreadable or unparsable file, or one without "rootnode".
    static int Open(const std::string& path, SOpenedFile& file);
    // The "size" element and its count against the "param" children; logs
    // and returns kCorrupted on a mismatch.
    static int Check(const XmlNode* root, size_t& count);
    // The stored values in document order; kCannotRead for a "param" element
    // without "value" or beyond the count.
    static int ReadValues(const XmlNode* root, size_t count, std::vector<SStoredValue>& values);
    // The protection flag says "Factory"; any text but "Factory" and "User"
    // is logged.
    static bool IsFactory(const XmlNode* root);
    // Writes a preset (flagged "User", or "Factory" for the generated
    // factory presets): the positions with their encoded values, in
    // order. The old file stays whole when writing fails. kCannotCreate when
    // the file cannot be written, kCannotWrite (logged with the exception's
    // text) when printing throws.
    static int Write(const std::string& path, const std::vector<SStoredValue>& values, bool factory = false);
};

} // namespace Vantrel::JuceVantrelLib
