// Parameter names to ids and the listing of a slot's parameters.
#include "GUI/ParamInfoDump.h"

#include "wrapperlib/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/Params/ParameterDescriptors.h"

#include "midi/FakeParams.h"

#include "LogCapture.h"
#include "basictools/xml_tools/CException.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <sstream>
#include <string>

using Vantrel::CException;
using Vantrel::TestSupport::ScopedEnvVar;
using Vantrel::TestSupport::ScopedUserFolders;
using Vantrel::TestSupport::TempFolder;
using Vantrel::WrapperLib::InstrumentParamDescArray;
using Vantrel::WrapperLib::InstrumentParamDescProxy;
using Vantrel::WrapperLib::ParamNameToId;
using Vantrel::WrapperLib::ParamValue;
using Vantrel::WrapperLib::SParamDescriptor;
using Vantrel::WrapperLib::Testing::FakeParamManager;

namespace
{

// Ids with the top bit set belong to internal parameters. Counting starts again from here, so the
// second internal parameter has the id 0x80000001.
constexpr uint32_t kInternal = 0x80000000u;
// What the lookup returns for a name it cannot find. The top bit is set here too, so compare with
// the whole value before testing for kInternal. The error texts print it as 4294967295.
constexpr uint32_t kUnknown = 0xFFFFFFFFu;

// A descriptor counts as discrete exactly when it has item names; the other fields keep their
// defaults.
SParamDescriptor Named(const std::string& name, std::vector<std::string> items = {})
{
    SParamDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mIsDiscrete = !items.empty();
    descriptor.mItemNames = std::move(items);
    return descriptor;
}

// Slot 0 with five host parameters (two of them MIDI CC helpers, one only by
// the middle of its name) and two internal ones, each with a parameter
// object holding a value.
class ParamInfoTest : public ::testing::Test
{
protected:
    // The descriptor array is a single shared instance. It is dropped before the descriptors are
    // added, because entries left from another test would shift the ids that the tests spell out.
    void SetUp() override
    {
        InstrumentParamDescArray::DestroyInstance();
        mProxy = std::make_unique<InstrumentParamDescProxy>(3);
        auto& desc = InstrumentParamDescArray::GetInstance()->Get(0);
        const std::pair<SParamDescriptor, float> host[] = {
            {Named("Volume"), 0.75f},
            {Named("Drive Mode", {"Soft", "Hard"}), 1.0f},
            {Named("MIDI CC helper 7 [1]"), 0.0f},
            {Named("Pad MIDI CC helper 3"), 0.5f},
            {Named("Tone"), 0.123456789f},
        };
        // The id given to the parameter object is counted here by hand and has to agree with the
        // order in which the descriptors are added: Volume 0, Drive Mode 1, the helpers 2 and 3,
        // Tone 4. A new entry in the middle moves the later ids and the numbers expected in the
        // tests.
        uint32_t id = 0;
        for (const auto& [descriptor, value] : host)
        {
            desc.AddVstDescriptor(descriptor, false);
            Object(id++, descriptor, value);
        }
        const std::pair<SParamDescriptor, float> internal[] = {
            {Named("MIDI Assign"), 0.0f},
            {Named("GUI Size", {"75%", "100%"}), 1.0f},
        };
        // Internal parameters are numbered apart from the host ones: MIDI Assign gets 0x80000000
        // and GUI Size 0x80000001.
        id = kInternal;
        for (const auto& [descriptor, value] : internal)
        {
            desc.AddInternalDescriptor(descriptor);
            Object(id++, descriptor, value);
        }
    }
    void TearDown() override
    {
        mProxy.reset();
        InstrumentParamDescArray::DestroyInstance();
    }

    void Object(uint32_t id, const SParamDescriptor& descriptor, float value)
    {
        auto& parameter = mManager.Add(id, descriptor.mName, descriptor.mItemNames);
        ParamValue current;
        current.SetFloat(value);
        parameter.SetValue(current, 0);
    }

    std::string Listing(bool withHelpers)
    {
        // A stream takes the global C++ locale at its construction, so each call sees the one in
        // force at that moment.
        std::ostringstream out;
        Vantrel::WrapperLib::WriteParameterInfos(out, *mProxy, mManager, 0, withHelpers);
        return out.str();
    }

    std::unique_ptr<InstrumentParamDescProxy> mProxy;
    FakeParamManager mManager;
};

} // namespace

TEST_F(ParamInfoTest, NamesResolveInTheSlotAndStrictModeRefusesUnknownOnes)
{
    // Tone is a host parameter, so starting from true tells an untouched flag from one that was
    // worked out from the id. The GUI Size call below does the same the other way round.
    bool internal = true;
    EXPECT_EQ(ParamNameToId(*mProxy, 0, "Knob", "Tone", internal, false), 4u);
    EXPECT_TRUE(internal) << "outside strict mode the flag stays as the caller passed it";
    internal = false;
    EXPECT_EQ(ParamNameToId(*mProxy, 0, "Knob", "GUI Size", internal, false), kInternal | 1u);
    EXPECT_FALSE(internal);
    EXPECT_EQ(ParamNameToId(*mProxy, 0, "Knob", "NoSuchParam", internal, false), kUnknown);
    EXPECT_EQ(ParamNameToId(*mProxy, 1, "Knob", "Tone", internal, false), kUnknown) << "slot 1 is empty";

    // Strict: a known name sets the flag from the id, an unknown one throws.
    EXPECT_EQ(ParamNameToId(*mProxy, 0, "Knob", "GUI Size", internal, true), kInternal | 1u);
    EXPECT_TRUE(internal);
    EXPECT_EQ(ParamNameToId(*mProxy, 0, "Knob", "Volume", internal, true), 0u);
    EXPECT_FALSE(internal);
    // With an unknown name there is no id to derive the kind from, so the flag passed in chooses
    // between "Vst" and "Internal" in the message.
    const struct
    {
        bool mInternal;
        const char* mText;
    } strict[] = {
        {false, "Vst Parameter (name:Nope,idx:4294967295) not defined for component Knob"
                "(wrapperlib/src/GUI/VuzurUIBuilder::Line 37)"},
        {true, "Internal Parameter (name:Nope,idx:4294967295) not defined for component Knob"
               "(wrapperlib/src/GUI/VuzurUIBuilder::Line 37)"},
    };
    for (const auto& c : strict)
    {
        // The call takes the flag by reference and strict mode may write to it, so it is set again
        // for each case.
        internal = c.mInternal;
        try
        {
            ParamNameToId(*mProxy, 0, "Knob", "Nope", internal, true);
            // Reached only when nothing was thrown; without it such a case would pass unnoticed.
            ADD_FAILURE() << "no exception";
        }
        catch (const CException& error)
        {
            EXPECT_STREQ(error.what(), c.mText);
        }
    }
}

