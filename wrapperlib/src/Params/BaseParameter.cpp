/*
 * Holds a parameter's description and value, and tells registered listeners about changes.
 * SetValue stores the value, calls the OnValueSet hook and then notifies, so both already find the
 * new value in mValue. The listener list holds plain pointers that are not owned here.
 */
#include "wrapperlib/Params/BaseParameter.h"

#include "basictools/logger/CLog.h"

#include <algorithm>

namespace Vantrel::WrapperLib
{

BaseParameter::BaseParameter(const uint32_t& id, const std::string& name, bool isDiscrete,
                             const std::vector<std::string>& itemNames, const std::string& unit,
                             float normalised)
    : mId(id), mName(name), mIsDiscrete(isDiscrete), mItemNames(itemNames), mUnit(unit),
      mNormalised(normalised)
{
    mValue.SetFloat(0.0f);
}

void BaseParameter::AddListener(IParamListener* listener)
{
    mListeners.push_back(listener);
}

bool BaseParameter::RemoveListener(IParamListener* listener)
{
    // Removes only the first match, so a listener added twice needs two removals.
    const auto found = std::find(mListeners.begin(), mListeners.end(), listener);
    if (found == mListeners.end())
    {
        CLog::GetInstance()->Log("internal", 3, "could not find listener to remove ", "BaseParameter", ":",
                                 121, " [ ", "RemoveListener", " ] ");
        return false;
    }
    mListeners.erase(found);
    return true;
}

// Listeners are told over a copy of the list taken when the notification
// starts, so one that adds or removes listeners (itself included) from inside
// OnParamChanged neither breaks the loop nor is skipped.
void BaseParameter::NotifyListeners(int32_t origin)
{
    // A listener removed during the loop is still called from this copy, so it must stay alive
    // until the loop ends.
    const std::vector<IParamListener*> listeners = mListeners;
    mNotifying = true;
    for (IParamListener* listener : listeners)
    {
        listener->OnParamChanged(mId, GetValue(), origin);
    }
    mNotifying = false;
}

// Passes on the given value instead of asking GetValue(), and leaves mValue unchanged.
void BaseParameter::NotifyListenersWith(const ParamValue& value, int32_t origin)
{
    const std::vector<IParamListener*> listeners = mListeners;
    mNotifying = true;
    for (IParamListener* listener : listeners)
    {
        listener->OnParamChanged(mId, value, origin);
    }
    mNotifying = false;
}

void BaseParameter::SetValue(const ParamValue& value, int32_t origin)
{
    mValue = value;
    OnValueSet(value, origin);
    NotifyListeners(origin);
}

} // namespace Vantrel::WrapperLib
