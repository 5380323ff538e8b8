/*
 * Feeds small XML descriptions to a UI builder and checks whether each build succeeds, which error
 * text a failing one leaves, and which components are still there afterwards. Most tests go
 * through the fixture's Build(), which takes only the sections of a description; others write a
 * file and call BuildUI on it, so that the whole document or the slot number can be chosen. The
 * builder, the root component and the log belong to the fixture, so a test that builds several
 * times renews or clears them between passes. Later tests call single steps directly, such as
 * connecting a signal, reporting build times and resolving an attribute to a component.
 */
#include "BuilderFixture.h"

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "testsupport/DeepXml.h"
#include "testsupport/TempFolder.h"

#include <fstream>
#include <sstream>

using namespace BuilderTest;

namespace
{

// A file that cannot be opened gives an empty string, just as an empty file does. The usage-file
// test counts on this when it expects no recorded names.
std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Counts the look-and-feel readings and answers false.
class CountingBuilder : public TestUIBuilder
{
public:
    using TestUIBuilder::TestUIBuilder;
    // The false result fails the build of a slot that reads this section, so reading and skipping
    // differ both in the count and in the outcome of BuildUI.
    bool InitLookAndFeel(const XmlNode*) override
    {
        ++mLookAndFeelCalls;
        return false;
    }
    int mLookAndFeelCalls = 0;
};

} // namespace

TEST_F(BuilderFixture, SectionsAndTheirFailures)
{
    // A keyword of the table that no widget library has given a creator yet.
    std::string unbuilt;
    // The first keyword that has a table row but no creator is kept; once one is found, the
    // empty() test skips the rest.
    for (const char* keyword :
         {"soundstore", "stomp-cable", "stomps", "pack-info-viewer", "purchasablepacksfilter",
          "storeresultlist", "effect-pedals", "reverb-screen", "paramtext"})
    {
        if (unbuilt.empty() && Vantrel::JuceVantrelLib::DeclarativeUI::FindComponentRow(keyword) != nullptr &&
            Vantrel::JuceVantrelLib::DeclarativeUI::FactoryRegistry::Get().FindComponentCreator(keyword) ==
                nullptr)
        {
            unbuilt = keyword;
        }
    }
    // An empty keyword would turn the row that uses it into malformed XML, which fails for another
    // reason, so the test stops here.
    ASSERT_FALSE(unbuilt.empty()) << "every listed keyword has a creator now: name one that has none";
    const struct
    {
        const char* label;
        std::string sections;
        bool result;
        // An empty text means that the message is not compared. The last row expects a failed
        // build with an empty text, so there only the result is checked.
        std::string error;
    } rows[] = {
        {"components only", R"(<components><smartcomponent title="A" w="10" h="10"/></components>)", true,
         ""},
        {"every optional section empty",
         "<lookandfeel/><constants/><resolutions/><predefined-styles/><sharedcomponents/><components/"
         "><actions/>",
         true, ""},
        {"no components", "<constants/>", false, "Node (components) required not defined "},
        {"no title", R"(<components><smartcomponent><label title="x"/></smartcomponent></components>)", false,
         "smartcomponent: Attribute (title) required not defined. Parent: View Component"},
        {"unknown keyword at depth 2",
         R"(<components><smartcomponent title="A"><smartcomponent title="B"><gizmo title="x"/></smartcomponent></smartcomponent></components>)",
         false, "[XML]         (2) Node not existing gizmo title = x"},
        {"registered row without a creator", "<components><" + unbuilt + R"( title="s"/></components>)",
         false, "[XML] (0) Node not existing " + unbuilt + " title = s"},
        {"name used twice", R"(<components><label title="A"/><smartcomponent title="A"/></components>)",
         false, "Component A already found."},
        {"constants stop at an unknown element",
         R"(<constants><color name="X1" value="ff000000"/><for name="i"/></constants><components/>)", false,
         ""},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(Build(row.sections), row.result) << row.label;
        if (!row.error.empty())
        {
            EXPECT_EQ(ErrorText(mBuilder->GetLastError(), mPath), row.error) << row.label;
        }
        // Names must be unique within a build and most rows reuse title A, so each row leaves a
        // new, empty root of the same size to the next.
        mRoot = std::make_unique<SmartComponent>("View Component");
        mRoot->setSize(800, 600);
    }

    // The loop has just replaced the root, so a builder for the new one is made before BuildUI is
    // called directly.
    MakeBuilder();
    EXPECT_FALSE(mBuilder->BuildUI(mFiles.Path("missing.xml"), "", false));
    EXPECT_EQ(mBuilder->GetLastError(), "[XML] File not existing " + mFiles.Path("missing.xml"));
    const std::string broken = mFiles.Write("broken.xml", "<rootnode><components></rootnode>");
    EXPECT_FALSE(mBuilder->BuildUI(broken, "", false));
    EXPECT_EQ(mBuilder->GetLastError(), "[XML] Error on parse file " + broken + " : std::exception");
    const std::string closing = mFiles.Write("closing.xml", "<rootnode><components/></></rootnode>");
    EXPECT_FALSE(mBuilder->BuildUI(closing, "", false));
    EXPECT_TRUE(Log().Contains(" Error parsing the XML document, you might have too many closing brackets " +
                               closing));
    // This document parses, unlike the two before it; it fails because its outermost element is
    // not rootnode.
    const std::string noRoot = mFiles.Write("noroot.xml", "<other><components/></other>");
    EXPECT_FALSE(mBuilder->BuildUI(noRoot, "", false));
    EXPECT_EQ(ErrorText(mBuilder->GetLastError(), noRoot), "Node (rootnode) required not defined ");
}

