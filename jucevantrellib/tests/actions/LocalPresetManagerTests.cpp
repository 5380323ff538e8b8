// The local preset manager built by the real builder against bound probes and
// the fake parameter model, with its presets in real temporary folders: the
// factory presets in a resources tree, the user presets in private user
// folders.
#include "jucevantrellib/actions/LocalPresetManager.h"

#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using Vantrel::TestSupport::ScopedUserFolders;
using Vantrel::TestSupport::TempFolder;

namespace
{

namespace fs = std::filesystem;

// A view that records the preset names it hears of.
class HandlerProbe : public ProbeComponent, public LocalPresetManager::GuiHandler
{
public:
    using ProbeComponent::ProbeComponent;
    // Target and name are joined, as in "0:Restored", so one list shows who was told what and how
    // often.
    void OnPresetNameChanged(size_t target, const std::string& name) override
    {
        mNames.push_back(std::to_string(target) + ":" + name);
    }
    std::vector<std::string> mNames;
};

std::string PresetFile(const std::vector<std::pair<int, std::string>>& values,
                       const std::string& flag = "User")
{
    // The size node is derived from the number of values, so files made here pass the consistency
    // check; broken ones are written by hand. Ids are taken as they come, even -1. Nothing is
    // escaped, so values must be plain text.
    std::string text = "<rootnode><protection flag=\"" + flag + "\"/><size nb-params=\"" +
                       std::to_string(values.size()) + "\"/>";
    for (const auto& [id, value] : values)
    {
        text += "<param id=\"" + std::to_string(id) + "\" value=\"" + value + "\"/>";
    }
    return text + "</rootnode>";
}

// Parameters 0 to 3 (views A and B), 10 and 11 (single entries), 20 a
// 16-byte name, 30 an 8-byte data block, 40 not preset-relevant.
class LocalPresets : public ::testing::Test
{
public:
    // The user folders are placed inside the temporary folder, which therefore has to be declared
    // before them.
    LocalPresets() : mUser(mTemp / "user")
    {
        for (uint32_t id : {0u, 1u, 2u, 3u, 10u, 11u, 40u})
        {
            mModel.Add(id, "P" + std::to_string(id));
        }
        // Marked after adding, so that a target can name this parameter and the manager has to
        // leave it out by itself.
        mModel.Find(40)->mPresetRelevant = false;
        mModel.AddData(20, "Name", std::vector<uint8_t>(16, 0));
        mModel.AddData(30, "Curve", std::vector<uint8_t>(8, 7));
        Log().Clear();
    }

    std::string Factory(const std::string& name) const { return mTemp / ("resources/amp/Factory/" + name); }
    // Ends with a slash, so tests append the file name directly.
    std::string UserFolder() const { return mUser.DataHome() + "/Vantrel/Corvana/LocalPresets/amp/User/"; }
    void WriteUser(const std::string& name, const std::string& text) const
    {
        // Creates the folders itself because a test may need user presets before a manager exists.
        // Files written this way after the build are unknown to the manager until
        // RefreshPresetList is called.
        fs::create_directories(UserFolder());
        std::FILE* file = std::fopen((UserFolder() + name).c_str(), "wb");
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }

    // A manager "M" over views A (0, 1) and B (2, 3) and the element's body.
    bool Make(const std::string& attributes, const std::string& body)
    {
        // Replaces the snippet of an earlier Make, and with it the old manager and probes;
        // pointers taken from them are invalid from here on. The resources folder and the
        // parameter lookup are set before Build, since the manager needs both while it is created.
        mSnippet = std::make_unique<ActionsSnippet>(mModel);
        mSnippet->Shared().mResourcesFolder = mTemp / "resources/";
        // Turns a name from the XML, such as "P10", into its id with the help of the model. The
        // callback captures this, which outlives the snippet.
        mSnippet->Shared().mGetParamId = [this](const std::string&, const std::string& name, bool&)
        { return mModel.IdOf(name); };
        mA = &mSnippet->Add<BoundProbe>("A", &mModel, std::vector<uint32_t>{0, 1});
        mB = &mSnippet->Add<BoundProbe>("B", &mModel, std::vector<uint32_t>{2, 3});
        mHandler = &mSnippet->Add<HandlerProbe>("H");
        return mSnippet->Build("<actions><localpresetmanager title=\"M\" " + attributes + ">" + body +
                               "</localpresetmanager></actions>");
    }
    // Call this only after a Make that returned true, because the found action is dereferenced
    // without a check.
    LocalPresetManager& M() { return *mSnippet->Action<LocalPresetManager>("M"); }
    float Value(uint32_t id) { return mModel.Find(id)->mValue; }
    void Set(uint32_t id, float value) { mModel.Find(id)->mValue = value; }
    void CallSlot(const std::string& slot)
    {
        SFunctionInfo info;
        ASSERT_TRUE(M().GetSlot(slot, info)) << slot;
        // The cast needs the exact function type and throws otherwise. That is why LoadIdx, which
        // takes an int, has a helper of its own.
        boost::any_cast<std::function<void()>>(info.mFunction)();
    }
    void CallLoadIdx(int index)
    {
        SFunctionInfo info;
        ASSERT_TRUE(M().GetSlot("LoadIdx", info));
        boost::any_cast<std::function<void(int)>>(info.mFunction)(index);
    }

