/*
 * Feeds small XML constants sections to a ConstantsReader and checks the resulting constants,
 * errors and log lines. The fixture connects the reader to a fake parameter model, a temporary
 * resources folder and callbacks for colours and skins. Each read parses a body, adds built-in
 * constants and then handles the elements in order, so later values can use earlier ones. Results
 * land in the shared state, which persists between reads of one test unless the test clears it.
 */
#include "jucevantrellib/DeclarativeUI/ConstantsSection.h"

#include "FakeParamModel.h"
#include "LogCapture.h"
#include "XmlFixture.h"

#include "basictools/Resources.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using Vantrel::TestSupport::TempFolder;
using Vantrel::TestSupport::Ui::FakeParamModel;

namespace
{

// A constants reader over a fake model: "Size" (three items, at index 2),
// "Skin" (two items), written colours read as hexadecimal.
class ConstantsTest : public ::testing::Test
{
protected:
    // The reader is given the shared state, model, size controller and file stack, so these are
    // declared before it and are already constructed here.
    ConstantsTest() : mReader(mShared, mModel, mSizeController, mFiles)
    {
        // The log configuration belongs to a singleton. Debug output is needed for the log checks,
        // and the destructor loads an empty configuration so that this setting does not carry over
        // into other tests.
        CLog::GetInstance()->LoadConf(mFolder.WriteFile("log.conf", "gui debug\n"));
        Vantrel::Resources::GetInstance()->SetResourcesFolder(mFolder.Path());
        mModel.Add(7, "Size", {"50%", "75%", "100%"}, 0.9f);
        mModel.Add(8, "Skin", {"Dark", "Light"}, 0.6f);
        // Parameter names are resolved through the fake model, so param="Size" yields id 7 and
        // param="Skin" yields id 8.
        mShared.mGetParamId = [this](const std::string&, const std::string& name, bool&)
        { return mModel.IdOf(name); };
        mReader.mColourFromText = [](const std::string& text)
        { return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16)); };
        mReader.mSetSkin = [this](const std::string& skin) { mSkins.push_back(skin); };
    }
    ~ConstantsTest() override { CLog::GetInstance()->LoadConf(mFolder.WriteFile("log.conf", "")); }

    // "ok", "false" or "!" and the error of reading the section.
    std::string Read(const std::string& body, bool reset = true)
    {
        // The parsed document is kept in a member, so its nodes outlive the call and are replaced
        // only by the next read.
        mXml = std::make_unique<ParsedXml>("<constants>" + body + "</constants>");
        return Outcome([&] { return std::string(mReader.Read(mXml->mRoot, reset) ? "ok" : "false"); });
    }

    TempFolder mFolder;
    LogCapture mLog;
    FakeParamModel mModel;
    SShared mShared;
    std::unique_ptr<IParameterController> mSizeController;
    DescriptionFileStack mFiles;
    ConstantsReader mReader;
    std::unique_ptr<ParsedXml> mXml;
    std::vector<std::string> mSkins;
};

} // namespace

