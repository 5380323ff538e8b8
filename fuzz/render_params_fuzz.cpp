// The render tool's parameter files, checked against the parameters named in
// its built-in parameter set (the ones set with "step N" as stepped ones) and
// a row that sends a controller when set.
// What reads holds known ids only, with values in 0..1.

#include "FuzzSupport.h"

#include "ParameterFile.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

using namespace Vantrel::Render;

namespace
{

std::vector<SParamEntry> ParameterTable()
{
    std::vector<SParamEntry> table;
    std::ifstream stream(CORVANA_RENDER_DEFAULTS);
    std::string line;
    while (std::getline(stream, line))
    {
        const auto equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
        {
            continue;
        }
        std::string name = line.substr(0, equals);
        name.erase(name.find_last_not_of(" \t") + 1);
        const bool stepped = line.find("step", equals) != std::string::npos;
        const int id = static_cast<int>(table.size()) * 3 + 1;
        table.push_back(SParamEntry{id, name, stepped ? 5 : 0, IsActionParameter(id)});
    }
    CORVANA_FUZZ_CHECK(!table.empty());
    SParamEntry helper{1 << 20, "MIDI CC helper 74 [1]", 0};
    helper.mNameOnly = true;
    helper.mSends = "sends controller 74 on MIDI channel 1";
    table.push_back(helper);
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<SParamEntry> table = ParameterTable();
    static const std::set<int> ids = []
    {
        std::set<int> all;
        for (const SParamEntry& entry : table)
        {
            all.insert(entry.mId);
        }
        return all;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> warnings;
    std::map<int, float> values;
    try
    {
        values = ParseParameterText(text, "fuzz.txt", table, &warnings);
    }
    catch (const ParameterFileError&)
    {
        return 0;
    }
    for (const auto& [id, value] : values)
    {
        CORVANA_FUZZ_CHECK(ids.count(id) == 1);
        CORVANA_FUZZ_CHECK(value >= 0.0f && value <= 1.0f);
    }
    return 0;
}