TEST_F(ParamInfoTest, ListingMatchesTheGoldenFile)
{
    const std::string golden = TempFolder::ReadFile(CORVANA_EDITOR_TEST_DATA "/param-dump.txt");
    EXPECT_EQ(Listing(false), golden);
    // With the helpers: both helper lines in their places, nothing else changes.
    const std::string all = Listing(true);
    EXPECT_NE(all.find("Param: MIDI CC helper 7 [1] - Id:2      - Val: 0     \n"), std::string::npos) << all;
    EXPECT_NE(all.find("Param: Pad MIDI CC helper 3 - Id:3      - Val: 0.5   \n"), std::string::npos) << all;
    // Both helper lines have the same length, so one of them counted twice is enough: each name
    // has 20 characters, and the values "0" and "0.5" are both padded to six.
    EXPECT_EQ(all.size(),
              golden.size() +
                  2 * std::string("Param: MIDI CC helper 7 [1] - Id:2      - Val: 0     \n").size());

    // The host's comma-decimal locale does not reach the numbers.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale leaves the locale as it was, so leaving the test here needs no restoring.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the comma_locale fixture (LOCPATH)";
    EXPECT_EQ(Listing(false), golden);
    {
        // A stream made while the global C++ locale has commas.
        struct SCommaDecimal : std::numpunct<char>
        {
            char do_decimal_point() const override { return ','; }
        };
        // The locale counts references to the facet and deletes it with the last one, so the plain
        // new needs no matching delete.
        const std::locale before =
            std::locale::global(std::locale(std::locale::classic(), new SCommaDecimal));
        // This has to stand between the two calls of std::locale::global; a stream made earlier
        // would keep the old decimal point.
        std::ostringstream out;
        Vantrel::WrapperLib::WriteParameterInfos(out, *mProxy, mManager, 0, false);
        std::locale::global(before);
        EXPECT_EQ(out.str(), golden);
    }
    // This comes last because std::locale::global with a named locale also sets the C locale.
    std::setlocale(LC_ALL, previous.c_str());
}

TEST_F(ParamInfoTest, DumpGoesToTheLogFolder)
{
    TempFolder temp;
    ScopedUserFolders folders(temp.Path());
    LogCapture log;
    // The two "Parameters Infos" messages are looked for below, so the gui channel is opened down
    // to notice first.
    CLog::GetInstance()->LoadConf(temp.WriteFile("log.conf", "gui notice\n"));
    const std::string path = Vantrel::WrapperLib::DumpParameterInfos(*mProxy, mManager, 0, false);
    EXPECT_EQ(path, folders.DataHome() + "/Vantrel/logs/param.txt");
    EXPECT_EQ(TempFolder::ReadFile(path), Listing(false));
    EXPECT_TRUE(log.Contains("Parameters Infos")) << log.All();
    EXPECT_TRUE(log.Contains("Parameters Infos Done")) << log.All();

    // An unwritable folder: logged, nothing claimed.
    TempFolder other;
    ScopedUserFolders blocked(other.Path());
    // No folder can be created below a plain file, whatever rights the user running the test has.
    other.WriteFile("data/Vantrel", "a file where the folder should be");
    // Drops the messages of the successful dump, so that what is found next comes from the failed
    // one.
    log.Clear();
    // The empty path is how the caller learns of the failure; no exception is expected.
    EXPECT_EQ(Vantrel::WrapperLib::DumpParameterInfos(*mProxy, mManager, 0, false), "");
    EXPECT_TRUE(log.Contains("parameter infos not written")) << log.All();
    // The log configuration is shared by the whole process, so gui goes back to warning for the
    // tests that follow.
    CLog::GetInstance()->LoadConf(temp.WriteFile("log.conf", "gui warning\n"));
}

TEST(ParamInfoDump, TheVariableAsksForTheListing)
{
    // Starts as true to show that the call writes the flag even when it answers no.
    bool helpers = true;
    {
        ScopedEnvVar unset("CORVANA_DUMP_PARAMS", std::nullopt);
        EXPECT_FALSE(Vantrel::WrapperLib::ShouldDumpParameters(helpers));
        EXPECT_FALSE(helpers);
    }
    {
        ScopedEnvVar set("CORVANA_DUMP_PARAMS", "yes");
        EXPECT_TRUE(Vantrel::WrapperLib::ShouldDumpParameters(helpers));
        EXPECT_FALSE(helpers);
    }
    {
        // Of the values tried here, "1" is the one that also asks for the helper parameters.
        ScopedEnvVar one("CORVANA_DUMP_PARAMS", "1");
        EXPECT_TRUE(Vantrel::WrapperLib::ShouldDumpParameters(helpers));
        EXPECT_TRUE(helpers);
    }
}
