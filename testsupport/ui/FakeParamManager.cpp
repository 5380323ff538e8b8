/*
 * Stands in for the parameter manager with real parameter objects kept in maps by id. Calls
 * arriving through the manager interface, such as writes, gestures, selections and notices, are
 * logged in mCalls, and writes are then passed on to the parameter and its listeners. Write and
 * WriteData reach the parameter directly and leave no log entry, so a test can tell its own
 * changes from those of the code under test. Parameters must be added before they are written or
 * unregistered, as an unknown id throws there.
 */
#include "FakeParamManager.h"

#include "wrapperlib/Params/IParametersModifier.h"

#include <algorithm>
#include <stdexcept>

namespace Vantrel::TestSupport::Ui
{

using WrapperLib::BaseParameter;
using WrapperLib::IParametersModifier;
using WrapperLib::IParamListener;
using WrapperLib::ParamValue;
using WrapperLib::SParamDescriptor;

namespace
{
constexpr int32_t kFloatType = Processor::ParamInfo::kType_Float;
constexpr int32_t kOriginFeedback = WrapperLib::ChangeOrigin::kDisplayOnly;
} // namespace

// A listener that was added twice is counted twice, which is how a test notices a doubled
// registration.
size_t FakeParameter::CountOf(const IParamListener* listener) const
{
    return static_cast<size_t>(std::count(mListeners.begin(), mListeners.end(), listener));
}

FakeParamManager::FakeParamManager() = default;
FakeParamManager::~FakeParamManager() = default;

// Builds the object, sets its start value and files it with a copy of the descriptor. The value
// argument counts just for float data; otherwise the descriptor's own data is the start value.
// Adding an id again destroys the earlier object, so references to that one end.
FakeParameter& FakeParamManager::Add(uint32_t id, const SParamDescriptor& descriptor, float value)
{
    // For internal ids the default is the descriptor's float data, or 0 when the data has another
    // type. Other ids take the reset value.
    const float normalised =
        (id & WrapperLib::kInternalParamBit) != 0
            ? (descriptor.mData.GetType() == kFloatType ? descriptor.mData.GetFloat() : 0.0f)
            : descriptor.mResetValueNorm;
    auto parameter = std::make_unique<FakeParameter>(id, descriptor.mName, descriptor.mIsDiscrete,
                                                     descriptor.mItemNames, descriptor.mUnit, normalised);
    ParamValue initial;
    if (descriptor.mData.GetType() == kFloatType)
    {
        initial.SetFloat(value);
    }
    else
    {
        initial = descriptor.mData;
    }
    parameter->SetValue(initial, 0);
    // Taken before the move; the object stays where it is on the heap, so the reference remains
    // good.
    FakeParameter& stored = *parameter;
    mParams[id] = std::move(parameter);
    mDescriptors[id] = descriptor;
    return stored;
}

// The float 0 placed in the descriptor makes the data type float, so the given value is used as
// the start value.
FakeParameter& FakeParamManager::Add(uint32_t id, const std::string& name, float value)
{
    SParamDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mData.SetFloat(0.0f);
    return Add(id, descriptor, value);
}

void FakeParamManager::AddLearnParameters()
{
    Add(kMidiAssignId, "MIDI Assign", 0.0f);
    // Starts at -1, the same number MIDICCAssignmentParamChanged returns when this parameter is
    // missing.
    Add(kSelectedForAssignmentId, "CurrentParamIdSelectedForMidiCCAssignment", -1.0f);
    SParamDescriptor changed;
    changed.mName = "ParamIdMidiAssignmentChanged";
    // Holds data, not a float, so the 0.0f passed to Add below is ignored.
    changed.mData.SetData(nullptr, 24);
    Add(kAssignmentChangedId, changed, 0.0f);
}

void FakeParamManager::AddAssignModeParameters()
{
    const std::pair<uint32_t, const char*> entries[] = {
        {IParametersModifier::kMapAssignModeOn, "MapAssignModeOn"},
        {IParametersModifier::kMacroEdited, "Macro Edited"},
        {IParametersModifier::kMacroAssignIndex, "MacroAssignIndex"},
        {IParametersModifier::kCurrentMapAssignTargetParamId, "CurrentMapAssignTargetParamId"},
    };
    for (const auto& [entry, name] : entries)
    {
        // Ids are formed from the entry: an entry of 3 would get 0x80000103. mWellKnown keeps the
        // way back from entry to id.
        const uint32_t id = 0x80000100u + entry;
        Add(id, name, entry == IParametersModifier::kCurrentMapAssignTargetParamId ? -1.0f : 0.0f);
        mWellKnown[entry] = id;
    }
}

FakeParameter* FakeParamManager::Find(uint32_t id)
{
    const auto found = mParams.find(id);
    return found != mParams.end() ? found->second.get() : nullptr;
}

// Throws std::out_of_range for an unknown id. The reference is to the stored copy, so a changed
// name shows up in GetParamName.
SParamDescriptor& FakeParamManager::Descriptor(uint32_t id)
{
    return mDescriptors.at(id);
}

// Gives 0xFFFFFFFF for an entry that was not added, where GetInternalParamInterface gives null.
uint32_t FakeParamManager::WellKnownId(uint32_t entry) const
{
    const auto found = mWellKnown.find(entry);
    return found != mWellKnown.end() ? found->second : 0xFFFFFFFFu;
}

void FakeParamManager::Write(uint32_t id, float value, int32_t origin)
{
    ParamValue written;
    written.SetFloat(value);
    GetParamInterface(id)->SetValue(written, origin);
}

void FakeParamManager::WriteData(uint32_t id, const std::vector<uint8_t>& bytes, int32_t origin)
{
    ParamValue written;
    written.SetData(bytes.data(), bytes.size());
    GetParamInterface(id)->SetValue(written, origin);
}

std::vector<SManagerCall> FakeParamManager::CallsOf(const std::string& what) const
{
    std::vector<SManagerCall> calls;
    std::copy_if(mCalls.begin(), mCalls.end(), std::back_inserter(calls),
                 [&](const SManagerCall& call) { return call.mWhat == what; });
    return calls;
}

// Logged and nothing more: the selection parameter keeps its value, so a test that needs it
// changed writes it itself. mFlagA holds unassign, mFlagB toggle.
void FakeParamManager::SetLastSelectedParameterId(uint32_t id, bool unassign, bool toggle,
                                                  SmartComponent* owner)
{
    SManagerCall call;
    call.mWhat = "select";
    call.mId = id;
    call.mFlagA = unassign;
    call.mFlagB = toggle;
    call.mOwner = owner;
    Record(std::move(call));
}

int32_t FakeParamManager::MIDICCAssignmentParamChanged()
{
    FakeParameter* selected = Find(kSelectedForAssignmentId);
    if (selected == nullptr || selected->GetValue().GetType() != kFloatType)
    {
        return -1;
    }
    // The cast cuts off any fraction: 7.0 gives 7.
    return static_cast<int32_t>(selected->GetValue().GetFloat());
}

void FakeParamManager::BeginParamEdit(uint32_t id)
{
    Record({"begin", id});
}

void FakeParamManager::EndParamEdit(uint32_t id)
{
    Record({"end", id});
}

// Logs the write before looking the parameter up, so an unknown id leaves an entry and then
// throws. Otherwise the answer is true.
bool FakeParamManager::SetParamFromX(int32_t origin, uint32_t id, const ParamValue& value)
{
    SManagerCall call;
    call.mWhat = "write";
    call.mId = id;
    call.mOrigin = origin;
    if (value.GetType() == kFloatType)
    {
        call.mValue = value.GetFloat();
    }
    else
    {
        // Values of another type are kept as raw bytes; mValue then stays at 0.
        const auto* bytes = static_cast<const uint8_t*>(value.GetDataPtr());
        call.mBytes.assign(bytes, bytes + value.GetDataSize());
    }
    Record(std::move(call));
    BaseParameter* parameter = GetParamInterface(id);
    // With the display-only origin the value goes to the listeners and SetValue is not called. For
    // a write of 0.7 they are handed 0.7 without this method storing it.
    if (origin == kOriginFeedback)
    {
        parameter->NotifyListenersWith(value, origin);
    }
    else
    {
        parameter->SetValue(value, origin);
    }
    return true;
}

void FakeParamManager::RecordNotice(const char* what, uint32_t id, const void* owner)
{
    SManagerCall call;
    call.mWhat = what;
    call.mId = id;
    call.mOwner = owner;
    Record(std::move(call));
}

void FakeParamManager::NotifyGuiParamChanged(uint32_t id, SmartComponent* owner)
{
    RecordNotice("changed", id, owner);
}

void FakeParamManager::NotifyGuiBeginEdit(uint32_t id, SmartComponent* owner)
{
    RecordNotice("gui-begin", id, owner);
}

void FakeParamManager::NotifyGuiEndEdit(uint32_t id, SmartComponent* owner)
{
    RecordNotice("gui-end", id, owner);
}

// An unknown id is counted, not refused, and still uses up a token: after a first answer of 10 it
// receives 12.
uint32_t FakeParamManager::RegisterController(uint32_t id, IParamListener* listener)
{
    if (FakeParameter* parameter = Find(id))
    {
        parameter->AddListener(listener);
    }
    else
    {
        ++mUnknownRegistrations;
    }
    const uint32_t token = mNextToken;
    mNextToken += 2;
    return token;
}

void FakeParamManager::UnregisterController(uint32_t id, IParamListener* listener)
{
    // As the edit controller: an unknown id is an error of the caller.
    GetParamInterface(id)->RemoveListener(listener);
}

// Unknown ids are skipped on either side. No new token is given and mUnknownRegistrations does not
// change.
void FakeParamManager::ChangeRegisteredController(IParamListener* listener, uint32_t oldId, uint32_t newId)
{
    if (FakeParameter* old = Find(oldId))
    {
        old->RemoveListener(listener);
    }
    if (FakeParameter* next = Find(newId))
    {
        next->AddListener(listener);
    }
}

// Never returns null; code that has to cope with a missing parameter uses Find.
BaseParameter* FakeParamManager::GetParamInterface(uint32_t id)
{
    FakeParameter* parameter = Find(id);
    if (parameter == nullptr)
    {
        throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
    }
    return parameter;
}

// Goes from entry to id to object. An entry that was not added gives null and does not throw.
BaseParameter* FakeParamManager::GetInternalParamInterface(uint32_t entry)
{
    const auto found = mWellKnown.find(entry);
    return found != mWellKnown.end() ? GetParamInterface(found->second) : nullptr;
}

BaseParameter* FakeParamManager::GetHardwareParamInterface(uint32_t, uint32_t)
{
    throw std::out_of_range("no hardware parameters");
}

BaseParameter* FakeParamManager::GetHelperParamInterface(uint32_t, uint32_t)
{
    return nullptr;
}

bool FakeParamManager::IsMIDILearnActive()
{
    FakeParameter* mode = Find(kMidiAssignId);
    // A missing parameter or one without float data counts as off, and so does exactly 0.
    return mode != nullptr && mode->GetValue().GetType() == kFloatType && mode->GetValue().GetFloat() > 0.0f;
}

std::string FakeParamManager::GetParamName(uint32_t paramId)
{
    const auto found = mDescriptors.find(paramId);
    return found != mDescriptors.end() ? found->second.mName : std::string();
}

} // namespace Vantrel::TestSupport::Ui