    // The order matters: user folders live in the temporary folder and the snippet uses the model,
    // so each is declared after what it depends on and destroyed before it.
    TempFolder mTemp;
    ScopedUserFolders mUser;
    FakeParamModel mModel;
    std::unique_ptr<ActionsSnippet> mSnippet;
    BoundProbe* mA = nullptr;
    BoundProbe* mB = nullptr;
    HandlerProbe* mHandler = nullptr;
};

// A single target of two parameters. In preset files P10 is position 0 and P11 position 1, and the
// preset name is kept in the parameter Name (id 20).
const std::string kSingles = R"(<controlled-block preset-name-param="Name"><controlled param="P10"/>)"
                             R"(<controlled param="P11"/></controlled-block>)";

} // namespace

TEST_F(LocalPresets, CreationErrors)
{
    struct SCase
    {
        std::string mAttributes;
        std::string mBody;
        std::string mError;
    };
    // Two things to know about the rows: handler may be given more than once and each one is
    // looked up, so the valid H does not hide Nowhere; and A exists as a component but is no
    // GuiHandler, which has a message of its own.
    const std::vector<SCase> cases{
        {R"(extension="xml" path="amp")",
         R"(<controlled-block><controlled name="A" param="P10"/></controlled-block>)",
         "M: controlled can't have both 'name' and 'param' attribute."},
        {R"(extension="xml" path="amp")", R"(<controlled-block><controlled/></controlled-block>)",
         "M: controlled requires either 'name' or 'param' attribute."},
        {R"(extension="xml" path="")", kSingles, "Local Preset Manager : The preset path is empty."},
        {R"(extension="xml" path="amp" handler="H" handler="Nowhere")", kSingles,
         "Local Preset Manager : handler Nowhere not found."},
        {R"(extension="xml" path="amp" handler="A")", kSingles,
         "Local Preset Manager : handler A not a GuiHandler."},
    };
    for (const SCase& c : cases)
    {
        EXPECT_FALSE(Make(c.mAttributes, c.mBody)) << c.mAttributes;
        EXPECT_EQ(mSnippet->ErrorMessage(), c.mError) << mSnippet->Error();
    }
    EXPECT_FALSE(Make(R"(path="amp")", kSingles));
    EXPECT_NE(mSnippet->Error().find("extension"), std::string::npos) << mSnippet->Error();

    // A handler naming an action is not found among the components.
    mSnippet = std::make_unique<ActionsSnippet>(mModel);
    mSnippet->Shared().mResourcesFolder = mTemp / "resources/";
    mSnippet->Shared().mGetParamId = [this](const std::string&, const std::string& name, bool&)
    { return mModel.IdOf(name); };
    EXPECT_FALSE(mSnippet->Build(R"(<actions><localpresetmanager title="First" extension="xml" path="amp">)" +
                                 kSingles +
                                 R"(</localpresetmanager><localpresetmanager title="M" extension="xml" )"
                                 R"(path="amp" handler="First">)" +
                                 kSingles + "</localpresetmanager></actions>"));
    EXPECT_EQ(mSnippet->ErrorMessage(), "Local Preset Manager : handler First not found.");
}

