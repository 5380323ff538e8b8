#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Render
{

// What the parameter file is checked against: one row per processor parameter.
struct SParamEntry
{
    SParamEntry() = default;
    SParamEntry(int id, std::string name, int stepCount, bool action = false)
        : mId(id), mName(std::move(name)), mStepCount(stepCount), mAction(action)
    {
    }

    int mId = 0;
    std::string mName;
    int mStepCount = 0;     // 0 for a continuous parameter
    bool mAction = false;   // triggers an action rather than holding a setting: refused
    bool mNameOnly = false; // reachable by its name only (its id is not the file's)
    std::string mRefusal;   // when set, why a file may not set it
    // When set, what setting it does: it sends an event rather than holding a
    // value, so it has no default to list; a file may set it, with a warning.
    std::string mSends;
};

class ParameterFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Parses "name-or-id = value" lines ('#' starts a comment). A value is a
// normalised number in 0..1 or "step N", which means (N + 0.5) / count.
// Errors name "file:line"; a repeated parameter keeps its last value and adds
// a warning, and so does setting an entry that sends an event (`mSends`).
// The result maps parameter ids to normalised values. A leading
// byte-order mark is skipped. With `numericIdNote`, the first line that names
// a parameter by its id adds that note as a warning.
std::map<int, float> ParseParameterText(const std::string& text, const std::string& fileName,
                                        const std::vector<SParamEntry>& params,
                                        std::vector<std::string>* warnings,
                                        const std::string& numericIdNote = {});
std::map<int, float> ReadParameterFile(const std::string& path, const std::vector<SParamEntry>& params,
                                       std::vector<std::string>* warnings,
                                       const std::string& numericIdNote = {});

// Text from outside shown safely: printable ASCII as it is, every other byte
// as \xNN, cut after 80 characters.
std::string Escaped(const std::string& text);

// One listed parameter: its row and default (normalised).
struct SListedParam
{
    SParamEntry mEntry;
    float mDefault = 0.0f;
};

// The parameters as parameter-file lines that read back as they are: "name =
// default", with the id, steps and range in a comment; a name the file syntax
// cannot hold (or that two parameters share) is written as its id, and an
// action, a refused entry or one that sends an event as a comment only.
std::string FormatParameterList(const std::vector<SListedParam>& params, const std::string& heading);

// Ids of the processor's parameters that trigger actions rather than hold
// settings.
bool IsActionParameter(int id);

} // namespace Vantrel::Render
