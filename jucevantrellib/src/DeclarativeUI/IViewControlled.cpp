/*
 * Connects a view to one or more parameters through a list of bindings, each with a controller, a
 * parameter id, a notify flag and a MIDI assignable. Reads by id go through
 * GetParameterController, while group writes such as SetValue reach only the bindings whose notify
 * flag is set. Once SwitchParam has set mForcedIndex, lookups by id are redirected to that
 * binding. The owner component asks for signals and slots by name, and they are created at that
 * moment. IViewControlledWithParamList adds named roles on top of the same bindings.
 */
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <charconv>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

constexpr const char* kUnit = "IViewControlled.cpp";

// The member keeps ownership and the owner component gets a plain pointer, so the signal must live
// as long as the owner may use it. Asking for the same name again replaces the signal held before.
template <typename Sig>
void CreateSignal(SmartComponent& owner, const std::string& name,
                  std::unique_ptr<boost::signals2::signal<Sig>>& member)
{
    member = std::make_unique<boost::signals2::signal<Sig>>();
    owner.RegisterSignal<Sig>(name, FunctionTypeOf<Sig>::kValue, member.get());
}

template <typename Sig> bool CreateSlot(SmartComponent& owner, const std::string& name, std::function<Sig> f)
{
    owner.RegisterSlot<Sig>(name, FunctionTypeOf<Sig>::kValue, f);
    return true;
}

} // namespace

IViewControlled::IViewControlled(IParameterControllerGenerator* generator,
                                 const std::vector<uint32_t>& paramIds, SmartComponent* owner)
    : mGenerator(generator), mOwner(owner)
{
    // Init can throw, and the destructor does not run for an object whose constructor threw.
    // Registering with the owner only afterwards keeps the owner from being left with a dangling
    // listener.
    Init(paramIds);
    if (mOwner != nullptr)
    {
        mOwner->SetRegisterListener(this);
    }
}

// The braces build a list holding the one id; round brackets would build a list of paramId zeros.
IViewControlled::IViewControlled(IParameterControllerGenerator* generator, uint32_t paramId,
                                 SmartComponent* owner)
    : IViewControlled(generator, std::vector<uint32_t>{paramId}, owner)
{
}

IViewControlled::~IViewControlled()
{
    // Another object may have become the owner's listener since construction, and its registration
    // must stay.
    if (mOwner != nullptr && mOwner->GetRegisterListener() == this)
    {
        mOwner->SetRegisterListener(nullptr);
    }
    // The controllers were created with a pointer to this object, so they are released before the
    // signals that this object emits.
    mMacroController.reset();
    ClearEntries();
    mParameterValueChanged.reset();
    mParameterValueChangedWithParamId.reset();
    mDiscreteParameterValueChanged.reset();
}

std::string IViewControlled::OwnerName() const
{
    return mOwner != nullptr ? mOwner->getName().toStdString() : std::string();
}

// Bindings are destroyed from the last to the first, an order that vector::clear does not promise.
void IViewControlled::ClearEntries()
{
    while (!mParamBindings.empty())
    {
        mParamBindings.pop_back();
    }
}

// Appends one binding per id and sets the notify flag on the first id only, so a fresh view with
// several parameters writes to just one of them through SetValue. A null generator or an empty id
// list throws before any binding is added. Other methods rely on this and use mGenerator without
// testing it.
void IViewControlled::Init(const std::vector<uint32_t>& paramIds)
{
    const std::string ownerName = OwnerName();
    if (mGenerator == nullptr)
    {
        throw CException("Init failed, ParameterController Generator is null for component " + ownerName,
                         "IViewControlled", __LINE__);
    }
    if (paramIds.empty())
    {
        throw CException("Init failed, no param id defined for component" + ownerName, "IViewControlled",
                         __LINE__);
    }
    mParamBindings.reserve(mParamBindings.size() + paramIds.size());
    for (size_t i = 0; i < paramIds.size(); ++i)
    {
        SParameterBinding entry;
        entry.mNotify = i == 0;
        entry.mController.reset(mGenerator->CreateParameterController(paramIds[i], mOwner, this));
        entry.mParamId = paramIds[i];
        mParamBindings.push_back(std::move(entry));
    }
}

// The signed form also rejects negative indices; both forms log the miss and return kInvalidId
// instead of throwing.
uint32_t IViewControlled::GetParamIdFromIdx(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= mParamBindings.size())
    {
        UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "Cannot find index ", index,
              " on the parameter controller list (size:", mParamBindings.size(), ")");
        return kInvalidId;
    }
    return mParamBindings[static_cast<size_t>(index)].mParamId;
}