TEST_F(LocalPresets, IndexesStepThroughFactoryThenUserPresets)
{
    for (const char* name : {"F0", "F1", "F2"})
    {
        mTemp.WriteFile("resources/amp/Factory/" + std::string(name) + ".xml",
                        PresetFile({{0, "0." + std::string(name + 1)}}, "Factory"));
    }
    WriteUser("U3.xml", PresetFile({{0, "0.3"}}));
    WriteUser("U4.xml", PresetFile({{0, "0.4"}}));
    ASSERT_TRUE(Make(R"(extension="xml" path="amp" handler="H")", kSingles)) << mSnippet->Error();
    EXPECT_EQ(M().GetFactoryPresetList(), (std::vector<std::string>{"F0", "F1", "F2"}));
    EXPECT_EQ(M().GetUserPresetList(), (std::vector<std::string>{"U3", "U4"}));
    // Indexes run through both lists: 0 to 2 are the factory presets, 3 and 4 the user presets.
    // Index 5 is one past the end and gives an empty path and error 2.
    EXPECT_EQ(M().GetPresetPathFromIdx(3), UserFolder() + "U3.xml");
    EXPECT_EQ(M().GetPresetPathFromIdx(0), Factory("F0.xml"));
    EXPECT_EQ(M().GetPresetPathFromIdx(5), "");
    EXPECT_EQ(M().GetError(), 2);
    EXPECT_EQ(M().GetPresetNameFromIdx(-1), "");

    // Before any load: next is preset 1, previous the last one.
    CallSlot("LoadNext");
    EXPECT_FLOAT_EQ(Value(10), 0.1f);
    EXPECT_EQ(M().GetCurrentPreset(), 1u);
    ASSERT_TRUE(M().LoadPreset(0, 0));
    // One step back from 0 wraps to the last preset, index 4.
    CallSlot("LoadPrevious");
    EXPECT_FLOAT_EQ(Value(10), 0.4f);
    EXPECT_EQ(M().GetPresetNameParam(0), "U4");
    ASSERT_TRUE(M().LoadPreset(3, 0));
    EXPECT_FLOAT_EQ(Value(10), 0.3f);
    CallSlot("LoadNext");
    EXPECT_EQ(M().GetCurrentPreset(), 4u);
    // From index 4 the step forward wraps to 0, whose stored value is 0.0.
    CallSlot("LoadNext");
    EXPECT_EQ(M().GetCurrentPreset(), 0u);
    EXPECT_FLOAT_EQ(Value(10), 0.0f);

    Log().Clear();
    const size_t writes = mModel.mWrites.size();
    // The slot ignores an index out of range without a write or a log line, unlike LoadNext
    // without presets, which logs one.
    CallLoadIdx(-1);
    CallLoadIdx(5);
    EXPECT_EQ(mModel.mWrites.size(), writes);
    EXPECT_EQ(Log().Text(), "");
    CallLoadIdx(2);
    EXPECT_FLOAT_EQ(Value(10), 0.2f);
    EXPECT_EQ(M().GetPresetNameParam(0), "F2");
    // The error 2 from the lookup at the start of the test is gone: a successful load resets it.
    EXPECT_EQ(M().GetErrorText(), "No error.");
}

TEST_F(LocalPresets, WithoutPresetsStepsLoadNothing)
{
    ASSERT_TRUE(Make(R"(extension="xml" path="amp")", kSingles)) << mSnippet->Error();
    // Stepping with empty lists must not divide or wrap into a wrong index: it fails like any
    // index out of range, with error 2.
    EXPECT_FALSE(M().LoadNext());
    EXPECT_EQ(M().GetError(), 2);
    EXPECT_FALSE(M().LoadPrevious());
    EXPECT_EQ(M().GetErrorText(), "File not found.");
    EXPECT_TRUE(Log().Contains("LocalPresetManager:")) << Log().Text();
    EXPECT_TRUE(Log().Contains(" [ GetPresetPathFromIdx ]  Preset idx out of bounds.")) << Log().Text();
    EXPECT_TRUE(mModel.mWrites.empty());
}

