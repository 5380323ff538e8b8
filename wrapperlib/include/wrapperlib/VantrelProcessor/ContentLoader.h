#pragma once

#include "basictools/xml_tools/DescriptionAttributes.h"
#include "basictools/xml_tools/XmlTypes.h"
#include "wrapperlib/Params/ParameterDescriptors.h"
#include "wrapperlib/VST3/HostDetection.h"

#include "basictools/MultiThreadLoader/MultiThreadLoader.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrel::WrapperLib
{

// A named item list of the content description.
struct SItemList
{
    const XmlNode* mNode = nullptr;
    std::vector<std::string> mItemNames;
    std::vector<uint32_t> mDiscreteProcessorValues;
    bool mAutomaticValues = true;
};

// Item lists and constants of one content read.
struct ContentLists
{
    std::unordered_map<std::string, SItemList> mItemLists;
    std::map<std::string, double> mNumericConstants;
    std::map<std::string, std::string> mStringConstants;
};

// Reads one content description into the descriptors of one instrument (and,
// for instrument 0, the processor list). Construct on the stack, call
// Init(path, hostName), discard.
class ContentLoader : public MultiThreadLoader
{
public:
    // Largest sizes that a description may ask for, so a typo cannot
    // allocate gigabytes.
    static constexpr int64_t kMaxBlockInstances = 65536;
    static constexpr int64_t kMaxGeneratedItems = 65536;
    static constexpr int64_t kMaxDataSize = 1 << 20;
    static constexpr int32_t kMaxIndexerPaths = 1024;
    static constexpr uint32_t kMaxIncludeDepth = 8;
    // Parameters of one section, generated helpers included: global ids
    // reserve 60,000 per slot.
    static constexpr uint64_t kMaxSectionParams = 60000;

    class ParametersParsingHelper
    {
    public:
        ParametersParsingHelper(InstrumentParamDesc& descriptors, bool isVst, bool isMainInstrument);
        virtual ~ParametersParsingHelper() = default;
        virtual void OnParamParsed(const SParamDescriptor& descriptor, const XmlNode& element);

        InstrumentParamDesc& mDescriptors;
        std::set<std::string> mSeenNames;
        std::map<const XmlNode*, uint64_t> mParamCounts;
        bool mIsVst;
        bool mIsMainInstrument;
        bool mAllAutomatableSoFar = true;
        std::string mProcessorInstance;
    };

    ContentLoader(uint32_t instrumentIndex, std::vector<std::string> hardwareControllerNames);
    ~ContentLoader() override;

    InstrumentParamDesc& GetInstrumentParamDesc();
    virtual std::unique_ptr<ParametersParsingHelper> CreateParsingHelper(InstrumentParamDesc& descriptors,
                                                                         bool isVst, bool isMainInstrument);

    // The content reader's building blocks, public for the user-interface
    // builder and for tests.
    static std::string SubstituteBlockIndex(const std::string& text, const std::string& name, int delta);
    static void AddParamDescriptor(ParametersParsingHelper& helper, SParamDescriptor&& descriptor,
                                   bool isMidiHelper);
    static void AddParamDescriptor(ParametersParsingHelper& helper, const SParamDescriptor& descriptor,
                                   bool isMidiHelper);
    static void MakeProgramChangeDescriptor(SParamDescriptor& descriptor);
    static void MakePresetLoadingDescriptor(SParamDescriptor& descriptor);

protected:
    int ReadContent(const std::string& argument) override;

private:
    struct SBlockContext
    {
        std::string mNamePrefix;
        std::string mDisplayPrefix;
        std::string mProcessorPrefix;
        bool mUnderscore = true;
        bool mNoPrefix = false;
    };

    struct SParamContext
    {
        bool mIsVst = true;
        std::string mNamePrefix;
        std::string mDisplayPrefix;
        std::string mProcessorPrefix;
        bool mUnderscore = true;
        bool mNoPrefix = false;
        std::string mDefaultProcessorInstance;
    };

    // Document.
    void ReadProcessorNode(const XmlNode& element, bool isOnlyProcessor);
    bool ParseConstants(const XmlNode& root);
    void ReadParameterSections();
    void ReadParamsSection(const XmlNode& section, ParametersParsingHelper& helper);
    void LinkVst3SpecialControllers();
    static void ReadVersionAttribute(const XmlNode& element, int& major, int& minor, int& bugfix);

    // Mandatory parameters and checks.
    bool CheckInternalVantrelMandatoryParameterDescriptors();
    bool CheckMandatoryInternalParam(const std::string& expectedName, uint32_t id);
    static uint32_t CheckParamId(const XmlNode& element, const std::string& name, uint32_t previousId,
                                 uint32_t offset);
    static uint32_t ReadParamId(const XmlNode& element, uint32_t previousId, uint32_t offset);

    // Parameter element and mappings.
    SParamDescriptor ReadParamAttributes(const XmlNode& element, const SParamContext& context);
    // The parts of a parameter element, in the order ReadParamAttributes reads them.
    void ReadParamNames(const XmlNode& element, const SParamContext& context, const std::string& rawName,
                        SParamDescriptor& descriptor);
    void ReadProcessorBinding(const XmlNode& element, const SParamContext& context,
                              SParamDescriptor& descriptor);
    // A data parameter's size and first bytes, or a discrete parameter's items.
    void ReadParamData(const XmlNode& element, const SParamContext& context, SParamDescriptor& descriptor);
    // The single id, MIDI assignment, mapping and macro roles.
    void ReadMappingRoles(const XmlNode& element, const SParamContext& context, SParamDescriptor& descriptor);
    void ReadDefaultValues(const XmlNode& element, SParamDescriptor& descriptor);
    // The host's flags: at most one of bypass, automation, MIDI helper, meter, program change.
    void ReadHostFlags(const XmlNode& element, const SParamContext& context, SParamDescriptor& descriptor);
    // Where the value is saved, what it leaves modified, what the processor may send of it.
    void ReadSavingFlags(const XmlNode& element, SParamDescriptor& descriptor);
    void ReadLoadOptimisation(const XmlNode& element, SParamDescriptor& descriptor);
    // A file indexer, an audio sample object or a sample path; the first whose flag is set.
    void ReadSpecialData(const XmlNode& element, SParamDescriptor& descriptor);
    void ReadParamMappings(const XmlNode& element, SParamDescriptor& descriptor);
    std::optional<MappingTools::Mapping> ReadMappingAttributes(const XmlNode& element,
                                                               const std::string& name) const;

    // Items.
    void ReadItemLists(const XmlNode& root);
    void ReadDiscreteParamAttributes(const XmlNode& element, SParamDescriptor& descriptor,
                                     bool isItemListDefinition, bool& automaticValues);
    void ReadItemRange(const XmlNode& item, SParamDescriptor& descriptor, uint32_t& nextValue);
    void ReadPlainItem(const XmlNode& item, SParamDescriptor& descriptor, bool& automaticValues,
                       uint32_t& nextValue);
    void ReadItemListReference(SParamDescriptor& descriptor, const XmlNode& reference,
                               bool mayUseExplicitValues, bool& automaticValues);
    const std::vector<std::string>& GetBlockItemList(const std::string& blockName, int64_t expectedCount,
                                                     const std::string& listName) const;

    // Blocks and inclusions.
    uint64_t CountParamsInElement(const XmlNode& element, ParametersParsingHelper& helper, uint32_t depth);
    void ReadAndInsertParamsTags(const XmlNode& element, ParametersParsingHelper& helper, uint32_t& runningId,
                                 const SBlockContext& context, uint32_t depth);
    void ExpandBlock(const XmlNode& block, ParametersParsingHelper& helper, uint32_t& runningId,
                     uint32_t offset, const SBlockContext& context, uint32_t depth);
    // A parameter file read for the current section; kept until the section
    // is read so that the counts recorded for its elements stay valid.
    struct SIncludedFile
    {
        rapidxml::xml_document<char> mDocument;
        std::string mBuffer;
        const XmlNode* mRoot = nullptr;
    };
    class IncludeGuard;
    // Opens an included parameter file for reading its content; null when it
    // is not found.
    std::unique_ptr<IncludeGuard> OpenIncludedFile(const XmlNode& element, uint32_t depth);
    int64_t EvaluateBlockCount(const XmlNode& block) const;

    // Generated helpers.
    void InitVstReservedParameters(ParametersParsingHelper& helper, bool generateMidiHelpers);
    void InitInternalReservedParameters(ParametersParsingHelper& helper);

    double Evaluate(const std::string& expression) const;

    uint32_t mInstrumentIndex;
    std::vector<std::string> mHardwareControllerNames;
    ContentLists mLists;
    const XmlNode* mRoot = nullptr;
    std::string mDefaultProcessorInstance;
    // Resolved paths of the parameter files being read, innermost last.
    std::vector<std::string> mOpenIncludes;
    // Parameter files read for the current section, by resolved path.
    std::map<std::string, std::unique_ptr<SIncludedFile>> mIncludedFiles;
};

} // namespace Vantrel::WrapperLib
