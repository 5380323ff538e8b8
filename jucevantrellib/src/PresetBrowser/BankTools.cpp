/*
 * Checks a bank of presets, exports it to another format or describes it in a YAML file, for a
 * user who is told the outcome through IBankToolMessages. The tools collect the bank's presets
 * from the browser controller and stop with a message when there are none. Validation and
 * conversion gather their complaints as lines of text, and ShowReport turns these into a Desktop
 * file plus a message. An existing file of the same name is overwritten. Files are opened through
 * OpenDesktopFile, which decides whether a bank's name can be used as a file name.
 */
#include "jucevantrellib/PresetBrowser/BankTools.h"

#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

namespace
{
const char kFailuresHeading[] = "## FAILURES #####################################";
const char kWarningsHeading[] = "## WARNINGS #####################################";
const char kPassed[] = "WELL DONE !";

// The report file of a bank on the Desktop, or null (logged) when the name
// cannot be one file name there or the file is a link; a folder or file that
// cannot be opened gives null silently. why (when given) receives the reason.
std::unique_ptr<std::ofstream> OpenDesktopFile(const std::string& bank, const std::string& suffix,
                                               std::string* why = nullptr)
{
    // Lets each refusal below hand over its reason and return null in one statement; callers that
    // pass no why simply lose the text.
    const auto fail = [why](const std::string& reason) -> std::unique_ptr<std::ofstream>
    {
        if (why != nullptr)
        {
            *why = reason;
        }
        return nullptr;
    };
    const std::string fileName = bank + suffix;
    if (!IsSafeName(fileName))
    {
        CLog::GetInstance()->Log("preset", 4, "[Bank] Not a file name on the Desktop: ", fileName);
        return fail("not a file name");
    }
    const std::string folder = GetBankToolDesktopFolder();
    if (folder.empty())
    {
        CLog::GetInstance()->Log("preset", 4, "[Bank] No Desktop folder without a home folder: ", fileName);
        return fail("no home folder");
    }
    // Joined without a separator, so the folder has to end in one already.
    const std::string path = folder + fileName;
    std::error_code error;
    // symlink_status looks at the link itself instead of following it. The test must come before
    // the open, because truncation would empty the file the link points to. A path that does not
    // exist yet is no link and passes.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
    {
        CLog::GetInstance()->Log("preset", 4, "[Bank] Not writing through a link: ", path);
        return fail("it is a link");
    }
    auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!file->is_open())
    {
        // Kept at once, because the directory test below makes system calls of its own that may
        // change errno.
        const int code = errno;
        return fail(std::filesystem::is_directory(folder, error) ? std::strerror(code)
                                                                 : "there is no Desktop folder");
    }
    return file;
}

void WriteLine(std::ostream& out, const std::string& line)
{
    out << line << '\n';
    out.flush();
}

bool StartsWithIndicator(char c)
{
    static const char kIndicators[] = "-?:,[]{}#&*!|>'\"%@`";
    // strchr also finds the terminating zero of the list, so a zero character has to be excluded
    // separately.
    return std::strchr(kIndicators, c) != nullptr && c != '\0';
}

std::string Lowered(const std::string& text)
{
    std::string lowered = text;
    for (char& c : lowered)
    {
        // std::tolower is undefined for negative values other than EOF, which a plain char can
        // hold for non-ASCII bytes; hence the cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lowered;
}

void WriteReport(std::ostream& out, const BankLines& failures, const BankLines* warnings);

// Writes a bank's report on the Desktop, then shows the verdict: the report's
// name once it is there, or why it could not be written.
void ShowReport(IBankToolMessages& messages, const std::string& title, const std::string& bank,
                const std::string& suffix, const BankLines& failures, const BankLines* warnings)
{
    const std::string shownName = "//Desktop/" + bank + suffix;
    std::string why;
    if (const std::unique_ptr<std::ofstream> file = OpenDesktopFile(bank, suffix, &why); file != nullptr)
    {
        WriteReport(*file, failures, warnings);
        // Closing writes out what is still buffered and marks the stream as failed if that does
        // not work. The test has to follow it, or a full disk could be reported as success.
        file->close();
        if (*file)
        {
            messages.ShowMessage(title, "See Result File " + shownName);
            return;
        }
        // Falls through to the same log entry and message as a file that could not be opened.
        why = "the write failed";
    }
    CLog::GetInstance()->Log("preset", 4, "[Bank] The result file ", shownName,
                             " could not be written: ", why);
    messages.ShowMessage(title, "The Result File " + shownName + " could not be written: " + why);
}

void WriteReport(std::ostream& out, const BankLines& failures, const BankLines* warnings)
{
    WriteLine(out, "");
    WriteLine(out, kFailuresHeading);
    WriteLine(out, "");
    for (const std::string& line : failures)
    {
        WriteLine(out, line);
    }
    // Null leaves the warnings section out altogether, as the conversion report does, while an
    // empty list still prints its heading.
    if (warnings == nullptr)
    {
        return;
    }
    WriteLine(out, "");
    WriteLine(out, kWarningsHeading);
    WriteLine(out, "");
    for (const std::string& line : *warnings)
    {
        WriteLine(out, line);
    }
}
} // namespace