uint32_t IViewControlled::GetParamIdFromIdx(size_t index) const
{
    if (index >= mParamBindings.size())
    {
        UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "Cannot find index ", index,
              " on the parameter controller list (size:", mParamBindings.size(), ")");
        return kInvalidId;
    }
    return mParamBindings[index].mParamId;
}

// With duplicate ids the lowest index is returned. A miss is logged and gives -1, which callers
// must handle before using it as an index.
int IViewControlled::GetParamIdxFromId(uint32_t id) const
{
    for (size_t i = 0; i < mParamBindings.size(); ++i)
    {
        if (mParamBindings[i].mParamId == id)
        {
            return static_cast<int>(i);
        }
    }
    UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "Cannot find param id ", id,
          " on the parameter controller list (size:", mParamBindings.size(), ")");
    return -1;
}

bool IViewControlled::IsParamNotified(int index) const
{
    // The sign is tested before the cast, since -1 as size_t would be a huge number.
    return index >= 0 && IsParamNotified(static_cast<size_t>(index));
}

bool IViewControlled::IsParamNotified(size_t index) const
{
    return index < mParamBindings.size() && mParamBindings[index].mNotify;
}

// Resolves an id in three steps: a forced index replaces the requested id, then the first binding
// with that id is taken, and without a match the front binding serves. With ids 10, 11, 12 and
// mForcedIndex 2, asking for 10 gives the controller of 12; with no forced index, asking for 99
// gives that of 10. It throws only when there are no bindings or the chosen one has no controller.
IParameterController& IViewControlled::GetParameterController(uint32_t id)
{
    if (mForcedIndex != -1)
    {
        id = GetParamIdFromIdx(mForcedIndex);
    }
    IParameterController* controller = nullptr;
    if (!mParamBindings.empty())
    {
        const auto match = std::find_if(mParamBindings.begin(), mParamBindings.end(),
                                        [id](const SParameterBinding& e) { return e.mParamId == id; });
        controller = (match != mParamBindings.end() ? *match : mParamBindings.front()).mController.get();
    }
    if (controller == nullptr)
    {
        throw CException("An IViewControlled does not have its IParameterController param_id " +
                             std::to_string(id),
                         "GetParameterController", __LINE__);
    }
    return *controller;
}

void IViewControlled::UpdateViewFromDisplayValue(uint32_t, float) {}

int32_t IViewControlled::GetParamProcessorIndex(uint32_t id)
{
    return GetParameterController(id).GetProcessorIndex();
}

std::string IViewControlled::GetParamDescriptorName(uint32_t id)
{
    return GetParameterController(id).GetName();
}

std::string IViewControlled::GetParamName(uint32_t id)
{
    return GetParameterController(id).GetParameterName();
}

std::string IViewControlled::GetParamValueText(uint32_t id)
{
    return GetParameterController(id).GetValueText();
}

const std::string& IViewControlled::GetParamDescription(uint32_t id)
{
    return GetParameterController(id).GetDescription();
}

// The buffer has room for the largest float: a sign, 39 digits, the point and six decimals make 47
// characters. A value of 0.5 gives "0.500000", and a failed conversion gives an empty string.
std::string IViewControlled::GetParamValueString(uint32_t id)
{
    // Six decimals with '.', whatever the host's process locale.
    char text[64];
    const auto written =
        std::to_chars(text, text + sizeof text, static_cast<double>(GetParameterController(id).GetValue()),
                      std::chars_format::fixed, 6);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string();
}

float IViewControlled::GetParamDefaultValue(uint32_t id)
{
    return GetParameterController(id).GetDefaultValue();
}

bool IViewControlled::IsParamDiscrete(uint32_t id)
{
    return GetParameterController(id).IsDiscrete();
}

int32_t IViewControlled::GetParamDiscreteInfo(uint32_t id)
{
    return GetParameterController(id).GetNbItems();
}

// Bindings that are switched off or have no controller are left out, so positions here are not
// binding indices: with the second of three switched off, entry 1 belongs to the third binding.
// The value and text lists below filter the same way, so the three lists line up with each other.
std::vector<std::string> IViewControlled::GetNotifiedParamNames()
{
    std::vector<std::string> names;
    for (const SParameterBinding& entry : mParamBindings)
    {
        if (entry.mNotify && entry.mController != nullptr)
        {
            names.push_back(entry.mController->GetName());
        }
    }
    return names;
}