TEST_F(LocalPresets, SavedViewsPutThePrioritaryParameterFirstAndLoadBack)
{
    ASSERT_TRUE(
        Make(R"(extension="xml" path="amp" prioritary-param="0")",
             R"(<controlled-block preset-name-param="Name"><controlled name="A"/><controlled name="B"/>)"
             R"(<controlled param="P40"/><controlled param="Curve"/></controlled-block>)"))
        << mSnippet->Error();
    // Fills the parameter list of target 0, which GetTargetParams returns below.
    ASSERT_TRUE(M().InitParamIdsFromTarget(0));
    std::vector<uint32_t> order;
    for (const auto& param : M().GetTargetParams())
    {
        order.push_back(param.paramId);
    }
    // b0, a0, a1, b1; the parameter that is no part of presets is left out.
    EXPECT_EQ(order, (std::vector<uint32_t>{2, 0, 1, 3, 30}));

    for (uint32_t id : {0u, 1u, 2u, 3u})
    {
        // Id k holds (k + 1) / 10. Position 0 of the file is parameter 2, so it must contain 0.3,
        // and position 1 is parameter 0 with 0.1.
        Set(id, 0.1f * static_cast<float>(id + 1));
    }
    mModel.Find(30)->mBytes = {0, 1, 2, 3, 4, 5, 6, 255};
    // An empty name saves nothing, but it is not reported as an error.
    EXPECT_FALSE(M().SavePreset("", 0, true));
    EXPECT_EQ(M().GetError(), 0);
    ASSERT_TRUE(M().SavePreset("Warm", 0, true)) << M().GetErrorText();
    EXPECT_EQ(M().GetPresetNameParam(0), "Warm");
    EXPECT_EQ(M().GetUserPresetList(), std::vector<std::string>{"Warm"});
    const std::string text = TempFolder::ReadFile(UserFolder() + "Warm.xml");
    const std::vector<std::string> expected{R"(<size nb-params="5"/>)",
                                            R"(<param id="0" value="0.300000"/>)",
                                            R"(<param id="1" value="0.100000"/>)",
                                            R"(<param id="2" value="0.200000"/>)",
                                            R"(<param id="3" value="0.400000"/>)",
                                            R"(<param id="4" value="AAECAwQFBv8="/>)"};
    size_t at = 0;
    for (const std::string& part : expected)
    {
        // Each search starts at the previous hit, so the loop checks the order of the nodes as
        // well as their presence.
        const size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\n" << text;
        at = found;
    }
    // With true as the last argument an existing file is refused; false, used further down,
    // overwrites it.
    EXPECT_FALSE(M().SavePreset("Warm", 0, true));
    EXPECT_EQ(M().GetErrorText(), "Preset already existing. Please choose another name.");

    for (uint32_t id : {0u, 1u, 2u, 3u})
    {
        // Every parameter gets a foreign value before loading, so a value that the load skipped
        // would be noticed.
        Set(id, 0.9f);
    }
    mModel.Find(30)->mBytes.assign(8, 9);
    mModel.mWrites.clear();
    ASSERT_TRUE(M().LoadPreset(0, 0));
    EXPECT_FLOAT_EQ(Value(0), 0.1f);
    EXPECT_FLOAT_EQ(Value(1), 0.2f);
    EXPECT_FLOAT_EQ(Value(2), 0.3f);
    EXPECT_FLOAT_EQ(Value(3), 0.4f);
    EXPECT_EQ(mModel.Find(30)->mBytes, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 255}));
    // Loads write with notification; the name is written without.
    for (const SFakeWrite& write : mModel.mWrites)
    {
        // The name parameter has id 20 and is the one write without notification.
        EXPECT_EQ(write.mNotify, write.mId != 20) << write.mId;
    }
    // Overwriting is allowed when not refused.
    Set(0, 0.5f);
    ASSERT_TRUE(M().SavePreset("Warm", 0, false));
    // Position 1 is parameter 0, the one that was just set to 0.5.
    EXPECT_NE(TempFolder::ReadFile(UserFolder() + "Warm.xml").find(R"(<param id="1" value="0.500000"/>)"),
              std::string::npos);
}

