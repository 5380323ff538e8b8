#pragma once

#include "WidgetModels/SnapshotExchange.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/WidgetModels/soundfile/WaveformLoader.h"
#include "jucevantrellib/WidgetModels/soundfile/WaveformReduction.h"

#include <juce_events/juce_events.h>

#include <boost/signals2.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The element "samplewaveformviewer": the waveform of the user sample whose
// path a data parameter holds, as a glowing line that grows in after each
// load. Files are read on a background worker; the message thread reduces
// the samples to the width and zoom and publishes one snapshot, which the
// OpenGL frame (or the plain painting without OpenGL) only draws. Signals
// "ZoomChanged", "LengthChanged", "SampleLength", "EmptySample"; slot
// "NewZoom".
class SampleWaveformViewer : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::IViewControlled,
                             public juce::MultiTimer
{
public:
    enum ETimer : int
    {
        kLoadTimer = 0,
        kAnimationTimer = 1
    };

    struct SFrame
    {
        std::shared_ptr<const SoundFile::SWaveformReduction> mReduction;
        float mAmplitude = 1.0f;
        int mWidth = 0;
        int mHeight = 0;
        juce::Colour mCurve;
        juce::Colour mGlow;
    };

    using Post = SoundFile::WaveformLoadWorker::Post;
    // Hands functions to the JUCE message thread.
    static Post MessageThreadPost();

    static SampleWaveformViewer* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                        DeclarativeUI::SShared& shared);

    SampleWaveformViewer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         uint32_t paramId, Post post = MessageThreadPost());
    ~SampleWaveformViewer() override;

    void UpdateViewFromModel(uint32_t paramId) override;
    void timerCallback(int timerId) override;
    // Asks the worker for the file; false (nothing asked) for an empty path.
    bool LoadSampleFile(const std::string& path);
    // Rebuilds the reduction for the width and zoom and publishes it.
    void ComputeDisplayData();
    // Starts the grow-in animation from flat (timer 1, 33 ms a tick).
    void StartGrowIn();
    void LayoutChildren() override;
    void DrawContent(juce::Graphics& g) override;
    void DrawOpenGL() override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;

    void SetColours(juce::Colour curve, juce::Colour glow);
    std::shared_ptr<const SFrame> TakeFrame() const { return mFrames.Take(); }
    const std::string& GetSamplePath() const { return mSamplePath; }
    const std::vector<float>& GetSamples() const { return mSamples; }
    double GetFrameCount() const { return mFrameCount; }
    double GetZoomStart() const { return mZoomStart; }
    double GetZoomEnd() const { return mZoomEnd; }
    float GetAmplitudeFactor() const { return mAmplitudeFactor; }
    // The request whose result the viewer waits for; 0 when none.
    uint64_t GetPendingRequest() const { return mPendingRequest; }

private:
    void Receive(SoundFile::SWaveformLoad&& load);
    void Publish();
    void DrawFrameGL(const SFrame& frame, float lineWidth);

    std::string mSamplePath;
    std::string mLoadedPath;
    std::vector<float> mSamples;
    SoundFile::SWaveformSummary mSummary;
    double mZoomStart = 0.0;
    double mZoomEnd = 1.0;
    double mFrameCount = 0.0;
    float mAnimationProgress = 1.0f;
    int mAnimationTicks = 0;
    float mAmplitudeFactor = 1.0f;
    bool mZoomReportPending = true;
    std::shared_ptr<const SoundFile::SWaveformReduction> mReduction;
    juce::Colour mCurve{0x00000000u};
    juce::Colour mGlow{0x00000000u};
    uint64_t mPendingRequest = 0;
    std::unique_ptr<boost::signals2::signal<void(double, double)>> mZoomChanged;
    std::unique_ptr<boost::signals2::signal<void(double)>> mLengthChanged;
    std::unique_ptr<boost::signals2::signal<void(int)>> mSampleLength;
    std::unique_ptr<boost::signals2::signal<void(int)>> mEmptySample;
    WidgetModels::SnapshotExchange<SFrame> mFrames;
    // Last: it goes first, joining its thread before the rest goes.
    std::unique_ptr<SoundFile::WaveformLoadWorker> mWorker;
};

} // namespace Vantrel::JuceVantrelLib
