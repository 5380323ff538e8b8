/*
 * Turns parameter-file text into a map from parameter id to normalised value, and writes parameter
 * lists in the same syntax. Reading goes from the file through one line loop that finds each key's
 * row in the caller's table, checks whether it may be set, then converts its value; the first bad
 * line throws, so no partial map is returned. The list writer tests names with the parser's own
 * helpers, so that what it writes as a setting reads back. Nothing is kept between calls.
 */
#include "ParameterFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Vantrel::Render
{

namespace
{

std::string Trim(const std::string& s)
{
    // '\r' is in the set so that lines ending in CRLF parse like the others; '\n' is not needed,
    // as getline has already removed it.
    const char* ws = " \t\r\f\v";
    const std::size_t b = s.find_first_not_of(ws);
    // Text of blanks only ends here: substr with npos as its start would throw std::out_of_range.
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// The whole string has to be the number: "64" passes, while "64 Hz", "+64" and a number too large
// for an int fail. A key that fails is looked up as a name instead.
bool ParseInt(const std::string& s, int& out)
{
    if (s.empty())
        return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseFloat(const std::string& s, float& out)
{
    if (s.empty())
        return false;
    // strtof would follow the global locale; parse with from_chars instead.
    double v = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return false;
    out = float(v);
    // from_chars accepts "nan" and "inf". A NaN would pass the caller's range check, as both of
    // its comparisons are false, so it has to be stopped here.
    return std::isfinite(v);
}

} // namespace

// The backslash is escaped too, so a \xNN in the result always stands for one byte. The limit
// counts input bytes: 80 unprintable ones give 320 characters and the dots.
std::string Escaped(const std::string& text)
{
    constexpr std::size_t kLongest = 80;
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kLongest; ++i)
    {
        // Unsigned, because a byte such as 0xC3 may be negative as a plain char and c >> 4 would
        // then index before kHex.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\')
            out += char(c);
        else
        {
            static const char* const kHex = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (text.size() > kLongest)
        out += "...";
    return out;
}

std::string FormatParameterList(const std::vector<SListedParam>& params, const std::string& heading)
{
    // Counted in a pass of its own: whether a name is unique is known only once all rows are seen.
    std::map<std::string, int> uses;
    for (const SListedParam& p : params)
        ++uses[p.mEntry.mName];
    std::string out = "# " + heading + "\n# name-or-id = default  # id, steps, range\n";
    for (const SListedParam& p : params)
    {
        const std::string& name = p.mEntry.mName;
        int ignored = 0;
        // Each test matches something the parser does: '#' would cut the line, '=' would split the
        // name, outer blanks would be trimmed, and a name such as "12" would be taken for an id.
        const bool byName = !name.empty() && uses[name] == 1 &&
                            name.find_first_of("#=") == std::string::npos && Trim(name) == name &&
                            !ParseInt(name, ignored) && Escaped(name) == name;
        char value[32];
        // Nine significant digits are enough to tell any two floats apart.
        std::snprintf(value, sizeof value, "%.9g", double(p.mDefault));
        const std::string steps = p.mEntry.mStepCount > 0
                                      ? std::to_string(p.mEntry.mStepCount) + " steps (step 0.." +
                                            std::to_string(p.mEntry.mStepCount - 1) + ")"
                                      : std::string("continuous");
        const std::string comment =
            (p.mEntry.mNameOnly ? std::string() : "id " + std::to_string(p.mEntry.mId) + ", ") + steps +
            ", 0..1";
        // Same precedence as in ParseParameterText: action, then refusal, then event. A name-only
        // row has no id to fall back on, so an unusable name leaves it as a comment.
        if (p.mEntry.mAction)
            out += "# " + Escaped(name) + ": " + comment + ", an action, not a setting\n";
        else if (!p.mEntry.mRefusal.empty() || !p.mEntry.mSends.empty())
            out += "# " + Escaped(name) + ": " + comment + ", " +
                   (p.mEntry.mRefusal.empty() ? p.mEntry.mSends : p.mEntry.mRefusal) + "\n";
        else if (p.mEntry.mNameOnly)
            out += byName ? name + " = " + value + "  # " + steps + ", 0..1\n"
                          : "# '" + Escaped(name) + "': " + steps + ", a name a parameter file cannot hold\n";
        else
            out += (byName ? name : std::to_string(p.mEntry.mId)) + " = " + value + "  # " +
                   (byName ? "" : "'" + Escaped(name) + "', ") + comment + "\n";
    }
    return out;
}

// PluginVocabulary stores the answer in the row's mAction, which makes the parser refuse the
// parameter.
bool IsActionParameter(int id)
{
    return id == 85 || id == 86 || id == 106;
}

// `warnings` may be null. Warnings added before a throw stay in the caller's list.
std::map<int, float> ParseParameterText(const std::string& text, const std::string& fileName,
                                        const std::vector<SParamEntry>& params,
                                        std::vector<std::string>* warnings, const std::string& numericIdNote)
{
    bool noted = numericIdNote.empty();
    std::map<int, float> values;
    // Keyed by id, so a parameter set once by its own name and once by an alias counts as
    // repeated.
    std::map<int, int> seenAt;
    // A byte-order mark, as some editors write, is not part of the first name.
    const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    std::istringstream in(bom ? text.substr(3) : text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(in, raw))
    {
        // Counted before blank lines are skipped, so that messages give the line's real place in
        // the file.
        ++lineNumber;
        const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
        const std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty())
            continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            throw ParameterFileError(where + "expected 'name-or-id = value'");
        const std::string key = Trim(line.substr(0, eq));
        const std::string valueText = Trim(line.substr(eq + 1));

        const SParamEntry* entry = nullptr;
        int id = -1;
        if (ParseInt(key, id))
        {
            if (!noted && warnings)
                warnings->push_back(where + numericIdNote);
            noted = true;
            // An alias row shares its id with the parameter's main row; skipping name-only rows
            // makes the id pick the main one.
            for (const SParamEntry& p : params)
                if (p.mId == id && !p.mNameOnly)
                    entry = &p;
        }
        else
        {
            for (const SParamEntry& p : params)
                if (p.mName == key)
                    entry = &p;
        }
        if (!entry)
            throw ParameterFileError(where + "unknown parameter '" + Escaped(key) + "'");
        if (entry->mAction)
            throw ParameterFileError(where + "'" + entry->mName + "' is an action, not a setting");
        if (!entry->mRefusal.empty())
            throw ParameterFileError(where + "'" + entry->mName + "' " + entry->mRefusal);
        if (!entry->mSends.empty() && warnings)
            warnings->push_back(where + "'" + entry->mName + "' " + entry->mSends);

        float value = 0.0f;
        if (valueText.rfind("step", 0) == 0)
        {
            int step = -1;
            if (entry->mStepCount <= 0)
                throw ParameterFileError(where + "'" + entry->mName + "' has no steps");
            if (!ParseInt(Trim(valueText.substr(4)), step) || step < 0 || step >= entry->mStepCount)
                throw ParameterFileError(where + "bad step '" + Escaped(valueText) + "' for '" +
                                         entry->mName + "' (0.." + std::to_string(entry->mStepCount - 1) +
                                         ")");
            // The middle of the step's share of 0..1, away from both edges: step 1 of 4 gives 1.5
            // / 4 = 0.375, between 0.25 and 0.5.
            value = (float(step) + 0.5f) / float(entry->mStepCount);
        }
        else if (!ParseFloat(valueText, value) || value < 0.0f || value > 1.0f)
            throw ParameterFileError(where + "value '" + Escaped(valueText) + "' is not a number in 0..1");

        if (seenAt.count(entry->mId) && warnings)
            warnings->push_back(where + "'" + entry->mName + "' was already set on line " +
                                std::to_string(seenAt[entry->mId]) + "; the last value wins");
        // Holds the latest line, so a third setting's warning names the second.
        seenAt[entry->mId] = lineNumber;
        values[entry->mId] = value;
    }
    return values;
}

std::map<int, float> ReadParameterFile(const std::string& path, const std::vector<SParamEntry>& params,
                                       std::vector<std::string>* warnings, const std::string& numericIdNote)
{
    struct stat status
    {
    };
    // Checked before opening, since opening a FIFO would wait for a writer. When stat itself
    // fails, as for a missing file, the open below reports the reason.
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        throw ParameterFileError(
            path + ": " +
            (S_ISDIR(status.st_mode) ? "is a folder, not a parameter file" : "not a regular file"));
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ParameterFileError(path + ": cannot open: " + std::strerror(errno));
    std::ostringstream text;
    // An empty file inserts nothing and sets only the stream's failbit; the text stays empty and
    // parses to an empty map.
    text << in.rdbuf();
    return ParseParameterText(text.str(), path, params, warnings, numericIdNote);
}

} // namespace Vantrel::Render