// A description nested deeper than the reader accepts, even behind a document
// type, does not parse: nothing is built.
TEST_F(BuilderFixture, DeeplyNestedDescriptionIsAParseError)
{
    for (const auto& deep : Vantrel::TestSupport::DeepXmlCases())
    {
        SCOPED_TRACE(deep.mLabel);
        MakeBuilder();
        // The payload is a valid section with a label A, so the lookup of A below would find a
        // component if any part of the deep document were built.
        const std::string path = mFiles.Write(
            "deep.xml", Vantrel::TestSupport::DeepXml(deep.mShape, "rootnode",
                                                      R"(<components><label title="A"/></components>)"));
        EXPECT_FALSE(mBuilder->BuildUI(path, "", false));
        EXPECT_EQ(mBuilder->GetLastError(), "[XML] Error on parse file " + path + " : std::exception");
        EXPECT_EQ(mBuilder->GetComponent("A"), nullptr);
    }
}

// The builder's constructor asks the MIDI side about a layout and throws on a refusal, so the
// answer is set before each MakeBuilder call. The remaining cases cover the root's name, the slot
// numbers, and the constants that expressions can use.
TEST_F(BuilderFixture, ConstructionChecksAndBuiltIns)
{
    mMidi.mLayoutAnswer = false;
    EXPECT_THROW(MakeBuilder(), Vantrel::CException);
    // The refused construction must have asked once, with the pair 16 and 130. The size is
    // asserted first because the next line indexes the list.
    ASSERT_EQ(mMidi.mAsked.size(), 1u);
    EXPECT_EQ(mMidi.mAsked[0], std::make_pair(16, 130));
    mMidi.mLayoutAnswer = true;
    TestUIBuilder& builder = MakeBuilder();
    EXPECT_EQ(builder.GetComponent("View Component"), mRoot.get());
    EXPECT_EQ(builder.GetShared().mParameterControllerGenerator, &builder);
    bool internal = false;
    // The qualified name calls the base version even if TestUIBuilder overrides it. Text that is
    // no number throws, while "12" becomes 12.
    EXPECT_THROW(builder.UIBuilder::GetParamIdFromName("c", "abc", internal), std::invalid_argument);
    EXPECT_EQ(builder.UIBuilder::GetParamIdFromName("c", "12", internal), 12u);

    // Slot 2 never reads the look and feel and its result does not depend on it.
    for (const int32_t slot : {0, 2})
    {
        CountingBuilder counting(mModel, mPresets, mMidi, mRoot.get(), slot);
        const std::string path =
            mFiles.WriteDescription("lnf.xml", WithBounds("<lookandfeel/><components/>"));
        // Slot 0 reads the section once and fails on its false answer; slot 2 never asks, so the
        // same description builds.
        EXPECT_EQ(counting.BuildUI(path, "", false), slot != 0) << slot;
        EXPECT_EQ(counting.mLookAndFeelCalls, slot == 0 ? 1 : 0) << slot;
    }

    // The root's size is PW and PH while its own attributes are read; a root
    // of width 0 leaves PW as it was.
    ASSERT_TRUE(Build(R"(<components w="PW-100" h="PH-50"/>)"));
    // The root is 800 by 600 here, so PW-100 gives 700 and PH-50 gives 550.
    EXPECT_EQ(mRoot->getWidth(), 700);
    EXPECT_EQ(mRoot->getHeight(), 550);
    mRoot->setSize(0, 600);
    ASSERT_TRUE(Build(R"(<components w="PW+5" h="PH"/>)"));
    // PW counts as 0 here, so PW+5 gives 5; a width of 805 would mean that the 800 of the earlier
    // build was still in use. PH is still 600.
    EXPECT_EQ(mRoot->getWidth(), 5);
    EXPECT_EQ(mRoot->getHeight(), 600);

    // Instrument counts from the preset browser's list.
    mPresets.SetInstruments({"17", "1"});
    ASSERT_TRUE(Build(R"(<components/>)"));
    // Two listed instruments give a constant of 3, not 2.
    EXPECT_EQ(mBuilder->GetShared().mNumericConstants.at("INSTRUMENTS_NB"), 3.0);
    EXPECT_EQ(mBuilder->GetShared().mNumericConstants.at("VARIATIONS_NB"), CountVariations({"17", "1"}));
    EXPECT_EQ(mBuilder->GetShared().mNumericConstants.at("SOUND_DESIGN_MODE"), 0.0);
}

