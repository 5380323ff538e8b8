// "MIDI Channel" and the MIDI mapping of JUCE's own VST 3 host, which reads
// the mapping once and again only when the plug-in says it changed.

#include "HostedBundle.h"

#include "jucevantrellib/Preset/PresetData.h"

#include "audioanalysis/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kNoteStart = 4800;

using SNote = Vantrel::TestSupport::Hosting::SEvent;

class JuceHostingMidiChannel : public Vantrel::TestSupport::Hosting::HostedBundle<>
{
protected:
    // The host's state of the plugin with "MIDI Channel" on item k in both
    // halves; the number of halves changed in changed.
    static juce::MemoryBlock WithMidiChannel(juce::AudioPluginInstance& plugin, int k, int& changed)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation(state);
        std::unique_ptr<juce::XmlElement> xml =
            juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
        changed = 0;
        if (xml == nullptr)
        {
            return {};
        }
        for (juce::XmlElement* half : xml->getChildIterator())
        {
            juce::MemoryBlock bytes;
            if (!bytes.fromBase64Encoding(half->getAllSubText()))
            {
                continue;
            }
            Vantrel::JuceVantrelLib::PresetData record;
            std::istringstream text(std::string(static_cast<const char*>(bytes.getData()), bytes.getSize()));
            Vantrel::JuceVantrelLib::ReadPresetArchive(record, text);
            if (record.mParamValues.count("MIDI Channel") == 0)
            {
                continue;
            }
            record.mParamValues["MIDI Channel"] = static_cast<float>(k) / 16.0f;
            std::ostringstream archive;
            Vantrel::JuceVantrelLib::WritePresetArchive(archive, record);
            const std::string written = archive.str();
            half->deleteAllTextElements();
            half->addTextElement(juce::MemoryBlock(written.data(), written.size()).toBase64Encoding());
            ++changed;
        }
        juce::MemoryBlock song;
        juce::AudioProcessor::copyXmlToBinary(*xml, song);
        return song;
    }

    // A4 on channel 3 with the pitch wheel at its top on bendChannel (JUCE's
    // channels count from 1): its pitch.
    double BentA4(juce::AudioPluginInstance& plugin, int bendChannel)
    {
        const std::vector<SNote> events = {
            {kNoteStart - 200, juce::MidiMessage::pitchWheel(bendChannel, 16383)},
            {kNoteStart, juce::MidiMessage::noteOn(3, 69, 0.8f)},
            {kNoteStart + static_cast<int>(kRate * 0.5), juce::MidiMessage::noteOff(3, 69)},
            {kNoteStart + static_cast<int>(kRate * 0.6), juce::MidiMessage::pitchWheel(3, 8192)}};
        const auto out = Render(plugin, kBlock, static_cast<int>(kRate * 1.5), events);
        const size_t from = static_cast<size_t>(kNoteStart) + static_cast<size_t>(kRate * 0.05);
        const size_t length = static_cast<size_t>(kRate * 0.4);
        EXPECT_GT(Vantrel::TestSupport::Analysis::Peak(out.mLeft.data() + from, length), 1e-3);
        return Vantrel::TestSupport::Analysis::Fundamental(out.mLeft.data() + from, length, kRate, 200.0,
                                                           1000.0);
    }
};

} // namespace

// The host reads the mapping on "All", then a song sets "MIDI Channel" to 3:
// told of the change, the host reads the mapping again, so the pitch wheel
// of channel 1 no longer reaches the instrument, and channel 3's still bends
// A4 on channel 3 by two semitones.
TEST_F(JuceHostingMidiChannel, ASongOnChannelThreeKeepsChannelOnesPitchBendAway)
{
    auto plugin = CreatePlugin(kRate, kBlock, true);
    ASSERT_NE(plugin, nullptr);
    EXPECT_NEAR(BentA4(*plugin, 1), 493.9, 5.0) << "on \"All\" every channel bends";
    int changed = 0;
    const juce::MemoryBlock song = WithMidiChannel(*plugin, 3, changed);
    ASSERT_EQ(changed, 2);
    plugin->setStateInformation(song.getData(), static_cast<int>(song.getSize()));
    EXPECT_NEAR(BentA4(*plugin, 1), 440.0, 4.4) << "channel 1 bent A4 on channel 3";
    EXPECT_NEAR(BentA4(*plugin, 3), 493.9, 5.0);
    plugin->releaseResources();
}