TEST_F(LocalPresets, OnlyShownViewsAreSavedWhenAsked)
{
    ASSERT_TRUE(Make(R"(extension="xml" path="amp" save-only-shown-targets="1" prioritary-param="0")",
                     R"(<controlled-block><controlled name="A"/><controlled name="B"/></controlled-block>)"))
        << mSnippet->Error();
    // A component counts as showing in JUCE only when its whole chain is visible on a desktop
    // window. The root is therefore put on the desktop, and hiding B alone takes its two
    // parameters out of the file.
    mSnippet->Root().setBounds(0, 0, 200, 100);
    mSnippet->Root().addToDesktop(0);
    mSnippet->Root().setVisible(true);
    mA->setVisible(true);
    mB->setVisible(false);
    Set(0, 0.25f);
    Set(1, 0.5f);
    Set(2, 0.75f);
    ASSERT_TRUE(M().SavePreset("Shown", 0, true)) << M().GetErrorText();
    const std::string text = TempFolder::ReadFile(UserFolder() + "Shown.xml");
    EXPECT_NE(text.find(R"(<size nb-params="2"/>)"), std::string::npos) << text;
    // Positions come from the full target and not from what is shown: with the order 2, 0, 1, 3
    // the parameters of A keep positions 1 and 2. The file can thus start at id 1.
    EXPECT_NE(text.find(R"(<param id="1" value="0.250000"/>)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(<param id="2" value="0.500000"/>)"), std::string::npos) << text;
    Set(0, 0.0f);
    Set(2, 0.0f);
    // The file has no entry for parameter 2, so the load leaves its 0 alone while parameter 0
    // returns to 0.25.
    ASSERT_TRUE(M().LoadPreset(0, 0));
    EXPECT_FLOAT_EQ(Value(0), 0.25f);
    EXPECT_FLOAT_EQ(Value(2), 0.0f);
    mSnippet->Root().removeFromDesktop();
}

TEST_F(LocalPresets, AllTargetsTogetherWhenAsked)
{
    ASSERT_TRUE(Make(R"(extension="xml" path="amp" save-all-targets="1")",
                     kSingles + R"(<controlled-block><controlled name="A"/></controlled-block>)"))
        << mSnippet->Error();
    ASSERT_EQ(M().GetNbTargets(), 2u);
    Set(10, 0.5f);
    Set(1, 0.25f);
    // Saved for target 1, yet the file holds two parameters from each of the two targets, four in
    // all. The name of target 0 stays empty because the save was not made for it.
    ASSERT_TRUE(M().SavePreset("Both", 1, true));
    EXPECT_EQ(M().GetPresetNameParam(0), "");
    const std::string text = TempFolder::ReadFile(UserFolder() + "Both.xml");
    EXPECT_NE(text.find(R"(<size nb-params="4"/>)"), std::string::npos) << text;
    Set(10, 0.0f);
    Set(1, 0.0f);
    // Loading into target 1 restores parameter 10 as well, although it belongs to target 0.
    ASSERT_TRUE(M().LoadPreset(0, 1));
    EXPECT_FLOAT_EQ(Value(10), 0.5f);
    EXPECT_FLOAT_EQ(Value(1), 0.25f);
    EXPECT_EQ(M().GetCurrentTarget(), 1u);
    // Two targets exist, so 2 is the first invalid number.
    EXPECT_FALSE(M().LoadPreset(0, 2));
    EXPECT_EQ(M().GetErrorText(), "Could not load/save parameters.");
    EXPECT_TRUE(Log().Contains(" Trying to set param ids from an out of bounds target")) << Log().Text();
}

