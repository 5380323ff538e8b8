/*
 * Reads tutorial XML files written to a temporary folder and checks the steps, settings and
 * parameter ids that come out. A tutorial collects what its "set" elements hold until a "screen"
 * closes the step, and ids are gathered in the order in which they are met. A broken file gives an
 * empty tutorial and no ids, so results still line up with the paths passed in. The last tests
 * cover the way from an action element to those paths, either by its "tuto" children or by listing
 * the tutorials folder.
 */
#include "jucevantrellib/actions/TutorialFiles.h"

#include "jucevantrellib/DeclarativeUI/SShared.h"

#include "LogCapture.h"
#include "XmlFixture.h"
#include "testsupport/DeepXml.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using Vantrel::JuceVantrelLib::DeclarativeUI::SShared;
using Vantrel::TestSupport::TempFolder;

namespace
{

struct Reader
{
    Reader()
    {
        shared.mResourcesFolder = temp.Path();
        shared.mNumericConstants["PANEL_X"] = 40;
        shared.mStringConstants["$DEST"] = "Knob Drive";
        // The lambda keeps this, so a Reader may not be copied or moved: the copy's callback would
        // still look into the first object's ids. A name not in the map gives 0xFFFFFFFF.
        shared.mGetParamId = [this](const std::string&, const std::string& name, bool&)
        {
            const auto found = ids.find(name);
            return found == ids.end() ? 0xFFFFFFFFu : found->second;
        };
    }

    // Reads one file of the given text under "tutorials/".
    TutorialFiles::tutorial Read(const std::string& text)
    {
        temp.WriteFile("tutorials/t.xml", text);
        std::vector<TutorialFiles::tutorial> tutorials;
        // GetTutosAndParams is given this member directly, so ids of an earlier read would
        // otherwise mix with the new ones.
        paramIds.clear();
        TutorialFiles::GetTutosAndParams({temp / "tutorials/t.xml"}, tutorials, paramIds, shared);
        // One path gives one tutorial, even for a broken file.
        EXPECT_EQ(tutorials.size(), 1u);
        // EXPECT does not stop the helper, so an empty list must not reach front().
        return tutorials.empty() ? TutorialFiles::tutorial() : tutorials.front();
    }

    TempFolder temp;
    SShared shared;
    std::map<std::string, uint32_t> ids{{"Volume", 10}, {"Drive", 11}, {"Mode", 12}};
    std::vector<uint32_t> paramIds;
};

} // namespace

