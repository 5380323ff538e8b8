#pragma once

#include <optional>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// What the save popup asks of the typed fields before a save, without the
// popup: the first refusal (a title and a message for the message popup),
// and what an existing preset at the same place means.
struct SSaveFields
{
    std::string mName;
    std::string mAuthor;
    std::string mPack;
    std::string mType;
};

struct SSaveRefusal
{
    std::string mTitle;
    std::string mMessage;
};

// The text without its trailing spaces (leading ones stay).
std::string TrimTrailingSpaces(const std::string& text);

// A preset name or bank (null: not checked) that could not be one folder
// entry under the preset root.
std::optional<SSaveRefusal> CheckSafeNames(const std::string* name, const std::string* pack);

// In order: a missing field (empty or spaces only: name, author, bank,
// type); a name or bank that could not be one folder entry; outside sound
// design, the reserved bank "Factory" in any letter case. Name and bank are
// checked as they would be saved, without trailing spaces.
std::optional<SSaveRefusal> CheckSaveFields(const SSaveFields& fields, bool soundDesignMode);

enum class ESaveConflict
{
    kNone,             // nothing there: save
    kCaseClash,        // a file there that the catalogue does not know: refuse
    kOverwriteFactory, // sound design, a user preset onto a catalogued one: ask
    kOverwrite         // a catalogued preset there: ask
};

ESaveConflict DecideSaveConflict(bool inDatabase, bool fileExists, bool soundDesignMode,
                                 bool savingFactoryPreset);

// The question of each conflict (title, message); kNone has none.
SSaveRefusal SaveConflictQuestion(ESaveConflict conflict, bool targetIsFactory, bool soundDesignMode);

} // namespace Vantrel::JuceVantrelLib
