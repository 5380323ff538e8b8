/*
 * Tests one preset at a time against naming and content rules and appends each finding as a text
 * line to lists the caller owns. CheckPresetMetadata compares the id with the accepted types,
 * packs and characteristics, then checks spelling; it also repairs the preset's name in place, so
 * the caller's object can change. CheckSonvistaFactoryPreset only reads, and looks at send
 * parameters and macro assignments of instrument 1. Findings never stop a check: later rules still
 * run after an earlier one has failed.
 */
#include "jucevantrellib/PresetBrowser/BankTools.h"

#include "basictools/logger/LogHandler.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace Vantrel::JuceVantrelLib
{

namespace
{
// Matched whole and case-sensitively; these words may stay in lower case in pack and preset names.
const std::set<std::string> kStopWords = {
    "and",  "to", "in",   "of", "is", "as",  "at", "a",  "an", "it", "or",  "on",  "the", "&",  "n",  "for",
    "into", "w",  "with", "m7", "m9", "bpm", "la", "du", "le", "un", "les", "des", "ne",  "de", "it)"};
constexpr std::size_t kMaxPackNameLength = 22;

// Plain ASCII range, independent of the locale: an accented capital does not count as upper case.
bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}
bool IsLower(char c)
{
    return c >= 'a' && c <= 'z';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Splits on the space character only. Leading, trailing and repeated spaces give no empty entries
// (" Deep  Bass" gives "Deep" and "Bass"), and callers rely on this when they read word[0]
// unchecked.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text)
    {
        if (c == ' ')
        {
            if (!word.empty())
            {
                words.push_back(word);
                word.clear();
            }
            continue;
        }
        word += c;
    }
    if (!word.empty())
    {
        words.push_back(word);
    }
    return words;
}

bool Contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Needs a non-empty word. Besides stop words, digits and capitals it accepts a lower-case or
// punctuation prefix before the significant character: "wStrings", "d'Or", "'80s", "(Live" and
// "(2" pass, while "(soft" does not.
bool IsCapitalisedPresetWord(const std::string& word)
{
    if (kStopWords.count(word) != 0 || IsDigit(word[0]) || IsUpper(word[0]))
    {
        return true;
    }
    if (word.size() < 2)
    {
        return false;
    }
    const char first = word[0];
    const char second = word[1];
    return (first == 'w' && IsUpper(second)) || (first == 'd' && second == '\'') ||
           (first == '\'' && IsDigit(second)) || (first == '(' && (IsUpper(second) || IsDigit(second)));
}

// Rule 5's names for the single presets of instrument 26: every bank tested
// in this process is accepted for them. Only the message thread runs the
// bank test.
std::set<std::string>& AcceptedSinglePresetPacks()
{
    static std::set<std::string> packs;
    return packs;
}
} // namespace

void CheckPresetMetadata(BankLines& failures, BankLines& warnings, PresetData& preset,
                         const std::vector<std::string>& types,
                         const std::vector<std::string>& characteristics,
                         const std::vector<std::string>& acceptedPacks)
{
    // A reference, not a copy: the name repairs below reach the caller's preset.
    PresetDataId& id = preset.mId;
    if (id.mInstrumentId == 16 || id.mInstrumentId == 18)
    {
        return;
    }
    // Built before the name is repaired, so every message of this call quotes the same path.
    const std::string path =
        GetInstrumentFullName(static_cast<uint32_t>(id.mInstrumentId)) + "/" + GetPresetFilePath(id, "");
    if (!id.mFactory)
    {
        failures.push_back("Invalid Factory for file " + path);
    }
    if (id.mFavorite)
    {
        failures.push_back("Invalid Favorite for file " + path);
    }
    if (id.mInstrumentId == 1 && id.mMode == 0)
    {
        failures.push_back("Invalid Mode for Sonvista preset file " + path);
    }
    if (!Contains(types, id.mType))
    {
        failures.push_back("Invalid Type " + id.mType + " for file " + path);
    }
    bool packAccepted = Contains(acceptedPacks, id.mPack);
    if (id.mInstrumentId == 26 && id.mMode == 0)
    {
        std::set<std::string>& accepted = AcceptedSinglePresetPacks();
        // Inserted before the lookup, so this bank's own packs count at once, and those of banks
        // tested earlier still do.
        accepted.insert(acceptedPacks.begin(), acceptedPacks.end());
        packAccepted = accepted.count(id.mPack) != 0;
    }
    if (!packAccepted)
    {
        failures.push_back("Invalid Pack " + id.mPack + " for file " + path);
    }
    for (const std::string& characteristic : id.mCharacteristics)
    {
        if (!Contains(characteristics, characteristic))
        {
            failures.push_back("Invalid Styles " + characteristic + " for file " + path);
        }
    }
    // A comment of one character counts as missing. The else branch can therefore call back() and
    // front() without meeting an empty string.
    if (id.mComment.size() < 2)
    {
        warnings.push_back("No comments in " + path);
    }
    else
    {
        if (id.mComment.back() != '.')
        {
            warnings.push_back("Comment shoud finish with . in " + path);
        }
        if (!IsUpper(id.mComment.front()))
        {
            warnings.push_back("Comment shoud start with a capital letter in " + path);
        }
    }
    // Stricter than the rule for preset names: a pack word such as "(Live" or "d'Or" fails here.
    // The pack is only reported, never rewritten, with one failure for each offending word.
    for (const std::string& word : Words(id.mPack))
    {
        if (kStopWords.count(word) == 0 && !IsDigit(word[0]) && !IsUpper(word[0]))
        {
            failures.push_back("All pack word should start with a capital letter in " + id.mPack);
        }
    }
    if (id.mPack.find('_') != std::string::npos)
    {
        failures.push_back("Pack name should not contain _ in " + id.mPack);
    }
    // The size is in bytes, so an accented letter in UTF-8 uses more than one; 22 passes and 23
    // fails.
    if (id.mPack.size() > kMaxPackNameLength)
    {
        failures.push_back("Pack name length should be " + std::to_string(kMaxPackNameLength) +
                           "characters max");
    }
    std::string& name = id.mName;
    if (name.size() >= 2 && name.find("( ") != std::string::npos)
    {
        failures.push_back("[Preset] invalid [( ] instead of [(] in " + path);
        for (std::size_t at = name.find("( "); at != std::string::npos; at = name.find("( ", at + 1))
        {
            name.replace(at, 2, "(");
        }
    }
    // Must run before the split into words, so that the parts around an underscore are checked
    // separately: "Deep_bass" becomes "Deep bass", then "Deep Bass", with a failure for each of
    // the two rules.
    if (name.find('_') != std::string::npos)
    {
        failures.push_back("[Preset] Preset name should not contain _ in " + path);
        std::replace(name.begin(), name.end(), '_', ' ');
    }
    std::vector<std::string> words = Words(name);
    bool changed = false;
    for (std::string& word : words)
    {
        if (IsCapitalisedPresetWord(word))
        {
            continue;
        }
        failures.push_back("[Preset] All preset word should start with a capital letter in " + path);
        // Only an ASCII lower-case first letter can be raised. A word such as "(soft" is reported
        // but left as it is.
        if (IsLower(word[0]))
        {
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
            changed = true;
        }
    }
    // Joining with single spaces also drops extra spaces, but only when a word was changed;
    // otherwise the name keeps its spacing.
    if (changed)
    {
        std::string rebuilt;
        for (const std::string& word : words)
        {
            rebuilt += (rebuilt.empty() ? "" : " ") + word;
        }
        name = rebuilt;
    }
}