TEST(TutorialFiles, StepsSettingsAndConditions)
{
    Reader reader;
    LogCapture log;
    // The outer "loadpreset" belongs to the tutorial, those inside a "set" to the step that
    // follows. Volume, Drive and Mode show the three forms of a value: mapped, another prefix, and
    // no prefix at all.
    const TutorialFiles::tutorial t = reader.Read(R"(<rootnode>
  <loadpreset path="Factory/First"/>
  <set>
    <multiple_params param="Volume" title="SetToMapped:440"/>
    <multiple_params param="Drive" title="Normalised:0.25"/>
    <multiple_params param="Mode" title="0.25"/>
    <signal dest="$DEST" slot="OpenOrClose" value="1|"/>
    <loadpreset path="one"/><loadpreset path="two"/>
  </set>
  <screen title="Welcome" text="Hello" cond="next" x="PANEL_X * 2 + 0.9" y="-3.7"/>
  <screen title="Skipped" text="-" skip="1"/>
  <set><multiple_params param="Drive" title="x:1"/></set>
  <screen title="Drive" text="Turn it" cond="paramChangedOnly" focus="Knob Drive" param="Drive"
          force-to-next="0" waiting-time="250" listeners="A;B" split-zones="1" forcefocuscompvisible="1"/>
  <screen title="Case" text="-" cond="MouseClick"/>
  <screen title="Sig" text="-" cond="signal" src="Player" signal="Done"/>
  <anything/>
  <set><multiple_params param="Volume" title="SetToMapped:1"/></set>
</rootnode>)");
    EXPECT_EQ(t.mPreset, "Factory/First");
    // Welcome, Drive, Case, Sig and the remainder after the last screen. The skipped screen and
    // the unknown element give no step.
    ASSERT_EQ(t.mSteps.size(), 5u);

    const TutorialFiles::step& first = t.mSteps[0];
    EXPECT_EQ(first.mTitle, "Welcome");
    EXPECT_EQ(first.mCondition, TutorialFiles::kNext);
    // Two presets in the same "set": the later one replaces the earlier.
    EXPECT_EQ(first.mPreset, "two");
    // Expressions are cut toward zero and not rounded: 40 x 2 + 0.9 = 80.9 gives 80, and -3.7
    // gives -3 where a floor would give -4.
    EXPECT_EQ(first.mX, 80);
    EXPECT_EQ(first.mY, -3);
    // Three parameters were listed, but "0.25" without a prefix makes no setting. Its id is still
    // gathered, as the list at the end shows.
    ASSERT_EQ(first.mParamSettings.size(), 2u);
    EXPECT_EQ(first.mParamSettings[0].mParamId, 10u);
    EXPECT_TRUE(first.mParamSettings[0].mSetToMapped);
    EXPECT_FLOAT_EQ(first.mParamSettings[0].mValue, 440.0f);
    EXPECT_EQ(first.mParamSettings[1].mParamId, 11u);
    EXPECT_FALSE(first.mParamSettings[1].mSetToMapped);
    EXPECT_FLOAT_EQ(first.mParamSettings[1].mValue, 0.25f);
    ASSERT_EQ(first.mPreActions.size(), 1u);
    // The constant $DEST is replaced in the signal's target.
    EXPECT_EQ(first.mPreActions[0].mDest, "Knob Drive");
    EXPECT_EQ(first.mPreActions[0].mSlot, "OpenOrClose");
    EXPECT_EQ(first.mPreActions[0].mValue, "1|");

    // The settings gathered before the skipped screen belong to the next one.
    const TutorialFiles::step& second = t.mSteps[1];
    EXPECT_EQ(second.mTitle, "Drive");
    EXPECT_EQ(second.mCondition, TutorialFiles::kParamChangedOnly);
    EXPECT_EQ(second.mParam, 11);
    // The file says "0" here, and the flag is expected to be set all the same.
    EXPECT_TRUE(second.mForceToNext);
    EXPECT_EQ(second.mWaitingTime, 250);
    EXPECT_EQ(second.mListeners, "A;B");
    EXPECT_TRUE(second.mSplitZones);
    EXPECT_TRUE(second.mForceFocusCompVisible);
    ASSERT_EQ(second.mParamSettings.size(), 1u);
    // A screen without "x" keeps -1.
    EXPECT_EQ(second.mX, -1);

    // Letter case matters: an unknown keyword waits for Close, and is logged.
    EXPECT_EQ(t.mSteps[2].mCondition, TutorialFiles::kNever);
    EXPECT_TRUE(log.Contains("unknown \"cond\" MouseClick"));
    EXPECT_EQ(t.mSteps[3].mSource, "Player");
    EXPECT_EQ(t.mSteps[3].mSignal, "Done");

    // What follows the last screen is one more step with the defaults.
    const TutorialFiles::step& last = t.mSteps[4];
    EXPECT_EQ(last.mTitle, "");
    EXPECT_EQ(last.mCondition, TutorialFiles::kNever);
    ASSERT_EQ(last.mParamSettings.size(), 1u);
    EXPECT_EQ(last.mParamSettings[0].mParamId, 10u);

    // In order: 10, 11, 12 from the first "set", 11 from the one after the skipped screen, 11 from
    // the "param" of the Drive screen and 10 from the last "set". Repeats are kept.
    EXPECT_EQ(reader.paramIds, (std::vector<uint32_t>{10, 11, 12, 11, 11, 10}));
}

TEST(TutorialFiles, ItemsOutsideTheFormatTakeDefaults)
{
    Reader reader;
    LogCapture log;
    const TutorialFiles::tutorial t = reader.Read(R"(<rootnode>
  <loadpreset/>
  <set><loadpreset/></set>
  <screen cond="mouseUp" param="Drive"/>
</rootnode>)");
    ASSERT_EQ(t.mSteps.size(), 1u);
    EXPECT_EQ(t.mPreset, "");
    EXPECT_EQ(t.mSteps[0].mPreset, "");
    EXPECT_EQ(t.mSteps[0].mTitle, "");
    EXPECT_EQ(t.mSteps[0].mText, "");
    EXPECT_EQ(t.mSteps[0].mCondition, TutorialFiles::kMouseUp);
    // A "param" counts only together with "focus". Ignored, it leaves -1 and adds no id, while the
    // other attributes of the screen are still read.
    EXPECT_EQ(t.mSteps[0].mParam, -1);
    EXPECT_TRUE(reader.paramIds.empty());
    for (const char* line : {"\"loadpreset\" without \"path\" ignored", "\"screen\" without \"title\"",
                             "without \"text\"", "\"param\" without \"focus\" ignored"})
    {
        EXPECT_TRUE(log.Contains(line)) << line;
    }
}

