// The product's own content description, read by the real reader and checked
// against the processor library's parameter table.
#include "ContentFixture.h"

#include "instrument/StaticLib/MerrowinPotardMappingFactory.h"
#include "instrument/StaticLib/ParameterDescriptors_Merrowin.h"

#include "basictools/math/mapping/IPotardMapping.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

using namespace Vantrel::WrapperLib;

namespace
{

// Reads the whole file in one go. A path that can't be opened raises no error here: nothing is
// streamed and the result is an empty string, so callers have to notice missing data themselves.
// Binary mode leaves carriage returns in the text for Trim to remove.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Strips blanks, tabs and carriage returns from both ends and keeps those inside. The early return
// matters because substr throws when its start is npos, which is what blank or empty text would
// give.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
    {
        return std::string();
    }
    // Both positions are inclusive, hence the + 1. For " a b\r" the first is 1 and the last is 3,
    // so three characters remain: "a b".
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The render tool's built-in default set: "name = value" or "name = step N".
std::map<std::string, std::string> ReadDefaultSet()
{
    std::map<std::string, std::string> values;
    std::istringstream lines(ReadText(CORVANA_DEFAULT_PARAMETERS));
    std::string line;
    while (std::getline(lines, line))
    {
        // Without a '#', find returns npos and substr keeps the whole line. A line holding only a
        // remark becomes empty and is skipped below.
        line = Trim(line.substr(0, line.find('#')));
        const size_t equals = line.find('=');
        if (!line.empty() && equals != std::string::npos)
        {
            // Splitting at the first '=' leaves any later one in the value. A name given twice
            // keeps its last value.
            values[Trim(line.substr(0, equals))] = Trim(line.substr(equals + 1));
        }
    }
    return values;
}

// Each test gets a filled processor table and a path to the content, but nothing is loaded yet: a
// test calls LoadFile itself before it looks at Desc().
class CorvanaContentTest : public ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        mTable.Init();
        mPath = Write(ReadText(CORVANA_CONTENT_FILE), "Corvana.xml");
    }

    // Every descriptor of instrument 0 with its local id.
    std::vector<std::pair<uint32_t, const SParamDescriptor*>> AllDescriptors() const
    {
        // Host descriptors come first, then internal ones. The internal bit has to be part of the
        // id because GetDescriptor uses it to pick the list; without it, internal index 0 would
        // return host parameter 0. The pointers refer to the loaded description, so call this
        // after LoadFile.
        std::vector<std::pair<uint32_t, const SParamDescriptor*>> all;
        InstrumentParamDesc& desc = Desc();
        for (uint32_t i = 0; i < desc.GetNbVstDescriptors(); ++i)
        {
            all.emplace_back(i, &desc.GetDescriptor(i));
        }
        for (uint32_t i = 0; i < desc.GetNbInternalDescriptors(); ++i)
        {
            all.emplace_back(kInternalParamBit | i, &desc.GetDescriptor(kInternalParamBit | i));
        }
        return all;
    }

    // The reference side of the comparisons: names, ranges, step counts and curves as the
    // processor defines them. It is empty of meaning until SetUp has called Init.
    Vantrel::Processor::ParameterDescriptors_Merrowin mTable;
    std::string mPath;
};

} // namespace

TEST_F(CorvanaContentTest, LoadsAndPassesTheMandatoryChecks)
{
    // Zero means that this call parsed the file. The test stops on anything else, since the checks
    // after it would read a description that was not filled.
    ASSERT_EQ(LoadFile(mPath), 0) << mLog.All();
    EXPECT_FALSE(mLog.Contains("error")) << mLog.All();
    InstrumentParamDesc& desc = Desc();
    // 88 instrument parameters and 4 macros.
    EXPECT_EQ(desc.GetNbVstDescriptors(), 92u + 17u + 2080u);
    // Host ids run in three blocks: 92 declared parameters (0 to 91), 17 named helpers (92 to
    // 108), then 2080 MIDI CC helpers from 109 to 2188.
    EXPECT_EQ(desc.GetFirstMIDICCHelperVstIndex(), 92u + 17u);
    const ProcessorDescriptor& main = ProcessorDescriptors::GetInstance()->GetMainProcessor();
    EXPECT_EQ(main.mProcessorInstanceName, "Corvana");
    EXPECT_EQ(main.mProcessorType, "./libcorvanaProcessor.so");
    uint8_t major = 0;
    uint8_t minor = 0;
    uint8_t bugfix = 0;
    desc.GetVersion(major, minor, bugfix);
    // The packed form holds one byte each for major, minor and bugfix, so 0x010000 is version
    // 1.0.0.
    EXPECT_EQ(desc.GetPackedVersion(), 0x010000u);
    EXPECT_EQ(ByName("ParamIdMidiAssignmentChanged").mData.GetDataSize(), 24u);
    EXPECT_EQ(ByName("MIDI Channel").mItemNames.size(), 17u);
}