std::vector<std::string> IViewControlled::GetNotifiedParamValueTexts()
{
    std::vector<std::string> texts;
    for (const SParameterBinding& entry : mParamBindings)
    {
        if (entry.mNotify && entry.mController != nullptr)
        {
            texts.push_back(entry.mController->GetValueText());
        }
    }
    return texts;
}

std::vector<float> IViewControlled::GetNotifiedParamValues()
{
    std::vector<float> values;
    for (const SParameterBinding& entry : mParamBindings)
    {
        if (entry.mNotify && entry.mController != nullptr)
        {
            values.push_back(entry.mController->GetValue());
        }
    }
    return values;
}

// A custom tooltip name wins for whatever id is passed.
std::string IViewControlled::GetTooltipName(uint32_t id)
{
    return !mTooltipName.empty() ? mTooltipName : GetParamName(id);
}

// Replaces the contents of out with a single entry. The name is looked up with kInvalidId, which
// falls back to the forced or first parameter, while the value text follows GetTooltipParamId().
void IViewControlled::GetTooltipEntries(std::vector<STooltipEntry>& out)
{
    out.clear();
    STooltipEntry entry;
    entry.mParamId = static_cast<int32_t>(GetParameterController().mParamId);
    entry.mName = GetTooltipName(kInvalidId);
    entry.mValue = GetParamValueText(GetTooltipParamId());
    out.push_back(std::move(entry));
}

void IViewControlled::GetPopupEntries(std::vector<STooltipEntry>& out)
{
    out.clear();
    STooltipEntry entry;
    entry.mParamId = static_cast<int32_t>(GetTooltipParamId());
    entry.mName = GetTooltipName(kInvalidId);
    // Unlike the tooltip entry, the popup entry carries the parameter's description in the value
    // field.
    entry.mValue = GetParamDescription(GetTooltipParamId());
    out.push_back(std::move(entry));
}

void IViewControlled::OnParamIdChanged(int, uint32_t) {}

// Writes the same value to each notified binding, so several parameters can be driven together.
// SetValueOf below ignores the notify flags and goes through GetParameterController, which means
// that a forced index redirects it too.
void IViewControlled::SetValue(bool notify, float value)
{
    for (SParameterBinding& entry : mParamBindings)
    {
        if (entry.mNotify && entry.mController != nullptr)
        {
            entry.mController->SetValue(notify, value);
        }
    }
}

void IViewControlled::SetData(const SDataBlock& block, bool notify)
{
    for (SParameterBinding& entry : mParamBindings)
    {
        if (entry.mNotify && entry.mController != nullptr)
        {
            entry.mController->SetData(block, notify);
        }
    }
}

void IViewControlled::SetValueOf(uint32_t id, bool notify, float value)
{
    GetParameterController(id).SetValue(notify, value);
}

void IViewControlled::SetDataOf(uint32_t id, const SDataBlock& block, bool notify)
{
    GetParameterController(id).SetData(block, notify);
}

// Spreads the item indices evenly over 0..1: with 5 items, index 2 becomes 2 / 4 = 0.5 and index 4
// becomes 1. With one item or none the value is 0, which avoids a division by zero. The index is
// not clamped, so callers keep it within 0..n-1.
void IViewControlled::SetDiscreteIndexOf(uint32_t id, int index, bool notify)
{
    const int32_t n = GetParameterController(id).GetNbItems();
    const float value = n <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(n - 1);
    SetValueOf(id, notify, value);
}

// Covers all bindings, including those that are not notified, and gives each its own default.
void IViewControlled::ResetParamsToDefault(bool notify)
{
    for (SParameterBinding& entry : mParamBindings)
    {
        if (entry.mController != nullptr)
        {
            entry.mController->SetValue(notify, entry.mController->GetDefaultValue());
        }
    }
}

// Sets one notify flag; an index out of range changes none. In forced mode the forced index then
// moves to the first binding still notified, so the view follows what it writes to. If none is
// left, the forced index stays where it was.
void IViewControlled::NotifyParamIdx(int index, int on)
{
    if (index >= 0 && static_cast<size_t>(index) < mParamBindings.size())
    {
        mParamBindings[static_cast<size_t>(index)].mNotify = on > 0;
    }
    if (mForcedIndex == -1)
    {
        return;
    }
    const auto first = std::find_if(mParamBindings.begin(), mParamBindings.end(),
                                    [](const SParameterBinding& e) { return e.mNotify; });
    if (first == mParamBindings.end())
    {
        return;
    }
    mForcedIndex = GetParamIdxFromId(first->mParamId);
    UpdateViewFromModel(GetParamIdFromIdx(mForcedIndex));
}

