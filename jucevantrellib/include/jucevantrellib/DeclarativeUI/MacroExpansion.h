#pragma once

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The macro elements of the description ("for", "array", "replace", "item",
// "group", "if", "with"): walks that hand every resulting element to a
// callback, with the macro variables written into the shared constant tables.
namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

enum : uint32_t
{
    kMacroDefineNumeric = 1,
    kMacroTiming = 2,
    kMacroForOnly = 4,
};

// Hard limits that keep a hand-edited description from hanging the build.
constexpr int kMaxMacroDepth = 256;
constexpr int64_t kMaxMacroValues = 100000;
// Loop iterations and array copies of one outermost walk (nested walks of the
// callbacks included), so that nested loops cannot multiply into a hang.
constexpr int64_t kMaxExpandedValues = 1000000;

using ChildCallback = std::function<void(const XmlNode*)>;

struct ForLoopVariable
{
    std::string mName;
    std::string mFrom;
    std::string mTo;
    std::string mCurrent;
    bool mDescending = false;
    bool mInclusive = true;
    int32_t mStep = 1;

    bool IsLetter() const;
};

struct WithDefinitions
{
    std::vector<std::pair<std::string, std::string>> mStrings;
    std::vector<std::pair<std::string, double>> mNumbers;
};

struct AliasCopy
{
    std::map<std::string, std::string> mAliases;
    const XmlNode* mHost = nullptr;
};

void ForEachChildNode(const XmlNode* node, SShared& shared, const ChildCallback& callback, uint32_t flags);
void ForEachChildNodeImpl(const XmlNode* node, SShared& shared, const std::string& filter,
                          const ChildCallback& callback, uint32_t flags);

void ProcessReplaceNode(const XmlNode* host, SShared& shared, const std::string& filter,
                        const ChildCallback& callback, bool defineNumeric);
std::vector<AliasCopy> ReplaceNodeGetListOfAliasMap(const XmlNode* host, const NumericConstants& numeric);
void CheckConstantsDefined(const std::map<std::string, std::string>& aliases, StringConstants& strings);

std::vector<ForLoopVariable> ParseForNode(const XmlNode* forNode, const NumericConstants& numeric);
// Advances the variable; numeric is null when numbers stay out of the numeric
// constants. False once the variable has no more values (and its constants
// are removed).
bool NextForValue(ForLoopVariable& variable, StringConstants& strings, NumericConstants* numeric);

WithDefinitions ParseWithNode(const XmlNode* withNode, const SShared& shared);
void DefineWithConstants(const WithDefinitions& definitions, StringConstants& strings,
                         NumericConstants& numeric);
void RemoveWithConstants(const WithDefinitions& definitions, StringConstants& strings,
                         NumericConstants& numeric);

// A deep copy of source in document's memory, attribute values alias-replaced
// with the table (as written when it is empty); text content is not copied.
XmlNode* CloneNodeWithConstants(WrapperLib::XmlDocument& document, const std::string& name, XmlNode* parent,
                                const XmlNode* source, const std::map<std::string, std::string>& aliases);

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
