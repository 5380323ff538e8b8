#pragma once

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::WrapperLib
{

// One condition that picks a link's target from the value of another
// parameter. Floats hold -1 when not given.
struct MappingCondition
{
    std::string mIf;
    float mValue = -1.0f;
    float mGreaterThan = -1.0f;
    float mDiscreteValue = -1.0f;
    float mNotDiscreteValue = -1.0f;
    bool mSampleActive = false;
    std::string mParam;
    std::string mDisplayName;
    std::string mAndIf;
    float mAndDiscreteValue = -1.0f;
    float mAndValue = -1.0f;
    float mAndNotValue = -1.0f;
    float mAndGreaterThan = -1.0f;
    float mAndLessThan = -1.0f;
    std::string mElseParam;
    std::string mElseDisplayName;
};

// A target that a link of a family may point to, with its conditions.
struct MappingEntry
{
    std::string mName;
    std::string mDisplayName;
    bool mSelectable = true;
    std::vector<MappingCondition> mConditions;
    std::vector<std::pair<std::string, std::string>> mLayouts;
};

using MappingPage = std::vector<MappingEntry>;

struct LinkedParam
{
    std::string mName;
    std::string mLinkedParam;
    float mLinkedValue = 0.0f;
    float mLinkedIfValue = -1.0f;
    std::string mLinkedParam2;
    float mLinkedValue2 = 1.0f;
    float mLinkedIfValue2 = -1.0f;
    int32_t mNameId = -1;
    int32_t mLinkedParamId = -1;
    int32_t mLinkedParam2Id = -1;
};

struct ParamNameLink
{
    std::string mName;
    int32_t mNameId = -1;
    std::string mDisplayParamName;
    int32_t mDisplayParamId = -1;
};

// Rules kept per page number (instrument index or slot) for all families.
struct InstrumentMappingData
{
    std::vector<LinkedParam> mLinks;
    std::vector<ParamNameLink> mNameLinks;
    std::vector<std::string> mBipolarParams;
};

constexpr size_t kInstrumentPageCount = 45;
using InstrumentMappingTable = std::array<InstrumentMappingData, kInstrumentPageCount>;

// The instrument table's lookups (index 0 = none), supplied by the preset model.
struct InstrumentNameLookup
{
    std::function<uint32_t(const std::string&)> mFindByDisplayName;
    std::function<uint32_t(const std::string&)> mFindByFullName;
    std::function<std::string(uint32_t)> mGetDisplayName;
};

// Every "IDX" of text replaced by the decimal index.
std::string SubstituteIndex(const std::string& text, int32_t index);

bool ReadMappingCondition(const rapidxml::xml_node<char>& element, MappingCondition& condition,
                          int32_t index);
// Throws CException for missing required attributes and std::out_of_range
// for a page number above 44.
bool ReadMappingPage(const rapidxml::xml_node<char>& element, std::vector<MappingPage>& pages,
                     InstrumentMappingTable& data, uint32_t page);
bool ReadInstrumentMappingPages(const rapidxml::xml_node<char>& element, std::vector<MappingPage>& pages,
                                InstrumentMappingTable& data, const InstrumentNameLookup& instruments);

} // namespace Vantrel::WrapperLib
