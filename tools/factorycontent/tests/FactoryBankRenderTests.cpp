// Every factory pack preset, read back from the generated bank and rendered
// through the processor library over the first second of the demo file,
// sounds: finite, not silent, unclipped, and apart from every other preset
// and from the init preset in level or brightness.
#include "FactoryBank.h"

#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetFiles.h"

#include "ParameterFile.h"
#include "ProcessorHost.h"
#include "RenderTestSupport.h"
#include "Renderer.h"
#include "audioanalysis/AudioAnalysis.h"
#include "wrapperlib/Params/ParameterDescriptors.h"
#include "wrapperlib/VantrelProcessor/ContentLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::WrapperLib;
using Vantrel::FactoryContent::FactoryBank;
using Vantrel::TestSupport::TempFolder;
namespace Analysis = Vantrel::TestSupport::Analysis;
namespace fs = std::filesystem;

namespace
{
// The measures by which two renders are compared. The starting level of -300 dB is also the lowest
// one the test can compute, as 20 * log10(1e-15) = -300.
struct SRendered
{
    std::string mName;
    double mRmsDb = -300.0;
    double mCentroid = 0.0;
};

// The processor's name of every preset value the engine receives as a
// setting (the processor's actions are left out).
std::map<std::string, std::string> ProcessorNames(const std::string& library)
{
    Vantrel::Render::ProcessorHost host;
    EXPECT_TRUE(host.Load(library) && host.Start(48000.0, false)) << host.Error();
    std::set<std::string> settings;
    // ParamIds and ParamInfos run in parallel: the same index gives the id that decides whether a
    // parameter is an action and the name to keep.
    for (std::size_t i = 0; i < host.ParamInfos().size(); ++i)
    {
        if (!Vantrel::Render::IsActionParameter(host.ParamIds()[i]))
        {
            settings.insert(host.ParamInfos()[i].mName);
        }
    }
    // Loading the description as instrument 0 fills the descriptor array that is read under the
    // same 0 just below, so the loader has to run first.
    ContentLoader loader(0, {});
    EXPECT_EQ(loader.Init(CORVANA_CONTENT_XML, "FactoryBankRender"), 0);
    const InstrumentParamDesc& descriptors = InstrumentParamDescArray::GetInstance()->Get(0);
    std::map<std::string, std::string> names;
    // Keeps a descriptor only if it has a name, is sent to the engine and leads to a setting the
    // loaded library really lists. The map's keys are the names used in preset files, its values
    // the names the processor knows.
    auto add = [&](const SParamDescriptor& descriptor)
    {
        if (!descriptor.mName.empty() && descriptor.mShouldBeSentToEngine &&
            settings.count(descriptor.mProcessorParamName) != 0)
        {
            names[descriptor.mName] = descriptor.mProcessorParamName;
        }
    };
    for (uint32_t index = 0; index < descriptors.GetNbVstDescriptors(); ++index)
    {
        add(descriptors.GetDescriptor(index));
    }
    // Internal descriptors are counted from 0 just like the VST ones; the added bit tells the two
    // ranges apart, so both loops are needed to cover them.
    for (uint32_t index = 0; index < descriptors.GetNbInternalDescriptors(); ++index)
    {
        add(descriptors.GetDescriptor(index | kInternalParamBit));
    }
    return names;
}
} // namespace