TEST(TutorialFiles, BrokenFilesGiveEmptyTutorials)
{
    Reader reader;
    {
        // The block ends this capture before the loop below starts its own.
        LogCapture log;
        const TutorialFiles::tutorial t =
            reader.Read("<rootnode><screen title=\"a\" text=\"b\"/></rootnode></x>");
        EXPECT_TRUE(t.mSteps.empty());
        EXPECT_TRUE(
            log.Contains(" Error parsing the XML document, you might have too many closing brackets " +
                         (reader.temp / "tutorials/t.xml")));
    }
    const char* broken[] = {
        // A pre-action without its slot, a signal step without its source,
        // a parameter the build cannot name, a broken expression.
        "<rootnode><set><signal dest=\"x\"/></set><screen title=\"a\" text=\"b\"/></rootnode>",
        "<rootnode><screen title=\"a\" text=\"b\" cond=\"signal\" signal=\"s\"/></rootnode>",
        "<rootnode><set><multiple_params param=\"Unknown\" title=\"x:1\"/></set></rootnode>",
        "<rootnode><screen title=\"a\" text=\"b\" x=\"1 +\"/></rootnode>",
        "<rootnode><screen title=\"a\" text=\"b\" split-zones=\"2\"/></rootnode>",
        "<other><screen title=\"a\" text=\"b\"/></other>",
        "",
    };
    // Makes the unknown parameter name an error that empties the tutorial. The other texts have to
    // fail by themselves.
    reader.shared.mStrictParams = true;
    for (const char* text : broken)
    {
        LogCapture log;
        const TutorialFiles::tutorial t = reader.Read(text);
        EXPECT_TRUE(t.mSteps.empty()) << text;
        // A file that fails part of the way may not leave behind ids it had already gathered.
        EXPECT_TRUE(reader.paramIds.empty()) << text;
    }

    LogCapture log;
    // One byte over the limit is enough for the file to be turned away by its size, before its
    // content matters.
    reader.Read(std::string(TutorialFiles::kMaxTutorialFileBytes + 1, ' '));
    EXPECT_TRUE(log.Contains("is missing or larger than"));
}

// A file nested deeper than the reader accepts, even behind a document type:
// no tutorial from it, logged as a file that does not parse.
TEST(TutorialFiles, DeeplyNestedFileGivesAnEmptyTutorial)
{
    Reader reader;
    for (const auto& deep : Vantrel::TestSupport::DeepXmlCases())
    {
        // Names the nesting shape in each failure message, since all cases share the same checks.
        SCOPED_TRACE(deep.mLabel);
        LogCapture log;
        const TutorialFiles::tutorial t = reader.Read(
            Vantrel::TestSupport::DeepXml(deep.mShape, "rootnode", "<screen title=\"a\" text=\"b\"/>"));
        EXPECT_TRUE(t.mSteps.empty());
        EXPECT_TRUE(reader.paramIds.empty());
        EXPECT_TRUE(log.Contains("element nesting too deep")) << log.All();
    }
}

TEST(TutorialFiles, PathsStayInTheResourcesFolder)
{
    Reader reader;
    LogCapture log;
    const ParsedXml element(R"(<tuto_action title="t">
  <tuto path="tutorials/a.xml"/><tuto/><other path="x"/><tuto path="/etc/passwd"/>
  <tuto path="tutorials/../../b.xml"/><tuto path="$DIR/c.xml"/>
</tuto_action>)");
    // Set after the element was parsed, which is early enough: the constant is replaced when the
    // paths are read.
    reader.shared.mStringConstants["$DIR"] = "tutorials";
    const std::vector<std::string> paths = TutorialFiles::GetTutorialPaths(element.mRoot, reader.shared);
    // Six children give four entries. The empty strings hold their places between the two usable
    // paths instead of being closed up.
    EXPECT_EQ(paths, (std::vector<std::string>{reader.temp.Path() + "/tutorials/a.xml", "", "",
                                               reader.temp.Path() + "/tutorials/c.xml"}));
    EXPECT_TRUE(log.Contains("Tutorial file name not allowed: /etc/passwd"));

    std::vector<TutorialFiles::tutorial> tutorials;
    std::vector<uint32_t> ids;
    TutorialFiles::GetTutosAndParams(paths, tutorials, ids, reader.shared);
    // One tutorial per path, empty strings included. Neither a.xml nor c.xml was written, so all
    // four stay without steps.
    ASSERT_EQ(tutorials.size(), 4u);
    for (const auto& t : tutorials)
    {
        EXPECT_TRUE(t.mSteps.empty());
    }
}

