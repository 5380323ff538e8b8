// Host MIDI mapping through the helper parameters, and MIDI learn.
#include "wrapperlib/VST3/BaseController.h"

#include "basictools/logger/CLog.h"
#include "basictools/math/SaturatingCast.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vantrel::WrapperLib
{

namespace
{

using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

constexpr int32_t kTypeFloat = Processor::ParamInfo::kType_Float;
// Centre of a 7-bit relative encoder.

CLog& Log()
{
    return *CLog::GetInstance();
}

// How many slots of the configuration drive the parameter.
int32_t LinkCount(const JuceVantrelLib::MidiAssignmentConfig* config, int32_t paramId)
{
    int32_t count = 0;
    for (int32_t k = 0;
         config != nullptr && k < JuceVantrelLib::MidiAssignmentConfig::kNbAssignableControllers; ++k)
    {
        const JuceVantrelLib::SMidiAssignment& slot = config->mAssignments[k];
        count += slot.mAssigned != 0 && slot.mParamId == paramId ? 1 : 0;
    }
    return count;
}

} // namespace

int32_t BaseController::ChannelItemIndex(uint32_t id)
{
    BaseParameter* parameter = GetParameter(id);
    if (parameter == nullptr)
    {
        return -1;
    }
    const int32_t count = static_cast<int32_t>(parameter->GetNbItems());
    const ParamValue& value = parameter->GetValue();
    const float position = value.GetType() == kTypeFloat ? value.GetFloat() : 0.0f;
    if (count <= 0)
    {
        return 0;
    }
    return SaturatingCast<int32_t>(position * static_cast<float>(count), 0, count - 1);
}

bool BaseController::IsMappedChannel(int32_t channel)
{
    const int32_t k = ChannelItemIndex(kMidiChannelParamId);
    return k <= 0 || k - 1 == channel;
}

void BaseController::OnMidiChannelChanged()
{
    const int32_t item = ChannelItemIndex(kMidiChannelParamId);
    if (item == mMappedChannelItem)
    {
        return;
    }
    mMappedChannelItem = item;
    RestartComponent(Steinberg::Vst::kMidiCCAssignmentChanged);
}

tresult PLUGIN_API BaseController::getMidiControllerAssignment(Steinberg::int32 busIndex,
                                                               Steinberg::int16 channel,
                                                               Steinberg::Vst::CtrlNumber controller,
                                                               Steinberg::Vst::ParamID& id)
{
    try
    {
        Log().Log("midi", 1, "BaseController::getMidiControllerAssignment : Move a midi controller");
        if (!IsMappedChannel(channel))
        {
            const int32_t k = ChannelItemIndex(kMidiChannelParamId);
            Log().Log("midi", 3, "getMidiControllerAssignment", "[", __LINE__,
                      "] MidiChannel not enabled : received = ", channel, " midichannel activated : ", k);
            return kResultFalse;
        }
        if (busIndex == 0)
        {
            uint32_t bound = 0;
            if (mParamDescProxy.GetParamIdForSteinbergId(0, controller, bound) == 0)
            {
                id = bound;
                int32_t slot1 = -1;
                int32_t slot2 = -1;
                if (!GetInternalParamId(kSlot1_MidiChannel, slot1, 0) ||
                    !GetInternalParamId(kSlot2_MidiChannel, slot2, 0))
                {
                    return kResultOk;
                }
                const int32_t k1 = ChannelItemIndex(static_cast<uint32_t>(slot1));
                const int32_t k2 = ChannelItemIndex(static_cast<uint32_t>(slot2));
                const bool part1 = k1 == 0 || k1 - 1 == channel;
                const bool part2 = k2 == 0 || k2 - 1 == channel;
                if (part1 && part2)
                {
                    return kResultOk;
                }
                if (!part1 && !part2)
                {
                    return kResultFalse;
                }
                const std::string name = (part1 ? "OnlySlot1_" : "OnlySlot2_") + GetDescriptor(bound).mName;
                uint32_t only = 0;
                id = mParamDescProxy.FindParamIdByName(0, name, only) ? only : 0xFFFFFFFFu;
                return kResultOk;
            }
        }
        if (controller < 0 || controller > 129 || channel < 0 || channel > 15)
        {
            return kResultFalse;
        }
        id = GetFirstMidiHelperId() + static_cast<uint32_t>(controller) +
             static_cast<uint32_t>(channel) * kMidiControllerCount;
        // The preset-host product's own presets keep their saved values away
        // from host controllers outside MIDI learn.
        const JuceVantrelLib::PresetDataId* current =
            mPresetManager ? &mPresetManager->mPresetState.mPreset.mId : nullptr;
        if (current != nullptr && current->mInstrumentId == 1 && current->mMode == 0)
        {
            int32_t paramId = -1;
            float min = 0.0f;
            float max = 1.0f;
            bool relative = false;
            int32_t takeover = 0;
            GetAssignment(controller, channel, paramId, min, max, relative, takeover, true);
            if (paramId >= 0)
            {
                uint32_t slot = 0;
                const SParamDescriptor& descriptor = GetDescriptor(static_cast<uint32_t>(paramId));
                if (mParamDescProxy.GetSlotIdFromParamId(static_cast<uint32_t>(paramId), slot) && slot == 0 &&
                    !descriptor.mMappable && (descriptor.mFlags & kParamFlagSavedInPreset) != 0 &&
                    !IsMIDILearnActive())
                {
                    return kResultFalse;
                }
            }
        }
        return kResultOk;
    }
    catch (...)
    {
        return kResultFalse;
    }
}

tresult BaseController::HelperParamChanged(uint32_t id, float value, bool helperHeld)
{
    if (!helperHeld)
    {
        if (Steinberg::Vst::Parameter* helper = parameters.getParameter(id))
        {
            helper->setNormalized(value);
        }
    }
    const uint32_t first = GetFirstMidiHelperId();
    const int32_t channel = static_cast<int32_t>((id - first) / kMidiControllerCount);
    const int32_t controller = static_cast<int32_t>((id - first) % kMidiControllerCount);
    Log().Log("midi", 1, "setParamNormalized", "[", __LINE__, "] MidiAssignment Parameter: midi cc ",
              controller, " chan ", channel, " val ", value);
    // A host may keep a helper from before "MIDI Channel" changed: what the
    // mapping refuses now moves nothing.
    if (!IsMappedChannel(channel))
    {
        Log().Log("midi", 1, " midi cc ", controller, " chan ", channel, " not on the MIDI channel: ignored");
        return kResultOk;
    }
    if (controller == 32)
    {
        return kResultOk;
    }
    if (controller == 0)
    {
        Log().Log("midi", 2, " Midi message catch to select a bank ", controller, " chan ", channel, " val ",
                  value);
        return SelectBank(SaturatingRound<int32_t>(value * 127.0f)) ? kResultOk : kResultFalse;
    }
    const bool learnt = LearnIncomingController(controller, channel);
    int32_t paramId = -1;
    float min = 0.0f;
    float max = 1.0f;
    bool relative = false;
    int32_t takeover = 0;
    GetAssignment(controller, channel, paramId, min, max, relative, takeover, true);
    if (paramId < 0)
    {
        Log().Log("midi", 1, " Param midi ", id, " not assigned");
        return kResultOk;
    }
    const uint32_t target = static_cast<uint32_t>(paramId);
    int32_t browsePreset = -1;
    int32_t browseFilter = -1;
    GetHelperParamId(kBrowsePreset, browsePreset, 0);
    GetHelperParamId(kBrowseFilter, browseFilter, 0);
    const bool browsing = paramId == browsePreset || paramId == browseFilter;
    if (browsing)
    {
        if (Steinberg::Vst::Parameter* helper = parameters.getParameter(id))
        {
            helper->setNormalized(0.5);
        }
    }
    float v = min + (max - min) * value;
    // The component applies such a move to its own value and reports the
    // result, which the host passes on here: the controller takes the value
    // from that report, so a step or a take-over is counted once, whichever
    // of the two the host passes on first.
    const bool reported = !learnt && !browsing && IsReportedMove(target);
    if (takeover == JuceVantrelLib::kTakeoverLegacyRelative)
    {
        ApplyTakeover(controller, channel, takeover, &v, v);
    }
    if (relative || takeover != JuceVantrelLib::kTakeoverLegacyRelative)
    {
        BaseParameter* parameter = GetParameter(target);
        if (parameter == nullptr || parameter->GetValue().GetType() != kTypeFloat)
        {
            return kResultFalse;
        }
        float current = parameter->GetValue().GetFloat();
        if (relative && reported)
        {
            return kResultOk;
        }
        if (relative)
        {
            v = JuceVantrelLib::RelativeControllerValue(current, value, min, max);
        }
        else
        {
            ParamValue shown;
            shown.SetFloat(v);
            const bool caught = ApplyTakeover(controller, channel, takeover, &current, v);
            // The control's position shows until it catches the parameter.
            if (!caught || !reported)
            {
                PostParamMessage(ParamMessageKind::kSetFromX, kOriginTakeoverDisplay, target, shown);
            }
            if (!caught)
            {
                return kResultOk;
            }
            v = current;
        }
    }
    if (reported)
    {
        return kResultOk;
    }
    ParamValue posted;
    posted.SetFloat(v);
    if (learnt && IsReportedMove(target) && mMappedMoves->GetLearnTarget() == paramId &&
        mMappedMoves->HasReported(target) && !mMappedMoves->IsNewest(target, v))
    {
        // While learning for this parameter the component applied the move
        // itself and reported it, and a newer move it reported since stands:
        // an edit of this one would set that back. The newer report makes
        // the host's edit when the host passes it on.
        return kResultOk;
    }
    if (learnt)
    {
        // The component hears of the assignment after this move: it neither
        // applied nor reported it. The move is the controller's edit for the
        // host, one gesture.
        juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
        const bool gesture = messages != nullptr && messages->isThisTheMessageThread() &&
                             !InternalParamIds::IsInternalParam(target);
        if (gesture)
        {
            BeginParamEdit(target);
        }
        PostParamMessage(ParamMessageKind::kSetFromX, kOriginController, target, posted);
        if (gesture)
        {
            EndParamEdit(target);
        }
        return kResultOk;
    }
    // A move no component reports (a parameter of another slot, an
    // internal one, or no component here): the controller's own view of it.
    PostParamMessage(ParamMessageKind::kSetFromX, kOriginHostMidi, target, posted);
    return kResultOk;
}

// Whether a component in this process applies a learned move of target
// itself and reports it to the host (an ordinary host parameter of slot 0).
bool BaseController::IsReportedMove(uint32_t target)
{
    uint32_t slot = 0;
    return mMappedMoves != nullptr && mMappedMoves->AreMovesReported() &&
           !InternalParamIds::IsInternalParam(target) && mParamDescProxy.GetSlotIdFromParamId(target, slot) &&
           slot == 0 && GetDescriptor(target).mMidiAssignable;
}

// The component hears a move before this controller learns its pair: while
// learning for a host parameter of slot 0, the component drives that one.
void BaseController::UpdateLearnTarget()
{
    if (mMappedMoves == nullptr)
    {
        return;
    }
    const int32_t selected = IsMIDILearnActive() ? GetSelectedForAssignment() : -1;
    uint32_t slot = 0;
    const bool hostParam = selected >= 0 &&
                           !InternalParamIds::IsInternalParam(static_cast<uint32_t>(selected)) &&
                           mParamDescProxy.GetSlotIdFromParamId(static_cast<uint32_t>(selected), slot) &&
                           slot == 0 && GetDescriptor(static_cast<uint32_t>(selected)).mMidiAssignable;
    mMappedMoves->SetLearnTarget(hostParam ? selected : -1);
}

bool BaseController::IsMIDILearnActive()
{
    BaseParameter* parameter = GetParameter(kMidiAssignParamId);
    if (parameter == nullptr)
    {
        return false;
    }
    const ParamValue& value = parameter->GetValue();
    return value.GetType() == kTypeFloat && value.GetFloat() > 0.0f;
}

int32_t BaseController::GetSelectedForAssignment()
{
    BaseParameter* parameter = GetParameter(kSelectedForAssignmentParamId);
    if (parameter == nullptr)
    {
        return -1;
    }
    const ParamValue& value = parameter->GetValue();
    if (value.GetDataSize() != 4 || value.GetType() != kTypeFloat)
    {
        Log().Log("midi", 0,
                  "MIDICCAssignmentParamChanged - current id selected has a size which is different of 4");
        return -1;
    }
    return SaturatingCast<int32_t>(value.GetFloat());
}

void BaseController::SetLastSelectedParameterId(uint32_t id, bool unassign, bool toggle,
                                                SmartComponent* anchor)
{
    uint32_t selected = id;
    if (mParamMappingMgr.IsMapAssignModeOn())
    {
        int32_t modeId = -1;
        if (GetInternalParamId(kMapAssignModeOn, modeId, 0) && static_cast<uint32_t>(modeId) == id)
        {
            return;
        }
        const SParamDescriptor& touched = GetDescriptor(id);
        if (touched.mMappable)
        {
            const int32_t mapped =
                mParamMappingMgr.SelectMappedParamForAssign(static_cast<int32_t>(id), true);
            const int32_t learnTarget = mParamMappingMgr.SelectAssignTarget(static_cast<int32_t>(id), mapped);
            mParamMappingMgr.DumpMappings(id);
            if (learnTarget != -1)
            {
                ParamValue value;
                value.SetFloat(static_cast<float>(learnTarget));
                PostParamMessage(ParamMessageKind::kSetValue, kOriginController,
                                 kSelectedForAssignmentParamId, value);
            }
        }
        else if (!InternalParamIds::IsInternalParam(id) && (touched.mVstFlags & kVstFlagCanAutomate) != 0)
        {
            mParamMappingMgr.AssignTargetToSelected(static_cast<int32_t>(id));
        }
    }
    const SParamDescriptor& descriptor = GetDescriptor(selected);
    if (descriptor.mMappable)
    {
        int32_t driven = -1;
        if (!mParamMappingMgr.GetMappedParamId(selected, driven) || driven < 0)
        {
            return;
        }
        selected = static_cast<uint32_t>(driven);
    }
    const SParamDescriptor& target = GetDescriptor(selected);
    if (!target.mMidiAssignable)
    {
        return;
    }
    if (InternalParamIds::IsInternalParam(selected))
    {
        Log().Log(
            "midi", 4,
            "SetLastSelectedParameterId::Framework does not allow to perform MIDI assignement on a internal "
            "parameter ",
            target.mName);
        return;
    }
    if (toggle && unassign == IsMIDILearnActive())
    {
        ParamValue mode;
        mode.SetFloat(unassign ? 0.0f : 1.0f);
        PostParamMessage(ParamMessageKind::kSetValue, kOriginController, kMidiAssignParamId, mode);
    }
    if (!IsMIDILearnActive())
    {
        return;
    }
    if (unassign)
    {
        SetMIDICCAssigned(static_cast<int32_t>(selected), -1, -1, false);
        return;
    }
    ParamValue value;
    value.SetFloat(static_cast<float>(selected));
    PostParamMessage(ParamMessageKind::kSetValue, kOriginController, kSelectedForAssignmentParamId, value);
    if (!toggle)
    {
        ShowMidiAssignDialog(selected, anchor);
    }
}

int32_t BaseController::GetAssignedParamId(int32_t cc, int32_t channel, bool controller)
{
    if (cc < 0 || channel < 0 || cc >= static_cast<int32_t>(kMidiControllerCount) ||
        channel >= static_cast<int32_t>(kMidiChannelCount))
    {
        return -1;
    }
    const JuceVantrelLib::MidiAssignmentConfig* config = GetCurrentMIDIConfig(controller);
    if (config == nullptr)
    {
        return -1;
    }
    const JuceVantrelLib::SMidiAssignment& slot =
        config->mAssignments[JuceVantrelLib::MidiAssignmentConfig::SlotIndexOf(cc, channel)];
    return slot.mAssigned != 0 ? slot.mParamId : -1;
}

bool BaseController::LearnIncomingController(int32_t cc, int32_t channel)
{
    const int32_t selected = GetSelectedForAssignment();
    if (selected == -1 || !IsMIDILearnActive())
    {
        return false;
    }
    int32_t oldCc = -1;
    int32_t oldChannel = -1;
    FindCCForParam(selected, oldCc, oldChannel, false);
    if (oldCc == cc && oldChannel == channel && LinkCount(GetCurrentMIDIConfig(false), selected) == 1)
    {
        return false;
    }
    // One learn, one write of the user's file.
    const EditBatch batch(*this);
    SwitchToCurrentlyUsedConfig(false);
    // The learn's rule (MidiConfigManager::ApplySlotEdit): the learnt
    // parameter is left on this controller only, and the controller's other
    // parameter loses this controller only.
    const int32_t holder = GetAssignedParamId(cc, channel, false);
    const bool holderKeepsLinks =
        holder != -1 && holder != selected && LinkCount(GetCurrentMIDIConfig(false), holder) > 1;
    int32_t holderCc = -1;
    int32_t holderChannel = -1;
    if (holderKeepsLinks)
    {
        FindCCForParam(holder, holderCc, holderChannel, false);
    }
    {
        // The learn's own edit frees, in the file, the controller's other
        // parameter and the parameter's other controllers as they are there
        // then: a removal of what this instance holds could undo another
        // instance's newer learn.
        const UntrackedEdits partOfTheLearn(*this);
        if (holder != -1 && holder != selected && !holderKeepsLinks)
        {
            SetMIDICCAssigned(holder, -1, -1, false);
        }
        // Every earlier link, one removal each: the audio component frees
        // each as it hears it, in the same order.
        for (int32_t k = 0; k < JuceVantrelLib::MidiAssignmentConfig::kNbAssignableControllers &&
                            SetMIDICCAssigned(selected, -1, -1, false);
             ++k)
        {
        }
    }
    // A holder on other controllers too is overwritten here only.
    const bool learnt = SetMIDICCAssigned(selected, cc, channel, false);
    if (learnt && holderKeepsLinks && holderCc == cc && holderChannel == channel)
    {
        // Its controls show the link that moves it now.
        FindCCForParam(holder, holderCc, holderChannel, false);
        PostAssignmentRecord(holder, holderCc, holderChannel, false);
    }
    return learnt;
}

void BaseController::PostAssignmentRecord(int32_t paramId, int32_t cc, int32_t channel, bool controller)
{
    JuceVantrelLib::SMidiAssignmentInfo info{};
    if (cc < 0)
    {
        MakeMidiAssignmentInfo(paramId, -1, -1, false, controller, info, 0.0f, 1.0f);
    }
    else
    {
        const JuceVantrelLib::MidiAssignmentConfig* config = GetCurrentMIDIConfig(controller);
        const JuceVantrelLib::SMidiAssignment* slot =
            config == nullptr
                ? nullptr
                : &config->mAssignments[JuceVantrelLib::MidiAssignmentConfig::SlotIndexOf(cc, channel)];
        if (slot != nullptr && slot->mAssigned != 0)
        {
            MakeMidiAssignmentInfo(slot->mParamId, cc, channel, slot->mIsRelative != 0, controller, info,
                                   static_cast<float>(slot->mMin) / 127.0f,
                                   static_cast<float>(slot->mMax) / 127.0f);
        }
        else
        {
            MakeMidiAssignmentInfo(-1, cc, channel, false, controller, info, 0.0f, 1.0f);
        }
    }
    ParamValue value;
    value.SetData(&info, sizeof(info));
    PostParamMessage(ParamMessageKind::kSetFromX, kOriginController, kMidiAssignmentChangedParamId, value);
}

bool BaseController::SetMIDICCAssigned(int32_t paramId, int32_t cc, int32_t channel, bool controller)
{
    const EditBatch batch(*this);
    SwitchToCurrentlyUsedConfig(controller);
    if (!MidiConfigManager::SetMIDICCAssigned(paramId, cc, channel, controller))
    {
        return false;
    }
    if (cc < 0)
    {
        PostAssignmentRecord(paramId, -1, -1, controller);
        // A parameter on other controllers too: its controls show the link
        // that moves it now.
        int32_t nextCc = -1;
        int32_t nextChannel = -1;
        FindCCForParam(paramId, nextCc, nextChannel, controller);
        if (nextCc != -1)
        {
            PostAssignmentRecord(paramId, nextCc, nextChannel, controller);
        }
    }
    else
    {
        PostAssignmentRecord(paramId, cc, channel, controller);
    }
    if (componentHandler != nullptr)
    {
        CallHost(eHostCall::kRestart, Steinberg::Vst::kMidiCCAssignmentChanged);
    }
    if (cc >= 0)
    {
        RefreshMidiAssignDialog(paramId);
    }
    return true;
}

void BaseController::SetMIDICCRelative(bool relative, int32_t cc, int32_t channel, bool controller)
{
    // On disk when made, as a learn: a later instance's learn on the same
    // controller comes after it.
    const EditBatch batch(*this);
    SwitchToCurrentlyUsedConfig(controller);
    MidiConfigManager::SetMIDICCRelative(relative, cc, channel, controller);
    PostAssignmentRecord(-1, cc, channel, controller);
}

void BaseController::SetMIDICCRange(int32_t cc, int32_t channel, bool controller, float min, float max)
{
    // A slider's drag moves the range many times: written at its end
    // (CommitMIDIConfigEdits), with the next write, or at the close.
    const bool deferred = mDeferMidiSave;
    mDeferMidiSave = true;
    {
        const EditBatch batch(*this);
        SwitchToCurrentlyUsedConfig(controller);
        MidiConfigManager::SetMIDICCRange(cc, channel, controller, min, max);
    }
    mDeferMidiSave = deferred;
    PostAssignmentRecord(-1, cc, channel, controller);
}

void BaseController::CommitMIDIConfigEdits()
{
    if (HasMIDIConfigChanges())
    {
        OnMIDIConfigsChanged();
    }
}

} // namespace Vantrel::WrapperLib
