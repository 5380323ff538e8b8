/*
 * Holds a parameter's state for the edit controller and passes its changes on to listeners.
 * ParamInterface is the contract, BaseParameter keeps the data and the listener list, and
 * InternalParam completes it for parameters the host does not see. BaseParameter stays abstract
 * because it leaves GetValue and OnValueSet to its subclasses. A write enters through SetValue,
 * which reaches the subclass before the listeners, so a listener sees the parameter after it has
 * reacted.
 */
#pragma once

#include "instrument/ProcessorInterface/ParamValue.h"
#include "wrapperlib/Params/IParamListener.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

namespace InternalParamIds
{
inline bool IsInternalParam(uint32_t id)
{
    // The top bit alone decides: 0x80000005 is internal, 0x7FFFFFFF is not. An id of 0xFFFFFFFF,
    // which the controllers file's name resolver answers for an unknown name, also passes this
    // test, so check for it first.
    return (id & 0x80000000u) != 0;
}
} // namespace InternalParamIds

// What the rest of the plug-in needs of any parameter object.
class ParamInterface
{
public:
    virtual ~ParamInterface() = default;
    virtual void AddListener(IParamListener* listener) = 0;
    virtual bool RemoveListener(IParamListener* listener) = 0;
    // Not const, so an implementation may refresh its stored value before answering. The result is
    // a reference; copy it if it must outlive the next write.
    virtual const ParamValue& GetValue() = 0;
    virtual const std::string& GetName() const = 0;
    virtual uint32_t GetId() const = 0;
    virtual float GetNormalised() const = 0;
    virtual bool IsDiscrete() const = 0;
    virtual size_t GetNbItems() const = 0;
    virtual void NotifyListeners(int32_t origin) = 0;
    virtual void RegisterController(IParamListener* listener) = 0;
    virtual bool UnregisterController(IParamListener* listener) = 0;
    virtual void OnValueSet(const ParamValue& value, int32_t origin) = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual void SetNormalised(float value) = 0;
    virtual void NotifyListenersWith(const ParamValue& value, int32_t origin) = 0;
};

// A parameter object of the edit controller: id, names, items, unit, the
// current value, a stored normalised float and listeners. Runs on the message
// thread only.
class BaseParameter : public ParamInterface
{
public:
    BaseParameter(const uint32_t& id, const std::string& name, bool isDiscrete,
                  const std::vector<std::string>& itemNames, const std::string& unit, float normalised);
    ~BaseParameter() override = default;

    void AddListener(IParamListener* listener) override;
    bool RemoveListener(IParamListener* listener) override;
    const std::string& GetName() const override { return mName; }
    uint32_t GetId() const override { return mId; }
    float GetNormalised() const override { return mNormalised; }
    bool IsDiscrete() const override { return mIsDiscrete; }
    // Counts the item names, so a parameter built without any answers 0, whatever IsDiscrete says.
    size_t GetNbItems() const override { return mItemNames.size(); }
    void NotifyListeners(int32_t origin) override;
    // Controllers and plain listeners share one list, so either removal call can take out an entry
    // added by the other route.
    void RegisterController(IParamListener* listener) override { AddListener(listener); }
    bool UnregisterController(IParamListener* listener) override { return RemoveListener(listener); }
    void SetName(const std::string& name) override { mName = name; }
    // Stores the float only: mValue is untouched and no listener is told.
    void SetNormalised(float value) override { mNormalised = value; }
    void NotifyListenersWith(const ParamValue& value, int32_t origin) override;

    // Stores the value, lets the derived class react, then tells the listeners.
    void SetValue(const ParamValue& value, int32_t origin);
    const std::string& GetUnit() const { return mUnit; }
    void SetUnit(const std::string& unit) { mUnit = unit; }
    const std::vector<std::string>& GetItemNames() const { return mItemNames; }
    bool IsNotifying() const { return mNotifying; }

protected:
    uint32_t mId;
    std::string mName;
    bool mIsDiscrete;
    // Plain pointers, not owned: a listener must be removed before it is destroyed.
    std::vector<IParamListener*> mListeners;
    int32_t mReserved = -1;
    std::vector<std::string> mItemNames;
    std::string mUnit;
    bool mNotifying = false;
    ParamValue mValue;
    float mNormalised;
};

// A parameter that the host does not see.
class InternalParam : public BaseParameter
{
public:
    using BaseParameter::BaseParameter;

    const ParamValue& GetValue() override { return mValue; }
    // Nothing to react to here, since GetValue reads mValue directly.
    void OnValueSet(const ParamValue&, int32_t) override {}
};

} // namespace Vantrel::WrapperLib