// Works in two passes: each preset is read, translated into a parameter file, rendered and
// measured, and only then are the gathered measures compared pair by pair. A failed ASSERT in the
// first pass ends the test before the comparison, which needs the full list.
TEST(FactoryBankRender, EveryPresetSoundsAndSoundsApart)
{
    TempFolder temp;
    const fs::path libraries = temp.MakeFolder("lib");
    Vantrel::Render::CopyProcessorLibraries(libraries);
    const std::string library = (libraries / "libcorvanaProcessor.so").string();
    const std::map<std::string, std::string> processorNames = ProcessorNames(library);
    ASSERT_FALSE(processorNames.empty());

    // The init preset comes first: a preset that sounds like it changes nothing.
    std::vector<std::pair<std::string, std::string>> presets = {{"Factory", "Init"}};
    for (const auto& entry : FactoryBank())
    {
        presets.emplace_back(entry.mPack, entry.mName);
    }
    std::vector<SRendered> renders;
    for (const auto& [pack, name] : presets)
    {
        SCOPED_TRACE(name);
        PresetData preset;
        const std::string path = std::string(FACTORY_PRESETS_DIR) + "/Corvana/Factory/" + pack + "/" + name;
        ASSERT_TRUE(ReadPresetFile(path, preset, false, true)) << path;
        std::ostringstream text;
        // Nine significant digits are enough for a float to survive the trip through text
        // unchanged.
        text.precision(9);
        // Within this loop "name" is the parameter's and hides the preset's name of the outer
        // loop. Values without a processor counterpart, such as those that never reach the engine,
        // are skipped.
        for (const auto& [name, value] : preset.mParamValues)
        {
            const auto found = processorNames.find(name);
            if (found != processorNames.end())
            {
                text << found->second << " = " << value << "\n";
            }
        }
        const std::string parameters = temp.WriteFile("preset.txt", text.str());

        Vantrel::Render::SRenderOptions options;
        options.mInput = CORVANA_DEMO_MIDI;
        options.mParameterFile = parameters;
        options.mProcessorPath = library;
        options.mProgress = false;
        options.mPrefixSeconds = 1.0;
        options.mTailSeconds = 0.5;
        std::vector<float> mono;
        Vantrel::Render::SRenderResult result;
        std::string error;
        ASSERT_TRUE(Vantrel::Render::Render(
            options,
            [&](const float* left, const float* right, int frames)
            {
                for (int i = 0; i < frames; ++i)
                {
                    // Averaging the channels keeps the mono signal within the range of the two;
                    // parts in opposite phase cancel and do not count towards the level.
                    mono.push_back(0.5f * (left[i] + right[i]));
                }
                return true;
            },
            result, error))
            << error;
        // A render with non-finite samples ends the test, because the level and centroid computed
        // from it would mean nothing. Clipping is only recorded as a failure, and the measuring
        // goes on.
        ASSERT_FALSE(result.mNonFinite);
        EXPECT_EQ(result.mClipped, 0);
        // 24000 samples are half a second at 48 kHz; a shorter render would give the measures too
        // little to work on.
        ASSERT_GT(mono.size(), 24000u);
        const auto clean = Analysis::CheckClean(mono.data(), mono.size());
        EXPECT_TRUE(clean.mClean) << clean.mIndex << ": " << clean.mValue;
        SRendered rendered;
        rendered.mName = name;
        // The lower bound keeps log10 away from zero: total silence gives -300 dB rather than
        // minus infinity and then fails the -50 dB check, which corresponds to an RMS of about
        // 0.003.
        rendered.mRmsDb = 20.0 * std::log10(std::max(1e-15, Analysis::Rms(mono.data(), mono.size())));
        rendered.mCentroid = Analysis::Centroid(mono.data(), mono.size(), options.mSampleRate);
        EXPECT_GT(rendered.mRmsDb, -50.0) << "silent";
        std::printf("%-16s %6.1f dB RMS, centroid %6.0f Hz\n", name.c_str(), rendered.mRmsDb,
                    rendered.mCentroid);
        renders.push_back(rendered);
    }

    // The inner loop starts after the outer index, so each pair is compared once and no render
    // with itself; four renders make six pairs. Index 0 is the init preset.
    for (std::size_t a = 0; a < renders.size(); ++a)
    {
        for (std::size_t b = a + 1; b < renders.size(); ++b)
        {
            const double level = std::fabs(renders[a].mRmsDb - renders[b].mRmsDb);
            // The logarithm of the ratio is the distance in octaves, the same whichever render
            // comes first. 1000 Hz against 1040 Hz gives about 0.057 and is enough alone; 1000 Hz
            // against 1030 Hz gives about 0.043 and needs a level difference above 0.5 dB.
            const double brightness = std::fabs(std::log2(renders[a].mCentroid / renders[b].mCentroid));
            // Half a decibel, or a twentieth of an octave of spectral centroid.
            EXPECT_TRUE(level > 0.5 || brightness > 0.05)
                << renders[a].mName << " and " << renders[b].mName << " sound alike: " << renders[a].mRmsDb
                << " / " << renders[b].mRmsDb << " dB, " << renders[a].mCentroid << " / "
                << renders[b].mCentroid << " Hz";
        }
    }
}
