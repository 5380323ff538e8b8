#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vantrel::Render
{

// What the parameter file is checked against: one row per processor parameter.
struct SParamEntry
{
    int mId = 0;
    std::string mName;
    int mStepCount = 0; // 0 for a continuous parameter
};

class ParameterFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Parses "name-or-id = value" lines ('#' starts a comment). A value is a
// normalised number in 0..1 or "step N", which means (N + 0.5) / count.
// Errors name "file:line"; a repeated parameter keeps its last value and adds
// a warning. The result maps parameter ids to normalised values.
std::map<int, float> ParseParameterText(const std::string& text, const std::string& fileName,
                                        const std::vector<SParamEntry>& params,
                                        std::vector<std::string>* warnings);
std::map<int, float> ReadParameterFile(const std::string& path, const std::vector<SParamEntry>& params,
                                       std::vector<std::string>* warnings);

// Ids of parameters that trigger actions rather than hold settings.
bool IsActionParameter(int id);

} // namespace Vantrel::Render