TEST_F(LocalPresets, BrokenFilesGiveTheirCodesAndWriteNothingOutsideTheTarget)
{
    struct SCase
    {
        std::string mName;
        std::string mText;
        int mCode;
        std::string mLog;
    };
    // The names sort in the order of the rows, so the row number is also the preset index, and the
    // digit in each name is the expected code.
    const std::vector<SCase> cases{
        {"a3", "not xml at all <", 3, " Error on opening XML file ("},
        {"a4", R"(<rootnode><size nb-params="2"/><param value="1"/></rootnode>)", 4,
         " Invalid preset : inconsistent nb of param between size node and param nodes."},
        {"a5", R"(<rootnode><size nb-params="1"/><param id="0"/></rootnode>)", 5, ""},
    };
    for (const SCase& c : cases)
    {
        WriteUser(c.mName + ".xml", c.mText);
    }
    // A folder with a fitting name must not appear in the list; otherwise the indexes below would
    // shift.
    fs::create_directories(UserFolder() + "dir.xml");
    ASSERT_TRUE(Make(R"(extension="xml" path="amp")",
                     R"(<controlled-block><controlled param="P10"/><controlled param="Curve"/>)"
                     R"(<controlled param="P11"/></controlled-block>)"))
        << mSnippet->Error();
    for (size_t i = 0; i < cases.size(); ++i)
    {
        Log().Clear();
        EXPECT_FALSE(M().LoadPreset(static_cast<int>(i), 0)) << cases[i].mName;
        EXPECT_EQ(M().GetError(), cases[i].mCode) << cases[i].mName;
        EXPECT_TRUE(Log().Contains(cases[i].mLog)) << Log().Text();
    }
    EXPECT_TRUE(mModel.mWrites.empty());

    // Positions 0, 2 and 5 of a three-entry target: 5 is skipped and logged.
    WriteUser("b.xml", PresetFile({{0, "0.5"}, {2, "0.75"}, {5, "0.9"}, {-1, "0.1"}}));
    WriteUser("c.xml", PresetFile({{1, "AAEC"}}));
    WriteUser("d.xml", PresetFile({{1, "AA*C"}}));
    // The three files above were written after the build, so the lists have to be read again
    // before their indexes can be used.
    M().RefreshPresetList();
    ASSERT_EQ(M().GetUserPresetList(), (std::vector<std::string>{"a3", "a4", "a5", "b", "c", "d"}));
    Log().Clear();
    ASSERT_TRUE(M().LoadPreset(3, 0));
    EXPECT_FLOAT_EQ(Value(10), 0.5f);
    EXPECT_FLOAT_EQ(Value(11), 0.75f);
    // Entries 5 and -1 both lie outside the positions 0 to 2 and are logged once each. The other
    // two are still applied, so one bad entry does not spoil the load. This target has no name
    // parameter, hence exactly two writes.
    EXPECT_EQ(Log().Count("out of range"), 2) << Log().Text();
    EXPECT_EQ(mModel.mWrites.size(), 2u);
    ASSERT_TRUE(M().LoadPreset(4, 0));
    // Three bytes for a block of eight: the rest is filled with zeros, not left at the old 7.
    EXPECT_EQ(mModel.Find(30)->mBytes, (std::vector<uint8_t>{0, 1, 2, 0, 0, 0, 0, 0}));
    Log().Clear();
    ASSERT_TRUE(M().LoadPreset(5, 0));
    // Data that cannot be decoded sets the block to zeros, and the load still counts as
    // successful; just the log tells of it.
    EXPECT_EQ(mModel.Find(30)->mBytes, std::vector<uint8_t>(8, 0));
    EXPECT_TRUE(Log().Contains(" Error while reading preset (bad data for param index 0 - name Curve)"))
        << Log().Text();
}

TEST_F(LocalPresets, NamesThatLeaveTheUserFolderAreRefused)
{
    ASSERT_TRUE(Make(R"(extension="xml" path="amp")", kSingles)) << mSnippet->Error();
    for (const std::string& name :
         std::vector<std::string>{"../escape", "..", ".", "a/b", "/tmp/abs", "a\\b", "a\nb"})
    {
        Log().Clear();
        // Overwriting is allowed here, so a refusal can come from the name alone and not from an
        // existing file.
        EXPECT_FALSE(M().SavePreset(name, 0, false)) << name;
        EXPECT_EQ(M().GetError(), 7) << name;
        EXPECT_EQ(Log().Count("[ SavePreset ]"), 1) << Log().Text();
    }
    // Both paths name the place that "../escape" would have reached, once through the user folder
    // and once directly.
    EXPECT_FALSE(fs::exists(UserFolder() + "../escape.xml"));
    EXPECT_FALSE(fs::exists(mUser.DataHome() + "/Vantrel/Corvana/LocalPresets/amp/escape.xml"));
    EXPECT_TRUE(!fs::exists(UserFolder()) || fs::is_empty(UserFolder()));
}