// A build that throws halfway keeps what it had finished. The components made before the failure
// can still be found, resized and connected, and builder and root can be destroyed afterwards.
TEST_F(BuilderFixture, PartialTreeStaysUsable)
{
    ASSERT_FALSE(
        Build(R"(<resolutions><r name="50%" w="400" h="300"/><r name="100%" w="800" h="600"/></resolutions>
        <components><knob title="One"/><knob title="Two"/><smartcomponent title="Three" x="1+"/><knob title="Four"/></components>)"));
    // The incomplete expression 1+ stops the build at the third component. One and Two are already
    // registered, Three is not, and Four is never reached.
    EXPECT_EQ(ErrorText(mBuilder->GetLastError(), mPath), "Unexpected end of expression 1+");
    ASSERT_NE(Get("One"), nullptr);
    ASSERT_NE(Get("Two"), nullptr);
    EXPECT_EQ(Get("Three"), nullptr);
    EXPECT_EQ(Get("Four"), nullptr);
    // The resolutions stand before the components in the description, so they are known although
    // the build failed later.
    mBuilder->SetResolution("50%");
    EXPECT_EQ(mRoot->getWidth(), 400);
    {
        const std::string connect =
            R"(<rootnode><connect title="c" src="One" signal="Probe_e_void_int" dest="Two" slot="Record_e_void_int"/></rootnode>)";
        // The parser works in place and its nodes point into this buffer. It is declared before
        // the document so that it outlives it.
        std::string text = connect;
        Vantrel::WrapperLib::XmlDocument document;
        document.parse<0>(&text[0]);
        EXPECT_TRUE(mBuilder->BuildConnectNode(document.first_node()->first_node()));
        static_cast<ProbeComponent*>(Get("One"))->EmitInt(4);
        EXPECT_EQ(static_cast<ProbeComponent*>(Get("Two"))->Calls(),
                  std::vector<std::string>{"Record_e_void_int(4)"});
    }
    // The builder holds a pointer to the root, so it is destroyed while the root still exists.
    mBuilder.reset();
    mRoot.reset();
}

TEST_F(BuilderFixture, TimeReportAndUsageFile)
{
    MakeBuilder();
    mBuilder->mComponentBuildTimes = {{"knob", 1499}};
    mBuilder->mActionBuildTimes = {{"layout", 2501}};
    mBuilder->LogBuildTimes();
    // Each line drops the fraction: 1499 gives 1 ms and 2501 gives 2 ms. The total is taken from
    // the raw sum, 4000, and gives 4 ms; adding the two shortened values would give 3.
    EXPECT_TRUE(Log().Contains("[knob] BuildUI Loading time : 1 ms."));
    EXPECT_TRUE(Log().Contains("[layout] BuildUI Loading time : 2 ms."));
    EXPECT_TRUE(Log().Contains("[COMPONENTS+ACTIONS] BuildUI Loading time : 4 ms."));
    // Nothing has been built yet, so the one component counted is the root. With a knob and a
    // button the count further down is 3.
    EXPECT_TRUE(Log().Contains("[XML] Parse file OK. (1 Components)"));

    const std::string sections = R"(<components><knob title="k"/><button title="b"/></components>)";
    ASSERT_TRUE(Build(sections));
    EXPECT_EQ(ReadAll(mFiles.Path("usedcomponents_product_gui.csv")), "");
    // Recording is off by default, so the build above wrote no names. The flag sits in this
    // builder's shared data, so the next build has to run on this same builder.
    MakeBuilder().GetShared().mRecordUsage = true;
    ASSERT_TRUE(Build(sections, "product_gui.xml", false));
    const std::string used = ReadAll(mFiles.Path("usedcomponents_product_gui.csv"));
    EXPECT_NE(used.find("button,"), std::string::npos) << used;
    EXPECT_NE(used.find("knob,"), std::string::npos) << used;
    mBuilder->GetShared().mUsedNames = {"knob", "button"};
    mBuilder->WriteUsedComponents();
    // The names come out in alphabetical order, each followed by a comma, the last one too. The
    // exact match also shows that the file is rewritten and not appended to.
    EXPECT_EQ(ReadAll(mFiles.Path("usedcomponents_product_gui.csv")), "button,knob,");
    EXPECT_TRUE(Log().Contains("[XML] Parse file OK. (3 Components)"));
    // A trailing slash does not count as a level: /a/b/ gives /a. A path without a folder gives an
    // empty string.
    EXPECT_EQ(GetParentFolder("/a/b/"), "/a");
    EXPECT_EQ(GetParentFolder("file.xml"), "");
}

// An attribute value may be the name of a string constant: a="WHO" becomes Known, the title of the
// label. The second half checks where a slot build looks for an instrument's resources.
TEST_F(BuilderFixture, ComponentFromAttributeAndInstrumentFolders)
{
    ASSERT_TRUE(Build(
        R"(<constants><string name="WHO" value="Known"/></constants><components><label title="Known"/></components>)"));
    std::string text = R"(<e a="WHO" b="Nobody"/>)";
    Vantrel::WrapperLib::XmlDocument document;
    document.parse<0>(&text[0]);
    const XmlNode* e = document.first_node();
    EXPECT_EQ(mBuilder->GetComponentFromAttribute(nullptr, "c", "e", false), nullptr);
    EXPECT_EQ(mBuilder->GetComponentFromAttribute(e->first_attribute("a"), "a", "e", false), Get("Known"));
    try
    {
        // The last argument decides only what a missing attribute does: false returns null, as
        // above, and true throws.
        mBuilder->GetComponentFromAttribute(nullptr, "c", "e", true);
        ADD_FAILURE();
    }
    catch (const Vantrel::CException& error)
    {
        // A result of 0 from rfind started at position 0 means that the message begins with this
        // text; what follows is not compared.
        EXPECT_EQ(std::string(error.what()).rfind("Attribute (c) required not defined", 0), 0u);
    }
    try
    {
        // The attribute is present but names no component, and that throws even though the
        // attribute is optional.
        mBuilder->GetComponentFromAttribute(e->first_attribute("b"), "b", "e", false);
        ADD_FAILURE();
    }
    catch (const Vantrel::CException& error)
    {
        EXPECT_EQ(std::string(error.what()).rfind("Widget (Nobody) not found on node e", 0), 0u);
    }

    // Instrument folders of a slot build, with and without a "data" folder.
    for (const bool data : {true, false})
    {
        const std::string base = data ? "data" : "other";
        const std::string path =
            mFiles.WriteDescription(base + "/ui/gui/slot_gui.xml", WithBounds("<components/>"));
        TestUIBuilder slot(mModel, mPresets, mMidi, mRoot.get(), 1);
        // Both passes log the same kind of line, so the first one's text is removed before the
        // second is checked.
        Log().Clear();
        ASSERT_TRUE(slot.BuildUI(path, "Pianette", true));
        const std::string folder = mFiles.Path(base);
        // A description in data/ui/gui finds its instruments inside data. For other/ui/gui the
        // folder other is dropped as well, so Pianette is expected beside it.
        const std::string expected =
            data ? folder + "/Pianette/resources" : GetParentFolder(folder) + "/Pianette/resources";
        EXPECT_TRUE(Log().Contains("[BuildUI Slot] Sonvista : instrument_resources_path : " + expected))
            << base;
    }
}
