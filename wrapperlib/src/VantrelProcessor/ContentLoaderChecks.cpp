/*
 * Guards the descriptor lists and fills in the built-in parameters. AddParamDescriptor is the way
 * into the lists for both XML and built-in parameters, and it enforces unique names and, for VST,
 * that automatable parameters come first. The id functions demand a sequence without gaps while
 * the XML is read. Two further methods generate the reserved VST and internal parameters. A
 * separate check compares the first internal ids with a fixed table and adjusts some of their
 * flags; it reports problems by log and return value, where the other steps use Fail.
 */
#include "wrapperlib/VantrelProcessor/ContentLoader.h"

#include "VantrelProcessor/ContentLoaderInternal.h"
#include "wrapperlib/VantrelProcessor/ProcessorDescriptors.h"

#include "basictools/logger/CLog.h"

#include <cstring>

namespace Vantrel::WrapperLib
{

using namespace ContentReader;

namespace
{

struct SMandatoryParam
{
    const char* mName;
    uint32_t mId;
};

// The ids run without gaps from 0x80000000, and the number of entries equals the minimum of 6
// tested before the lookups, so the two have to change together.
constexpr SMandatoryParam kMandatoryParams[] = {
    {"PluginEnabled", 0x80000000u},
    {"MIDI Assign", 0x80000001u},
    {"CurrentParamIdSelectedForMidiCCAssignment", 0x80000002u},
    {"MIDI Channel", 0x80000003u},
    {"ParamIdMidiAssignmentChanged", 0x80000004u},
    {"CPU", 0x80000005u},
};

constexpr const char* kBrokenNoteSeries = "[XML] One parameter KeyboardNote is defined - 128 need to be "
                                          "defined to handle the keyboard gui automatically";

// Assigns both flag fields instead of adding to them, so the defaults of a new descriptor don't
// survive.
void SetHostHelperSettings(SParamDescriptor& descriptor)
{
    descriptor.mVstFlags = kVstFlagReadOnly;
    descriptor.mFlags = kParamFlagIgnoreOnLoad;
    descriptor.mProcessorParamName = kDontTransmitToEngine;
    descriptor.mShouldBeSentToEngine = false;
}

void SetNamed(SParamDescriptor& descriptor, const std::string& name)
{
    descriptor.mName = name;
    descriptor.mDisplayName = name;
}

void SetDataDefault(SParamDescriptor& descriptor, size_t size)
{
    descriptor.mData.SetData(nullptr, size);
}

void SetMappingDefault(SParamDescriptor& descriptor)
{
    const int32_t none = -1;
    descriptor.mData.SetData(&none, sizeof(none));
}

} // namespace

// Takes over the descriptor and files it in the VST or the internal list. The name is registered
// first, so it can't occur twice among descriptors added through the same helper. An empty display
// name falls back to it.
void ContentLoader::AddParamDescriptor(ParametersParsingHelper& helper, SParamDescriptor&& descriptor,
                                       bool isMidiHelper)
{
    if (!helper.mSeenNames.insert(descriptor.mName).second)
    {
        Fail(descriptor.mName + ": duplicate parameter name.", 145);
    }
    if (descriptor.mDisplayName.empty())
    {
        descriptor.mDisplayName = descriptor.mName;
    }
    if (!helper.mIsVst)
    {
        helper.mDescriptors.AddInternalDescriptor(std::move(descriptor));
        return;
    }
    const bool automatable = (descriptor.mVstFlags & kVstFlagCanAutomate) != 0;
    // Automatable parameters must form one run at the start. With A automatable, B not and C
    // automatable, A and B are added, B clears the flag, and C ends in Fail.
    if (helper.mAllAutomatableSoFar || !automatable)
    {
        if (!automatable)
        {
            helper.mAllAutomatableSoFar = false;
        }
        helper.mDescriptors.AddVstDescriptor(std::move(descriptor), isMidiHelper);
        return;
    }
    Fail("Parameter " + descriptor.mName +
             " can't be automatable because the previous parameter  is non automatable.",
         154);
}

// Works on a copy, so a caller can keep one descriptor as a template and change its name between
// calls, as the loops for reserved parameters do.
void ContentLoader::AddParamDescriptor(ParametersParsingHelper& helper, const SParamDescriptor& descriptor,
                                       bool isMidiHelper)
{
    AddParamDescriptor(helper, SParamDescriptor(descriptor), isMidiHelper);
}

bool ContentLoader::CheckMandatoryInternalParam(const std::string& expectedName, uint32_t id)
{
    const SParamDescriptor& descriptor = GetInstrumentParamDesc().GetDescriptor(id);
    if (descriptor.mName == expectedName)
    {
        return true;
    }
    CLog::GetInstance()->Log(kCategory, 4, "[XML] Internal Params Mandatory (", id, ") shoud be ",
                             expectedName, " but is ", descriptor.mName);
    return false;
}

bool ContentLoader::CheckInternalVantrelMandatoryParameterDescriptors()
{
    CLog* log = CLog::GetInstance();
    InstrumentParamDesc& descriptors = GetInstrumentParamDesc();
    if (descriptors.GetNbInternalDescriptors() < 6)
    {
        log->Log(kCategory, 4, "[XML] Missing Internal Params mandatory");
        return false;
    }
    bool result = true;
    for (const SMandatoryParam& param : kMandatoryParams)
    {
        if (!CheckMandatoryInternalParam(param.mName, param.mId))
        {
            // Ends the table walk at the first mismatch, yet the steps below still run and the
            // false result is kept for the final return.
            result = false;
            break;
        }
    }
    // The assignment record is the message of one change, not a setting: a
    // preset, a state or an A/B side that kept it would bring back a link
    // the player has changed since. Older files that hold it load as before,
    // the record in them unread.
    SParamDescriptor& assignmentChanged = descriptors.GetDescriptor(0x80000004u);
    assignmentChanged.mFlags |= kParamFlagTransmittedToProcessor | kParamFlagNotSetModified;
    // The braces widen the flags to 64 bits before the complement. On a 32-bit unsigned value, ~
    // would give zeros in the upper half, and the &= would clear the flags there.
    assignmentChanged.mFlags &= ~uint64_t{kParamFlagSavedInState | kParamFlagSavedInPreset};
    SetDataDefault(assignmentChanged, 24);

    SParamDescriptor& midiChannel = descriptors.GetDescriptor(0x80000003u);
    midiChannel.mFlags |= kParamFlagTransmittedToProcessor;
    if (midiChannel.mItemNames.size() != 17)
    {
        log->Log(kCategory, 4,
                 "[XML] Internal Params Mandatory kMidiChannel support only a list of 17 channel [All, 1, "
                 "..., 16]");
        return false;
    }
    descriptors.GetDescriptor(0x80000005u).mFlags |= kParamFlagTransmittedToProcessor;

    uint32_t first = 0;
    // The series is optional, but once KeyboardNote1 exists, all 128 must sit on consecutive ids
    // in number order: KeyboardNote128 is expected at first + 127.
    if (descriptors.FindParamIdByName("KeyboardNote1", first))
    {
        for (uint32_t i = 1; i <= 128; ++i)
        {
            const SParamDescriptor& note = descriptors.GetDescriptor(first + i - 1);
            if (note.mName != "KeyboardNote" + std::to_string(i))
            {
                log->Log(kCategory, 4, kBrokenNoteSeries);
                return false;
            }
            if ((note.mFlags & kParamFlagTransmittedToProcessor) == 0)
            {
                log->Log(kCategory, 4, "[XML] Internal Params ", note.mName,
                         " shoud be transmitted to the processor : add attribute processor_paramname=",
                         "\"DONT_TRANSMIT_TO_ENGINE\"");
                return false;
            }
        }
    }
    // The naming and order rule of the keyboard notes applies here too, without the demand for the
    // processor flag.
    if (descriptors.FindParamIdByName("NoteColor1", first))
    {
        for (uint32_t i = 1; i <= 128; ++i)
        {
            if (descriptors.GetDescriptor(first + i - 1).mName != "NoteColor" + std::to_string(i))
            {
                log->Log(kCategory, 4, kBrokenNoteSeries);
                return false;
            }
        }
    }
    return result;
}

// A written paramid counts from offset, the first id of the enclosing element: 2 with offset 8
// gives 10. Without the attribute, or with "next", it is the id after previousId, where 0xFFFFFFFF
// wraps to 0 for the first parameter.
uint32_t ContentLoader::ReadParamId(const XmlNode& element, uint32_t previousId, uint32_t offset)
{
    const uint32_t expected = previousId + 1;
    const XmlAttribute* attribute = Attr(element, "paramid");
    if (attribute == nullptr || Value(attribute) == "next")
    {
        return expected;
    }
    return static_cast<uint32_t>(std::atoll(attribute->value())) + offset;
}

// Accepts just the id that follows previousId. After 4, another 4 is a duplicate, while 6 or 3 is
// reported as a missing 5. The result is the new last id.
uint32_t ContentLoader::CheckParamId(const XmlNode& element, const std::string& name, uint32_t previousId,
                                     uint32_t offset)
{
    const uint32_t declared = ReadParamId(element, previousId, offset);
    if (declared == previousId)
    {
        Fail("Duplicate param id " + std::to_string(previousId) + " in " + name, 1190);
    }
    if (declared != previousId + 1)
    {
        Fail("Missing param id " + std::to_string(previousId + 1) + " (" + name + " has id " +
                 std::to_string(declared) + ")",
             1193);
    }
    return previousId + 1;
}

// Replaces whatever the caller passed in. Of the four flags cleared, the ignore flag is set again,
// and other default flags stay as they were. The 128 items read "0" to "127".
void ContentLoader::MakeProgramChangeDescriptor(SParamDescriptor& descriptor)
{
    descriptor = SParamDescriptor();
    descriptor.mData.SetFloat(0.0f);
    descriptor.mVstFlags = kVstFlagProgramChange;
    descriptor.mShouldBeSentToEngine = false;
    descriptor.mFlags &= ~(kParamFlagSavedInState | kParamFlagSavedInPreset |
                           kParamFlagTransmittedToProcessor | kParamFlagIgnoreOnLoad);
    descriptor.mFlags |= kParamFlagIgnoreOnLoad;
    descriptor.mIsDiscrete = true;
    descriptor.mItemNames.resize(128);
    for (size_t i = 0; i < descriptor.mItemNames.size(); ++i)
    {
        descriptor.mItemNames[i] = std::to_string(i);
    }
    SetNamed(descriptor, "VST_ProgramChange");
}

void ContentLoader::MakePresetLoadingDescriptor(SParamDescriptor& descriptor)
{
    descriptor = SParamDescriptor();
    descriptor.mData.SetFloat(0.0f);
    descriptor.mResetValueNorm = -1.0f;
    descriptor.mVstFlags = 0;
    // Stays set, because the mask cleared further down leaves this flag out.
    descriptor.mFlags |= kParamFlagTransmittedToProcessor;
    descriptor.mProcessorParamName = kDontTransmitToEngine;
    descriptor.mShouldBeSentToEngine = false;
    descriptor.mFlags &= ~(kParamFlagSavedInState | kParamFlagSavedInPreset | kParamFlagIgnoreOnLoad);
    descriptor.mFlags |= kParamFlagIgnoreOnLoad;
    SetNamed(descriptor, "VST_PresetLoading");
}

// Adds 17 fixed parameters and, on request, the MIDI controller helpers. Automatable parameters
// have to be added before this runs: preset loading has mVstFlags 0, so AddParamDescriptor refuses
// automatable ones after it.
void ContentLoader::InitVstReservedParameters(ParametersParsingHelper& helper, bool generateMidiHelpers)
{
    SParamDescriptor programChange;
    MakeProgramChangeDescriptor(programChange);
    AddParamDescriptor(helper, std::move(programChange), false);
    SParamDescriptor presetLoading;
    MakePresetLoadingDescriptor(presetLoading);
    AddParamDescriptor(helper, std::move(presetLoading), false);

    // One template serves both name lists: the first ten parameters get the value 0.5, and it
    // changes to 0 before the next five.
    SParamDescriptor shared;
    SetHostHelperSettings(shared);
    shared.mData.SetFloat(0.5f);
    static const char* const kBrowsingHelpers[] = {
        "Select Preset Timeout",  "Browse Preset",
        "Validate Preset",        "Browse Filter",
        "Validate Filter",        "Select Multi Filter",
        "Clear Filters",          "Active Filter Preset",
        "Active Filter Category", "SendValuesToMIDIController",
    };
    for (const char* name : kBrowsingHelpers)
    {
        SetNamed(shared, name);
        AddParamDescriptor(helper, shared, false);
    }
    shared.mData.SetFloat(0.0f);

    // Reduces mPath to the file name without its last extension: dir/Name.v2.xml gives Name.v2. A
    // path without a slash is used whole.
    std::string fileName =
        mPath.substr(mPath.find_last_of('/') == std::string::npos ? 0 : mPath.find_last_of('/') + 1);
    const size_t dot = fileName.find_last_of('.');
    if (dot != std::string::npos)
    {
        fileName.erase(dot);
    }
    // For this one file name the first two slots get placeholder names, so the number of
    // parameters and the position of the others stay the same.
    const bool sibling = fileName == "Quillane";
    for (const char* name : {sibling ? "Unused" : "Previous Preset", sibling ? "Unused2" : "Next Preset",
                             "Select DorvikTwo Filter", "Oct Minus", "Oct Plus"})
    {
        SetNamed(shared, name);
        AddParamDescriptor(helper, shared, false);
    }

    if (!generateMidiHelpers)
    {
        return;
    }
    // Channel is the outer loop, so the controllers of channel 1 come first, starting with "MIDI
    // CC helper 0 [1]". Channels count from 1, controllers from 0.
    for (uint32_t channel = 1; channel <= kMIDICCHelperChannels; ++channel)
    {
        for (uint32_t controller = 0; controller < kMIDICCHelperControllers; ++controller)
        {
            SParamDescriptor helperParam;
            SetNamed(helperParam,
                     "MIDI CC helper " + std::to_string(controller) + " [" + std::to_string(channel) + "]");
            helperParam.mData.SetFloat(-1.0f);
            helperParam.mResetValueNorm = -1.0f;
            helperParam.mVstFlags = kVstFlagMidiCCHelper;
            helperParam.mFlags = 0;
            helperParam.mProcessorParamName.clear();
            helperParam.mShouldBeSentToEngine = false;
            AddParamDescriptor(helper, std::move(helperParam), true);
        }
    }
}

// Adds 46 parameters: two sets of 20 mapping slots and six single ones. The main processor is
// looked up first because GUI Visible is addressed to its id. ReadParamsSection reserves room by
// kInternalReservedParamCount, which has to cover what is added here.
void ContentLoader::InitInternalReservedParameters(ParametersParsingHelper& helper)
{
    const ProcessorDescriptor& mainProcessor =
        ProcessorDescriptors::GetInstance()->FindProcessor(helper.mProcessorInstance);
    if (mainProcessor.mProcessorInstanceName.empty())
    {
        Fail("No main processor !", __LINE__);
    }

    SParamDescriptor mapping;
    mapping.mMidiAssignable = false;
    mapping.mIsMappingParam = true;
    mapping.mFlags = kParamFlagSavedInState | kParamFlagSavedInPreset;
    mapping.mProcessorParamName.clear();
    SetMappingDefault(mapping);
    for (const char* stem : {"__Mapped__", "__HW_Mapped__"})
    {
        for (int i = 0; i < 20; ++i)
        {
            SetNamed(mapping, stem + std::to_string(i));
            AddParamDescriptor(helper, mapping, false);
        }
    }

    // Leaves mFlags to the caller, since a parameter can be kept from the engine and still carry
    // the processor flag, as MIDI Controller does.
    auto notSent = [](SParamDescriptor& descriptor)
    {
        descriptor.mMidiAssignable = false;
        descriptor.mProcessorParamName = kDontTransmitToEngine;
        descriptor.mShouldBeSentToEngine = false;
    };

    SParamDescriptor controller;
    notSent(controller);
    SetNamed(controller, "MIDI Controller");
    controller.mData.SetFloat(0.5f);
    controller.mFlags = kParamFlagTransmittedToProcessor | kParamFlagIgnoreOnLoad;
    controller.mIsDiscrete = true;
    // Falls back to a single entry, so the item list isn't empty when no hardware names are known.
    controller.mItemNames =
        mHardwareControllerNames.empty() ? std::vector<std::string>{"None"} : mHardwareControllerNames;
    AddParamDescriptor(helper, std::move(controller), false);

    SParamDescriptor controllerName;
    notSent(controllerName);
    SetNamed(controllerName, "MidiControllerName");
    SetDataDefault(controllerName, 32);
    // Saved in the state but not in presets, whereas the mapping slots above carry both flags.
    controllerName.mFlags =
        kParamFlagSavedInState | kParamFlagTransmittedToProcessor | kParamFlagNotSetModified;
    AddParamDescriptor(helper, std::move(controllerName), false);

    SParamDescriptor display;
    notSent(display);
    SetNamed(display, "Hardware Display");
    SetDataDefault(display, 32);
    display.mFlags = kParamFlagNotSetModified;
    AddParamDescriptor(helper, std::move(display), false);

    SParamDescriptor legacy;
    notSent(legacy);
    SetNamed(legacy, "ShowLegacy");
    legacy.mData.SetFloat(0.0f);
    legacy.mFlags = kParamFlagSavedInPrefFile | kParamFlagNotSetModified;
    legacy.mIsDiscrete = true;
    legacy.mItemNames = {"Off", "On"};
    AddParamDescriptor(helper, std::move(legacy), false);

    SParamDescriptor filterDisplay;
    notSent(filterDisplay);
    SetNamed(filterDisplay, "Hardware DorvikTwo Filter Display");
    filterDisplay.mData.SetFloat(0.0f);
    filterDisplay.mFlags = kParamFlagNotSetModified;
    filterDisplay.mIsDiscrete = true;
    filterDisplay.mItemNames = {"Off",  "Btn1", "Btn2", "Btn3", "Btn4",
                                "Btn5", "Btn6", "Btn7", "Btn8", "Btn9"};
    AddParamDescriptor(helper, std::move(filterDisplay), false);

    // Doesn't go through notSent: this one is meant for the engine, addressed by the main
    // processor's id and a parameter name.
    SParamDescriptor guiVisible;
    guiVisible.mMidiAssignable = false;
    SetNamed(guiVisible, "GUI Visible");
    guiVisible.mData.SetFloat(0.0f);
    guiVisible.mFlags = kParamFlagTransmittedToProcessor | kParamFlagNotSetModified;
    guiVisible.mProcessorInstanceId = mainProcessor.mProcessorId;
    guiVisible.mProcessorParamName = "GUI Visible";
    guiVisible.mShouldBeSentToEngine = true;
    AddParamDescriptor(helper, std::move(guiVisible), false);
}

} // namespace Vantrel::WrapperLib
