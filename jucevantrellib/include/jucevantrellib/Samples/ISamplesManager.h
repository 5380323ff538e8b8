#pragma once

#include "jucevantrellib/Samples/AudioSample.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The samples manager of one instrument slot as the sample widgets, the
// missing-sample popup and the edit controller see it. No toolkit here, so
// the implementation builds in every tree.
//
// Result codes of the resolving and storing operations (and of the
// listeners' reports): 0 the sample resolves, 1 not one of the manager's
// sample parameters, 2 indexer not found, 3 path not found in the indexer,
// 4 folder missing, 5 folder is a file, 6 file missing, 7 not a regular file
// or extension not accepted, 8 invalid node dependency, 9 empty sample,
// 10 path too long.
class ISamplesManager
{
public:
    using AudioSample = JuceVantrelLib::AudioSample;

    // Told on the message thread about every sample the manager checks.
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnSampleChanged(uint32_t paramId, uint32_t code, const std::string& path) = 0;
    };

    virtual ~ISamplesManager() = default;

    virtual bool AddPath(int32_t indexerId, const std::string& path, int32_t& nodeIndex,
                         int32_t parentNode) = 0;
    virtual bool FindPath(const std::string& path, std::string& folder, std::string& relativePath,
                          int32_t& nodeIndex) = 0;
    virtual uint32_t ResolveSample(const AudioSample& sample, std::string& path) = 0;
    virtual bool SetPath(int32_t indexerId, int32_t nodeIndex, const std::string& path,
                         int32_t parentNode) = 0;
    virtual uint32_t ApplySample(const AudioSample& sample, uint32_t sampleParamId, bool writeSampleParam,
                                 std::string& path) = 0;
    // May report to the listeners before it returns.
    virtual uint32_t SetSampleFromFile(const std::string& filePath, uint32_t sampleParamId,
                                       bool writeProcessorPath) = 0;
    virtual uint32_t SetProcessorPath(const std::string& path, uint32_t paramId) = 0;
    virtual std::string GetSamplesRootFolder() = 0;
    virtual AudioSample GetSample(uint32_t sampleParamId) = 0;
    virtual const std::vector<uint32_t>& GetSampleParamIds() = 0;
    // With their dot, as the description writes them (".wav").
    virtual const std::vector<std::string>& GetExtensions() = 0;

    // Listeners are held once, ordered by address, not owned.
    void AddListener(IListener* listener) { mListeners.insert(listener); }
    void RemoveListener(IListener* listener) { mListeners.erase(listener); }
    const std::set<IListener*>& GetListeners() const { return mListeners; }

protected:
    std::set<IListener*> mListeners;
};

} // namespace Vantrel::JuceVantrelLib