// Conflict messages put the new name first, as in FOOD vs FOO, and the check works in both
// directions. Names are also compared with built-ins such as PW, which are present although the
// maps start empty. Writing ignore-if-exists as "true" does not suppress the conflict.
TEST_F(ConstantsTest, Failures)
{
    const struct
    {
        const char* label;
        std::string body;
        std::string outcome;
    } rows[] = {
        {"no name", R"(<double value="1"/>)", "!Attribute (name) required not defined"},
        {"empty name", R"(<double name="" value="1"/>)", "!Constants can't begin with a '-' or a number: "},
        {"minus", R"(<double name="-A" value="1"/>)", "!Constants can't begin with a '-' or a number: -A"},
        {"digit", R"(<string name="9A" value="1"/>)", "!Constants can't begin with a '-' or a number: 9A"},
        {"piece of PW", R"(<double name="W" value="1"/>)",
         "!Conflict in constant names (one is a substring of the other): W vs PW "},
        {"piece of a built-in", R"(<double name="HOSTED" value="1"/>)",
         "!Conflict in constant names (one is a substring of the other): HOSTED vs __HOSTED__ "},
        {"twice", R"(<double name="AA" value="1"/><double name="AA" value="2"/>)",
         "!Conflict in constant names (one is a substring of the other): AA vs AA "},
        {"ignore written as true",
         R"(<double name="AA" value="1"/><double name="AA" value="2" ignore-if-exists="true"/>)",
         "!Conflict in constant names (one is a substring of the other): AA vs AA "},
        {"colours", R"(<color name="RED" value="ff0000"/><color name="DARKRED" value="1"/>)",
         "!Conflict in color constant names (one is a substring of the other): DARKRED vs RED "},
        {"strings", R"(<string name="FOO" value="1"/><string name="FOOD" value="2"/>)",
         "!Conflict in constant names (one is a substring of the other): FOOD vs FOO "},
        {"block macro", R"(<string name="MY_BLOCK_IDX_2" value="1"/>)",
         "!Constant MY_BLOCK_IDX_2 conflicts with macro BLOCK_IDX reserved by ParamBlockSelector."},
        {"inside block macro", R"(<string name="BLOCK" value="1"/>)",
         "!Constant BLOCK conflicts with macro BLOCK_IDX reserved by ParamBlockSelector."},
        {"value missing", R"(<double name="AA"/>)", "!Attribute (value) required not defined"},
        {"colour value missing", R"(<color name="AA"/>)", "!Attribute (value) required not defined"},
        {"val missing", R"(<double name="AA" param="Size"><v val="1"/><v/><v val="3"/></double>)",
         "!Attribute (val) required not defined"},
        {"list too short", R"(<double name="AA" param="Size"><v val="10"/><v val="20"/></double>)",
         "!Number of values node of constant AA doesn't match with nb of discrete values of param Size : 2 "
         "vs 3 "},
        {"bad expression", R"(<double name="AA" value="1+"/>)", "!Unexpected end of expression 1+"},
        {"xmlfile without filename", R"(<xmlfile/>)", "!Attribute (filename) required not defined"},
        {"xmlfile outside the resources", R"(<xmlfile filename="../c.xml"/>)",
         "!Description file name not allowed: ../c.xml"},
        {"xmlfile absolute", R"(<xmlfile filename="/etc/c.xml"/>)",
         "!Description file name not allowed: /etc/c.xml"},
        {"unknown element", R"(<double name="AA" value="1"/><for name="i"/><double name="BB" value="2"/>)",
         "false"},
    };
    for (const auto& row : rows)
    {
        // Without clearing, an AA left by an earlier row would cause a conflict and hide the error
        // the row is meant to produce.
        mShared.mNumericConstants.clear();
        mShared.mStringConstants.clear();
        mShared.mColourConstants.clear();
        EXPECT_EQ(Read(row.body), row.outcome) << row.label;
    }
    // These checks rely on the unknown element being the last row. AA was stored before the reader
    // stopped at it, and BB after it was not reached.
    EXPECT_TRUE(mLog.Contains("[XML] Constants Node not existing for title = i"));
    EXPECT_TRUE(mLog.Contains("UIBuilder.cpp:"));
    EXPECT_EQ(mShared.mNumericConstants.count("AA"), 1u);
    EXPECT_EQ(mShared.mNumericConstants.count("BB"), 0u);
}

