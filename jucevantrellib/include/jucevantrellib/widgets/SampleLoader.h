#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/Samples/ISamplesManager.h"
#include "jucevantrellib/WidgetModels/soundfile/SampleLoaderLogic.h"
#include "jucevantrellib/WidgetModels/soundfile/SndFileLibrary.h"
#include "jucevantrellib/widgets/Button.h"

#include <boost/signals2.hpp>

#include <functional>
#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class MessagePopup;

// A momentary button through which the user puts a sample file of his own
// into a sample parameter: paths arrive through its slots, a checked load
// opens the file with libsndfile first, and the samples manager stores it.
// It follows the manager's reports about its parameter.
class ISampleLoader : public Button, public ISamplesManager::IListener
{
public:
    // Throws CException when manager is null.
    ISampleLoader(const std::string& name, ISamplesManager* manager);
    ~ISampleLoader() override;

    // Checks the file, then accepts it; false (with the error popup, or a log
    // line when popups are off) when the file is refused.
    virtual bool LoadSample(const std::string& path);
    virtual void AcceptSample(const std::string& path) = 0;
    virtual void ShowLoadResult(uint32_t code, const std::string& path);

    void SetMaximumDuration(uint64_t milliseconds) { mMaxDuration = milliseconds; }
    uint64_t GetMaximumDuration() const { return mMaxDuration; }
    void SetShowMessagePopup(bool show) { mShowMessagePopup = show; }
    const std::string& GetStatus() const { return mStatus; }
    MessagePopup* GetPopup() const { return mPopup; }

    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void DrawContent(juce::Graphics& g) override;

protected:
    void SendSampleLoaded();
    ISamplesManager& SamplesManager() const { return *mSamplesManager; }

private:
    void ShowError(const std::string& message);

    SoundFile::SndFileHandle mSoundFile;
    uint64_t mMaxDuration = SoundFile::kNoMaximumDuration;
    MessagePopup* mPopup = nullptr;
    bool mShowMessagePopup = true;
    ISamplesManager* mSamplesManager;
    std::string mStatus;
    std::unique_ptr<boost::signals2::signal<void()>> mSampleLoaded;
};

// "sampleloader": role 0 "sample-object" the managed sample parameter
// (required), role 1 "sample-short-name" an optional data parameter that
// receives the sample's short name.
class SampleLoader : public ISampleLoader, public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum ERole : size_t
    {
        kSampleObject = 0,
        kSampleShortName = 1,
        kRoleCount = 2
    };

    SampleLoader(const std::string& name, ISamplesManager* manager,
                 DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<uint32_t>& paramIds, const std::vector<std::string>& paramTitles);

    static SampleLoader* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared);

    void AcceptSample(const std::string& path) override;
    void OnSampleChanged(uint32_t paramId, uint32_t code, const std::string& path) override;
    void UpdateAfterChildrenLoading() override;
    // The manager, not the parameter, tells of sample changes.
    void UpdateViewFromModel(uint32_t) override {}
    bool RegisterSignalImpl(const std::string& name) override;

private:
    std::unique_ptr<boost::signals2::signal<void(const std::string&)>> mNameLoaded;
    std::unique_ptr<boost::signals2::signal<void(const std::string&)>> mNameLoadedNoExt;
};

} // namespace Vantrel::JuceVantrelLib
