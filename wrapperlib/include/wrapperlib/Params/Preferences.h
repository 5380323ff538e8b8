#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::WrapperLib
{

// The user preferences of the edit controller, kept in "plugin.pref.xml":
// named values, named data blocks and user-interface settings.
class Preferences
{
public:
    static constexpr const char* kFileName = "plugin.pref.xml";

    Preferences() = default;
    virtual ~Preferences() = default;

    // The file lives in the per-user preferences folder, which is created with
    // its parents; an empty folder is refused and the path stays empty.
    void SetPath(const std::string& preferencesFolder);
    const std::string& GetPath() const { return mFilePath; }

    void SetParamPref(const std::string& name, float value);
    void SetDataPref(const std::string& name, const void* data, size_t size);
    bool GetGuiPref(const std::string& name, float& value) const;
    float SetGuiPref(const std::string& name, float value);
    void Clear();
    // What a load found: no file, a file read whole, or a file that is there
    // but could not be read whole as preferences (the entries before the
    // fault are kept).
    enum class ELoad
    {
        kMissing,
        kLoaded,
        kDamaged,
    };
    ELoad LoadFile();
    // True when the file was read whole.
    bool Load() { return LoadFile() == ELoad::kLoaded; }
    // Writes a temporary file and renames it over the old one.
    bool Save();

    const std::vector<std::pair<std::string, float>>& GetParams() const { return mParams; }
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& GetDataParams() const
    {
        return mDataParams;
    }
    const std::map<std::string, float>& GetGuiParams() const { return mGuiParams; }

private:
    std::vector<std::pair<std::string, float>> mParams;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> mDataParams;
    std::map<std::string, float> mGuiParams;
    std::string mFilePath;
};

// Standard Base64 (RFC 4648) of a block, and its decoding: false at the first
// fault, with the bytes of the complete groups before it kept.
std::string EncodeBase64(const void* data, size_t size);
bool DecodeBase64(const std::string& text, std::vector<uint8_t>& bytes);

} // namespace Vantrel::WrapperLib