std::string YamlScalar(const std::string& text)
{
    // Quotes are added where plain text would be misread: "Bass: Deep" could pass for a key and
    // its value, and " #" would start a comment. The empty test comes first because front and back
    // need at least one character; empty text is returned as it is.
    const bool needsQuotes =
        !text.empty() && (text.find(": ") != std::string::npos || text.find(" #") != std::string::npos ||
                          StartsWithIndicator(text.front()) || text.front() == ' ' || text.front() == '\t' ||
                          text.back() == ' ' || text.back() == '\t' || text.back() == ':');
    if (!needsQuotes)
    {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text)
    {
        // Within double quotes a quote or backslash needs a backslash before it. The text "A" pad,
        // which starts with a quote, becomes "\"A\" pad".
        if (c == '"' || c == '\\')
        {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

std::string GetBankToolDesktopFolder()
{
    return UserFolders::GetDesktopFolder();
}

std::vector<PresetDataId> GetBankPresets(PresetBrowserController& controller, const std::string& pack)
{
    return controller.GetPresetsOfPack(2, pack, 2, "", static_cast<int32_t>(kInstrumentCount));
}

// The presets of the selected bank; none, after telling the user why, when no
// bank is selected or it holds no preset.
std::vector<PresetDataId> SelectedBankPresets(PresetBrowserController& controller, const std::string& pack,
                                              IBankToolMessages& messages)
{
    if (pack.empty())
    {
        messages.ShowMessage("ERROR", "NO BANK SELECTED");
        return {};
    }
    std::vector<PresetDataId> presets = GetBankPresets(controller, pack);
    if (presets.empty())
    {
        messages.ShowMessage("ERROR", "NO PRESETS IN BANK " + pack);
    }
    // An empty result tells the callers to stop without a message of their own, since one has been
    // shown by then.
    return presets;
}

// Reads the preset data version straight from the start of the file, without going through the
// archive reader. Problems are appended to failures, and -1 is returned when no digit stands in
// the expected place. A file that cannot be opened leaves the line empty, so it gets the header
// complaint as well.
int ReadPresetFileVersion(BankLines& failures, const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
    {
        failures.push_back("Invalid file " + path);
    }
    std::string line;
    char c = 0;
    // Stops after 32 characters or at the first line break, so a large file without breaks is not
    // read in whole.
    while (line.size() < 32 && file.get(c) && c != '\n')
    {
        line += c;
    }
    static const std::string kHeader = "22 serialization::archive 10 0 5";
    // The first 31 characters must match, up to the space before the version; the closing 5 of
    // kHeader is not compared. "22 serialization::archive 10 0 7" therefore passes and yields 7.
    if (line.compare(0, 31, kHeader, 0, 31) != 0)
    {
        failures.push_back("Invalid Header Boost for file " + path + " : " + line);
    }
    // The length is tested first because line[31] exists only in a line of 32 characters. The
    // digit is returned even when the header differed.
    if (line.size() < 32 || line[31] < '0' || line[31] > '9')
    {
        return -1;
    }
    return line[31] - '0';
}

void ExportBankInfoToYaml(PresetBrowserController& controller, const std::string& pack,
                          IBankToolMessages& messages)
{
    const std::vector<PresetDataId> presets = SelectedBankPresets(controller, pack, messages);
    if (presets.empty())
    {
        return;
    }
    const std::unique_ptr<std::ofstream> file = OpenDesktopFile(pack, "_info.yml");
    if (file == nullptr)
    {
        return;
    }
    std::ostream& out = *file;
    // Key and value are joined directly, so each key brings its own colon and space; the two
    // leading spaces set the nesting level.
    const auto entry = [&out](const char* key, const std::string& value)
    { WriteLine(out, "  " + (key + value)); };
    WriteLine(out, "---");
    entry("product_id: ", "TBD");
    entry("slug: ", "TBD");
    entry("is_inapp: ", "true");
    entry("name: ", YamlScalar(pack));
    entry("baseline: ", "TBD");
    entry("intro_phrase: ", "TBD");
    // The designer comes from the first preset and stands for the whole bank. front needs a preset
    // to be there, which the early return above guarantees.
    entry("sound_designer: ", YamlScalar(presets.front().mSoundDesigner));
    entry("preset_count: ", std::to_string(presets.size()));
    entry("price: ", "500");
    entry("title_color: ", "0xFFFF0000");
    entry("bg_color: ", "0xFF0000FF");
    entry("description: ", "TBD");

    const auto section = [&out](const char* key)
    {
        WriteLine(out, "");
        WriteLine(out, std::string("  ") + key);
    };
    section("previewable: ");
    for (int i = 0; i < 5; ++i)
    {
        WriteLine(out, "    - ");
    }
    section("all_presets: ");
    // Counted while the names are written, then printed in key order, so the two distribution
    // sections do not depend on the order of the presets. Two presets of type Bass and one of type
    // Lead give nb 2 and nb 1.
    std::map<std::string, std::size_t> types;
    std::map<uint32_t, std::size_t> instruments;
    for (const PresetDataId& id : presets)
    {
        WriteLine(out, "    - " + YamlScalar(id.mName));
        ++types[id.mType];
        ++instruments[static_cast<uint32_t>(id.mInstrumentId)];
    }
    section("sounds_distribution: ");
    for (const auto& [type, count] : types)
    {
        WriteLine(out, "    - type: " + YamlScalar(Lowered(type)));
        WriteLine(out, "      nb: " + std::to_string(count));
    }
    section("plugins_distribution: ");
    for (const auto& [instrument, count] : instruments)
    {
        WriteLine(out, "    - slug: " + YamlScalar(GetInstrumentIdentifier(instrument)));
        WriteLine(out, "      nb: " + std::to_string(count));
    }
    section("demo_songs: ");
    WriteLine(out, "    - title:");
    WriteLine(out, "      file:");
}

void ValidateBank(PresetBrowserController& controller, IPresetManager& /*manager*/, const std::string& pack,
                  IBankToolMessages& messages)
{
    const std::string bank = pack.empty() ? std::string("Factory") : pack;
    std::vector<PresetDataId> presets;
    // Without a bank name the presets are the rows of the browser's current result list, so what
    // gets checked depends on what the browser holds at that moment.
    if (pack.empty())
    {
        for (const SPresetResultRow& row : controller.GetModel().GetRows())
        {
            presets.push_back(row.mId);
        }
    }
    else
    {
        presets = GetBankPresets(controller, pack);
    }
    if (presets.empty())
    {
        messages.ShowMessage("ERROR", "NO PRESETS IN BANK " + bank);
        return;
    }
    BankLines failures;
    BankLines warnings;
    for (const PresetDataId& listed : presets)
    {
        const std::string path = controller.GetFilePathOfPreset(listed);
        PresetData preset;
        const bool read = ReadPresetFile(path, preset, false, true);
        const std::string relativePath = GetPresetFilePath(listed, "");
        const std::string displayPath =
            GetInstrumentFullName(static_cast<uint32_t>(preset.mId.mInstrumentId)) + "/" + relativePath;
        // A failed read does not end the pass: the checks below still run for this preset, and the
        // loop goes on so that one report covers the whole bank.
        if (!read)
        {
            failures.push_back("Invalid Preset Data for file " + displayPath);
        }
        // The call adds its own header complaints to failures. Its -1 lies below 8, so an
        // unreadable version brings no version complaint on top.
        if (ReadPresetFileVersion(failures, controller.GetFilePathOfPreset(listed)) >= 8)
        {
            failures.push_back(
                "Invalid PresetDataVersion for file " + relativePath +
                ". This file will not be readable into the released Sonvista version. You should "
                "convert the bank by calling Export to InApp format from the menu and then "
                "revalidate your pack");
        }
        const int32_t category = GetInstrumentCategory(static_cast<uint32_t>(listed.mInstrumentId));
        static const std::vector<std::string> kNone;
        // Picks the category's list, or an empty one when the category is negative or beyond the
        // table. The negative test precedes the cast, which would turn -1 into a huge index. kNone
        // is static because the lambda returns a reference, which must outlive the call.
        const auto list =
            [category](const std::vector<std::vector<std::string>>& lists) -> const std::vector<std::string>&
        {
            return category >= 0 && static_cast<std::size_t>(category) < lists.size()
                       ? lists[static_cast<std::size_t>(category)]
                       : kNone;
        };
        CheckPresetMetadata(failures, warnings, preset, list(kPresetTypesByCategory),
                            list(kCharacteristicsByCategory), {bank});
        CheckSonvistaFactoryPreset(failures, warnings, preset);
    }
    // A single warning is enough to have the bank reported as INVALID.
    if (failures.empty() && warnings.empty())
    {
        messages.ShowMessage("Pack " + bank + " OK", kPassed);
        return;
    }
    ShowReport(messages, "Pack " + bank + " INVALID", bank, "_TEST_RESULT_INVALID.txt", failures, &warnings);
}

void ExportBankToInAppFormat(PresetBrowserController& controller, IPresetManager& manager,
                             const std::string& pack, IBankToolMessages& messages)
{
    const std::vector<PresetDataId> presets = SelectedBankPresets(controller, pack, messages);
    if (presets.empty())
    {
        return;
    }
    BankLines failures;
    // The returned flag alone decides the verdict; lines left in failures by a successful export
    // are not shown.
    if (manager.ExportToInAppFormat(pack, presets, failures))
    {
        messages.ShowMessage("Pack " + pack + " Conversion OK", kPassed);
        return;
    }
    ShowReport(messages, "Pack " + pack + " Conversion INVALID", pack, "_CONVERSION_INVALID.txt", failures,
               nullptr);
}

} // namespace Vantrel::JuceVantrelLib
