/*
 * Runs whole descriptions through a builder: resolutions and the size parameter, styles, shared
 * components and included files, an interface built for slot 1, and the saving of a moved
 * component. The tests call Build() repeatedly, and each call here makes a new builder, so
 * whatever was set on the former one, such as the display source or the current component, has to
 * be set again. A new root is made where the tree of an earlier build would get in the way. Failed
 * builds are checked by their exact message through ErrorText().
 */
#include "BuilderFixture.h"

#include "jucevantrellib/images/VantrelImageManager.h"
#include "widgets/ParamTooltipManager.h"
#include "widgets/TextTooltipManager.h"

#include "basictools/xml_tools/XMLTools.h"

#include <fstream>
#include <optional>
#include <sstream>

using namespace BuilderTest;

namespace
{

// Gives the same display for any point. An empty mDisplay, which is the initial state, means that
// no display was found.
class FixedDisplays : public IDisplayInfo
{
public:
    std::optional<SDisplay> DisplayAt(juce::Point<int>) const override { return mDisplay; }
    std::optional<SDisplay> mDisplay;
};

// Counts resolution changes; its image-size step asks for another one.
class ReentrantBuilder : public TestUIBuilder
{
public:
    using TestUIBuilder::TestUIBuilder;
    // Runs in the middle of a resolution change, so the nested SetResolution() arrives while the
    // outer one is still under way.
    void UpdateImageSize() override
    {
        ++mImageSizeCalls;
        SetResolution("50%");
    }
    int mImageSizeCalls = 0;
};

// Smallest first: the next and previous steps follow this order, and the names of a bound size
// parameter must have the same one.
const char* const kThreeResolutions =
    R"(<resolutions><r name="50%" w="400" h="300"/><r name="75%" w="600" h="450"/>
    <r name="100%" w="800" h="600"/></resolutions>)";

