/*
 * Gives mapping tests an in-memory set of parameters whose descriptors come from a proxy. Build
 * creates the parameter objects for one slot, and until then lookups by id throw. A write enters
 * through SetParamFromX, is logged, stored in the parameter and, once a test has set mMapping,
 * handed on to the mapping manager, whose own writes through this class land in the same log. The
 * helpers that take a name resolve it through the proxy first. The small classes at the end answer
 * the manager's other questions with fixed or test-set values and keep what they were given.
 */
#pragma once

// The edit controller's parameter interface as the mapping manager uses it:
// a real parameter object for every descriptor of the loaded slots, changes
// applied the way the controller applies them (store, notify, propagate), and
// every float write recorded.
#include "wrapperlib/Params/BaseParameter.h"
#include "wrapperlib/Params/IParamManager.h"
#include "wrapperlib/Params/IParametersModifier.h"
#include "wrapperlib/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/Params/ParamMappingMgr.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib::Testing
{

class ProxyParamManager : public IParamManager
{
public:
    // The proxy is held by reference and asked again during writes and name lookups, so it must
    // outlive this object.
    explicit ProxyParamManager(InstrumentParamDescProxy& proxy) : mProxy(proxy) {}

    // Call after the proxy knows the slot, because the counts are read once here. Building a slot
    // again replaces its parameter objects, which drops their listeners and leaves earlier
    // pointers dangling.
    void Build(uint32_t slot)
    {
        for (uint32_t i = 0; i < mProxy.GetNbVstParams(slot); ++i)
        {
            Add(slot * kParamIdsPerSlot + i);
        }
        for (uint32_t i = 0; i < mProxy.GetNbInternalParams(slot); ++i)
        {
            // Index 0 occurs in both loops; the extra bit keeps the internal id apart from the VST
            // id with the same number.
            Add((slot * kParamIdsPerSlot + i) | kInternalParamBit);
        }
    }

    Vantrel::JuceVantrelLib::IMidiAssignmentManager* GetMidiAssignmentManager() override { return nullptr; }
    void SetLastSelectedParameterId(uint32_t, bool, bool, SmartComponent*) override {}
    int32_t MIDICCAssignmentParamChanged() override { return -1; }
    void BeginParamEdit(uint32_t) override {}
    void EndParamEdit(uint32_t) override {}
    bool SetParamFromX(int32_t origin, uint32_t id, const ParamValue& value) override
    {
        // Looked up first, so an unknown id throws before anything is logged.
        BaseParameter* parameter = GetParamInterface(id);
        // Logged before the value is stored, so a write triggered by this one comes after it in
        // the list. A value that is not a float appears as -99.
        mWrites.push_back(
            {id, value.GetType() == Vantrel::Processor::ParamInfo::kType_Float ? value.GetFloat() : -99.0f,
             origin});
        parameter->SetValue(value, origin);
        // Runs after SetValue, so the mapping manager finds the new value already in place.
        // Without a manager the write stops at this parameter.
        if (mMapping != nullptr && mProxy.GetDescriptor(id).mMappable)
        {
            mMapping->PropagateMappedChange(id, value, origin);
        }
        return true;
    }
    void SetParamName(uint32_t id, const std::string& name) override { GetParamInterface(id)->SetName(name); }
    uint32_t RegisterController(uint32_t id, IParamListener* listener) override
    {
        GetParamInterface(id)->AddListener(listener);
        // The same number for any listener, so a test cannot tell two registrations apart by it.
        return 10;
    }
    void UnregisterController(uint32_t id, IParamListener* listener) override
    {
        GetParamInterface(id)->RemoveListener(listener);
    }
    void ChangeRegisteredController(IParamListener*, uint32_t, uint32_t) override {}
    BaseParameter* GetParamInterface(uint32_t id) override
    {
        const auto found = mParams.find(id);
        if (found == mParams.end())
        {
            throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
        }
        return found->second.get();
    }
    // Searches slot 0 only and answers an unknown name with null, where the hardware lookup below
    // throws.
    BaseParameter* GetInternalParamInterface(uint32_t entry) override
    {
        uint32_t id = 0;
        return mProxy.FindParamIdByName(0, IParametersModifier::kInternalParamNames.at(entry), id)
                   ? mParams[id].get()
                   : nullptr;
    }
    BaseParameter* GetHardwareParamInterface(uint32_t entry, uint32_t slot) override
    {
        uint32_t id = 0;
        if (!mProxy.FindParamIdByName(slot, IParametersModifier::kHardwareParamNames.at(entry), id))
        {
            throw std::out_of_range("ParamInterface for reserved internal not found");
        }
        return GetParamInterface(id);
    }
    BaseParameter* GetHelperParamInterface(uint32_t, uint32_t) override { return nullptr; }

    uint32_t Id(const std::string& name, uint32_t slot = 0)
    {
        uint32_t id = 0;
        // A missing name fails the test without stopping it, so the caller still goes on with some
        // id.
        EXPECT_TRUE(mProxy.FindParamIdByName(slot, name, id)) << name;
        return id;
    }
    float Value(const std::string& name) { return GetParamInterface(Id(name))->GetValue().GetFloat(); }
    std::string Text(const std::string& name)
    {
        const ParamValue value = GetParamInterface(Id(name))->GetValue();
        const void* data = nullptr;
        uint32_t size = 0;
        value.GetDataAndSize(data, size);
        std::string text(static_cast<const char*>(data), size);
        // Cuts at the first zero byte: a four-byte block holding "Ab" and two zeros gives "Ab". A
        // block without a zero is kept whole.
        return text.substr(0, text.find('\0'));
    }
    // Takes the full write path, so the change is logged and propagated like one from the
    // controller.
    void Set(const std::string& name, float value, int32_t origin = 0)
    {
        ParamValue written;
        written.SetFloat(value);
        SetParamFromX(origin, Id(name), written);
    }
    size_t WritesOf(uint32_t id) const
    {
        size_t count = 0;
        for (const SWrite& write : mWrites)
        {
            count += write.id == id ? 1 : 0;
        }
        return count;
    }

    struct SWrite
    {
        uint32_t id;
        float value;
        int32_t origin;
    };
    // Grows until the test clears it; Build adds nothing to it.
    std::vector<SWrite> mWrites;
    ParamMappingMgr* mMapping = nullptr;

private:
    void Add(uint32_t id)
    {
        const SParamDescriptor& descriptor = mProxy.GetDescriptor(id);
        auto parameter = std::make_unique<InternalParam>(id, descriptor.mName, descriptor.mIsDiscrete,
                                                         descriptor.mItemNames, descriptor.mUnit, 0.0f);
        // Replaces the 0.0 given to the constructor with the descriptor's value, which may be
        // data. It goes straight to the parameter, bypassing the log and the mapping.
        parameter->SetValue(descriptor.mData, 2);
        mParams[id] = std::move(parameter);
    }

    InstrumentParamDescProxy& mProxy;
    std::map<uint32_t, std::unique_ptr<BaseParameter>> mParams;
};

// The preset manager as the mapping manager asks it (a multi by default),
// no MIDI assignments, and the hardware display's texts.
class FakePresetSource : public IMappingPresetSource
{
public:
    // Holds one listener at a time; a second call replaces the first.
    void AddListener(PresetManagerListener* listener) override { mListener = listener; }
    void RemoveListener(PresetManagerListener*) override { mListener = nullptr; }
    bool IsPresetLoading() const override { return mLoading; }
    int32_t GetPresetMode() const override { return mMode; }
    bool AreMacrosLinked() const override { return false; }
    int32_t GetLastPartSlot() const override { return 0; }
    SReloadState GetReloadState() const override { return {}; }
    int32_t GetSlot0InstrumentIndex() const override { return 1; }
    bool SelectPartFromHardware(int32_t, int32_t part, std::string& text) override
    {
        mPartsAsked.push_back(part);
        text = "Part " + std::to_string(part);
        return true;
    }
    int32_t GetSelectedPart() const override { return 0; }

    PresetManagerListener* mListener = nullptr;
    bool mLoading = false;
    int32_t mMode = 1;
    std::vector<int32_t> mPartsAsked;
};

class NoMidiAssignments : public IMidiAssignmentQuery
{
public:
    // Reports -1 for both outputs whatever the parameter.
    void FindCCForParam(uint32_t, int32_t& controller, int32_t& channel, bool) override
    {
        controller = -1;
        channel = -1;
    }
};

class TextSink : public IHardwareTextSink
{
public:
    void ShowText(const std::string& text) override { mTexts.push_back(text); }
    std::vector<std::string> mTexts;
};

} // namespace Vantrel::WrapperLib::Testing
