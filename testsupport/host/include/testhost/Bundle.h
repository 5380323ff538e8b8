#pragma once

// Loading the built plug-in bundle through JUCE's VST 3 hosting classes, as a
// host does; shared by the hosting tests, the test host and its tools.
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace Vantrel::TestSupport::Host
{

// The plug-in types of the bundle folder (one for a valid bundle).
juce::OwnedArray<juce::PluginDescription> FindBundleTypes(const juce::String& bundleDir);

// An instance of the bundle's only plug-in, prepared for the rate and block
// size; null with error set when the bundle cannot be found or created.
// formats must know the VST 3 format.
std::unique_ptr<juce::AudioPluginInstance> CreateBundleInstance(juce::AudioPluginFormatManager& formats,
                                                                const juce::String& bundleDir, double rate,
                                                                int blockSize, bool offline,
                                                                juce::String& error);

} // namespace Vantrel::TestSupport::Host