// The tutorials folder is the one list the settings menu shows and an action
// without "tuto" children reads: the same files in the same order.
TEST(TutorialFiles, TheFolderListsRegularFilesByName)
{
    struct SCase
    {
        std::vector<std::string> mFiles;
        std::vector<std::string> mListed;
    };
    // Sorted by character code, so capitals come before small letters: "C.xml" before "a.xml".
    // Names that start with a dot are left out, an extension is not required, and subfolders are
    // neither listed nor entered.
    const SCase cases[] = {
        {{}, {}},
        {{"tour.xml"}, {"tour.xml"}},
        {{"b.xml", "a.xml", "C.xml"}, {"C.xml", "a.xml", "b.xml"}},
        {{".hidden.xml", ".x", "x", "Notes"}, {"Notes", "x"}},
        {{"Zones/inner.xml", "Intro.xml"}, {"Intro.xml"}},
    };
    for (const SCase& c : cases)
    {
        TempFolder temp;
        temp.MakeFolder(TutorialFiles::kTutorialsFolder);
        for (const std::string& file : c.mFiles)
        {
            temp.WriteFile(std::string(TutorialFiles::kTutorialsFolder) + "/" + file, "<rootnode/>");
        }
        EXPECT_EQ(TutorialFiles::ListTutorialFolder(temp.Path()), c.mListed)
            << ::testing::PrintToString(c.mFiles);
        EXPECT_EQ(TutorialFiles::ListTutorialFolder(temp.Path() + "/"), c.mListed) << "a trailing slash";
    }
    TempFolder none;
    // No folder at all gives an empty list and not an error.
    EXPECT_TRUE(TutorialFiles::ListTutorialFolder(none.Path()).empty());
    EXPECT_TRUE(TutorialFiles::ListTutorialFolder(none / "missing").empty());
    // A file where the folder should be is no folder.
    none.WriteFile("gui_xml/tutorials", "");
    EXPECT_TRUE(TutorialFiles::ListTutorialFolder(none.Path()).empty());
}

TEST(TutorialFiles, AnActionWithoutTutoChildrenReadsTheFolderInItsOrder)
{
    Reader reader;
    const std::string folder = reader.temp.Path() + "/" + TutorialFiles::kTutorialsFolder;
    // Written in the reverse of the expected order, so the result cannot simply follow the order
    // of creation. Each title repeats the file's name, which later tells which file a step came
    // from.
    for (const char* name : {"second", "first"})
    {
        reader.temp.WriteFile(std::string(TutorialFiles::kTutorialsFolder) + "/" + name + ".xml",
                              std::string("<rootnode><screen title=\"") + name +
                                  "\" cond=\"next\"/></rootnode>");
    }
    const ParsedXml element(R"(<tuto_action title="t" launch-first-time="1"/>)");
    const std::vector<std::string> paths = TutorialFiles::GetTutorialPaths(element.mRoot, reader.shared);
    // The action gets full paths and the folder listing gives bare names, but both must agree on
    // files and order.
    EXPECT_EQ(paths, (std::vector<std::string>{folder + "/first.xml", folder + "/second.xml"}));
    EXPECT_EQ(TutorialFiles::ListTutorialFolder(reader.shared.mResourcesFolder),
              (std::vector<std::string>{"first.xml", "second.xml"}));

    std::vector<TutorialFiles::tutorial> tutorials;
    std::vector<uint32_t> ids;
    TutorialFiles::GetTutosAndParams(paths, tutorials, ids, reader.shared);
    ASSERT_EQ(tutorials.size(), 2u);
    for (std::size_t i = 0; i < tutorials.size(); ++i)
    {
        ASSERT_EQ(tutorials[i].mSteps.size(), 1u) << i;
        EXPECT_EQ(tutorials[i].mSteps.front().mTitle, i == 0 ? "first" : "second");
    }

    // Named children keep their own list: the folder is not added.
    const ParsedXml named(
        R"(<tuto_action title="t"><tuto path="gui_xml/tutorials/second.xml"/></tuto_action>)");
    // first.xml is in the folder too and must not appear, because one named child is enough to
    // replace the listing.
    EXPECT_EQ(TutorialFiles::GetTutorialPaths(named.mRoot, reader.shared),
              (std::vector<std::string>{folder + "/second.xml"}));
}