std::string ReadAll(const std::string& path)
{
    // Binary mode keeps line ends as they are, so two reads can be compared byte for byte.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

TEST_F(BuilderFixture, ResolutionsAndTheSizeParameter)
{
    FixedDisplays displays;
    ASSERT_TRUE(Build(std::string(kThreeResolutions) + "<components/>"));
    // The display source is still empty here, so the changes below run without a known display.
    mBuilder->SetDisplayInfo(&displays);
    ASSERT_EQ(mBuilder->GetResolutions().size(), 3u);
    mBuilder->SetResolution("75%");
    EXPECT_EQ(mBuilder->GetShared().mScale, 0.75f);
    EXPECT_EQ(mRoot->getWidth(), 600);
    EXPECT_EQ(mRoot->getHeight(), 450);
    // From 75% the first step reaches 100% and the second has nowhere to go. The false alone would
    // also come from a first step that failed, so the next check makes sure that the first one did
    // move.
    EXPECT_FALSE(mBuilder->SetNextResolution() && mBuilder->SetNextResolution());
    EXPECT_EQ(mBuilder->GetCurrentResolution(), "100%");
    // An unknown name is logged and the root keeps its size.
    mBuilder->SetResolution("33%");
    EXPECT_TRUE(Log().Contains("Resolution 33% not found in UIBuilder"));
    EXPECT_EQ(mRoot->getWidth(), 800);
    EXPECT_EQ(mRoot->getHeight(), 600);
    EXPECT_FALSE(mBuilder->SetNextResolution());
    // Had the position stayed at 100%, one step back would give 75%. After an unknown name there
    // is no next entry, and the step back lands on the last one.
    EXPECT_TRUE(mBuilder->SetPreviousResolution());
    EXPECT_EQ(mBuilder->GetCurrentResolution(), "100%");
    mBuilder->SetResolution("50%");
    // 50% is the first entry, so nothing comes before it.
    EXPECT_FALSE(mBuilder->SetPreviousResolution());

    // Choosing by the screen's area, without a size parameter.
    ASSERT_TRUE(
        Build(R"(<resolutions><r name="67%" w="800" h="600"/><r name="100%" w="1200" h="900"/></resolutions>
        <components/>)"));
    // An area of 1000 by 700 holds 800 by 600 but not 1200 by 900; 1300 by 1000 holds both, and
    // the larger is taken.
    mBuilder->SelectResolutionForArea(1000, 700, 1.0f);
    EXPECT_EQ(mBuilder->GetCurrentResolution(), "67%");
    mBuilder->SelectResolutionForArea(1300, 1000, 1.0f);
    EXPECT_EQ(mBuilder->GetCurrentResolution(), "100%");
    mBuilder->SetDisplayInfo(&displays);
    // With no display the fit changes nothing. Once a display of 1000 by 700 is set, the same call
    // comes down to 67%.
    mBuilder->FitResolutionToScreen();
    EXPECT_EQ(mBuilder->GetCurrentResolution(), "100%");
    displays.mDisplay = SDisplay{1.0f, {0, 0, 1000, 700}};
    mBuilder->FitResolutionToScreen();
    EXPECT_EQ(mBuilder->GetCurrentResolution(), "67%");

    // Image folders for the display's density.
    ASSERT_TRUE(Build(R"(<resolutions><r name="100%" path="100%" w="800" h="600"/>
        <r name="200%" path="200%" w="1600" h="1200"/></resolutions><components/>)"));
    // At display scale 2 the 100% layout takes its images from the 200% folder. Without a display
    // it is the 100% folder again, and asking for the resolution already in use is enough to
    // choose the folder anew.
    displays.mDisplay = SDisplay{2.0f, {0, 0, 3000, 2000}};
    mBuilder->SetDisplayInfo(&displays);
    mBuilder->SetResolution("100%");
    EXPECT_EQ(VantrelImageManager::GetInstance()->GetSize(), "200%");
    displays.mDisplay.reset();
    mBuilder->SetResolution("100%");
    EXPECT_EQ(VantrelImageManager::GetInstance()->GetSize(), "100%");

    // A bound size parameter: its names must match the resolutions.
    mModel.Add(7, "Size", {"50%", "75%", "100%"}, 1.0f);
    const std::string size = R"(<constants><string name="__SIZE__" param="Size"/></constants>)";
    ASSERT_TRUE(Build(size + kThreeResolutions + "<components/>"));
    EXPECT_EQ(mBuilder->GetShared().mSizeName, "100%");
    mBuilder->SetResolution("75%");
    // 75% is entry 1 of 3, counted from 0, so the value written is 1 / (3 - 1) = 0.5.
    EXPECT_EQ(mModel.Find(7)->mValue, 0.5f);
    // Choosing the size that is already set must not write to the model again.
    const size_t writes = mModel.mWrites.size();
    mBuilder->SetResolution("75%");
    EXPECT_EQ(mModel.mWrites.size(), writes);
    // The count is right but the order is not: names are compared entry by entry, and the first
    // pair already differs.
    EXPECT_FALSE(Build(size + R"(<resolutions><r name="75%" w="1" h="1"/><r name="50%" w="1" h="1"/>
        <r name="100%" w="1" h="1"/></resolutions><components/>)"));
    EXPECT_EQ(ErrorText(mBuilder->GetLastError(), mPath),
              "The resolutions node doesn't match the size parameter: Got \"50%\" in param, \"75%\" in "
              "resolution node.");
    // The first names differ here as well, 50% against 25%, yet the count is what gets reported,
    // so it takes precedence over the names.
    EXPECT_FALSE(Build(size + R"(<resolutions><r name="25%" w="1" h="1"/><r name="50%" w="1" h="1"/>
        <r name="75%" w="1" h="1"/><r name="100%" w="1" h="1"/></resolutions><components/>)"));
    EXPECT_EQ(
        ErrorText(mBuilder->GetLastError(), mPath),
        "The resolutions node doesn't match the size parameter: The number of resolutions is not the same.");
    EXPECT_FALSE(Build(R"(<resolutions><r name="50%" h="1"/></resolutions><components/>)"));
    EXPECT_EQ(ErrorText(mBuilder->GetLastError(), mPath), "Attribute (w) required not defined");
    // With a single entry, index / (count - 1) would be 0 / 0; the expected result is 0. Starting
    // from 0.3 shows that the value was really written.
    mModel.Add(8, "OneSize", {"100%"}, 0.3f);
    ASSERT_TRUE(Build(R"(<constants><string name="__SIZE__" param="OneSize"/></constants>
        <resolutions><r name="100%" w="800" h="600"/></resolutions><components/>)"));
    mBuilder->SetResolution("100%");
    EXPECT_EQ(mModel.Find(8)->mValue, 0.0f);

    // A change asked for during a change is ignored.
    mRoot = std::make_unique<SmartComponent>("View Component");
    mRoot->setSize(800, 600);
    // Made by hand, because Build() would create a plain TestUIBuilder without the nested call.
    ReentrantBuilder reentrant(mModel, mPresets, mMidi, mRoot.get());
    const std::string path =
        mFiles.WriteDescription("re.xml", WithBounds(std::string(kThreeResolutions) + "<components/>"));
    ASSERT_TRUE(reentrant.BuildUI(path, "", false)) << reentrant.GetLastError();
    reentrant.SetResolution("75%");
    // One call means that the nested request for 50% went no further; carried out, it would have
    // reached this step again.
    EXPECT_EQ(reentrant.mImageSizeCalls, 1);
    EXPECT_EQ(reentrant.GetCurrentResolution(), "75%");
}

TEST_F(BuilderFixture, StylesSharedComponentsAndIncludedFiles)
{
    // The files written here do not pass through WithBounds(), so their components sections have
    // bounds only where they are spelled out. That decides how they are included: part.xml, with
    // bounds, becomes a component of its own, while the children of again.xml go straight into the
    // root.
    mFiles.Write("gui_xml/styles.xml",
                 R"(<rootnode><predefined-styles><predefined-style title="filed" w="33"/>
        </predefined-styles></rootnode>)");
    mFiles.Write("gui_xml/part.xml", R"(<rootnode><constants><double name="PART_W" value="44"/></constants>
        <predefined-styles><predefined-style title="local" w="PART_W"/></predefined-styles>
        <components x="5" y="6" w="50" h="60"><label title="InPart" predefined-style="local" x="0" y="0" h="1"/></components>
        <actions><layout title="PartAction"/></actions></rootnode>)");
    // The style title "local" is also used in part.xml, with another width. This is no duplicate:
    // each included file resolves the title to its own style, giving widths 44 and 7.
    mFiles.Write("gui_xml/again.xml",
                 R"(<rootnode><predefined-styles><predefined-style title="local" w="7"/></predefined-styles>
        <components><label title="Again" predefined-style="local" x="0" y="0" h="1"/></components></rootnode>)");
    // Neither the missing style file nor the unknown shared component fails the build. The loop
    // includes both ends and puts i into title and height, which gives loop_1 with height 1 and
    // loop_2 with height 2.
    ASSERT_TRUE(Build(R"(<predefined-styles><predef-xml-file filename="gui_xml/styles.xml"/>
            <predef-xml-file filename="gui_xml/none.xml"/>
            <for src="i" from="1" to="2"><predefined-style title="loop_i" h="i"/></for></predefined-styles>
        <sharedcomponents><whatever/><debugtoolbar/><messagemanager x="0" y="0" w="100" h="20"/></sharedcomponents>
        <components><label title="Styled" predefined-style="filed" x="0" y="0" h="3"/><label title="Looped" predefined-style="loop_2" x="0" y="0" w="1"/>
            <xmlfile_component title="Part" filename="gui_xml/part.xml"/>
            <xmlfile_component title="Flat" filename="gui_xml/again.xml"/></components>)"))
        << mBuilder->GetLastError() << mBuilder->GetLastError();
    // The width comes from the style. The label has an x of its own, so WithBounds() did not add a
    // width of 10.
    EXPECT_EQ(Get("Styled")->getWidth(), 33);
    EXPECT_EQ(Get("Looped")->getHeight(), 2);
    ASSERT_NE(Get("Part"), nullptr);
    // These are the bounds from the components element of part.xml; they win over the 10 by 10
    // that WithBounds() put on the including element.
    EXPECT_EQ(Get("Part")->getBounds(), juce::Rectangle<int>(5, 6, 50, 60));
    EXPECT_EQ(Get("InPart")->getParentComponent(), Get("Part"));
    EXPECT_EQ(Get("InPart")->getWidth(), 44);
    EXPECT_EQ(Get("Again")->getParentComponent(), mRoot.get());
    EXPECT_EQ(Get("Again")->getWidth(), 7);
    EXPECT_NE(mBuilder->GetAction("PartAction"), nullptr);
    EXPECT_TRUE(mBuilder->GetShared().mDebugToolbar);
    // The widget base creates the real message manager under the root view.
    ASSERT_NE(mBuilder->GetShared().mMessageManager, nullptr);
    EXPECT_NE(Get("Message Manager"), nullptr);
    EXPECT_FALSE(Log().Contains("shared component not available: messagemanager"));
    // Styles serve the build itself and are dropped once it is done.
    EXPECT_TRUE(mBuilder->GetShared().mPredefinedStyles.empty());

    // Wrong descriptions, each with the complete message it must give, spaces included. Names that
    // leave the description folder or are absolute get a message of their own, different from the
    // one for a file that is not found.
    const struct
    {
        const char* label;
        std::string sections;
        std::string error;
    } rows[] = {
        {"style twice",
         R"(<predefined-styles><predefined-style title="s"/><predefined-style title="s"/></predefined-styles><components/>)",
         "Style    s already found    in predefined styles"},
        {"unknown style element", R"(<predefined-styles><style title="s"/></predefined-styles><components/>)",
         "predefined-styles    - Node not existing    style"},
        {"include with children",
         R"(<components><xmlfile_component title="P" filename="gui_xml/part.xml"><x/></xmlfile_component></components>)",
         "XML File component P Should not have children"},
        {"include not found",
         R"(<components><xmlfile_component title="P" filename="gui_xml/nothing.xml"/></components>)",
         "File not found "},
        {"include outside",
         R"(<components><xmlfile_component title="P" filename="../part.xml"/></components>)",
         "Description file name not allowed: ../part.xml"},
        {"include absolute",
         R"(<components><xmlfile_component title="P" filename="/etc/passwd"/></components>)",
         "Description file name not allowed: /etc/passwd"},
        {"include without components",
         R"(<components><xmlfile_component title="P" filename="gui_xml/styles.xml"/></components>)",
         "Node (components in file " + mFiles.Path("gui_xml/styles.xml") + ") required not defined "},
        {"include of itself",
         R"(<components><xmlfile_component title="P" filename="gui_xml/self.xml"/></components>)",
         "Recursive inclusion of description file " + mFiles.Path("gui_xml/self.xml")},
    };
    // The table needs just the path; the file is read when its row is built. The main description
    // may include it once, and the recursion begins with the element inside it.
    mFiles.Write(
        "gui_xml/self.xml",
        R"(<rootnode><components><xmlfile_component title="Q" filename="gui_xml/self.xml"/></components></rootnode>)");
    for (const auto& row : rows)
    {
        // A failed build can leave components behind, so each row starts with an empty root.
        mRoot = std::make_unique<SmartComponent>("View Component");
        mRoot->setSize(800, 600);
        EXPECT_FALSE(Build(row.sections)) << row.label;
        // Errors met in an included file are still reported under the path of the main
        // description, so mPath is right for every row.
        EXPECT_EQ(ErrorText(mBuilder->GetLastError(), mPath), row.error) << row.label;
    }

    {
        // The real bubble goes with each rebuild, after its manager.
        juce::Component::SafePointer<juce::Component> bubbles[2];
        for (auto& bubble : bubbles)
        {
            mRoot = std::make_unique<SmartComponent>("View Component");
            mRoot->setSize(800, 600);
            ASSERT_TRUE(Build(R"(<sharedcomponents><text_tooltip/></sharedcomponents>
                <components><label title="Tipped" tooltip="Hello" x="0" y="0" w="50" h="20"/></components>)"))
                << mBuilder->GetLastError();
            TextTooltipManager* manager = mBuilder->GetShared().mTextTooltipManager;
            ASSERT_NE(manager, nullptr);
            EXPECT_EQ(manager->GetRegistered().count(Get("Tipped")), 1u);
            bubble = manager->GetDisplay();
            ASSERT_NE(bubble, nullptr);
        }
        EXPECT_EQ(bubbles[0], nullptr) << "the first bubble went with the rebuild";
        EXPECT_NE(bubbles[1], nullptr);
        mBuilder.reset();
        // The root is still alive at this point, so it is the end of the builder that takes the
        // bubble away.
        EXPECT_EQ(bubbles[1], nullptr);
    }

    {
        // The message manager is the display of both tooltip managers; read
        // again, the earlier managers go before the manager they showed on.
        for (int pass = 0; pass < 2; ++pass)
        {
            mRoot = std::make_unique<SmartComponent>("View Component");
            mRoot->setSize(800, 600);
            // The element appears twice, so the managers are replaced within a single build; the
            // second pass repeats this with a new builder.
            ASSERT_TRUE(Build(R"(<sharedcomponents><messagemanager x="0" y="580" w="400" h="20"/>
                <messagemanager x="0" y="580" w="400" h="20"/></sharedcomponents>
                <components><label title="Tipped" tooltip="Hello" x="0" y="0" w="50" h="20"/></components>)"))
                << mBuilder->GetLastError();
            const SShared& shared = mBuilder->GetShared();
            ASSERT_NE(shared.mTextTooltipManager, nullptr);
            ASSERT_NE(shared.mParamTooltipManager, nullptr);
            EXPECT_EQ(shared.mTextTooltipManager->GetDisplay(), Get("Message Manager"));
            EXPECT_EQ(shared.mParamTooltipManager->GetDisplay(), Get("Message Manager"));
            EXPECT_EQ(shared.mTextTooltipManager->GetRegistered().count(Get("Tipped")), 1u);
        }
        mBuilder.reset();
    }

    // Test creators of the shared components.
    int windows = 0;
    // The creator counts its calls through a reference to windows, so it has to be replaced before
    // that variable goes out of scope.
    RegisterSharedComponentCreator("text_tooltip",
                                   [&](const SCreationContext&)
                                   {
                                       ++windows;
                                       SSharedParts parts;
                                       parts.mTooltipWindow = std::make_unique<juce::Component>();
                                       return parts;
                                   });
    RegisterSharedComponentCreator("messagemanager",
                                   [](const SCreationContext& context)
                                   {
                                       SSharedParts parts;
                                       // One object fills both fields: mComponent takes it over
                                       // through reset(), and mMessageManagerComponent gets the
                                       // plain pointer.
                                       auto* manager = new SmartComponent(context.mName);
                                       parts.mMessageManagerComponent = manager;
                                       parts.mComponent.reset(manager);
                                       return parts;
                                   });
    mRoot = std::make_unique<SmartComponent>("View Component");
    mRoot->setSize(800, 600);
    EXPECT_FALSE(
        Build(R"(<sharedcomponents><text_tooltip/><messagemanager/></sharedcomponents><components/>)"));
    EXPECT_EQ(ErrorText(mBuilder->GetLastError(), mPath),
              "Can't have both \"text_tooltip\" and \"messagemanager\".");
    // The tooltip comes first in the description, so its creator had already run once when the
    // conflict was found.
    EXPECT_EQ(windows, 1);
    // Holder is described after the message manager, so the parent can be looked up only once the
    // components exist.
    ASSERT_TRUE(Build(R"(<sharedcomponents><messagemanager parent="Holder"/><text_tooltip/></sharedcomponents>
        <components><smartcomponent title="Holder"/></components>)"))
        << mBuilder->GetLastError();
    ASSERT_NE(Get("Message Manager"), nullptr);
    EXPECT_EQ(Get("Message Manager")->getParentComponent(), Get("Holder"));
    // A parent that is not found fails the build; the manager does not fall back to the root.
    EXPECT_FALSE(
        Build(R"(<sharedcomponents><messagemanager parent="Nobody"/></sharedcomponents><components/>)"));
    EXPECT_EQ(ErrorText(mBuilder->GetLastError(), mPath),
              "Couldn't find component Nobody (parent of messagemanager)");
    RegisterSharedComponentCreator("text_tooltip", nullptr);
    RegisterSharedComponentCreator("messagemanager", nullptr);
    mBuilder.reset();
    mRoot.reset();
}

TEST_F(BuilderFixture, SlotUserInterfaceAndSavedPositions)
{
    mFiles.Write("gui_xml/gui-toolbar-generated.xml",
                 R"(<rootnode><components><label title="ToolLabel" x="0" y="0" w="1" h="1"/>
        </components><actions><layout title="ToolAction"/></actions></rootnode>)");
    const std::string sections =
        R"(<components><xmlfile_component title="Toolbar" filename="gui_xml/gui-toolbar-generated.xml"/>
        <presetbrowser title="Browser"><label title="Hidden"/></presetbrowser><aboutpanel title="AboutPanel"/></components>)";
    // Slot 1 instead of the default 0. Build() would replace the builder by one for slot 0, so the
    // description is written and built by hand.
    TestUIBuilder slot(mModel, mPresets, mMidi, mRoot.get(), 1);
    const std::string path = mFiles.WriteDescription("slot_gui.xml", WithBounds(sections));
    ASSERT_TRUE(slot.BuildUI(path, "", false)) << slot.GetLastError();
    EXPECT_NE(slot.GetComponent("ToolLabel"), nullptr);
    // From the tool bar's file the slot build takes the components but not the actions.
    EXPECT_EQ(slot.GetAction("ToolAction"), nullptr);
    EXPECT_NE(mRoot->GetChildByName("Toolbar", false, 1), nullptr);
    EXPECT_NE(slot.GetComponent("Browser"), nullptr);
    // The preset browser itself is built, while the label described inside it is left out.
    EXPECT_EQ(slot.GetComponent("Hidden"), nullptr);
    slot.OpenAboutBox();
    // The description does contain an aboutpanel, yet this build has no component of that name to
    // open.
    EXPECT_TRUE(Log().Contains("No component called AboutPanel"));

    // Position saving only with the developer tool bar; x = 150 at display
    // scale 2 and resolution scale 0.75 is written as 400.
    mRoot = std::make_unique<SmartComponent>("View Component");
    mRoot->setSize(800, 600);
    // The section and its label already have an x, so WithBounds() adds nothing to this text.
    const std::string plain =
        R"(<resolutions><r name="75%" w="600" h="450"/><r name="100%" w="800" h="600"/></resolutions>
        <components x="0" y="0" w="PW" h="PH"><label title="Moved" x="10" y="20" w="5" h="5"/></components>)";
    ASSERT_TRUE(Build(plain));
    const std::string before = ReadAll(mPath);
    // With a current component set, the missing developer tool bar is what remains as the reason
    // for the refusal. The file must also stay as it was.
    mBuilder->SetCurrentComponentSource([this] { return Get("Moved"); });
    EXPECT_FALSE(mBuilder->SaveCurrentComponentPosition());
    EXPECT_EQ(ReadAll(mPath), before);
    ASSERT_TRUE(Build("<sharedcomponents><debugtoolbar/></sharedcomponents>" + plain));
    FixedDisplays displays;
    displays.mDisplay = SDisplay{2.0f, {0, 0, 2000, 2000}};
    mBuilder->SetDisplayInfo(&displays);
    mBuilder->SetResolution("75%");
    // Moved after the resolution change, so that the change cannot rescale the 150 and 30.
    Get("Moved")->setTopLeftPosition(150, 30);
    // This builder is new and has not been given a source yet; the one set above belonged to its
    // predecessor.
    EXPECT_FALSE(mBuilder->SaveCurrentComponentPosition());
    EXPECT_TRUE(Log().Contains("no current component is set"));
    mBuilder->SetCurrentComponentSource([this] { return Get("Moved"); });
    ASSERT_TRUE(mBuilder->SaveCurrentComponentPosition());
    Vantrel::WrapperLib::XmlDocument document;
    std::string text;
    ASSERT_TRUE(ReadXMLFile(mPath, document, text, false));
    const XmlNode* moved = document.first_node("rootnode")->first_node("components")->first_node("label");
    EXPECT_STREQ(moved->first_attribute("x")->value(), "400");
    // 30 * 2 / 0.75 = 80, by the same rule as for x.
    EXPECT_STREQ(moved->first_attribute("y")->value(), "80");
    // Saving the position leaves the size as the description had it.
    EXPECT_EQ(moved->first_attribute("w")->value(), std::string("5"));
}