// What the processor bridge will do at load: every transmitted parameter
// finds its processor parameter by name, with the same number of steps.
TEST_F(CorvanaContentTest, EveryTransmittedParameterBindsToTheProcessorTable)
{
    ASSERT_EQ(LoadFile(mPath), 0) << mLog.All();
    std::map<std::string, int32_t> processorIds;
    for (int32_t id = 0; id < Vantrel::Processor::BaseParameterDescriptors::kCount; ++id)
    {
        // emplace reports false for a name already present. A repeated name would hide one of the
        // two ids from the lookup by name below.
        ASSERT_TRUE(processorIds.emplace(mTable.GetDescriptor(id).mName, id).second) << "names are unique";
    }
    // Counts the descriptors that lead to each processor id, so that the last loop can find both
    // gaps and doubles.
    std::map<int32_t, int> reached;
    InstrumentParamDesc& desc = Desc();
    for (const auto& [id, descriptor] : AllDescriptors())
    {
        // Generated helpers and parameters kept on the wrapper side have no processor parameter to
        // find, so they are left out before the lookup.
        if (!descriptor->mShouldBeSentToEngine || desc.IsReservedParam(id))
        {
            continue;
        }
        SCOPED_TRACE(descriptor->mName);
        const auto found = processorIds.find(descriptor->mProcessorParamName);
        // This has to be an ASSERT, because the iterator is dereferenced on the next step.
        ASSERT_NE(found, processorIds.end())
            << descriptor->mProcessorParamName << " is not a processor parameter";
        const Vantrel::Processor::ParameterDescriptor& processor = mTable.GetDescriptor(found->second);
        // Checked for continuous parameters too: one without items needs a value count of 0 in the
        // table.
        EXPECT_EQ(static_cast<int32_t>(descriptor->mItemNames.size()), processor.mValuesNb);
        EXPECT_EQ(descriptor->mIsDiscrete, processor.mIsDiscrete);
        EXPECT_EQ(descriptor->mDiscreteProcessorValues.size(), descriptor->mItemNames.size());
        for (size_t i = 0; i < descriptor->mDiscreteProcessorValues.size(); ++i)
        {
            EXPECT_EQ(descriptor->mDiscreteProcessorValues[i], i) << "automatic values 0..N-1";
        }
        // Ranges are compared for continuous host parameters only, and exactly, with no tolerance.
        // Internal ones are exempt from this check.
        if (!processor.mIsDiscrete && (id & kInternalParamBit) == 0)
        {
            EXPECT_EQ(descriptor->mMapping.GetMinimum(), processor.mMin);
            EXPECT_EQ(descriptor->mMapping.GetMaximum(), processor.mMax);
        }
        EXPECT_EQ(descriptor->mProcessorInstanceId, 0);
        ++reached[found->second];
    }
    for (const auto& [name, id] : processorIds)
    {
        // An id that no descriptor reached is created here with count 0 and fails, just as a count
        // of 2 does for two descriptors bound to the same parameter.
        EXPECT_EQ(reached[id], 1) << name << " must be reached by exactly one descriptor";
    }
}

