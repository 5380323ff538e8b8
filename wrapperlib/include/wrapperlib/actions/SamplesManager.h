#pragma once

#include "basictools/xml_tools/XmlTypes.h"
#include "jucevantrellib/Preset/IMappingPresetSource.h"
#include "jucevantrellib/Preset/PlaylistRecords.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Samples/ISamplesManager.h"
#include "wrapperlib/Params/FilePathIndexer.h"
#include "wrapperlib/Params/IParamListener.h"
#include "wrapperlib/VST3/ParamActionFactory.h"
#include "wrapperlib/actions/IActionHost.h"
#include "wrapperlib/actions/SamplesDescription.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

// The user samples of one instrument slot. Everything it knows lives in
// internal data parameters, so it travels with presets and the host state:
// a sample parameter per slot (an AudioSample record relative to a folder of
// an indexer, or absolute), a processor-path parameter per slot (the full
// path as the audio side reads it: the characters and one zero byte) and an
// indexer parameter per folder table. Node 0 of indexer 0 is always this
// machine's samples folder, so samples stored relative to it are found again
// on another machine. Message thread only.
class SamplesManager : public JuceVantrelLib::ISamplesManager,
                       public PresetManagerListener,
                       public ISamplesManagerAction
{
public:
    using NameToId = std::function<uint32_t(const std::string&)>;

    // The processor path holds at most this many characters before its zero byte.
    static constexpr size_t kMaxProcessorPathLength = 259;

    // Reads a "samplesmanager" element; throws CException (no manager is
    // made) for a bad element, std::runtime_error when the samples folder
    // cannot be made.
    // The host (the edit controller) is not owned and outlives the manager.
    static std::unique_ptr<SamplesManager> Create(const XmlNode* node, const std::string& name,
                                                  const NameToId& nameToId, IActionHost* host,
                                                  int32_t instrumentId, bool rebaseSamplesFolder);

    SamplesManager(std::vector<uint32_t> indexerParamIds, std::vector<uint32_t> sampleParamIds,
                   std::vector<uint32_t> processorParamIds, std::vector<std::string> extensions,
                   std::vector<std::string> ignoredExportExtensions, std::string samplesFolder,
                   IActionHost* host, int32_t instrumentId, bool rebaseSamplesFolder);
    ~SamplesManager() override;
    SamplesManager(const SamplesManager&) = delete;
    SamplesManager& operator=(const SamplesManager&) = delete;

    // ISamplesManager.
    bool AddPath(int32_t indexerId, const std::string& path, int32_t& nodeIndex, int32_t parentNode) override;
    bool FindPath(const std::string& path, std::string& folder, std::string& relativePath,
                  int32_t& nodeIndex) override;
    uint32_t ResolveSample(const AudioSample& sample, std::string& path) override;
    bool SetPath(int32_t indexerId, int32_t nodeIndex, const std::string& path, int32_t parentNode) override;
    uint32_t ApplySample(const AudioSample& sample, uint32_t sampleParamId, bool writeSampleParam,
                         std::string& path) override;
    // Stores the file (relative to the deepest indexed folder holding it)
    // and answers how the stored record resolves.
    uint32_t SetSampleFromFile(const std::string& filePath, uint32_t sampleParamId,
                               bool writeProcessorPath) override;
    uint32_t SetProcessorPath(const std::string& path, uint32_t paramId) override;
    std::string GetSamplesRootFolder() override { return mSamplesFolder; }
    AudioSample GetSample(uint32_t sampleParamId) override;
    const std::vector<uint32_t>& GetSampleParamIds() override { return mSampleParamIds; }
    const std::vector<std::string>& GetExtensions() override { return mExtensions; }

    // Preset listener: the tables are rebuilt and every sample resolved.
    void OnPresetManagerChanged() override {}
    void OnCurrentPresetChanged() override { OnPresetChanged(); }
    void OnPresetChanged();

    // Parameter listener of the sample and processor-path parameters.
    void OnParamChanged(uint32_t paramId, const ParamValue& value, int32_t origin) override;

    // ISamplesManagerAction.
    SSamplesDescription GetDescription() const override;
    JuceVantrelLib::ISamplesManager* AsSamplesManager() override { return this; }
    void RefreshAllSamples() override;
    // A sample missing from the samples folders is looked for in the
    // "Samples" folder of that pack folder, at its place below the shared
    // samples folder, so that a downloaded pack plays before it is installed.
    void SetPackSamplesFolder(std::function<std::string()> folder) override
    {
        mPackFolder = std::move(folder);
    }

    const FilePathIndexer* FindIndexer(int32_t id) const;
    bool SetIndexerParent(int32_t id, int32_t parentId);

    const std::vector<uint32_t>& GetIndexerParamIds() const { return mIndexerParamIds; }
    const std::vector<uint32_t>& GetProcessorParamIds() const { return mProcessorParamIds; }
    const std::vector<std::string>& GetIgnoredExportExtensions() const { return mIgnoredExportExtensions; }
    uint32_t GetOriginId() const { return mOriginId; }
    IActionHost& GetHost() const { return *mHost; }

    // Preset bundles (SamplesManagerBundles.cpp): static routines over a
    // description, not a manager.
    static SSamplesDescription GetAllParametersAndExtensions(const XmlNode* node, int32_t instrumentId);
    static SSamplesDescription MakeParamNameLists(const SamplesManager& manager);
    static void ExportPresetSamples(JuceVantrelLib::PresetData& preset,
                                    std::vector<JuceVantrelLib::FileToExport>& files,
                                    const SSamplesDescription& description, const std::string& prefix);
    static void ImportPresetSamples(JuceVantrelLib::PresetData& preset,
                                    std::vector<JuceVantrelLib::FileToImport>& files,
                                    const SSamplesDescription& description, const std::string& prefix);
    static std::string AppendIndexToFileName(const std::string& path, int n);
    static bool IsSameContent(const std::string& filePath, std::istream& stream, uint64_t count);
    static bool AreSameFiles(const std::string& first, const std::string& second);
    static std::string ComputeMD5(std::istream& stream);
    static std::string ComputeMD5(const std::string& filePath);

private:
    class ParamForwarder : public IParamListener
    {
    public:
        explicit ParamForwarder(SamplesManager& owner) : mOwner(owner) {}
        void OnParamChanged(uint32_t paramId, const ParamValue& value, int32_t origin) override
        {
            mOwner.OnParamChanged(paramId, value, origin);
        }

    private:
        SamplesManager& mOwner;
    };

    FilePathIndexer* FindIndexerById(int32_t id);
    int SamplePosition(uint32_t id) const;
    int ProcessorPosition(uint32_t id) const;
    uint32_t ReconstructPath(const FilePathIndexer& indexer, int32_t node, std::string& folder) const;
    bool FindPathInIndexer(const FilePathIndexer& indexer, const std::string& path, std::string& folder,
                           std::string& relative, int32_t& node) const;
    bool BuildSampleFromPath(const std::string& path, AudioSample& sample) const;
    // A regular file (links followed) whose lower-cased extension is accepted.
    bool IsAcceptedSample(const std::string& path) const;
    uint32_t StoreSample(const AudioSample& sample, uint32_t id);
    bool StoreIndexerChain(int32_t id);
    void Write(uint32_t id, const std::string& bytes);
    void WriteProcessorPath(size_t position, const std::string& path);
    void Notify(uint32_t id, uint32_t code, const std::string& path);
    void Unregister();

    BaseParameter* FindParameter(uint32_t id);
    // The missing file's place in the pack folder, when a file is there.
    bool FindInPackFolder(std::string& path) const;

    IActionHost* mHost;
    ParamForwarder mForwarder{*this};
    uint32_t mOriginId = 0;
    std::vector<std::unique_ptr<FilePathIndexer>> mIndexers;
    std::vector<uint32_t> mIndexerParamIds;
    std::vector<uint32_t> mSampleParamIds;
    std::vector<uint32_t> mProcessorParamIds;
    std::vector<std::string> mExtensions;
    std::vector<std::string> mIgnoredExportExtensions;
    std::string mSamplesFolder;
    int32_t mInstrumentId;
    bool mRebaseSamplesFolder;
    bool mBusy = false;
    bool mPresetListener = false;
    std::function<std::string()> mPackFolder;
};

} // namespace Vantrel::WrapperLib
