/*
 * Lets tests run the preset manager without a plug-in or an engine: one class keeps parameter
 * values in maps, the other answers the manager's host calls and turns them into text lines to
 * compare. A posted message goes through the host into SetFloat, which changes the value but adds
 * no write record; a direct internal write goes on to SetInternalValue, which does add one. The
 * host keeps only a reference to the parameters, so they must be built before it and outlive it.
 */
#pragma once

#include "wrapperlib/Params/IParametersModifier.h"
#include "wrapperlib/VST3/IPresetManagerHost.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Parameter values kept in maps, with every write recorded in order.
class FakeParameters : public Vantrel::WrapperLib::IParametersModifier
{
public:
    // mBytes is the raw value: four bytes for a VST float, any length for an internal value.
    struct SWrite
    {
        uint32_t mId;
        int32_t mOrigin;
        std::string mBytes;
    };

    // The count comes first because operator[] on an unknown id would add an entry to the map;
    // such an id reads as 0.
    float GetVstValue(uint32_t id) override { return mVst.count(id) != 0 ? mVst[id] : 0.0f; }
    void SetVstValue(uint32_t id, int32_t origin, float value) override
    {
        mVst[id] = value;
        mWrites.push_back({id, origin, std::string(reinterpret_cast<const char*>(&value), 4)});
    }
    // The pointer leads into the map's own string, so it holds only until that id is written
    // again. An unknown id gives size 0 and null.
    void GetInternalValue(uint32_t id, uint32_t& size, const void*& data) override
    {
        const auto found = mInternal.find(id);
        size = found != mInternal.end() ? static_cast<uint32_t>(found->second.size()) : 0;
        data = found != mInternal.end() ? found->second.data() : nullptr;
    }
    bool SetInternalValue(uint32_t id, uint32_t size, const void* data, int32_t origin) override
    {
        // The explicit size keeps zero bytes in the data; 0.0f is four of them and would be lost
        // in a C string copy.
        mInternal[id].assign(static_cast<const char*>(data), size);
        mWrites.push_back({id, origin, mInternal[id]});
        return true;
    }
    // The bit kInternalParamBit in the id picks the map. Nothing goes to mWrites, so a test can
    // set up a value without disturbing the record.
    void SetFloat(uint32_t id, float value)
    {
        if ((id & Vantrel::WrapperLib::kInternalParamBit) != 0)
        {
            mInternal[id].assign(reinterpret_cast<const char*>(&value), 4);
        }
        else
        {
            mVst[id] = value;
        }
    }
    void InitAllSlots()
    {
        for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        {
            InitSlotParamIds(slot);
        }
    }

    std::map<uint32_t, float> mVst;
    std::map<uint32_t, std::string> mInternal;
    std::vector<SWrite> mWrites;
};

// Anything not exactly four bytes long gives -1, which a stored -1.0f would give too.
inline float AsFloat(const std::string& bytes)
{
    float value = -1.0f;
    if (bytes.size() == 4)
    {
        std::memcpy(&value, bytes.data(), 4);
    }
    return value;
}

// The edit controller's side as the preset manager sees it: every call
// recorded as one line, parameter messages applied to the fake parameters.
class RecordingHost : public Vantrel::WrapperLib::IPresetManagerHost
{
public:
    explicit RecordingHost(FakeParameters& parameters) : mParameters(parameters) {}

    void PostParamMessage(int32_t kind, int32_t origin, uint32_t id,
                          const Vantrel::WrapperLib::ParamValue& value) override
    {
        // Kind, origin, name and value in that order, as in "post 1 2 PresetLoading 1".
        mCalls.push_back("post " + std::to_string(kind) + " " + std::to_string(origin) + " " + Name(id) +
                         " " + Number(value.GetFloat()));
        // The value is applied at once, with no queue between, so the manager's next read already
        // sees it.
        mParameters.SetFloat(id, value.GetFloat());
    }
    bool SetInternalValue(uint32_t id, uint32_t size, const void* data, int32_t origin) override
    {
        // The line shows the data as a float, so a value of another length appears as -1 here,
        // while the parameters still get its bytes unchanged.
        mCalls.push_back("direct " + std::to_string(origin) + " " + Name(id) + " " +
                         Number(AsFloat(std::string(static_cast<const char*>(data), size))));
        return mParameters.SetInternalValue(id, size, data, origin);
    }
    void LoadInstrumentInSlot(uint32_t slot, int32_t instrument) override
    {
        // Nothing is loaded and no parameter moves, so a test has to report the engine's progress
        // by setting EngineLoading itself.
        mCalls.push_back("instrument " + std::to_string(slot) + " " + std::to_string(instrument));
    }
    void ShowSlotGUI(int32_t slot) override { mCalls.push_back("gui " + std::to_string(slot)); }
    bool GetGuiPreference(const std::string& name, float& value) const override
    {
        const auto found = mPreferences.find(name);
        if (found == mPreferences.end())
        {
            // value is left as the caller had it when the name is unknown.
            return false;
        }
        value = found->second;
        return true;
    }
    void SetGuiPreference(const std::string& name, float value) override { mPreferences[name] = value; }
    void SetHardwareFilterDisplay(int32_t flag, float index) override
    {
        mCalls.push_back("filter " + std::to_string(flag) + " " + Number(index));
    }
    bool IsMIDILearnActive() override { return mLearn; }
    std::unique_ptr<Vantrel::WrapperLib::ISysExBankParser> GetSysExBankParser(const std::string&) override
    {
        // With no factory set the host answers null, which is how a test gets a controller that
        // has no parser.
        return mParserFactory ? mParserFactory() : nullptr;
    }
    // Files are found by the preset's name alone and appended to what the list already holds; the
    // second field of each stays empty.
    void GetPresetFilesToExport(Vantrel::JuceVantrelLib::PresetData& preset,
                                std::vector<Vantrel::JuceVantrelLib::FileToExport>& files) override
    {
        const auto found = mSamples.find(preset.mId.mName);
        if (found != mSamples.end())
        {
            for (const std::string& source : found->second)
            {
                files.push_back({source, std::string()});
            }
        }
    }
    void ClearMappingBaseValues(uint32_t slot) override
    {
        mCalls.push_back("clear base " + std::to_string(slot));
    }
    void ResetSplitAssignState() override { mCalls.push_back("reset split"); }
    void RestartComponent(int32_t flags) override { mCalls.push_back("restart " + std::to_string(flags)); }
    void ShowHardwareDisplayText(const std::string& text) override { mCalls.push_back("display " + text); }
    void ShowProjectMessage(const std::string& name) override { mCalls.push_back("project " + name); }

    std::string Name(uint32_t id) const
    {
        return mParameters.GetInstrumentParamDescProxy().GetDescriptor(id).mName;
    }
    // std::to_string writes six decimals, which are cut back: 0.015 goes from "0.015000" to
    // "0.015", and 10 from "10.000000" over "10." to "10". The zeros before the point stay,
    // because the loop stops at the point.
    static std::string Number(float value)
    {
        std::string text = std::to_string(value);
        while (text.size() > 1 && text.back() == '0')
        {
            text.pop_back();
        }
        if (text.back() == '.')
        {
            text.pop_back();
        }
        return text;
    }

    FakeParameters& mParameters;
    // One line per call, in call order. Preferences, the MIDI learn query, the parser request and
    // the export list leave no line.
    std::vector<std::string> mCalls;
    std::map<std::string, float> mPreferences;
    std::map<std::string, std::vector<std::string>> mSamples;
    std::function<std::unique_ptr<Vantrel::WrapperLib::ISysExBankParser>()> mParserFactory;
    bool mLearn = false;
};
