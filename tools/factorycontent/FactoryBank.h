#pragma once

// The shipped factory packs: each preset is the init preset with the values
// listed here (normalised, by parameter name) in place of the defaults.
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::FactoryContent
{

struct SFactoryPreset
{
    std::string mPack;
    std::string mName;
    std::string mType;
    std::vector<std::string> mCharacteristics;
    std::string mComment;
    std::vector<std::pair<std::string, float>> mValues;
};

const std::vector<SFactoryPreset>& FactoryBank();

// The packs of the bank, in table order, each once.
std::vector<std::string> FactoryPacks();

} // namespace Vantrel::FactoryContent