// Logs the line as well as storing it. The closing full stop is added here, so text is passed
// without one.
void AddInstrumentCheckMessage(BankLines& lines, const PresetData& preset, const std::string& text)
{
    const std::string line = "[" + GetInstrumentDisplayName(static_cast<uint32_t>(preset.mId.mInstrumentId)) +
                             "] " + preset.mId.mName + " - " + text + ".";
    LogWarning("common", line);
    lines.push_back(line);
}

void CheckSonvistaFactoryPreset(BankLines& /*failures*/, BankLines& warnings, const PresetData& preset)
{
    if (preset.mId.mInstrumentId != 1)
    {
        return;
    }
    // An absent parameter reads as 0.0f, and so triggers the warning below just like a stored
    // zero.
    const auto value = [&preset](const char* name)
    {
        const auto found = preset.mParamValues.find(name);
        return found != preset.mParamValues.end() ? found->second : 0.0f;
    };
    if (value("SLOT1_SEND1_PREPOST") == 0.0f || value("SLOT1_SEND2_PREPOST") == 0.0f ||
        value("SLOT2_SEND1_PREPOST") == 0.0f)
    {
        AddInstrumentCheckMessage(warnings, preset,
                                  "All Sonvista Factory presets should have PrePost to Post");
    }
    for (int macro = 1; macro <= 8; ++macro)
    {
        const std::string prefix = "Macro" + std::to_string(macro);
        std::string name;
        const auto named = preset.mStringParams.find(prefix + "_Name");
        if (named != preset.mStringParams.end())
        {
            // Cuts the stored string at its first NUL; without one, find returns npos and substr
            // keeps everything. A value starting with NUL gives an empty name.
            name = named->second.substr(0, named->second.find('\0'));
        }
        bool assigned = false;
        // One assigned slot is enough, so the loop ends at the first. An absent entry, or one
        // under four bytes, counts as unassigned.
        for (int slot = 1; slot <= 4 && !assigned; ++slot)
        {
            const auto mapped = preset.mStringParams.find(prefix + "_Mapped" + std::to_string(slot));
            if (mapped == preset.mStringParams.end() || mapped->second.size() < 4)
            {
                continue;
            }
            const auto* bytes = reinterpret_cast<const uint8_t*>(mapped->second.data());
            // Reads a little-endian 32-bit integer whatever the host's byte order. Bytes FF FF FF
            // FF give -1, meaning unassigned; 05 00 00 00 gives 5, which is assigned. Going
            // through uint8_t avoids sign extension of bytes above 7F.
            const uint32_t raw = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                                 (static_cast<uint32_t>(bytes[2]) << 16) |
                                 (static_cast<uint32_t>(bytes[3]) << 24);
            assigned = static_cast<int32_t>(raw) != -1;
        }
        if (assigned && name.empty())
        {
            warnings.push_back("Macro " + std::to_string(macro) +
                               " has an empty name but has defined assigned paramaters");
        }
        else if (!assigned && !name.empty())
        {
            warnings.push_back("Macro " + std::to_string(macro) +
                               " has a defined name but no assigned paramaters");
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
