/*
 * Reads an instrument's XML content description and fills the shared parameter and processor
 * descriptors from it. ReadContent leads: it parses the document, takes the version, registers the
 * processors, then reads constants, item lists and the two parameter sections, in that order
 * because later steps use what earlier ones stored. The helpers report bad content by exception,
 * and ReadContent turns that into a log line and the result 3, with 0 for success. The XML tree
 * lives only during that call, and mRoot gives the section reader access to it meanwhile.
 */
#include "wrapperlib/VantrelProcessor/ContentLoader.h"

#include "VantrelProcessor/ContentLoaderInternal.h"
#include "wrapperlib/VantrelProcessor/ProcessorDescriptors.h"

#include "basictools/timing/CTiming.h"

#include "basictools/ExpressionParser.h"
#include "basictools/logger/CLog.h"

#include <cmath>
#include <mutex>
#include <sstream>

namespace Vantrel::WrapperLib
{

using namespace ContentReader;

namespace
{

// Ties a parameter name to the controller number a VST 3 host maps to it. Numbers up to 127 are
// ordinary MIDI controllers; 128 and 129 are the ones VST 3 adds for aftertouch and pitch bend.
struct SSpecialController
{
    const char* mName;
    int32_t mNumber;
};

// Controller numbers of the VST 3 MIDI mapping interface.
constexpr SSpecialController kSpecialControllers[] = {
    {"VST3_PitchBend", 129},         {"VST3_AfterTouch", 128},        {"VST3_CtrlSustainOnOff", 64},
    {"VST3_CtrlSustenutoOnOff", 66}, {"VST3_CtrlSoftPedalOnOff", 67}, {"VST3_CtrlExpression", 11},
    {"VST3_CtrlModWheel", 1},        {"VST3_CtrlBreath", 2},          {"VST3_CtrlAllNotesOff", 123},
    {"VST3_CtrlAllSoundsOff", 120},  {"VST3_CtrlOmniModeOff", 124},   {"VST3_CtrlOmniModeOn", 125},
    {"VST3_CtrlPolyModeOnOff", 126}, {"VST3_CtrlPolyModeOn", 127},
};

// C-style leading integer after white space and an optional sign; throws
// std::invalid_argument when there are no digits.
int ParseVersionPart(const std::string& text, size_t start)
{
    // Stops at the first character that is not a digit, so "2.0" gives 2. A number too large for
    // int throws std::out_of_range, which ends the read like other bad content.
    return std::stoi(text.substr(start));
}

const XmlNode* NextSibling(const XmlNode& node, const char* name)
{
    return node.next_sibling(name);
}

} // namespace

ContentLoader::ParametersParsingHelper::ParametersParsingHelper(InstrumentParamDesc& descriptors, bool isVst,
                                                                bool isMainInstrument)
    : mDescriptors(descriptors), mIsVst(isVst), mIsMainInstrument(isMainInstrument)
{
}

void ContentLoader::ParametersParsingHelper::OnParamParsed(const SParamDescriptor&, const XmlNode&) {}

ContentLoader::ContentLoader(uint32_t instrumentIndex, std::vector<std::string> hardwareControllerNames)
    : mInstrumentIndex(instrumentIndex), mHardwareControllerNames(std::move(hardwareControllerNames))
{
}

// The slot for this instrument has to exist already; ReadContent enlarges the array before
// anything asks for it.
InstrumentParamDesc& ContentLoader::GetInstrumentParamDesc()
{
    return InstrumentParamDescArray::GetInstance()->Get(mInstrumentIndex);
}

std::unique_ptr<ContentLoader::ParametersParsingHelper>
ContentLoader::CreateParsingHelper(InstrumentParamDesc& descriptors, bool isVst, bool isMainInstrument)
{
    return std::make_unique<ParametersParsingHelper>(descriptors, isVst, isMainInstrument);
}

// Works out a numeric expression against the constants read so far, so a name defined further down
// in the content is not known yet.
double ContentLoader::Evaluate(const std::string& expression) const
{
    const std::string text = expression;
    ExpressionParser parser(text);
    return parser.evaluate(mLists.mNumericConstants);
}

int ContentLoader::ReadContent(const std::string&)
{
    CLog* log = CLog::GetInstance();
    InstrumentParamDescArray* array = InstrumentParamDescArray::GetInstance();
    // The array only ever grows here: index 2 with one slot present resizes it to three. It
    // happens before the path check, so the slot exists even when the read fails.
    if (array->GetSize() <= mInstrumentIndex)
    {
        array->Resize(static_cast<size_t>(mInstrumentIndex) + 1);
    }
    if (mPath.empty())
    {
        log->Log(kCategory, 2, "[XML] File not initialized, unlock and exit.");
        return 3;
    }
    log->Log(kCategory, 2, "Parsing processor contents file ", mPath);
    try
    {
        rapidxml::xml_document<char> document;
        std::string buffer;
        // Stays null both when the file cannot be read and when it has no "rootnode"; the
        // requirement below has to stop both cases, because the root is dereferenced right after
        // it.
        const XmlNode* root = nullptr;
        if (ReadXMLFile(mPath, document, buffer, false))
        {
            root = document.first_node("rootnode");
        }
        XmlRequireNode(root, kLocation, 268, "rootnode", "");
        // Points into the local document, so it is valid only inside this try block and is cleared
        // on each way out.
        mRoot = root;

        int major = 0;
        int minor = 0;
        int bugfix = 0;
        ReadVersionAttribute(*root, major, minor, bugfix);
        // Each part is stored in a uint8_t below and may be at most 127: 127 is accepted, 128 ends
        // the read.
        if (major >= 128)
        {
            throw CException("Version major should be inferior to 127", "ReadContent", 273);
        }
        if (minor >= 128)
        {
            throw CException("Version minor should be inferior to 127", "ReadContent", 276);
        }
        if (bugfix >= 128)
        {
            throw CException("Version bugfix should be inferior to 127", "ReadContent", 279);
        }
        InstrumentParamDesc& descriptors = GetInstrumentParamDesc();
        descriptors.SetVersion(static_cast<uint8_t>(major), static_cast<uint8_t>(minor),
                               static_cast<uint8_t>(bugfix));
        descriptors.SetGeneratedVersion(Value(Attr(*root, "instrument_version_generated")));

        const XmlNode* firstProcessor = root->first_node("processor");
        const XmlNode* lastProcessor = root->last_node("processor");
        // Only instrument 0 registers processors. The descriptors are shared and refuse duplicate
        // names, so they are filled by one instrument alone.
        if (mInstrumentIndex == 0)
        {
            for (const XmlNode* processor = firstProcessor; processor != nullptr;
                 processor = NextSibling(*processor, "processor"))
            {
                ReadProcessorNode(*processor, firstProcessor == lastProcessor);
            }
        }
        // Equal first and last pointers mean exactly one processor node, whose instance name is
        // then the default for parameters. With none or several, the registered main processor is
        // used, so for a later instrument the processors must have been registered before.
        if (firstProcessor != nullptr && firstProcessor == lastProcessor)
        {
            mDefaultProcessorInstance = RequireValue(*firstProcessor, "instance", __LINE__);
        }
        else
        {
            mDefaultProcessorInstance =
                ProcessorDescriptors::GetInstance()->GetMainProcessor().mProcessorInstanceName;
        }

        // Comes before the lists and sections because Evaluate looks names up in the table this
        // fills.
        if (!ParseConstants(*root))
        {
            Fail("[Param XML] Couldn't parse constants node.", 307);
        }
        ReadItemLists(*root);
        ReadParameterSections();
        mRoot = nullptr;
    }
    catch (const std::exception& error)
    {
        // The document is already gone here, so the pointer must not survive it.
        mRoot = nullptr;
        log->Log(kCategory, 4, "[XML] Error on parse file ", mPath, " : ", error.what());
        return 3;
    }
    catch (...)
    {
        mRoot = nullptr;
        log->Log(kCategory, 4, "[XML] Error on parse file ", mPath);
        return 3;
    }
    log->Log(kCategory, 1, "[XML] Check Internal Params Mandatory.");
    // Reached only after a complete parse. A description that reads well but lacks a required
    // internal parameter still counts as failed and gives 3.
    if (!CheckInternalVantrelMandatoryParameterDescriptors())
    {
        log->Log(kCategory, 2, "[XML] CheckInternalVantrelMandatoryParameterDescriptors failed, exit.",
                 mPath);
        return 3;
    }
    return 0;
}

// Splits the text at its first two dots. "1.2.0.1500" gives 1, 2 and 0: the third part ends at the
// next dot, so a fourth one is ignored.
void ContentLoader::ReadVersionAttribute(const XmlNode& element, int& major, int& minor, int& bugfix)
{
    const std::string text = RequireValue(element, "version", __LINE__);
    const size_t first = text.find('.');
    if (first == std::string::npos)
    {
        // The code below relies on Fail not returning: with no dot found, first + 1 would wrap
        // round to 0 and the search would start over.
        Fail("Version without . : " + text, __LINE__);
    }
    const size_t second = text.find('.', first + 1);
    if (second == std::string::npos)
    {
        Fail("Version without 2 . : " + text, __LINE__);
    }
    major = ParseVersionPart(text, 0);
    minor = ParseVersionPart(text, first + 1);
    bugfix = ParseVersionPart(text, second + 1);
}

// Registers one processor library. With libpath "bin" and libname "synth" the stored path is
// "bin/libsynth" plus the platform's suffix.
void ContentLoader::ReadProcessorNode(const XmlNode& element, bool isOnlyProcessor)
{
    const std::string instance = RequireValue(element, "instance", 495);
    const std::string libname = RequireValue(element, "libname", 499);
    const std::string libpath = RequireValue(element, "libpath", 503);
    // Stored as read; the plug-ins manager confines the path when it loads it.
    const std::string libraryPath = libpath + "/" + "lib" + libname + kSharedLibrarySuffix;
    // A lone processor is the main one by default, but an is_main attribute overrides that in
    // either direction.
    bool isMain = isOnlyProcessor;
    if (const XmlAttribute* attribute = Attr(element, "is_main"))
    {
        isMain = xml_tools::ParseBoolAttribute(Value(attribute), instance, "is_main");
    }
    ProcessorDescriptors* processors = ProcessorDescriptors::GetInstance();
    // The instance name is the key parameters refer to, so a second processor of the same name
    // ends the read, whereas a descriptor that cannot be added is only logged.
    if (processors->HasProcessor(instance))
    {
        Fail("Duplicate processor name " + instance, 524);
    }
    if (!processors->AddDescriptor(libraryPath, instance, isMain))
    {
        CLog::GetInstance()->Log(kCategory, 4, "processor descriptor could not be added", "\n", "[LOG] ## ",
                                 "instance_name", " = ", instance);
    }
    CLog::GetInstance()->Log(kCategory, 1, "Processor : id=", instance, ", name=", libraryPath);
}

// Fills the constant tables from the optional "constants" node; having no such node is a success.
// An unsupported type returns false, which the caller turns into a failed read, while other bad
// content fails right here.
bool ContentLoader::ParseConstants(const XmlNode& root)
{
    mLists.mNumericConstants.clear();
    const XmlNode* constants = root.first_node("constants");
    if (constants == nullptr)
    {
        return true;
    }
    for (const XmlNode* child = constants->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Skips comments and text between the elements, which have no name attribute to require.
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string name = RequireValue(*child, "name", 370);
        // An empty name is refused too, and testing for it first keeps name[0] from being read on
        // an empty string.
        if (name.empty() || name[0] == '-' || (name[0] >= '0' && name[0] <= '9'))
        {
            Fail("Constants can't begin with a '-' or a number: " + name, 373);
        }
        const std::string type = Name(*child);
        const bool isDouble = type == "double";
        if (!isDouble && type != "string")
        {
            CLog::GetInstance()->Log("gui", 4, kLocation, ":", __LINE__, " [ ParseConstants ] ",
                                     "[XML] Constants Node not supported in param xml: ", type,
                                     " title = ", name);
            return false;
        }
        const XmlAttribute* ignore = Attr(*child, "ignore-if-exists");
        const bool exists =
            isDouble ? mLists.mNumericConstants.count(name) != 0 : mLists.mStringConstants.count(name) != 0;
        // Has to come before the conflict check: a name contains itself, so redefining a constant
        // would otherwise always be an error. With ignore-if-exists set to "1" the first
        // definition stays.
        if (exists && ignore != nullptr && Value(ignore) == "1")
        {
            continue;
        }
        const std::string value = RequireValue(*child, "value", isDouble ? 385 : 402);
        auto checkConflicts = [&name](const auto& table, int line)
        {
            for (const auto& entry : table)
            {
                // Tests both directions, so "Osc" and "OscCount" conflict whichever comes first.
                // Each table is checked on its own, so a number and a string are not compared with
                // each other.
                if (entry.first.find(name) != std::string::npos ||
                    name.find(entry.first) != std::string::npos)
                {
                    Fail("Conflict in constant names (one is a substring of the other): " + name + " vs " +
                             entry.first + " ",
                         line);
                }
            }
        };
        if (isDouble)
        {
            // Evaluated before the constant is stored, so its expression can use earlier constants
            // but not itself.
            const double number = Evaluate(value);
            checkConflicts(mLists.mNumericConstants, 389);
            mLists.mNumericConstants[name] = number;
        }
        else
        {
            checkConflicts(mLists.mStringConstants, 406);
            mLists.mStringConstants[name] = value;
        }
    }
    return true;
}

// Reads the one "vst" node and then the one "internal" node with the same helper. Both are
// required, and a second node of either kind ends the read.
void ContentLoader::ReadParameterSections()
{
    CLog* log = CLog::GetInstance();
    const XmlNode* vst = mRoot->first_node("vst");
    XmlRequireNode(vst, kLocation, 431, "vst", "");
    if (vst->next_sibling("vst") != nullptr)
    {
        Fail("Only one vst node is allowed", 433);
    }
    InstrumentParamDesc& descriptors = GetInstrumentParamDesc();
    std::unique_ptr<ParametersParsingHelper> helper =
        CreateParsingHelper(descriptors, true, mInstrumentIndex == 0);
    helper->mProcessorInstance = mDefaultProcessorInstance;
    {
        CTiming vstTiming("Params Vst : Read", 2);
        ReadParamsSection(*vst, *helper);
        // The listing is logged at level 1, so the text is built only when the log's threshold
        // lets that level through.
        if (mInstrumentIndex == 0 && log->GetThreshold("parameters") <= 1)
        {
            std::ostringstream listing;
            listing << "VST Parameters:\n";
            for (uint32_t i = 0; i < descriptors.GetNbVstDescriptors(); ++i)
            {
                const SParamDescriptor& descriptor = descriptors.GetDescriptor(i);
                // Stops at the first parameter that cannot be automated, so the listing holds just
                // the leading run of automatable ones.
                if ((descriptor.mVstFlags & kVstFlagCanAutomate) == 0)
                {
                    break;
                }
                listing << i << ": " << descriptor.mDisplayName << "\n";
            }
            log->Log("parameters", 1, listing.str());
        }
        // Works by parameter name, so it has to follow the reading of the VST section.
        LinkVst3SpecialControllers();
        log->Log(kCategory, 1, "[XML] Init Vst Reserved parameters.");
        InitVstReservedParameters(*helper, mInstrumentIndex == 0);
        log->Log(kCategory, 1, "[XML] Init Vst Reserved parameters done.");

        const XmlNode* internal = mRoot->first_node("internal");
        XmlRequireNode(internal, kLocation, 465, "internal", "");
        if (internal->next_sibling("internal") != nullptr)
        {
            Fail("Only one internal node is allowed", 467);
        }
        // The helper carries state from the VST section. The counts and the automatable flag start
        // afresh for the internal one, while the default processor instance is kept.
        helper->mParamCounts.clear();
        helper->mAllAutomatableSoFar = true;
        helper->mIsVst = false;
        CTiming internalTiming("Params Internal : Read", 2);
        ReadParamsSection(*internal, *helper);
        InitInternalReservedParameters(*helper);
    }
    log->Log(kCategory, 2, "[XML] Parse file OK");
    log->Log(kCategory, 2, "[XML] Nb Vst      Params = ", descriptors.GetNbVstDescriptors());
    log->Log(kCategory, 2, "[XML] Nb Internal Params = ", descriptors.GetNbInternalDescriptors());
}

// Offers each name in the table to the descriptors of this instrument, together with its
// controller number.
void ContentLoader::LinkVst3SpecialControllers()
{
    InstrumentParamDesc& descriptors = GetInstrumentParamDesc();
    for (const SSpecialController& controller : kSpecialControllers)
    {
        descriptors.LinkParamToSteinbergId(controller.mName, controller.mNumber);
    }
}

} // namespace Vantrel::WrapperLib
