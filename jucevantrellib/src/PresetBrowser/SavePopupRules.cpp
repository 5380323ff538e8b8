/*
 * Decides whether a preset may be saved under the entered names and which message the user gets.
 * The field checks return the first refusal, or nothing when the input passes. For a target that
 * may already exist, DecideSaveConflict picks the case from flags the caller has looked up, and
 * SaveConflictQuestion turns that case into a title and text. Nothing here reads or writes files
 * or keeps state.
 */
#include "PresetBrowser/SavePopupRules.h"

#include "jucevantrellib/Preset/PresetFiles.h"

#include <algorithm>
#include <cctype>

namespace Vantrel::JuceVantrelLib
{

namespace
{
// Empty text counts as blank too; a tab does not, as only spaces are looked for.
bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(' ') == std::string::npos;
}

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for negative char values, which
    // bytes above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
} // namespace

// Leading spaces stay: " Pad  " becomes " Pad". Text of spaces only becomes empty.
std::string TrimTrailingSpaces(const std::string& text)
{
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// A null pointer skips that check, so a caller can test one name alone. If both are bad, the
// preset name is reported.
std::optional<SSaveRefusal> CheckSafeNames(const std::string* name, const std::string* pack)
{
    if (name != nullptr && !IsSafeName(*name))
    {
        return SSaveRefusal{"Invalid name", "Preset name is not allowed."};
    }
    if (pack != nullptr && !IsSafeName(*pack))
    {
        return SSaveRefusal{"Invalid name", "Bank name is not allowed."};
    }
    return std::nullopt;
}

std::optional<SSaveRefusal> CheckSaveFields(const SSaveFields& fields, bool soundDesignMode)
{
    const std::pair<const std::string*, const char*> required[] = {{&fields.mName, "Preset Name"},
                                                                   {&fields.mAuthor, "Author"},
                                                                   {&fields.mPack, "Bank"},
                                                                   {&fields.mType, "Type"}};
    // The table order decides what is reported: with author and type both blank, the message names
    // the author.
    for (const auto& [text, word] : required)
    {
        if (IsBlank(*text))
        {
            return SSaveRefusal{"Missing information", std::string(word) + "'s name is mandatory."};
        }
    }
    // The name and the bank become folder entries under the preset root:
    // "." or ".." would write beside or above the bank's folder.
    const std::string name = TrimTrailingSpaces(fields.mName);
    const std::string pack = TrimTrailingSpaces(fields.mPack);
    if (std::optional<SSaveRefusal> unsafe = CheckSafeNames(&name, &pack))
    {
        return unsafe;
    }
    // Checked as saved: "Factory " would otherwise be saved as "Factory".
    if (!soundDesignMode && Lower(pack) == "factory")
    {
        // Compared in lower case, so "FACTORY" is refused as well; the message shows the bank as
        // typed, less its trailing spaces. Sound design mode may use the name.
        return SSaveRefusal{"Reserved bank name", pack + " is a reserved bank name"};
    }
    return std::nullopt;
}

ESaveConflict DecideSaveConflict(bool inDatabase, bool fileExists, bool soundDesignMode,
                                 bool savingFactoryPreset)
{
    // Tested first, so it wins in every mode: a file that is there while the database does not
    // know the preset is taken as a name differing in case.
    if (fileExists && !inDatabase)
    {
        return ESaveConflict::kCaseClash;
    }
    // Only a user preset saved in sound design mode gets the factory warning. A factory preset
    // saved over an existing one falls through to the plain overwrite question.
    if (soundDesignMode && !savingFactoryPreset && inDatabase)
    {
        return ESaveConflict::kOverwriteFactory;
    }
    return inDatabase ? ESaveConflict::kOverwrite : ESaveConflict::kNone;
}

SSaveRefusal SaveConflictQuestion(ESaveConflict conflict, bool targetIsFactory, bool soundDesignMode)
{
    switch (conflict)
    {
    // This text states a refusal, while the two overwrite cases ask for a confirmation.
    case ESaveConflict::kCaseClash:
        return {"Overwriting (Case-Sensitive)",
                "You are trying to update to an existing preset.\nOperation not permitted."};
    case ESaveConflict::kOverwriteFactory:
        return {
            "Overwrite Factory file ?",
            "You are trying to save a modified USER preset under a FACTORY preset with the SAME PRESET and "
            "BANK name. This will erase the FACTORY preset. Are you sure you want to overwrite it ? This "
            "operation can not be reverted."};
    case ESaveConflict::kOverwrite:
        return {"Overwrite existing file ?",
                std::string("The preset you chose already exists") +
                    (soundDesignMode && targetIsFactory ? " (FACTORY)" : "") +
                    ". Are you sure you want to overwrite it ? This operation can not be reverted."};
    case ESaveConflict::kNone:
        break;
    }
    // Reached for kNone: title and text are empty, as there is nothing to ask.
    return {};
}

} // namespace Vantrel::JuceVantrelLib
