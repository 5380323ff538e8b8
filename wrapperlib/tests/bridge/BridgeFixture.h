#pragma once

#include "wrapperlib/VantrelProcessor/AudioThreadEvents.h"
#include "wrapperlib/VantrelProcessor/IProcessorOwner.h"
#include "wrapperlib/VantrelProcessor/MappedMoveLedger.h"
#include "wrapperlib/VantrelProcessor/ProcessorDescriptors.h"

#include "jucevantrellib/Midi/MidiConfigManager.h"
#include "wrapperlib/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/Params/ParameterDescriptors.h"

#include "basictools/Resources.h"
#include "basictools/logger/CLog.h"

#include "stub/StubRecord.h"

#include "testsupport/TempFolder.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#ifndef BRIDGE_STUB_FOLDER
#define BRIDGE_STUB_FOLDER "."
#endif

namespace BridgeTest
{

using namespace Vantrel::WrapperLib;

// Thresholds of the bridge's categories: debug while lines are checked,
// warning while the audio path is measured.
inline void SetBridgeLogLevel(const char* level)
{
    const std::string path = std::string("/tmp/bridge-tests-") + std::to_string(::getpid()) + ".conf";
    {
        std::ofstream conf(path, std::ios::trunc);
        for (const char* category : {"process", "init", "internal", "parameters", "param", "description",
                                     "external", "state", "message", "midi", "exit"})
        {
            conf << category << " " << level << "\n";
        }
    }
    CLog::GetInstance()->LoadConf(path);
    std::remove(path.c_str());
    AudioLogGate::Refresh();
}

// Lines of the logger while it lives, with the bridge's categories at debug.
class LogLines : public CLog::Output
{
public:
    LogLines()
    {
        SetBridgeLogLevel("debug");
        CLog::GetInstance()->SetOutput(this);
    }
    ~LogLines() override
    {
        CLog::GetInstance()->SetOutput(nullptr);
        SetBridgeLogLevel("warning");
    }
    void Write(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(line);
    }
    std::string All() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        std::string text;
        for (const auto& line : mLines)
        {
            text += line;
        }
        return text;
    }
    bool Contains(const std::string& text) const { return All().find(text) != std::string::npos; }
    size_t Count(const std::string& text) const
    {
        const std::string all = All();
        size_t count = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
        {
            ++count;
        }
        return count;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.clear();
    }

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
};

inline std::string StubLibraryPath()
{
    return std::string(BRIDGE_STUB_FOLDER) + "/libbridgestub.so";
}