TEST_F(LocalPresets, RemovalKeepsFactoryPresetsAndReportsFailures)
{
    mTemp.WriteFile("resources/amp/Factory/Locked.xml", PresetFile({{0, "0.1"}}, "Factory"));
    mTemp.WriteFile("resources/amp/Factory/Loose.xml", PresetFile({{0, "0.2"}}, "User"));
    WriteUser("Mine.xml", PresetFile({{0, "0.3"}}));
    ASSERT_TRUE(Make(R"(extension="xml" path="amp")", kSingles)) << mSnippet->Error();
    // The flag in the file decides, not the folder: Locked is marked Factory and stays, while
    // Loose lies next to it marked User and can be removed.
    EXPECT_FALSE(M().RemovePreset(0));
    EXPECT_EQ(M().GetErrorText(), "Removing factory presets is not allowed.");
    EXPECT_TRUE(fs::exists(Factory("Locked.xml")));
    EXPECT_TRUE(M().RemovePreset(1));
    EXPECT_FALSE(fs::exists(Factory("Loose.xml")));
    EXPECT_EQ(M().GetFactoryPresetList(), std::vector<std::string>{"Locked"});
    EXPECT_FALSE(M().RemovePreset(7));
    EXPECT_EQ(M().GetError(), 2);

    if (::geteuid() != 0) // permissions do not stop the superuser
    {
        // Deleting a file needs write permission on its folder, so taking that away makes the
        // removal fail. Mine has moved from index 2 to 1 since Loose was removed.
        fs::permissions(UserFolder(), fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_FALSE(M().RemovePreset(1));
        EXPECT_EQ(M().GetErrorText(), "Could not write in file.");
        EXPECT_EQ(M().GetUserPresetList(), std::vector<std::string>{"Mine"});
        // Given back so that the last removal can succeed and the temporary folder can be cleared.
        fs::permissions(UserFolder(), fs::perms::owner_write, fs::perm_options::add);
    }
    EXPECT_TRUE(M().RemovePreset(1));
    EXPECT_TRUE(M().GetUserPresetList().empty());
}

TEST_F(LocalPresets, NothingIsCreatedInTheResourcesAndNoHomeMeansNoUserPresets)
{
    mTemp.WriteFile("resources/amp/Factory/Only.xml", PresetFile({{0, "0.1"}}, "Factory"));
    // Without write permission an attempt to create a User folder beside the factory presets would
    // fail, and the checks at the end would show it as well.
    fs::permissions(mTemp / "resources/amp", fs::perms::owner_write, fs::perm_options::remove);
    {
        // No user folder can be derived inside this block: saving fails with 7, but the factory
        // presets are still listed and load.
        ScopedUserFolders noHome(std::nullopt, std::nullopt, std::nullopt);
        ASSERT_TRUE(Make(R"(extension="xml" path="amp")", kSingles)) << mSnippet->Error();
        EXPECT_EQ(M().GetUserFolder(), "");
        EXPECT_EQ(M().GetFactoryPresetList(), std::vector<std::string>{"Only"});
        EXPECT_FALSE(M().SavePreset("Mine", 0, true));
        EXPECT_EQ(M().GetError(), 7);
        EXPECT_TRUE(M().LoadPreset(0, 0));
    }
    // A new manager is needed because the first one was built while no user folder was known.
    ASSERT_TRUE(Make(R"(extension="xml" path="amp")", kSingles)) << mSnippet->Error();
    ASSERT_TRUE(M().SavePreset("Mine", 0, true)) << M().GetErrorText();
    EXPECT_TRUE(fs::exists(UserFolder() + "Mine.xml"));
    fs::permissions(mTemp / "resources/amp", fs::perms::owner_write, fs::perm_options::add);
    // One entry, the Factory folder itself, so neither manager added anything to the resources.
    EXPECT_EQ(std::distance(fs::directory_iterator(mTemp / "resources/amp"), {}), 1);
    EXPECT_FALSE(fs::exists(mTemp / "resources/amp/User"));
}

TEST_F(LocalPresets, ViewsHearOfTheirTargetsPresetName)
{
    // H is named twice on purpose and is entered twice, so it hears of each change two times.
    ASSERT_TRUE(Make(R"(extension="xml" path="amp" handler="H" handler="H")", kSingles)) << mSnippet->Error();
    EXPECT_EQ(mHandler->mManager, &M());
    // Another writer of the name (a restored state) reaches every view.
    std::unique_ptr<IParameterController> other(mModel.CreateParameterController(20, nullptr, nullptr));
    // As long as the name parameter, 16 bytes, with zeros after the text. The views must receive
    // "Restored" without them.
    const char name[16] = "Restored";
    other->SetData(SDataBlock{name, sizeof(name)}, true);
    EXPECT_EQ(mHandler->mNames, (std::vector<std::string>{"0:Restored", "0:Restored"}));
    std::unique_ptr<IParameterController> value(mModel.CreateParameterController(10, nullptr, nullptr));
    // Parameter 10 is part of the target but does not hold its name, so no further call may
    // arrive.
    value->SetValue(true, 0.5f);
    EXPECT_EQ(mHandler->mNames.size(), 2u);
    // The probe outlives the manager here. Its pointer must be cleared when the manager goes, or
    // the view would keep one to a destroyed object.
    mSnippet->DestroyActions();
    EXPECT_EQ(mHandler->mManager, nullptr);
}