// Makes one binding the only notified one and forces later lookups by id onto it. Nothing in this
// class sets mForcedIndex back to -1 afterwards, so NotifyAllParams widens the writes but not the
// reads.
void IViewControlled::SwitchParam(int index)
{
    for (SParameterBinding& entry : mParamBindings)
    {
        entry.mNotify = false;
    }
    NotifyParamIdx(index, 1);
    const int last = static_cast<int>(mParamBindings.size()) - 1;
    // The inner max keeps the upper bound at 0 for an empty list, because std::clamp is undefined
    // when its upper bound is below its lower one.
    mForcedIndex = std::clamp(index, 0, std::max(last, 0));
    UpdateViewFromModel(GetParamIdFromIdx(mForcedIndex));
}

void IViewControlled::NotifyAllParams()
{
    for (SParameterBinding& entry : mParamBindings)
    {
        entry.mNotify = true;
    }
}

void IViewControlled::NotifyFirstParamOnly()
{
    for (SParameterBinding& entry : mParamBindings)
    {
        entry.mNotify = false;
    }
    if (!mParamBindings.empty())
    {
        mParamBindings.front().mNotify = true;
    }
}

// Keeps the controller object and points it at the new id, so pointers to the controller stay
// valid. The MIDI assignable is bound again afterwards, once the controller describes the new
// parameter.
void IViewControlled::Rebind(SParameterBinding& entry, uint32_t id)
{
    entry.mParamId = id;
    mGenerator->UpdateParameterController(entry.mController.get(), id);
    entry.mMidiAssignable.BindParameter(entry.mController.get());
}

// An index out of range rebinds nothing, but the change hook and the view refresh still run.
void IViewControlled::SetParamIdForIndex(size_t index, uint32_t id)
{
    if (index < mParamBindings.size())
    {
        Rebind(mParamBindings[index], id);
    }
    OnParamIdChanged(static_cast<int>(index), id);
    UpdateViewFromModel(id);
}

// Replaces the whole list and tries to keep showing the parameter that was first. Going from ids
// 10, 11 to 20, 10 finds 10 at index 1 and switches there; if the old id is gone, the -1 is raised
// to 0. The switch leaves the view in forced mode.
void IViewControlled::SetDefaultParameters(const std::vector<uint32_t>& paramIds)
{
    int toShow = 0;
    if (!mParamBindings.empty())
    {
        const uint32_t previous = mParamBindings.front().mParamId;
        ClearEntries();
        Init(paramIds);
        toShow = std::max(GetParamIdxFromId(previous), 0);
    }
    else
    {
        Init(paramIds);
    }
    SwitchParam(toShow);
}

void IViewControlled::ShiftParamIds(int delta)
{
    for (SParameterBinding& entry : mParamBindings)
    {
        // The cast relies on unsigned wrap-around: a delta of -1 added to id 10 gives 9.
        Rebind(entry, entry.mParamId + static_cast<uint32_t>(delta));
    }
    NotifyAllParamIdsChanged();
}

// The callback receives the binding's index, not its id, so each binding can move by a different
// distance.
void IViewControlled::ShiftParamIdsBy(const std::function<int(size_t)>& offset)
{
    for (size_t i = 0; i < mParamBindings.size(); ++i)
    {
        SParameterBinding& entry = mParamBindings[i];
        Rebind(entry, entry.mParamId + static_cast<uint32_t>(offset(i)));
    }
    NotifyAllParamIdsChanged();
}

// Called after all bindings have moved, so a hook that looks at other bindings sees their new ids
// too. Hooks run in binding order, and the view is then refreshed in ascending order of id from a
// separate copy of the ids.
void IViewControlled::NotifyAllParamIdsChanged()
{
    std::vector<uint32_t> ids;
    ids.reserve(mParamBindings.size());
    for (size_t i = 0; i < mParamBindings.size(); ++i)
    {
        OnParamIdChanged(static_cast<int>(i), mParamBindings[i].mParamId);
        ids.push_back(mParamBindings[i].mParamId);
    }
    std::sort(ids.begin(), ids.end());
    for (uint32_t id : ids)
    {
        UpdateViewFromModel(id);
    }
}

