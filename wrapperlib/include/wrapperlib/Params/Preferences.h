#pragma once

#include <cstdint>
#include <map>
#include <set>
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

    // A value that differs from the one held is this instance's change,
    // which a save writes over what the file holds then.
    void SetParamPref(const std::string& name, float value);
    void SetDataPref(const std::string& name, const void* data, size_t size);
    // The same, for a value that may be no more than this instance's untouched
    // state: a name the store does not hold yet is written only where the
    // file has none.
    void OfferParamPref(const std::string& name, float value);
    void OfferDataPref(const std::string& name, const void* data, size_t size);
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
    // Reads the file as it is now, under the folder's lock, puts this
    // instance's changes since its load or last save into it and writes the
    // result through a temporary file renamed over the old one. Without a
    // change, an existing file is left as it is.
    bool Save();
    bool HasChanges() const;

    const std::vector<std::pair<std::string, float>>& GetParams() const { return mParams; }
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& GetDataParams() const
    {
        return mDataParams;
    }
    const std::map<std::string, float>& GetGuiParams() const { return mGuiParams; }

private:
    struct SChanges
    {
        std::set<std::string> mParams;
        std::set<std::string> mDataParams;
        std::set<std::string> mGuiParams;
        // Offered names: written where the file holds none.
        std::set<std::string> mOfferedParams;
        std::set<std::string> mOfferedDataParams;
    };

    void MergeInto(Preferences& file) const;
    bool Write();

    std::vector<std::pair<std::string, float>> mParams;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> mDataParams;
    std::map<std::string, float> mGuiParams;
    std::string mFilePath;
    SChanges mChanges;
};

// Standard Base64 (RFC 4648) of a block, and its decoding: false at the first
// fault, with the bytes of the complete groups before it kept.
std::string EncodeBase64(const void* data, size_t size);
bool DecodeBase64(const std::string& text, std::vector<uint8_t>& bytes);

} // namespace Vantrel::WrapperLib
