#pragma once

// What the tests that host the built bundle through JUCE's own VST 3 classes
// share: JUCE's library for the test process (whose main thread is JUCE's
// message thread), user folders of the process's own, the bundle's plug-in
// type, instances, and rendering with MIDI at exact offsets.
// CORVANA_BUNDLE_DIR names the built bundle.
#include "testhost/Bundle.h"
#include "testsupport/ScopedEnv.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Vantrel::TestSupport::Hosting
{

struct SEvent
{
    int mAt;
    juce::MidiMessage mMessage;
};

struct SStereo
{
    std::vector<float> mLeft;
    std::vector<float> mRight;
};

// The largest difference between two stereo renders (anything with mLeft
// and mRight), over the frames both have.
template <class T> float MaxDifference(const T& a, const T& b)
{
    float difference = 0.0f;
    for (size_t i = 0; i < std::min(a.mLeft.size(), b.mLeft.size()); ++i)
    {
        difference = std::max(difference, std::fabs(a.mLeft[i] - b.mLeft[i]));
        difference = std::max(difference, std::fabs(a.mRight[i] - b.mRight[i]));
    }
    return difference;
}

inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI>& JuceLibrary()
{
    static std::unique_ptr<juce::ScopedJuceInitialiser_GUI> library;
    return library;
}

template <class Base = ::testing::Test> class HostedBundle : public Base
{
protected:
    static void SetUpTestSuite()
    {
        UsePrivateUserFolders();
        JuceLibrary() = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    static void TearDownTestSuite() { JuceLibrary().reset(); }

    void SetUp() override { mFormats.addFormat(new juce::VST3PluginFormat()); }

    static juce::OwnedArray<juce::PluginDescription> FindTypes()
    {
        return Host::FindBundleTypes(CORVANA_BUNDLE_DIR);
    }

    // An instance prepared for the rate and block size; null, with a test
    // failure, when the bundle cannot be found or created.
    std::unique_ptr<juce::AudioPluginInstance> CreatePlugin(double rate, int blockSize, bool offline)
    {
        juce::String error;
        auto instance =
            Host::CreateBundleInstance(mFormats, CORVANA_BUNDLE_DIR, rate, blockSize, offline, error);
        if (instance == nullptr)
        {
            ADD_FAILURE() << error;
        }
        return instance;
    }

    static juce::AudioProcessorParameter* FindParameter(juce::AudioPluginInstance& plugin,
                                                        const juce::String& name)
    {
        for (auto* parameter : plugin.getParameters())
        {
            if (parameter->getName(128) == name)
            {
                return parameter;
            }
        }
        return nullptr;
    }

    // Renders frames in host blocks of blockSize (the last one shorter), each
    // event at its own offset.
    static SStereo Render(juce::AudioPluginInstance& plugin, int blockSize, int frames,
                          const std::vector<SEvent>& events)
    {
        SStereo out;
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < frames; start += blockSize)
        {
            const int count = std::min(blockSize, frames - start);
            buffer.setSize(2, count, false, false, true);
            buffer.clear();
            midi.clear();
            for (const SEvent& event : events)
            {
                if (event.mAt >= start && event.mAt < start + count)
                {
                    midi.addEvent(event.mMessage, event.mAt - start);
                }
            }
            plugin.processBlock(buffer, midi);
            out.mLeft.insert(out.mLeft.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + count);
            out.mRight.insert(out.mRight.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + count);
        }
        return out;
    }

    juce::AudioPluginFormatManager mFormats;
};

} // namespace Vantrel::TestSupport::Hosting
