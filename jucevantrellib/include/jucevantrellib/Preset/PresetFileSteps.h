#pragma once

#include "jucevantrellib/Preset/PresetData.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// Follows the reason of a failed change whose undo failed too; what comes
// after it says what was left where, by path.
constexpr const char kNotUndoneMark[] = "; it could not be undone: ";

// True unless the failure says that its change could not be undone.
bool WasUndone(const std::string& failure);

// The hidden name beside a preset file that the file takes while a change
// of it (a delete, a rename) waits for the catalogue: ".<name>.deleting-<key>".
std::string PresetAsidePath(const std::string& path, const std::string& key);
// The preset file and the key an aside name stands for; false for any other
// name.
bool ParsePresetAsidePath(const std::string& aside, std::string& path, std::string& key);

// The file steps of one preset change, taken one by one and undone, last
// first, when a later step (the catalogue's rows) fails.
class PresetFileSteps
{
public:
    PresetFileSteps() = default;
    // Steps neither finished nor undone are undone (an exception between).
    ~PresetFileSteps();
    PresetFileSteps(const PresetFileSteps&) = delete;
    PresetFileSteps& operator=(const PresetFileSteps&) = delete;

    // Writes the preset at path (as WritePresetFile does); an undo puts back
    // the bytes it replaced, or removes the file when there was none. False
    // with failure "path: reason" when it cannot be written, or when a file
    // there cannot be read to keep it.
    bool Write(const std::string& path, const PresetData& preset, std::string& failure);
    // The same through a writer of the caller's (true when it wrote path,
    // else its reason).
    bool Write(const std::string& path, const std::function<bool(std::string& reason)>& write,
               std::string& failure);
    // Renames the file at path to its aside name; an undo renames it back.
    bool SetAside(const std::string& path, const std::string& key, std::string& failure);
    // Undoes the steps taken, last first: "" when everything is as it was,
    // else what is left where (paths and reasons).
    std::string Undo();
    // The change holds: removes what was set aside. A file that cannot be
    // removed is logged; the next start settles it.
    void Finish();

private:
    struct SWritten
    {
        std::string mPath;
        std::optional<std::string> mReplaced;
        // Made for it, deepest first.
        std::vector<std::string> mMadeFolders;
    };
    std::optional<SWritten> mWritten;
    std::string mAsideFrom;
    std::string mAside;
};

} // namespace Vantrel::JuceVantrelLib