// Passing true removes the selection and false makes it; the two slots at the end of
// onSmartComponentSlotRegistered rely on this.
void IViewControlled::SelectControllersForAssignment(bool unselect)
{
    for (SParameterBinding& entry : mParamBindings)
    {
        if (entry.mController != nullptr)
        {
            entry.mController->SelectForAssignment(unselect, true);
        }
    }
}

void IViewControlled::SetMacroParam(uint32_t id)
{
    // The new controller exists before the old one is released, so if its creation throws, the
    // previous macro parameter stays in place.
    std::unique_ptr<IParameterController> controller(mGenerator->CreateParameterController(id, mOwner, this));
    mMacroController = std::move(controller);
}

int IViewControlled::GetMacroParamId() const
{
    return mMacroController != nullptr ? static_cast<int>(mMacroController->mParamId) : -1;
}

// Covers the bindings present at the time of the call.
void IViewControlled::InitMidiAssignables(IMidiAssignmentManager* manager, SmartComponent* parent)
{
    for (SParameterBinding& entry : mParamBindings)
    {
        entry.mMidiAssignable.Init(manager, parent, entry.mController.get());
    }
}

MidiAssignable& IViewControlled::GetMidiAssignable(uint32_t id)
{
    for (SParameterBinding& entry : mParamBindings)
    {
        if (entry.mParamId == id)
        {
            return entry.mMidiAssignable;
        }
    }
    // An unknown id falls back to the first binding, so the list must not be empty. The forced
    // index plays no part in this lookup.
    return mParamBindings.front().mMidiAssignable;
}

// For views that need an item list: a count of 0 throws here, whereas GetParamDiscreteInfo returns
// it as it is.
int IViewControlled::GetNbDiscreteValues(uint32_t id)
{
    IParameterController& controller = GetParameterController(id);
    const int n = controller.GetNbItems();
    if (n == 0)
    {
        throw CException(
            "IViewControlled - The parameter " + controller.GetName() + "(attached to " +
                (mOwner != nullptr ? OwnerName() : std::string("None")) +
                ") should be discrete but isn't, maybe you forgot to assign an item list for this "
                "parameter.",
            "GetNbDiscreteValues", __LINE__);
    }
    return n;
}

void IViewControlled::CheckNbDiscreteValues(uint32_t id, int expected)
{
    const int n = GetNbDiscreteValues(id);
    if (n != expected)
    {
        throw CException("IViewControlled - The parameter " + GetParameterController(id).GetName() +
                             "(attached to " + (mOwner != nullptr ? OwnerName() : std::string("None")) +
                             ") have " + std::to_string(n) +
                             " discrete values but this not match to the component nb values (" +
                             std::to_string(expected) + ")",
                         "CheckNbDiscreteValues", __LINE__);
    }
}

// Creates a signal only when the owner asks for its name; until then the member is null and the
// matching Emit method does nothing. Returning false tells the caller that the name is not handled
// here.
bool IViewControlled::onSmartComponentSignalRegistered(SmartComponent*, const std::string& name)
{
    if (mOwner == nullptr)
    {
        return false;
    }
    if (name == "ParameterValueChanged")
    {
        CreateSignal(*mOwner, name, mParameterValueChanged);
        return true;
    }
    if (name == "ParameterValueChangedWithParamId")
    {
        CreateSignal(*mOwner, name, mParameterValueChangedWithParamId);
        return true;
    }
    if (name == "DiscreteParameterValueChanged")
    {
        CreateSignal(*mOwner, name, mDiscreteParameterValueChanged);
        return true;
    }
    return false;
}

