/*
 * Expands a parameter section of an XML document into descriptors by walking the same tree twice.
 * The first walk totals the parameters, with blocks repeated and included files opened, so that
 * limits are checked and storage is reserved before the section adds anything. The second walk
 * checks ids, builds the name prefixes of nested blocks and passes the descriptors on. Both walks
 * share the cached include files and the counts stored by node address, so the cached documents
 * must outlive the second one.
 */
#include "wrapperlib/VantrelProcessor/ContentLoader.h"

#include "VantrelProcessor/ContentLoaderInternal.h"

#include "basictools/Resources.h"
#include "basictools/logger/CLog.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::WrapperLib
{

using namespace ContentReader;

// Marks a parameter file as open while its content is read.
class ContentLoader::IncludeGuard
{
public:
    // mOpenIncludes works as a stack: recursion creates and destroys guards in nested order, so
    // the destructor pops the path pushed here. The document that root belongs to is owned by
    // mIncludedFiles.
    IncludeGuard(std::vector<std::string>& openIncludes, const std::string& path, const XmlNode* root)
        : mOpenIncludes(openIncludes), mRoot(root)
    {
        mOpenIncludes.push_back(path);
    }
    ~IncludeGuard() { mOpenIncludes.pop_back(); }
    IncludeGuard(const IncludeGuard&) = delete;
    IncludeGuard& operator=(const IncludeGuard&) = delete;
    const XmlNode& Root() const { return *mRoot; }

private:
    std::vector<std::string>& mOpenIncludes;
    const XmlNode* mRoot;
};

ContentLoader::~ContentLoader() = default;

namespace
{

// rapidxml can list comments and text as child nodes too; skipping them keeps them from being
// rejected as unknown tags.
bool IsElement(const XmlNode& node)
{
    return node.type() == rapidxml::node_element;
}

} // namespace

void ContentLoader::ReadParamsSection(const XmlNode& section, ParametersParsingHelper& helper)
{
    mOpenIncludes.clear();
    const uint64_t declared = CountParamsInElement(section, helper, 0);
    const uint64_t helpers =
        helper.mIsVst ? kVstReservedParamCount + (helper.mIsMainInstrument ? kMIDICCHelperCount : 0)
                      : kInternalReservedParamCount;
    if (declared + helpers >= kMaxSectionParams)
    {
        Fail("Too many parameters in section " + Name(section) + ": " + std::to_string(declared), __LINE__);
    }
    if (helper.mIsVst)
    {
        helper.mDescriptors.ReserveVstDescriptors(helper.mDescriptors.GetNbVstDescriptors() + declared +
                                                  helpers);
    }
    else
    {
        helper.mDescriptors.ReserveInternalDescriptors(helper.mDescriptors.GetNbInternalDescriptors() +
                                                       declared + helpers);
    }
    // One below the first id in unsigned arithmetic: adding 1 wraps to 0, so both the first
    // expected id and the outermost offset are 0.
    uint32_t runningId = 0xFFFFFFFFu;
    mOpenIncludes.clear();
    ReadAndInsertParamsTags(section, helper, runningId, SBlockContext(), 0);
    // The second walk has used the cached nodes by now; pointers into included documents end here.
    mIncludedFiles.clear();
}

// Yields 0 to kMaxBlockInstances. Both walks call this, so the expression must give the same
// result each time, or stored counts and expansion would disagree.
int64_t ContentLoader::EvaluateBlockCount(const XmlNode& block) const
{
    const std::string blockName = Value(Attr(block, "name"));
    const std::string expression = RequireValue(block, "nbblock", __LINE__);
    const double value = Evaluate(expression);
    // The negated comparison also rejects NaN, for which any comparison is false. The bound lies
    // below 2^63, about 9.22e18, so the cast to int64_t stays defined.
    if (!(std::fabs(value) < 9.0e18))
    {
        Fail("Bad nbblock in block " + blockName + ": " + expression, __LINE__);
    }
    // The cast drops the fraction: 2.9 gives 2, and -0.5 gives 0, which passes as an empty block.
    const int64_t count = static_cast<int64_t>(value);
    if (count < 0)
    {
        Fail("Bad nbblock in block " + blockName + ": " + std::to_string(count), __LINE__);
    }
    if (count > kMaxBlockInstances)
    {
        Fail("Bad nbblock in block " + blockName + ": " + std::to_string(count) + " exceeds the limit of " +
                 std::to_string(kMaxBlockInstances),
             __LINE__);
    }
    return count;
}

// Resolves an include element to a guard over the root of its parsed file. A file that isn't found
// gives null, which both callers treat as an include without parameters.
std::unique_ptr<ContentLoader::IncludeGuard> ContentLoader::OpenIncludedFile(const XmlNode& element,
                                                                             uint32_t depth)
{
    const std::string fileName = RequireValue(element, "filename", __LINE__);
    if (!IsAllowedIncludeName(fileName))
    {
        Fail("Parameter file name not allowed: " + fileName, __LINE__);
    }
    std::string folder;
    if (!Resources::GetInstance()->FindFile(fileName, folder, true))
    {
        return nullptr;
    }
    const std::string path = folder + fileName;
    // Looks at the files open right now, so a file may be included twice in a row but not from
    // within itself. depth grows per nested file, not per block.
    if (depth >= kMaxIncludeDepth ||
        std::find(mOpenIncludes.begin(), mOpenIncludes.end(), path) != mOpenIncludes.end())
    {
        Fail("Recursive inclusion of parameter file " + fileName, __LINE__);
    }
    // A reference into the cache, so filling it stores the document. Asking for the same path
    // again gives the same nodes, which keeps the addresses used as keys in mParamCounts usable in
    // the second walk.
    std::unique_ptr<SIncludedFile>& file = mIncludedFiles[path];
    if (!file)
    {
        file = std::make_unique<SIncludedFile>();
        if (ReadXMLFile(path, file->mDocument, file->mBuffer, false))
        {
            file->mRoot = file->mDocument.first_node("rootnode");
        }
    }
    XmlRequireNode(file->mRoot, kLocation, __LINE__, "rootnode", "");
    return std::make_unique<IncludeGuard>(mOpenIncludes, path, file->mRoot);
}

// Returns the fully expanded number of parameters and records it under the node's address for
// ExpandBlock. Two params plus a block with nbblock 3 that holds 4 params give 2 + 3 * 4 = 14.
uint64_t ContentLoader::CountParamsInElement(const XmlNode& element, ParametersParsingHelper& helper,
                                             uint32_t depth)
{
    uint64_t total = 0;
    for (const XmlNode* child = element.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (!IsElement(*child))
        {
            continue;
        }
        const std::string childName = Name(*child);
        if (childName == "block")
        {
            const int64_t count = EvaluateBlockCount(*child);
            // The nested call rejects totals from kMaxSectionParams up and count is capped as
            // well, so the product is bounded before the check below sees it.
            total += static_cast<uint64_t>(count) * CountParamsInElement(*child, helper, depth);
        }
        else if (childName == "param")
        {
            ++total;
        }
        else if (childName == "xmlfile_parameters")
        {
            if (std::unique_ptr<IncludeGuard> file = OpenIncludedFile(*child, depth))
            {
                total += CountParamsInElement(file->Root(), helper, depth + 1);
            }
        }
        if (total >= kMaxSectionParams)
        {
            Fail("Too many parameters in " + Name(element) + ": " + std::to_string(total), __LINE__);
        }
    }
    helper.mParamCounts[&element] = total;
    return total;
}

void ContentLoader::ReadAndInsertParamsTags(const XmlNode& element, ParametersParsingHelper& helper,
                                            uint32_t& runningId, const SBlockContext& context, uint32_t depth)
{
    CLog::GetInstance()->Log(kCategory, 1, "ReadAndInsertParamsTags ", Name(element),
                             ", inBlockNodeName:", context.mNamePrefix);
    // Written ids are relative to this one, so every copy of a block can carry the same paramid
    // values. With runningId at 7, a paramid of 0 means 8.
    const uint32_t offset = runningId + 1;
    for (const XmlNode* child = element.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (!IsElement(*child))
        {
            continue;
        }
        const std::string childName = Name(*child);
        if (childName == "param")
        {
            SParamContext paramContext;
            paramContext.mIsVst = helper.mIsVst;
            paramContext.mNamePrefix = context.mNamePrefix;
            paramContext.mDisplayPrefix = context.mDisplayPrefix;
            paramContext.mProcessorPrefix = context.mProcessorPrefix;
            paramContext.mUnderscore = context.mUnderscore;
            paramContext.mNoPrefix = context.mNoPrefix;
            paramContext.mDefaultProcessorInstance = helper.mProcessorInstance;
            SParamDescriptor descriptor = ReadParamAttributes(*child, paramContext);
            runningId = CheckParamId(*child, descriptor.mName, runningId, offset);
            // Has to come before the next call, which moves the descriptor away.
            helper.OnParamParsed(descriptor, *child);
            AddParamDescriptor(helper, std::move(descriptor), false);
        }
        else if (childName == "block")
        {
            ExpandBlock(*child, helper, runningId, offset, context, depth);
        }
        else if (childName == "xmlfile_parameters")
        {
            if (std::unique_ptr<IncludeGuard> file = OpenIncludedFile(*child, depth))
            {
                uint32_t includedId = runningId;
                ReadAndInsertParamsTags(file->Root(), helper, includedId, SBlockContext(), depth + 1);
            }
        }
        else
        {
            Fail("Node not enabled " + childName + " under parent " + Name(element), __LINE__);
        }
    }
}

void ContentLoader::ExpandBlock(const XmlNode& block, ParametersParsingHelper& helper, uint32_t& runningId,
                                uint32_t offset, const SBlockContext& context, uint32_t depth)
{
    const std::string name = RequireValue(block, "name", __LINE__);
    const XmlAttribute* displayAttribute = Attr(block, "display_name");
    // A block takes no id itself. Its paramid must match the id its first parameter will get, so
    // the result is dropped and runningId stays put.
    CheckParamId(block, "Block " + name, runningId, offset);
    const int64_t count = EvaluateBlockCount(block);

    uint64_t firstBlock = 1;
    // Shifts the number in generated names: with 5, three instances of Osc become Osc5 to Osc7.
    // The blockN attributes below still count from 1.
    if (const XmlAttribute* first = Attr(block, "firstblock"))
    {
        firstBlock = std::stoul(Value(first));
    }
    bool underscore = true;
    if (const XmlAttribute* attribute = Attr(block, "underscore"))
    {
        underscore = xml_tools::ParseBoolAttribute(Value(attribute), "block", "underscore");
    }
    bool noPrefix = false;
    if (const XmlAttribute* attribute = Attr(block, "block_procname_no_prefix"))
    {
        noPrefix = xml_tools::ParseBoolAttribute(Value(attribute), "block", "block_procname_no_prefix");
    }
    // The loop indexes these by instance, so a list needs at least count entries and has to
    // survive the nested reads.
    const std::vector<std::string>* nameList = nullptr;
    const std::vector<std::string>* displayList = nullptr;
    if (const XmlAttribute* list = Attr(block, "name_list"))
    {
        nameList = &GetBlockItemList(name, count, Value(list));
    }
    if (const XmlAttribute* list = Attr(block, "display_name_list"))
    {
        displayList = &GetBlockItemList(name, count, Value(list));
    }
    if (count < 1)
    {
        return;
    }
    const auto countEntry = helper.mParamCounts.find(&block);
    const uint64_t blockParams = countEntry != helper.mParamCounts.end()
                                     ? countEntry->second
                                     : CountParamsInElement(block, helper, depth);
    const std::string procName = Value(Attr(block, "block_procname"));

    for (int64_t i = 0; i < count; ++i)
    {
        const std::string number = std::to_string(i + 1);
        // A single instance gets no number: Osc with nbblock 1 stays Osc, whatever firstblock
        // says.
        const std::string index =
            count == 1 ? std::string() : std::to_string(firstBlock + static_cast<uint64_t>(i));
        std::string instanceName;
        if (const XmlAttribute* attribute = block.first_attribute(("block" + number + "_name").c_str()))
        {
            instanceName = Value(attribute);
        }
        else if (nameList != nullptr)
        {
            instanceName = (*nameList)[static_cast<size_t>(i)];
        }
        else
        {
            instanceName = name + index;
        }
        // The outer block's underscore setting decides this join; the block's own setting applies
        // to what it contains. Env and Osc2 give Env_Osc2, or EnvOsc2 with the setting off.
        const std::string fullName =
            context.mNamePrefix.empty()
                ? instanceName
                : context.mNamePrefix + (context.mUnderscore ? "_" : "") + instanceName;
        std::string displayText;
        if (const XmlAttribute* attribute =
                block.first_attribute(("block" + number + "_displayname").c_str()))
        {
            displayText = SubstituteBlockIndex(Value(attribute), fullName, 0);
        }
        else if (displayList != nullptr)
        {
            displayText = (*displayList)[static_cast<size_t>(i)];
        }
        else if (displayAttribute != nullptr)
        {
            displayText = SubstituteBlockIndex(Value(displayAttribute), fullName, 0);
            if (!displayText.empty())
            {
                displayText += index;
            }
        }
        else
        {
            displayText = instanceName;
        }
        const std::string processorText = procName.empty() ? std::string() : procName + index;

        SBlockContext inner;
        inner.mNamePrefix = fullName;
        inner.mDisplayPrefix = context.mDisplayPrefix.empty()
                                   ? displayText
                                   : context.mDisplayPrefix + (context.mUnderscore ? " " : "") + displayText;
        inner.mProcessorPrefix =
            context.mProcessorPrefix.empty()
                ? processorText
                : context.mProcessorPrefix + (context.mUnderscore ? "_" : "") + processorText;
        inner.mUnderscore = underscore;
        inner.mNoPrefix = noPrefix;
        // The instance advances a copy, then runningId moves by the stored count. With runningId
        // 4, 3 parameters and 2 instances, the ids are 5 to 7 and 8 to 10, and runningId ends at
        // 10.
        uint32_t instanceId = runningId;
        ReadAndInsertParamsTags(block, helper, instanceId, inner, depth);
        runningId += static_cast<uint32_t>(blockParams);
    }
}

} // namespace Vantrel::WrapperLib
