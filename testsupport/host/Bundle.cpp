/*
 * Finds the VST3 plug-ins in a bundle and creates a ready instance when there is exactly one.
 * Failure gives a null pointer with the reason in error; the caller owns the instance.
 */
#include "testhost/Bundle.h"

namespace Vantrel::TestSupport::Host
{

juce::OwnedArray<juce::PluginDescription> FindBundleTypes(const juce::String& bundleDir)
{
    juce::OwnedArray<juce::PluginDescription> types;
    juce::VST3PluginFormat format;
    format.findAllTypesForFile(types, bundleDir);
    return types;
}

std::unique_ptr<juce::AudioPluginInstance> CreateBundleInstance(juce::AudioPluginFormatManager& formats,
                                                                const juce::String& bundleDir, double rate,
                                                                int blockSize, bool offline,
                                                                juce::String& error)
{
    auto types = FindBundleTypes(bundleDir);
    // None and several are both refused, since the first of several would be an arbitrary choice.
    if (types.size() != 1)
    {
        error = "no bundle with one plug-in at " + bundleDir;
        return nullptr;
    }
    auto instance = formats.createPluginInstance(*types[0], rate, blockSize, error);
    if (instance == nullptr)
    {
        return nullptr;
    }
    // Set before prepareToPlay, so that the plug-in already knows the mode while it prepares.
    instance->setNonRealtime(offline);
    instance->prepareToPlay(rate, blockSize);
    return instance;
}

} // namespace Vantrel::TestSupport::Host