// Looks up each controller number, then checks that the parameter found has the expected host name
// and processor name. Swapped links would therefore fail even though both lookups succeed.
TEST_F(CorvanaContentTest, SpecialControllersAreLinked)
{
    ASSERT_EQ(LoadFile(mPath), 0) << mLog.All();
    const struct
    {
        int32_t controller;
        const char* name;
        const char* processorName;
    } rows[] = {
        {64, "VST3_CtrlSustainOnOff", "Sustain Pedal"}, {129, "VST3_PitchBend", "Pitch-bend"},
        {1, "VST3_CtrlModWheel", "Wah-wah pedal"},      {11, "VST3_CtrlExpression", "Volume pedal"},
        {120, "VST3_CtrlAllSoundsOff", "AllSoundsOff"}, {123, "VST3_CtrlAllNotesOff", "Panic"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        uint32_t id = 0;
        ASSERT_EQ(Desc().GetParamIndexForSteinbergId(row.controller, id), 0);
        const SParamDescriptor& descriptor = Desc().GetDescriptor(id);
        EXPECT_EQ(descriptor.mName, row.name);
        EXPECT_EQ(descriptor.mProcessorParamName, row.processorName);
        // Linking a host parameter to a controller clears its flags, which are 1 by default, and
        // its MIDI assignability. These two checks show that the link was applied to the
        // descriptor as well as to the lookup.
        EXPECT_EQ(descriptor.mVstFlags, 0u);
        EXPECT_FALSE(descriptor.mMidiAssignable);
    }
    // Two bits are set, 0 and 16, which VST 3 defines as "can automate" and "is bypass".
    EXPECT_EQ(ByName("Bypass").mVstFlags, 0x10001u);
    // Host parameters: the automatable ones first.
    bool automatable = true;
    // Covers the instrument's own parameters, ids 0 to 87; the macros that follow are not part of
    // this ordering.
    for (uint32_t i = 0; i < 88; ++i)
    {
        const bool canAutomate = (Desc().GetDescriptor(i).mVstFlags & kVstFlagCanAutomate) != 0;
        EXPECT_FALSE(canAutomate && !automatable) << Desc().GetDescriptor(i).mName;
        // Once a parameter that can't be automated is met, this stays false. The sequence yes, no,
        // yes therefore fails at its third entry.
        automatable = automatable && canAutomate;
    }
}

// The defaults the binding sends at load are the render tool's built-in set,
// so the plug-in sounds like the tool with no preset.
TEST_F(CorvanaContentTest, DefaultsMatchTheBuiltInSet)
{
    ASSERT_EQ(LoadFile(mPath), 0) << mLog.All();
    const std::map<std::string, std::string> defaults = ReadDefaultSet();
    // ReadText gives empty text for a missing file, and the comparisons would then expect 0
    // everywhere. Requiring more than 40 entries stops the test with a clear cause.
    ASSERT_GT(defaults.size(), 40u);
    std::map<std::string, const SParamDescriptor*> byProcessorName;
    for (const auto& [id, descriptor] : AllDescriptors())
    {
        if (descriptor->mShouldBeSentToEngine && !Desc().IsReservedParam(id))
        {
            byProcessorName[descriptor->mProcessorParamName] = descriptor;
        }
    }
    // Catches a name in the default set that no transmitted descriptor uses, which the loop after
    // it, driven by the descriptors, would not see.
    for (const auto& [name, text] : defaults)
    {
        EXPECT_NE(byProcessorName.count(name), 0u) << name << " of the default set is not bound";
    }
    for (const auto& [name, descriptor] : byProcessorName)
    {
        SCOPED_TRACE(name);
        const auto found = defaults.find(name);
        // A parameter that the set leaves out is expected to be 0, which reads as the first step
        // or as 0.0 depending on the branch taken.
        const std::string text = found != defaults.end() ? found->second : "0";
        ASSERT_EQ(descriptor->mData.GetType(), Vantrel::Processor::ParamInfo::kType_Float);
        const float stored = descriptor->mData.GetFloat();
        if (descriptor->mIsDiscrete)
        {
            const int count = static_cast<int>(descriptor->mItemNames.size());
            // Turns a normalised value into a step by scaling and truncating. With 4 items, 0.5
            // gives step 2, while 1.0 gives 4 and is clamped to 3, the last step.
            const int storedStep = std::clamp(static_cast<int>(count * stored), 0, count - 1);
            int expectedStep = 0;
            if (text.rfind("step", 0) == 0)
            {
                // For "step 3" the remainder is " 3", and stoi skips the blank. The result is not
                // clamped, so a step beyond the last item fails the comparison.
                expectedStep = std::stoi(text.substr(4));
            }
            else
            {
                // A plain number is a normalised position and goes through the same formula as the
                // stored value, so the two agree on the step even if their floats differ slightly.
                expectedStep = std::clamp(static_cast<int>(count * std::stof(text)), 0, count - 1);
            }
            EXPECT_EQ(storedStep, expectedStep);
        }
        else
        {
            EXPECT_NEAR(stored, std::stof(text), 1e-6);
        }
    }
}

TEST_F(CorvanaContentTest, TwoComponentsReadItOnce)
{
    // Each thread writes its own element and both are joined before the results are read, so the
    // array needs no lock. The -1 start values match no accepted result.
    int results[2] = {-1, -1};
    std::thread first([&] { results[0] = LoadFile(mPath); });
    std::thread second([&] { results[1] = LoadFile(mPath); });
    first.join();
    second.join();
    // Either thread may be the one that parses. Sorting puts its 0 first, whichever element it was
    // written to.
    std::sort(std::begin(results), std::end(results));
    EXPECT_EQ(results[0], 0) << "one of them parses";
    EXPECT_TRUE(results[1] == 2 || results[1] == 1) << "the other waits or finds it read: " << results[1];
    // Descriptors are appended, so a second parse into the same description would raise this count
    // above 2189.
    EXPECT_EQ(Desc().GetNbVstDescriptors(), 92u + 17u + 2080u);
    // The macros' four controls and 4 x 4 links and amounts, the preset tips' three switches and
    // fifteen tips, and the editor's size.
    EXPECT_EQ(Desc().GetNbInternalDescriptors(), 6u + 18u + 256u + 6u + 46u + 4u + 32u + 18u + 1u);
}

// The tips' switches are editor state (two items, neither saved nor
// transmitted); each tip is two floats saved with the preset, {-1, -1} (no
// tip) by default, and never sent to the engine.
TEST_F(CorvanaContentTest, PresetTipsAreEditorStateAndPresetData)
{
    ASSERT_EQ(LoadFile(mPath), 0) << mLog.All();
    std::map<std::string, const SParamDescriptor*> byName;
    for (const auto& [id, descriptor] : AllDescriptors())
    {
        byName[descriptor->mName] = descriptor;
    }
    for (const char* name : {"highlight-on", "highlight-edit", "highlight-hover"})
    {
        SCOPED_TRACE(name);
        // Looking up an absent name with operator[] would insert a null pointer, which the next
        // line dereferences; the test has to stop here first.
        ASSERT_EQ(byName.count(name), 1u);
        const SParamDescriptor& descriptor = *byName[name];
        EXPECT_TRUE(descriptor.mIsDiscrete);
        EXPECT_EQ(descriptor.mItemNames, (std::vector<std::string>{"Off", "On"}));
        EXPECT_EQ(descriptor.mData.GetFloat(), 0.0f);
        EXPECT_EQ(descriptor.mFlags & (kParamFlagSavedInPreset | kParamFlagSavedInState), 0u);
        EXPECT_NE(descriptor.mFlags & kParamFlagNotSetModified, 0u);
        EXPECT_FALSE(descriptor.mShouldBeSentToEngine);
    }
    const float none[2] = {-1.0f, -1.0f};
    int tips = 0;
    for (const auto& [name, descriptor] : byName)
    {
        // The length test comes first because size() - 4 would wrap for a shorter name and compare
        // would throw. For a ten-character name the comparison starts at index 6.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, " Tip") != 0)
        {
            continue;
        }
        SCOPED_TRACE(name);
        ++tips;
        const void* data = nullptr;
        uint32_t size = 0;
        descriptor->mData.GetDataAndSize(data, size);
        // The size is confirmed as two floats before memcmp reads eight bytes through the pointer.
        ASSERT_EQ(size, 8u);
        EXPECT_EQ(std::memcmp(data, none, sizeof none), 0);
        EXPECT_NE(descriptor->mFlags & kParamFlagSavedInPreset, 0u);
        EXPECT_FALSE(descriptor->mShouldBeSentToEngine);
    }
    // Without this count the loop would also pass if no name ended in " Tip".
    EXPECT_EQ(tips, 15);
}

// Every continuous host parameter's value text: a percentage of a 0-to-1
// range, or the value in its unit as the processor plays it (the number of
// a unit-bearing text is the processor's own value on its own curve), and
// each text reads back as the value it shows.
TEST_F(CorvanaContentTest, ContinuousHostValuesReadInTheirUnitsAsTheProcessorPlaysThem)
{
    ASSERT_EQ(LoadFile(mPath), 0) << mLog.All();
    const struct
    {
        const char* mName;
        double mNormalised;
        const char* mText;
    } named[] = {
        {"Hammer Hardness", 0.9, "90 %"},
        {"Tuning", 0.5, "440 Hz"},
        {"1 kHz peak gain", 0.5, "0.0 dB"},
        {"1 kHz peak gain", 1.0, "+20.0 dB"},
        {"Auto Wah Threshold", 0.5, "-16.0 dB"},
        {"VST3_PitchBend", 0.75, "+100 cents"},
        {"VST3_CtrlExpression", 1.0, "0.0 dB"},
        {"Macro 1", 0.25, "25 %"},
        {"Dynamics", 0.0, "1.00"},
    };
    for (const auto& row : named)
    {
        const SParamDescriptor& descriptor = ByName(row.mName);
        // These rows pin the exact wording: sign, decimals and unit. The loop further down checks
        // the numbers across the parameters but would not notice a changed unit name.
        EXPECT_EQ(ValueText(descriptor.mValueText, descriptor.mMapping, row.mNormalised), row.mText)
            << row.mName;
    }
    std::map<std::string, int32_t> processorIds;
    for (int32_t id = 0; id < Vantrel::Processor::BaseParameterDescriptors::kCount; ++id)
    {
        processorIds.emplace(mTable.GetDescriptor(id).mName, id);
    }
    Vantrel::MappingTools::PotardMappingFactory curves;
    int checked = 0;
    for (uint32_t id = 0; id < Desc().GetNbVstDescriptors(); ++id)
    {
        const SParamDescriptor& descriptor = Desc().GetDescriptor(id);
        if (descriptor.mIsDiscrete || Desc().IsReservedParam(id) || descriptor.mName.empty())
        {
            continue;
        }
        SCOPED_TRACE(descriptor.mName);
        const SValueTextFormat& format = descriptor.mValueText;
        ASSERT_TRUE(format.mGiven);
        const auto processor = processorIds.find(descriptor.mProcessorParamName);
        const bool bound = descriptor.mShouldBeSentToEngine && processor != processorIds.end();
        // Both ends and five positions between them, some off centre, so that a wrong curve shows
        // up even if its ends and middle are right.
        for (const double normalised : {0.0, 0.1, 0.25, 0.5, 0.6, 0.9, 1.0})
        {
            const std::string text = ValueText(format, descriptor.mMapping, normalised);
            double back = -1.0;
            ASSERT_TRUE(ReadValueText(format, descriptor.mMapping, text, back)) << text;
            // The comparison is between texts, not positions. Rounding to the displayed decimals
            // lets nearby positions share one text, so back may differ slightly from normalised.
            EXPECT_EQ(ValueText(format, descriptor.mMapping, back), text);
            if (format.mUnit == "%")
            {
                EXPECT_EQ(descriptor.mMapping.GetMinimum(), 0.0f);
                EXPECT_EQ(descriptor.mMapping.GetMaximum(), 1.0f);
                continue;
            }
            if (format.mUnit.empty() || !bound)
            {
                continue;
            }
            const Vantrel::Processor::ParameterDescriptor& played = mTable.GetDescriptor(processor->second);
            const auto curve = curves.GetMapping(static_cast<int32_t>(played.mMappingType));
            ASSERT_NE(curve, nullptr);
            // The processor's own curve bends the position, then its range scales it. If the curve
            // returns 0.5 on a range of -20 to 20, the value is -20 + 40 * 0.5 = 0.
            const double value =
                played.mMin + (played.mMax - played.mMin) * curve->Map(static_cast<float>(normalised));
            // The size of the last displayed digit: one decimal gives 0.1, so rounding may move
            // the text by 0.05 and the tolerance is 0.0501. A negative mDecimals counts as 0.
            const double step = std::pow(10.0, -std::max(format.mDecimals, 0));
            EXPECT_NEAR(std::atof(text.c_str() + (text[0] == '+' ? 1 : 0)), value, step / 2.0 + 1e-4) << text;
            ++checked;
        }
    }
    // Requires at least 98 comparisons, that is fourteen parameters at seven positions, so the
    // skips above can't quietly empty the test.
    EXPECT_GE(checked, 7 * 14) << "the gains, the threshold, the tuning, the pedal and the bend";
}