inline SStubRecord* StubRecord()
{
    // Held open for the whole run, so the record outlives every loader.
    static void* handle = dlopen(StubLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    auto* get = reinterpret_cast<SStubRecord* (*)()>(dlsym(handle, "BridgeStubRecord"));
    return get ? get() : nullptr;
}

// A parameter of an instrument built for a test.
struct SParamSpec
{
    SParamSpec(std::string name, std::string processorName, bool internal, float value)
        : mName(std::move(name)), mProcessorName(std::move(processorName)), mInternal(internal), mValue(value)
    {
    }

    std::string mName;
    std::string mProcessorName; // empty: not sent
    bool mInternal = false;
    float mValue = 0.0f;
    std::vector<std::string> mItems;
    std::vector<uint32_t> mItemValues;
    int32_t mProcessorInstance = 0;
    uint64_t mFlags = kDefaultParamFlags;
    bool mEngineListener = false;
    bool mData = false;
};

// The audio component for the bridge: real descriptors, value arrays.
class FakeOwner : public IProcessorOwner
{
public:
    FakeOwner() : mProxy(3) {}

    // Builds an instrument from the specs and puts it into the slot.
    void SetInstrument(uint32_t slot, const std::vector<SParamSpec>& specs, uint32_t midiHelpers = 0)
    {
        auto* array = InstrumentParamDescArray::GetInstance();
        const size_t index = array->GetSize() + 1;
        array->Resize(index + 1);
        InstrumentParamDesc& desc = array->Get(index);
        for (const SParamSpec& spec : specs)
        {
            SParamDescriptor d;
            d.mName = spec.mName;
            d.mProcessorParamName = spec.mProcessorName;
            d.mShouldBeSentToEngine = !spec.mProcessorName.empty();
            d.mProcessorInstanceId = spec.mProcessorInstance;
            d.mFlags = spec.mFlags;
            d.mEngineListener = spec.mEngineListener;
            d.mIsDiscrete = !spec.mItems.empty();
            d.mItemNames = spec.mItems;
            d.mDiscreteProcessorValues = spec.mItemValues;
            if (spec.mData)
            {
                d.mData.SetData(nullptr, 8);
            }
            else
            {
                d.mData.SetFloat(spec.mValue);
            }
            if (spec.mInternal)
            {
                desc.AddInternalDescriptor(d);
            }
            else
            {
                desc.AddVstDescriptor(d, false);
            }
        }
        for (uint32_t i = 0; i < 17; ++i)
        {
            SParamDescriptor d;
            d.mName = "Helper" + std::to_string(i);
            d.mShouldBeSentToEngine = false;
            d.mProcessorInstanceId = -1;
            desc.AddVstDescriptor(d, false);
        }
        for (uint32_t i = 0; i < midiHelpers; ++i)
        {
            SParamDescriptor d;
            d.mName = "MIDI CC " + std::to_string(i);
            d.mShouldBeSentToEngine = false;
            d.mProcessorInstanceId = -1;
            desc.AddVstDescriptor(d, true);
        }
        mProxy.SetInstrumentIndexForSlot(slot, static_cast<int32_t>(index));
        for (const SParamSpec& spec : specs)
        {
            uint32_t id = 0;
            if (mProxy.FindParamIdByName(slot, spec.mName, id))
            {
                if (spec.mInternal)
                {
                    SetInternalFloat(id, spec.mValue);
                }
                else
                {
                    mVst[id] = spec.mValue;
                }
            }
        }
    }

    void SetInternalFloat(uint32_t id, float value)
    {
        std::vector<uint8_t>& bytes = mInternal[id];
        bytes.resize(4);
        std::memcpy(bytes.data(), &value, 4);
    }

    uint32_t Id(uint32_t slot, const std::string& name)
    {
        uint32_t id = 0xFFFFFFFFu;
        mProxy.FindParamIdByName(slot, name, id);
        return id;
    }

    InstrumentParamDescProxy* GetInstrumentParamDescProxy() override { return &mProxy; }
    float GetVstParameterValue(uint32_t id) override
    {
        auto found = mVst.find(id);
        return found == mVst.end() ? -1.0f : found->second;
    }
    void SetVstValue(uint32_t id, int32_t origin, float value) override
    {
        mVst[id] = value;
        mLastOrigin = origin;
    }
    bool GetInternalValue(uint32_t id, uint32_t& size, const void*& data) override
    {
        auto found = mInternal.find(id);
        if (found == mInternal.end())
        {
            size = 0;
            data = nullptr;
            return false;
        }
        size = static_cast<uint32_t>(found->second.size());
        data = found->second.data();
        return true;
    }
    bool GetInternalFloat(uint32_t id, float& value) override
    {
        auto found = mInternal.find(id);
        if (found == mInternal.end() || found->second.size() != 4)
        {
            return false;
        }
        std::memcpy(&value, found->second.data(), 4);
        return true;
    }
    bool SetInternalValue(uint32_t id, uint32_t size, const void* data, int32_t) override
    {
        std::vector<uint8_t>& bytes = mInternal[id];
        if (bytes.size() != size)
        {
            bytes.resize(size);
        }
        std::memcpy(bytes.data(), data, size);
        return true;
    }
    float GetParamValue(uint32_t id) override
    {
        if ((id & kInternalParamBit) == 0)
        {
            return GetVstParameterValue(id);
        }
        uint32_t size = 0;
        const void* data = nullptr;
        if (!GetInternalValue(id, size, data) || size != 4)
        {
            return -1.0f;
        }
        float value = 0.0f;
        std::memcpy(&value, data, 4);
        return value;
    }
    bool GetWellKnownParamId(eBridgeParam param, int32_t& id, uint32_t slot) override
    {
        if (slot > 2)
        {
            return false;
        }
        uint32_t found = 0;
        if (!mProxy.FindParamIdByName(slot, GetBridgeParamName(param), found))
        {
            return false;
        }
        id = static_cast<int32_t>(found);
        return true;
    }
    bool SlotTransfer(uint32_t, std::vector<uint32_t>& out) override
    {
        out.clear();
        return false;
    }
    Vantrel::JuceVantrelLib::MidiConfigManager* GetMidiConfigManager() override { return &mMidi; }
    IBridgeMapping* GetParamMapping() override { return nullptr; }
    int32_t GetStateSynchronisationStep() override { return mSyncStep; }
    bool IsLoadingState() override { return false; }
    bool IsConnected() override { return mConnected; }
    bool HasProcessedFirstBlock() override { return mFirstBlock; }
    bool IsInitialized() override { return true; }
    bool SendMessageToController(const void* data, uint32_t size, uint32_t paramId) override
    {
        float value = 0.0f;
        if (size == 4)
        {
            std::memcpy(&value, data, 4);
        }
        mSent.push_back({paramId, value});
        return true;
    }
    void SendEngineValueToController(uint32_t slot, uint32_t paramId) override
    {
        mEngineValuesSent.push_back({slot, paramId});
    }
    MappedMoveLedger* GetMappedMoveLedger() override { return &mLedger; }

    InstrumentParamDescProxy mProxy;
    Vantrel::JuceVantrelLib::MidiConfigManager mMidi;
    std::map<uint32_t, float> mVst;
    std::map<uint32_t, std::vector<uint8_t>> mInternal;
    std::vector<std::pair<uint32_t, float>> mSent;
    std::vector<std::pair<uint32_t, uint32_t>> mEngineValuesSent;
    int32_t mLastOrigin = -1;
    int32_t mSyncStep = 0;
    bool mConnected = false;
    bool mFirstBlock = true;
    MappedMoveLedger mLedger{8};
};

// The stub's six parameters as an instrument; internal "PresetLoading" and
// "KeyboardNote1" for the bracket and the keyboard.
inline std::vector<SParamSpec> StubInstrument(int32_t processorInstance = 0)
{
    std::vector<SParamSpec> specs;
    specs.push_back({"Gain", "Gain", false, 0.25f});
    SParamSpec mode{"Mode", "Mode", false, 0.6f};
    mode.mItems = {"A", "B", "C", "D"};
    mode.mItemValues = {0, 2, 5, 7};
    specs.push_back(mode);
    specs.push_back({"Switch", "Switch", false, 1.0f});
    specs.push_back({"Tone", "Tone", false, 0.5f});
    specs.push_back({"Level", "Level", false, 0.75f});
    specs.push_back({"PresetLoading", "PresetLoading", true, 0.0f});
    for (int n = 1; n <= 128; ++n)
    {
        specs.push_back(SParamSpec{"KeyboardNote" + std::to_string(n), "", true, 0.0f});
    }
    for (SParamSpec& spec : specs)
    {
        spec.mProcessorInstance = processorInstance;
    }
    return specs;
}

// Declares processors (library path, name) anew in the process-wide table.
inline void DeclareProcessors(const std::vector<std::pair<std::string, std::string>>& processors)
{
    ProcessorDescriptors::DestroyInstance();
    bool first = true;
    for (const auto& [path, name] : processors)
    {
        ProcessorDescriptors::GetInstance()->AddDescriptor(path, name, first);
        first = false;
    }
}

// Makes folder the only resources folder of an installed product.
inline void UseResourcesFolder(const std::string& folder)
{
    Vantrel::Resources::GetInstance()->SetResourcesFolder(folder.back() == '/' ? folder : folder + "/");
}

} // namespace BridgeTest
