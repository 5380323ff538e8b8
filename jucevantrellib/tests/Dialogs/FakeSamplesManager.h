/*
 * Stands in for the samples manager in dialog tests: a test fills the maps and codes, hands the
 * object to a popup and reads back which paths were set or resolved. Report pushes a change
 * straight to the listeners registered at that moment, so a popup can be driven without loading a
 * sample. Lookups that find no entry fall back to code 0 or a default AudioSample.
 */
#pragma once

#include "jucevantrellib/Samples/ISamplesManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// A samples manager whose answers are scripted: SetSampleFromFile records the
// call and answers mCodes[path] (0 by default); with mReportDuring it tells
// its listeners before it returns, as the real one does.
class FakeSamplesManager : public Vantrel::JuceVantrelLib::ISamplesManager
{
public:
    bool AddPath(int32_t, const std::string&, int32_t& node, int32_t) override
    {
        node = 0;
        return true;
    }
    bool FindPath(const std::string&, std::string&, std::string&, int32_t&) override { return false; }
    uint32_t ResolveSample(const AudioSample& sample, std::string& path) override
    {
        mResolved.push_back(sample.GetPath());
        // The path is handed back whatever mResolveCode is, so a test can combine a non-zero code
        // with a filled path.
        path = sample.GetPath();
        return mResolveCode;
    }
    bool SetPath(int32_t, int32_t, const std::string&, int32_t) override { return true; }
    uint32_t ApplySample(const AudioSample&, uint32_t, bool, std::string&) override { return 0; }
    uint32_t SetSampleFromFile(const std::string& path, uint32_t id, bool write) override
    {
        mCalls.emplace_back(path, id);
        // A call with write false marks the running test as failed but still returns its scripted
        // code.
        EXPECT_TRUE(write);
        const auto found = mCodes.find(path);
        const uint32_t code = found == mCodes.end() ? 0u : found->second;
        if (mReportDuring)
        {
            Report(id, code, path);
        }
        return code;
    }
    uint32_t SetProcessorPath(const std::string&, uint32_t) override { return 0; }
    std::string GetSamplesRootFolder() override { return mRoot; }
    AudioSample GetSample(uint32_t id) override
    {
        const auto found = mSamples.find(id);
        return found == mSamples.end() ? AudioSample{} : found->second;
    }
    const std::vector<uint32_t>& GetSampleParamIds() override { return mIds; }
    const std::vector<std::string>& GetExtensions() override { return mExtensions; }

    void Report(uint32_t id, uint32_t code, const std::string& path)
    {
        // The loop runs over a copy, so a listener may add or remove itself inside
        // OnSampleChanged. One removed meanwhile is still called and has to stay alive until the
        // loop ends.
        const std::vector<IListener*> listeners(mListeners.begin(), mListeners.end());
        for (IListener* listener : listeners)
        {
            listener->OnSampleChanged(id, code, path);
        }
    }

    std::vector<uint32_t> mIds{100, 101};
    std::vector<std::string> mExtensions{".wav", ".aif"};
    std::string mRoot;
    std::map<std::string, uint32_t> mCodes;
    bool mReportDuring = false;
    std::vector<std::pair<std::string, uint32_t>> mCalls;
    // The stored sample of each parameter, and what resolving one answers.
    std::map<uint32_t, AudioSample> mSamples;
    uint32_t mResolveCode = 0;
    std::vector<std::string> mResolved;
};