// The handlers hold a plain pointer to this object, so they may run only while it exists.
bool IViewControlled::onSmartComponentSlotRegistered(SmartComponent*, const std::string& name)
{
    if (mOwner == nullptr)
    {
        return false;
    }
    SmartComponent& owner = *mOwner;
    IViewControlled* self = this;
    if (name == "SwitchParam")
        return CreateSlot<void(int)>(owner, name, [self](int index) { self->SwitchParam(index); });
    // The string argument is ignored. The default of the forced or first parameter is written to
    // each notified binding, unlike ResetParamsToDefault, which uses each binding's own default.
    if (name == "ResetParam")
        return CreateSlot<void(const std::string&)>(
            owner, name,
            [self](const std::string&) { self->SetValue(true, self->GetParamDefaultValue(kInvalidId)); });
    if (name == "SetParamValue")
        return CreateSlot<void(double)>(
            owner, name, [self](double value) { self->SetValue(true, static_cast<float>(value)); });
    if (name == "Parameter_NotifyAll")
        return CreateSlot<void()>(owner, name, [self]() { self->NotifyAllParams(); });
    if (name == "Parameter_NotifyFirst")
        return CreateSlot<void()>(owner, name, [self]() { self->NotifyFirstParamOnly(); });
    if (name == "Parameter_NotifyIdx")
        return CreateSlot<void(int, int)>(owner, name,
                                          [self](int index, int on) { self->NotifyParamIdx(index, on); });
    if (name == "SetParamIdForIndex")
        return CreateSlot<void(int, int)>(owner, name,
                                          [self](int index, int id)
                                          {
                                              // A negative index is out of range like any other.
                                              self->SetParamIdForIndex(index < 0 ? SIZE_MAX
                                                                                 : static_cast<size_t>(index),
                                                                       static_cast<uint32_t>(id));
                                          });
    if (name == "UnselectControllerForAssignment")
        return CreateSlot<void()>(owner, name, [self]() { self->SelectControllersForAssignment(true); });
    if (name == "SelectControllerForAssignment")
        return CreateSlot<void()>(owner, name, [self]() { self->SelectControllersForAssignment(false); });
    return false;
}

void IViewControlled::EmitParameterValueChanged(double value)
{
    if (mParameterValueChanged != nullptr)
    {
        (*mParameterValueChanged)(value);
    }
}

void IViewControlled::EmitParameterValueChangedWithParamId(int id, float value)
{
    if (mParameterValueChangedWithParamId != nullptr)
    {
        (*mParameterValueChangedWithParamId)(id, value);
    }
}

void IViewControlled::EmitDiscreteParameterValueChanged(int index)
{
    if (mDiscreteParameterValueChanged != nullptr)
    {
        (*mDiscreteParameterValueChanged)(index);
    }
}

// Matches titles to role names, pairing titles and ids by position. With roles "a", "b", titles
// "b", "a" and ids 7, 9, role 0 gets id 9 at entry 1 and role 1 gets id 7 at entry 0. A title that
// matches no role throws, and for a repeated title the last one counts.
IViewControlledWithParamList::IViewControlledWithParamList(IParameterControllerGenerator* generator,
                                                           SmartComponent* owner, unsigned roleCount,
                                                           const std::vector<std::string>& roleNames,
                                                           const std::vector<uint32_t>& paramIds,
                                                           const std::vector<std::string>& paramTitles)
    : IViewControlled(generator, paramIds, owner)
{
    const std::string prefix =
        owner != nullptr ? owner->getName().toStdString() : std::string("IViewControlledWithParamList");
    if (roleCount != roleNames.size())
    {
        throw CException(prefix + " : param count and param name incompatible",
                         "IViewControlledWithParamList", __LINE__);
    }
    // Roles without a title keep kInvalidId. Their entry index of 0 is also a real index, so test
    // the id to learn whether a role is bound.
    mRoleParamIds.assign(roleCount, kInvalidId);
    mRoleEntryIndices.assign(roleCount, 0);
    for (size_t i = 0; i < paramTitles.size(); ++i)
    {
        const auto role = std::find(roleNames.begin(), roleNames.end(), paramTitles[i]);
        if (role == roleNames.end())
        {
            throw CException(prefix + " : unsupported parameter " + paramTitles[i],
                             "IViewControlledWithParamList", __LINE__);
        }
        const size_t r = static_cast<size_t>(role - roleNames.begin());
        // Titles beyond the ids (a list child without "param" cannot exist,
        // but a title list may be longer) bind nothing.
        mRoleParamIds[r] = i < paramIds.size() ? paramIds[i] : kInvalidId;
        mRoleEntryIndices[r] = i;
    }
}

// A role number beyond the table counts as missing, just like a role that was never given an id.
void IViewControlledWithParamList::CheckRequiredParams(const std::string& prefix,
                                                       std::initializer_list<size_t> roles) const
{
    for (size_t role : roles)
    {
        if (role >= mRoleParamIds.size() || mRoleParamIds[role] == kInvalidId)
        {
            throw CException(prefix + ": Missing required parameter " + ".", "CheckRequiredParams", __LINE__);
        }
    }
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
