/*
 * Ties a control of the interface to one parameter, in both directions. GuiParamController
 * registers with the parameter manager and gets an origin code, which goes out with its writes and
 * lets OnParamChanged drop them when they come back. VuzurGuiParamController adds the view:
 * changes from elsewhere refresh it, and a few further parameters it listens to drive its marks
 * for MIDI, map and macro assignment. An edit by the user runs through BeginEdit, SetValue or
 * SetData, and EndEdit. When the manager or the parameter is missing, writes do nothing, and the
 * descriptive getters still answer from the descriptor or an empty fallback.
 */
#include "wrapperlib/GUI/VuzurGuiParamController.h"

#include "wrapperlib/GUI/GuiParamText.h"

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/Midi/IMidiAssignmentManager.h"
#include "jucevantrellib/Midi/MidiAssignmentConfig.h"
#include "wrapperlib/Params/BaseParameter.h"
#include "wrapperlib/Params/IParametersModifier.h"
#include "wrapperlib/Params/ParamMappingMgr.h"
#include "wrapperlib/Params/ParameterDescriptors.h"

#include "basictools/logger/CLog.h"

#include <algorithm>
#include <exception>

namespace Vantrel::WrapperLib
{

namespace
{

// These parameters carry assignment state and are looked up through GetParamInterface like
// ordinary ones. Their top bit is set, so as int32_t the ids would be negative; compare them
// unsigned.
constexpr uint32_t kMidiAssignId = 0x80000001u;
constexpr uint32_t kSelectedForAssignmentId = 0x80000002u;
constexpr uint32_t kAssignmentChangedId = 0x80000004u;
// Three origins treated specially in this code: the first goes out with a value written because a
// macro moved, the second is the one origin that sets off such a write, and the third marks a
// value that is only passed on to the display.
constexpr int32_t kOriginOnBehalf = ChangeOrigin::kController;
constexpr int32_t kOriginStoredOnly = ChangeOrigin::kHardwareMidi;
constexpr int32_t kOriginFeedback = ChangeOrigin::kDisplayOnly;

bool IsFloat(const ParamValue& value)
{
    return value.GetType() == Processor::ParamInfo::kType_Float;
}

// The float of a value without the type assertion: data values count as 0.
float FloatOf(const ParamValue& value)
{
    return IsFloat(value) ? value.GetFloat() : 0.0f;
}

// A null parameter reads as 0, so a mode whose parameter could not be found looks switched off.
float FloatOf(BaseParameter* parameter)
{
    return parameter != nullptr ? FloatOf(parameter->GetValue()) : 0.0f;
}

// One shared empty descriptor lets the getters do without a null check. It is static because they
// return references into it that must outlive the call.
const SParamDescriptor& Fallback()
{
    static const SParamDescriptor descriptor;
    return descriptor;
}

void LogFailure(const char* where, const std::exception& error)
{
    CLog::GetInstance()->Log("gui", 4, where, " failed: ", error.what());
}

} // namespace

// The code returned by the registration identifies this controller for its whole life: SetValue
// sends it and OnParamChanged compares against it. The component is not owned; it serves for its
// name in the log and for the manager's notifications.
GuiParamController::GuiParamController(IParamManager* manager, uint32_t paramId, SmartComponent* owner)
    : mManager(manager), mGuiParamId(paramId), mOwner(owner)
{
    if (mManager != nullptr)
    {
        mOriginCode = mManager->RegisterController(paramId, this);
    }
    Lookup();
}

GuiParamController::~GuiParamController()
{
    if (mManager != nullptr && mParameter != nullptr)
    {
        mManager->UnregisterController(mGuiParamId, this);
    }
}

// An id the manager rejects with an exception and one it answers with null end the same way, as a
// null mParameter. Clearing mReported gives each new binding one log line of its own.
void GuiParamController::Lookup()
{
    mParameter = nullptr;
    mReported = false;
    if (mManager == nullptr)
    {
        return;
    }
    try
    {
        mParameter = mManager->GetParamInterface(mGuiParamId);
    }
    catch (const std::exception&)
    {
        mParameter = nullptr;
    }
    if (mParameter == nullptr)
    {
        ReportMissing();
    }
}

// Called from Lookup and again from each GetValue without a parameter, which can be often;
// mReported keeps that to a single line.
void GuiParamController::ReportMissing() const
{
    // An action that watches no parameter binds the "no parameter" id
    // without a component: nothing was misspelt there.
    constexpr uint32_t kNoParameter = 0xFFFFFFFFu;
    if (mOwner == nullptr && mGuiParamId == kNoParameter)
    {
        return;
    }
    if (!mReported)
    {
        mReported = true;
        CLog::GetInstance()->Log("gui", 4, "no parameter ", mGuiParamId, " bound to ", OwnerName());
    }
}

std::string GuiParamController::OwnerName() const
{
    return mOwner != nullptr ? mOwner->getName().toStdString() : std::string("no component");
}

// Drops the echo of this controller's own writes and anything about another id. The id check is
// needed because the derived class passes on the notifications of its extra parameters too.
void GuiParamController::OnParamChanged(uint32_t id, const ParamValue& value, int32_t origin)
{
    if (static_cast<uint32_t>(origin) == mOriginCode || id != mGuiParamId)
    {
        return;
    }
    if (origin == kOriginFeedback)
    {
        OnFeedbackValue(value);
    }
    else
    {
        OnValueChanged(value);
    }
}

void GuiParamController::SetParamId(uint32_t id)
{
    if (id == mGuiParamId)
    {
        return;
    }
    // The old id and pointer are kept because Lookup overwrites mParameter. The two pointers then
    // pick the case: found before and after moves the registration, found only before removes it
    // under the old id, found only after registers anew, and found in neither leaves things as
    // they are.
    const uint32_t old = mGuiParamId;
    BaseParameter* before = mParameter;
    mGuiParamId = id;
    Lookup();
    if (mManager == nullptr)
    {
        return;
    }
    // Only registrations with parameter objects are moved; the origin code
    // stays the one of construction.
    if (before != nullptr && mParameter != nullptr)
    {
        mManager->ChangeRegisteredController(this, old, id);
    }
    else if (before != nullptr)
    {
        mManager->UnregisterController(old, this);
    }
    else if (mParameter != nullptr)
    {
        mManager->RegisterController(id, this);
    }
}

// Sent with the own origin code, so the notification that comes back is dropped. The view does not
// learn of the write that way, which is why AfterWrite refreshes it.
void GuiParamController::SetValue(const ParamValue& value)
{
    if (mManager == nullptr || mParameter == nullptr)
    {
        return;
    }
    mManager->SetParamFromX(static_cast<int32_t>(mOriginCode), mGuiParamId, value);
}

void GuiParamController::BeginEdit()
{
    if (mManager != nullptr && mParameter != nullptr)
    {
        mManager->BeginParamEdit(mGuiParamId);
    }
}

void GuiParamController::EndEdit()
{
    if (mManager != nullptr && mParameter != nullptr)
    {
        mManager->EndParamEdit(mGuiParamId);
    }
}

// The descriptor decides which extra parameters are listened to. A control that is MIDI
// assignable, mappable or automatable follows the selection, only a MIDI assignable one follows
// the learn state and assignment changes, and a mappable or automatable one also follows the map
// and macro modes. Any other control listens to its own parameter alone.
VuzurGuiParamController::VuzurGuiParamController(IParamManager* manager, uint32_t paramId,
                                                 SmartComponent* owner, IViewControlled* view,
                                                 const SParamDescriptor* descriptor,
                                                 ParamMappingMgr* mappingManager)
    : GuiParamController(manager, paramId, owner), mMappingManager(mappingManager)
{
    mParamId = paramId;
    mView = view;
    mDescription = descriptor;
    if (mManager == nullptr)
    {
        return;
    }
    const SParamDescriptor& described = Descriptor();
    const bool automatable = (described.mVstFlags & kVstFlagCanAutomate) != 0;
    // Turns a lookup that throws into null, which AddExtraListener skips.
    auto find = [this](uint32_t id) -> BaseParameter*
    {
        try
        {
            return mManager->GetParamInterface(id);
        }
        catch (const std::exception&)
        {
            return nullptr;
        }
    };
    if (described.mMidiAssignable || described.mMappable || automatable)
    {
        AddExtraListener(find(kSelectedForAssignmentId));
        if (described.mMidiAssignable)
        {
            AddExtraListener(find(kAssignmentChangedId));
            AddExtraListener(find(kMidiAssignId));
        }
    }
    // The order has to match EWellKnown, whose values index mWellKnown.
    const uint32_t entries[kWellKnownCount] = {IParametersModifier::kMapAssignModeOn,
                                               IParametersModifier::kMacroAssignIndex,
                                               IParametersModifier::kCurrentMapAssignTargetParamId};
    // Filled for each control, also for those that do not listen to these parameters, because
    // IsAssignModeOn and UpdateMarks read the array.
    for (size_t i = 0; i < kWellKnownCount; ++i)
    {
        try
        {
            mWellKnown[i] = mManager->GetInternalParamInterface(entries[i]);
        }
        catch (const std::exception&)
        {
            mWellKnown[i] = nullptr;
        }
    }
    if (described.mMappable || automatable)
    {
        for (BaseParameter* parameter : mWellKnown)
        {
            AddExtraListener(parameter);
        }
    }
}

VuzurGuiParamController::~VuzurGuiParamController()
{
    // The parameters hold a pointer to this listener, so it is taken off each of them. They have
    // to outlive this controller; null never gets into the list.
    for (BaseParameter* parameter : mExtraListened)
    {
        parameter->RemoveListener(this);
    }
}

void VuzurGuiParamController::AddExtraListener(BaseParameter* parameter)
{
    if (parameter != nullptr)
    {
        parameter->AddListener(this);
        mExtraListened.push_back(parameter);
    }
}

const SParamDescriptor& VuzurGuiParamController::Descriptor() const
{
    return mDescription != nullptr ? *mDescription : Fallback();
}

// The descriptor is swapped even when the id stays the same, where SetParamId returns early. It is
// not owned and must stay valid while bound, since the getters return references into it.
void VuzurGuiParamController::Rebind(uint32_t id, const SParamDescriptor* descriptor)
{
    mParamId = id;
    mDescription = descriptor;
    SetParamId(id);
}

bool VuzurGuiParamController::IsLearnModeOn() const
{
    JuceVantrelLib::IMidiAssignmentManager* learn =
        mManager != nullptr ? mManager->GetMidiAssignmentManager() : nullptr;
    return learn != nullptr && learn->IsMIDILearnActive();
}

// Anything above 0 counts as on, in either parameter: a macro index of 3 switches the mode on just
// as a map flag of 1 does.
bool VuzurGuiParamController::IsAssignModeOn() const
{
    return FloatOf(mWellKnown[kMapAssignMode]) > 0.0f || FloatOf(mWellKnown[kMacroAssignMode]) > 0.0f;
}

// Three steps, each with its own filter: the marks, the macro, then the control's own value. The
// marks cannot wait for the id check in the base class, since they are driven by ids other than
// the control's own.
void VuzurGuiParamController::OnParamChanged(uint32_t id, const ParamValue& value, int32_t origin)
{
    // Called from the parameter objects on the message thread: nothing may
    // leave towards JUCE's loop or the host.
    try
    {
        bool mapped = false;
        int32_t target = -1;
        if (Descriptor().mMappable && mMappingManager != nullptr)
        {
            mapped = mMappingManager->GetMappedParamId(mGuiParamId, target);
        }
        if (mView != nullptr && origin != kOriginFeedback && ViewBindsOwnId())
        {
            UpdateMarks(id, value, mapped, target);
        }
        // A negative macro id means the view has no macro. That is tested before the cast, which
        // would turn -1 into 4294967295.
        if (origin == kOriginStoredOnly && mView != nullptr && mView->GetMacroParamId() >= 0 &&
            static_cast<uint32_t>(mView->GetMacroParamId()) == id && mManager != nullptr)
        {
            // The control's own parameter follows its macro.
            const ParamValue copy(value);
            // Goes out under the controller origin and not under mOriginCode, so this controller
            // does not take it for its own echo when it is the one bound to that id.
            mManager->SetParamFromX(kOriginOnBehalf, mView->GetParamIdFromIdx(0), copy);
        }
        GuiParamController::OnParamChanged(id, value, origin);
    }
    catch (const std::exception& error)
    {
        LogFailure("parameter notification", error);
    }
}

bool VuzurGuiParamController::ViewBindsOwnId() const
{
    // A macro's controller shares the view but has no marks of its own there.
    const auto& bindings = mView->GetBindings();
    return std::any_of(bindings.begin(), bindings.end(),
                       [this](const auto& binding) { return binding.mParamId == mGuiParamId; });
}

// Each branch turns one parameter's value into one mark. The mapped flag and target say where this
// control's parameter is mapped at present; ids inside the values are signed, with -1 for none,
// hence the signed self.
void VuzurGuiParamController::UpdateMarks(uint32_t id, const ParamValue& value, bool mapped, int32_t target)
{
    JuceVantrelLib::MidiAssignable& marks = mView->GetMidiAssignable(mGuiParamId);
    const int32_t self = static_cast<int32_t>(mGuiParamId);
    // A parameter that was not found gives 0xFFFFFFFF, the "no parameter" id, so its branch stays
    // out of the way of real ids.
    auto idOf = [this](EWellKnown which)
    { return mWellKnown[which] != nullptr ? mWellKnown[which]->GetId() : 0xFFFFFFFFu; };
    if (id == kAssignmentChangedId)
    {
        // A float (the dialog's own write) is 4 bytes: logged and ignored.
        const void* bytes = nullptr;
        uint32_t size = 0;
        value.GetDataAndSize(bytes, size);
        JuceVantrelLib::SMidiAssignmentInfo info{};
        // Bank select is never a link (the audio component refuses it): the
        // all-zero default record, "parameter 0 on controller 0", marks no
        // control.
        if (GuiParamText::ReadAssignmentChange(bytes, size, mGuiParamId, info) &&
            !JuceVantrelLib::IsBankSelectController(info.mCC))
        {
            const int32_t p = info.mParamId;
            const int32_t macro = mView->GetMacroParamId();
            // The change concerns this control when it names no parameter, the control's own, its
            // macro or its mapping target. For own id 12, macro 40 and target 75, a record for 40
            // is taken, one for 75 only while the control is mapped, and one for 13 not at all.
            if (p == -1 || p == self || (macro >= 0 && p == macro) || (mapped && p == target))
            {
                marks.SetAssignment(info.mCC, info.mChannel);
                mView->UpdateViewFromDisplayValue(mGuiParamId, -1.0f);
            }
        }
    }
    else if (id == kSelectedForAssignmentId)
    {
        // The id travels as a float. Take a control with id 12 mapped to 75: in assign mode the
        // value 75 can mark it selected and 12 does not, while outside that mode 12 does and 75
        // does not.
        const auto selected = static_cast<int32_t>(FloatOf(value));
        if (IsAssignModeOn())
        {
            bool ok = true;
            // When the mapping manager reports the current target as unmappable for this
            // parameter, the mark is kept only if the assign target is this control itself.
            if (mMappingManager != nullptr && mMappingManager->IsCurrentTargetUnmappable(mGuiParamId))
            {
                ok = mMappingManager->GetAssignTargetParamId() == self;
            }
            marks.SetSelected(mapped && selected == target && ok);
            // Any selection counts, also that of another control; only -1 ends the picking state.
            marks.SetPickingTarget(selected != -1);
        }
        else
        {
            marks.SetSelected(selected == self);
        }
    }
    else if (id == kMidiAssignId)
    {
        marks.SetMidiAssignMode(FloatOf(value) > 0.0f);
    }
    else if (id == idOf(kMapTarget))
    {
        marks.SetCurrentTarget(static_cast<int32_t>(FloatOf(value)) == self);
    }
    else if (id == idOf(kMapAssignMode))
    {
        // An unmapped control counts as single, so its mark follows the mode alone. A mapped one
        // with several positions does not show the mark even while the mode is on.
        const bool single = mapped && mMappingManager != nullptr
                                ? !mMappingManager->HasSeveralMappingPositions(mGuiParamId)
                                : true;
        marks.SetMapAssignMode(FloatOf(value) > 0.0f && single);
    }
    else if (id == idOf(kMacroAssignMode))
    {
        marks.SetMacroAssignMode(FloatOf(value) > 0.0f);
    }
}

// The value handed in is not used: the view is told the id and fetches the value from the model.
void VuzurGuiParamController::OnValueChanged(const ParamValue&)
{
    if (mView != nullptr)
    {
        mView->UpdateViewFromModel(mGuiParamId);
    }
}

// Here the value itself goes to the view, not just the id. Data values are dropped, since the
// display call takes a float.
void VuzurGuiParamController::OnFeedbackValue(const ParamValue& value)
{
    if (mView != nullptr && IsFloat(value))
    {
        mView->UpdateViewFromDisplayValue(mGuiParamId, value.GetFloat());
    }
}

// For float parameters only: GetFloat asserts the type, so data parameters are read through
// GetData. A missing parameter reads as 0.
float VuzurGuiParamController::GetValue() const
{
    if (mParameter == nullptr)
    {
        ReportMissing();
        return 0.0f;
    }
    return mParameter->GetValue().GetFloat();
}

// A missing parameter and a float both give an empty block. Otherwise the block is the pointer and
// size the value hands out; no copy is made here, so a caller who needs the bytes after the
// parameter changes has to keep its own.
JuceVantrelLib::SDataBlock VuzurGuiParamController::GetData() const
{
    if (mParameter == nullptr)
    {
        return {};
    }
    const ParamValue& value = mParameter->GetValue();
    if (IsFloat(value))
    {
        return {};
    }
    const void* bytes = nullptr;
    uint32_t size = 0;
    value.GetDataAndSize(bytes, size);
    return {bytes, size};
}

bool VuzurGuiParamController::IsValid() const
{
    return mParameter != nullptr && !Descriptor().mName.empty();
}

bool VuzurGuiParamController::IsDiscrete() const
{
    return Descriptor().mIsDiscrete;
}

int32_t VuzurGuiParamController::GetNbItems() const
{
    return static_cast<int32_t>(Descriptor().mItemNames.size());
}

int32_t VuzurGuiParamController::GetItemIndex() const
{
    return JuceVantrelLib::ItemIndexOf(GetValue(), GetNbItems());
}

bool VuzurGuiParamController::IsResetable() const
{
    return Descriptor().mResetable;
}

float VuzurGuiParamController::GetDefaultValue() const
{
    // The default as the parameter object holds it, not the current value.
    return mParameter != nullptr ? mParameter->GetNormalised() : 0.0f;
}

int32_t VuzurGuiParamController::GetProcessorIndex() const
{
    return Descriptor().mEngineParamIndex;
}

const std::string& VuzurGuiParamController::GetName() const
{
    return Descriptor().mName;
}

const std::string& VuzurGuiParamController::GetParameterName() const
{
    // Gives the returned reference something that outlives the call when there is no parameter.
    static const std::string none;
    return mParameter != nullptr ? mParameter->GetName() : none;
}

// Three sources in turn: the item's name, the text rule of the description, the view's own string.
// With an empty item list even index 0 fails the first test, so continuous parameters fall through
// to the others. Without a view the last one is an empty string.
std::string VuzurGuiParamController::GetValueText() const
{
    const std::vector<std::string>& items = Descriptor().mItemNames;
    const int32_t index = GetItemIndex();
    if (index < static_cast<int32_t>(items.size()))
    {
        return GuiParamText::ItemWithUnit(items[static_cast<size_t>(index)], Descriptor().mUnit);
    }
    // A value text the description gives is the host's text of the value.
    if (Descriptor().mValueText.mGiven && !Descriptor().mIsDiscrete)
    {
        return ValueText(Descriptor().mValueText, Descriptor().mMapping, GetValue());
    }
    if (mView == nullptr)
    {
        return std::string();
    }
    return GuiParamText::WithUnit(mView->GetParamValueString(mGuiParamId), Descriptor().mUnit);
}

const std::string& VuzurGuiParamController::GetDescription() const
{
    return Descriptor().mTextDesc;
}

const std::string& VuzurGuiParamController::GetUnit() const
{
    return Descriptor().mUnit;
}

const std::vector<std::string>& VuzurGuiParamController::GetTextArray() const
{
    return Descriptor().mItemNames;
}

const MappingTools::Mapping& VuzurGuiParamController::GetMapping() const
{
    return Descriptor().mMapping;
}

bool VuzurGuiParamController::IsMidiAssignable() const
{
    return Descriptor().mMidiAssignable;
}

bool VuzurGuiParamController::IsMappingParam() const
{
    return Descriptor().mMappable;
}

bool VuzurGuiParamController::IsAutomatable() const
{
    return (Descriptor().mVstFlags & kVstFlagCanAutomate) != 0;
}

// False only when the "not set modified" flag is on and neither saved flag is. A parameter with no
// flags at all is relevant, and so is one that does not set modified but is saved in the state.
bool VuzurGuiParamController::IsPresetRelevant() const
{
    const uint64_t flags = Descriptor().mFlags;
    return !((flags & kParamFlagNotSetModified) != 0 &&
             (flags & (kParamFlagSavedInState | kParamFlagSavedInPreset)) == 0);
}

bool VuzurGuiParamController::IsBypass() const
{
    return (Descriptor().mVstFlags & 0x10000u) != 0;
}

// Asks the description's value and not the parameter object, so the answer does not depend on the
// parameter having been found.
bool VuzurGuiParamController::IsDataParameter() const
{
    return Descriptor().mData.GetType() != Processor::ParamInfo::kType_Float;
}

// The manager hears first that the parameter's edit begins, then which component does it; EndEdit
// keeps the same order. The answer is true even without a parameter.
bool VuzurGuiParamController::BeginEdit()
{
    GuiParamController::BeginEdit();
    if (mManager != nullptr && mParameter != nullptr)
    {
        mManager->NotifyGuiBeginEdit(mGuiParamId, mOwner);
    }
    return true;
}

bool VuzurGuiParamController::EndEdit()
{
    GuiParamController::EndEdit();
    if (mManager != nullptr && mParameter != nullptr)
    {
        mManager->NotifyGuiEndEdit(mGuiParamId, mOwner);
    }
    return true;
}

// A control with a macro selects the macro's parameter in place of its own. The selection is
// passed on before the modes are checked, so it also happens when the answer is false. True means
// that learn mode is on, or that the parameter is mappable and an assign mode is on.
bool VuzurGuiParamController::SelectForAssignment(bool unassign, bool toggle)
{
    if (mManager == nullptr || mParameter == nullptr)
    {
        return false;
    }
    uint32_t target = mGuiParamId;
    if (mView != nullptr && mView->GetMacroParamId() >= 0)
    {
        target = static_cast<uint32_t>(mView->GetMacroParamId());
    }
    mManager->SetLastSelectedParameterId(target, unassign, toggle, mOwner);
    if (IsLearnModeOn())
    {
        return true;
    }
    return IsMappingParam() && IsAssignModeOn();
}

void VuzurGuiParamController::SetData(const JuceVantrelLib::SDataBlock& block, bool notify)
{
    if (mParameter == nullptr)
    {
        return;
    }
    ParamValue value;
    value.SetData(block.mData, block.mSize);
    GuiParamController::SetValue(value);
    AfterWrite(notify);
}

// The flag comes before the value. Bool and float convert into each other silently, so swapped
// arguments would still compile.
void VuzurGuiParamController::SetValue(bool notify, float value)
{
    if (mParameter == nullptr)
    {
        return;
    }
    CLog::GetInstance()->Log("gui", 1, "Gui change to ", value, " - update value for parameter ",
                             Descriptor().mName, " id:", mGuiParamId);
    ParamValue written;
    written.SetFloat(value);
    // Named with its class because the two-argument SetValue here hides the one of the base.
    GuiParamController::SetValue(written);
    AfterWrite(notify);
}

// Without notify neither the manager's notification nor the view's refresh takes place, and the
// caller has to keep the view in step itself.
void VuzurGuiParamController::AfterWrite(bool notify)
{
    if (!notify)
    {
        return;
    }
    if (mManager != nullptr)
    {
        mManager->NotifyGuiParamChanged(mGuiParamId, mOwner);
    }
    if (mView != nullptr)
    {
        mView->UpdateViewFromModel(mGuiParamId);
    }
}

// Learn mode is part of the test, so a parameter picked earlier does not mark its control once the
// mode is off.
bool VuzurGuiParamController::IsSelectedForAssignment() const
{
    return mManager != nullptr && IsLearnModeOn() &&
           mManager->MIDICCAssignmentParamChanged() == static_cast<int32_t>(mGuiParamId);
}

} // namespace Vantrel::WrapperLib