TEST_F(ConstantsTest, ValuesBuiltInsAndBindings)
{
    mShared.mHosted = true;
    std::vector<std::string> instruments = {"17", "1", "17", "x"};
    // The list is captured by reference, so changing it later alters what both this reader and the
    // slot reader receive.
    mReader.mInstrumentList = [&](std::vector<std::string>& ids)
    {
        ids = instruments;
        return true;
    };
    mReader.mSoundDesignMode = [] { return true; };
    // The reset puts PW back to 0 before the elements are read, which is why TWICE ends up as 0
    // and not 10.
    mShared.mNumericConstants["PW"] = 5.0;
    // Size is at index 2, so SIZED takes its third value, 3*ONE*10 = 30, with ONE still 1 because
    // its second definition is ignored. Skin at 0.6 of two items selects index 1, so SKINNED takes
    // FOO, which is replaced by BAR. The same replacement inside FOO_BAR gives BAR_BAR.
    ASSERT_EQ(Read(R"(<double name="TWICE" value="PW*2"/>
                      <double name="ONE" value="1"/><double name="ONE" value="2" ignore-if-exists="1"/>
                      <double name="SIZED" param="Size"><v val="10"/><v val="20"/><v val="3*ONE*10"/></double>
                      <string name="FOO" value="BAR"/><string name="XX" value="FOO_BAR"/>
                      <string name="SKINNED" param="Skin"><v val="a"/><v val="FOO"/></string>
                      <color name="BACK" value="ff102030"/>
                      <string name="__SKIN__" value="Dark"/><string name="__SKIN__" param="Skin"/>
                      <string name="__SIZE__" param="Size"/>)"),
              "ok");
    const auto& numeric = mShared.mNumericConstants;
    EXPECT_EQ(numeric.at("TWICE"), 0.0);
    EXPECT_EQ(numeric.at("ONE"), 1.0);
    EXPECT_EQ(numeric.at("SIZED"), 30.0);
    EXPECT_EQ(numeric.at("__HOSTED__"), 1.0);
    EXPECT_EQ(numeric.at("SOUND_DESIGN_MODE"), 1.0);
    EXPECT_EQ(numeric.at("INSTRUMENTS_NB"), 5.0);
    // The repeated 17 counts once and the non-numeric x is logged and left out.
    EXPECT_EQ(numeric.at("VARIATIONS_NB"), CountVariations({"17", "1"}));
    EXPECT_TRUE(mLog.Contains("Instrument id is not a number: x"));
    EXPECT_EQ(mShared.mStringConstants.at("XX"), "BAR_BAR");
    EXPECT_EQ(mShared.mStringConstants.at("SKINNED"), "BAR");
    // The skin and size names act as commands and are not stored as strings. __SKIN__ appears
    // twice without a conflict: each one calls the skin callback, and the last one decides the
    // current skin.
    EXPECT_EQ(mShared.mStringConstants.count("__SKIN__"), 0u);
    EXPECT_EQ(mShared.mStringConstants.count("__SIZE__"), 0u);
    EXPECT_EQ(mShared.mColourConstants.at("BACK"), 0xff102030u);
    EXPECT_EQ(mSkins, (std::vector<std::string>{"Dark", "Light"}));
    EXPECT_EQ(mShared.mSkinName, "Light");
    EXPECT_TRUE(mLog.Contains("[XML] Set Current skin to Light"));
    EXPECT_EQ(mShared.mSizeParamId, 7);
    // The value 0.9 falls on the third of three items, hence 100%. Reading __SIZE__ also creates
    // the controller checked below.
    EXPECT_EQ(mShared.mSizeName, "100%");
    ASSERT_NE(mSizeController, nullptr);
    // Only the size controller outlives the section.
    EXPECT_EQ(mModel.LiveControllers(), 1u);

    // Built-ins other than the layout ones are never replaced; a slot other
    // than 0 gets no instrument counts.
    mShared.mHosted = false;
    instruments = {"3"};
    ASSERT_EQ(Read(""), "ok");
    EXPECT_EQ(numeric.at("__HOSTED__"), 1.0);
    EXPECT_EQ(numeric.at("INSTRUMENTS_NB"), 5.0);
    EXPECT_EQ(numeric.at("PW"), 0.0);
    SShared slot(1);
    std::unique_ptr<IParameterController> size;
    ConstantsReader slotReader(slot, mModel, size, mFiles);
    slotReader.mInstrumentList = mReader.mInstrumentList;
    // A null section is accepted and still defines the built-ins. This reader has no sound design
    // callback, so that constant is 0.
    ASSERT_TRUE(slotReader.Read(nullptr, true));
    EXPECT_EQ(slot.mNumericConstants.count("INSTRUMENTS_NB"), 0u);
    EXPECT_EQ(slot.mNumericConstants.at("SOUND_DESIGN_MODE"), 0.0);
}

// A file that does not exist is skipped without failing the read, and so is an included file
// without a constants section. A file without the root node is an error.
TEST_F(ConstantsTest, SubFiles)
{
    mFolder.WriteFile("gui_xml/c1.xml", R"(<rootnode><constants><double name="FROMFILE" value="4"/>
        <xmlfile filename="gui_xml/c2.xml"/></constants></rootnode>)");
    mFolder.WriteFile("gui_xml/c2.xml", R"(<rootnode><components/></rootnode>)");
    mFolder.WriteFile("gui_xml/noroot.xml", R"(<other/>)");
    mFolder.WriteFile(
        "gui_xml/self.xml",
        R"(<rootnode><constants><xmlfile filename="gui_xml/loop.xml"/></constants></rootnode>)");
    mFolder.WriteFile(
        "gui_xml/loop.xml",
        R"(<rootnode><constants><xmlfile filename="gui_xml/self.xml"/></constants></rootnode>)");
    EXPECT_EQ(Read(R"(<xmlfile filename="gui_xml/missing.xml"/><xmlfile filename="gui_xml/c1.xml"/>)"), "ok");
    EXPECT_EQ(mShared.mNumericConstants.at("FROMFILE"), 4.0);
    EXPECT_EQ(mFiles.Depth(), 0u);
    const std::string noRoot = mFolder / "gui_xml/noroot.xml";
    EXPECT_EQ(Read(R"(<xmlfile filename="gui_xml/noroot.xml"/>)"),
              "!Node (rootnode in file " + noRoot + ") required not defined ");
    // self.xml includes loop.xml, which includes self.xml again while it is still on the stack, so
    // the second entry is refused. The depth of 0 afterwards shows that the stack is unwound on
    // errors too.
    EXPECT_EQ(Read(R"(<xmlfile filename="gui_xml/self.xml"/>)"),
              "!Recursive inclusion of description file " + (mFolder / "gui_xml/self.xml"));
    EXPECT_EQ(mFiles.Depth(), 0u);
}
