// The preset strip over the real local preset manager, its factory presets in
// a temporary resources tree beside the description.
#include "widgets/MsegPresetBrowser.h"

#include "dialogs/MessagePopup.h"

#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
namespace Ui = Vantrel::TestSupport::Ui;
using Vantrel::TestSupport::ScopedUserFolders;
using Vantrel::TestSupport::TempFolder;

const std::string kPopup =
    R"(<message-popup title="MessagePopup" x="200" y="100" w="400" h="200" hide="1" bg-color="F81C1E22">
         <icon-button title="MessagePopup Title" icon-font="Vantrel.ttf" x="0" y="0" w="400" h="36"/>
         <label title="MessagePopup Message" x="24" y="44" w="352" h="90"/>
         <button title="MessagePopup Buttons 1" x="290" y="154" w="90" h="30"/>
         <button title="MessagePopup Buttons 2" x="190" y="154" w="90" h="30"/>
         <button title="MessagePopup Buttons 3" x="90" y="154" w="90" h="30"/>
       </message-popup>)";

// Builds the strip's XML. The slots are 86 px wide and start at x = 20, 106 and 192, between the
// two scroll buttons. The preset buttons all start at x = 20, since the strip itself moves them
// onto slots.
std::string Strip(int presets, bool scrollButtons = true)
{
    std::string xml = R"(<msegpresetbrowser title="S" x="10" y="10" w="300" h="40" param="Target">)";
    if (scrollButtons)
    {
        xml += R"(<button title="S_ScrollLeft" x="0" y="0" w="20" h="40"/>)"
               R"(<button title="S_ScrollRight" x="280" y="0" w="20" h="40"/>)";
    }
    for (int i = 1; i <= 3; ++i)
    {
        xml += "<smartcomponent title=\"S_Slot" + std::to_string(i) + "\" x=\"" +
               std::to_string(20 + (i - 1) * 86) + "\" y=\"0\" w=\"86\" h=\"40\"/>";
    }
    for (int i = 1; i <= presets; ++i)
    {
        xml += "<button title=\"S_Preset" + std::to_string(i) + "\" x=\"20\" y=\"0\" w=\"86\" h=\"40\"/>";
    }
    return xml + "</msegpresetbrowser>";
}

class MsegPresets : public ::testing::Test
{
protected:
    // mUser is built from a path inside mTemp, so mTemp has to stay declared before it.
    MsegPresets() : mUser(mTemp / "user")
    {
        Ui::UseUiResources();
        // Fonts from the assembled resources; the manager finds its factory
        // presets below the resources folder (the last one set).
        Vantrel::Resources::GetInstance()->AddNewResourcesPath(Ui::UiResourcesFolder());
        Vantrel::Resources::GetInstance()->SetResourcesFolder(mTemp / "resources/");
        mModel.Add(10, "Level");
        mModel.AddData(20, "Name", std::vector<uint8_t>(16, 0));
        mModel.Add(30, "Target", {"Off", "First", "Second", "Third"}, 1.0f);
        // Shape i stores 0.i for its single parameter, so the value found in Level tells which
        // preset was loaded: Shape2 gives 0.2. The number of files also fixes how many preset
        // buttons a valid strip needs.
        for (int i = 1; i <= 5; ++i)
        {
            mTemp.WriteFile(
                "resources/mseg/Factory/Shape" + std::to_string(i) + ".xml",
                "<rootnode><protection flag=\"Factory\"/><size nb-params=\"1\"/><param id=\"0\" value=\"0." +
                    std::to_string(i) + "\"/></rootnode>");
        }
        // Shape5 is broken: its size disagrees with its parameters.
        mTemp.WriteFile("resources/mseg/Factory/Shape5.xml",
                        "<rootnode><protection flag=\"Factory\"/><size nb-params=\"3\"/></rootnode>");
    }

    // The resources object is shared by the whole process, so the folders set for this fixture are
    // replaced before the next test runs.
    ~MsegPresets() override { Ui::UseUiResources(); }

    // The error text of the build, empty on success.
    std::string Build(const std::string& strip)
    {
        Ui::DeliverUpdatesToViews(mModel);
        // The description joins the parts by name: the preset manager names the strip S as its
        // handler and controls Level, and the popup is there to show load errors.
        const std::string path = mTemp.WriteFile(
            "resources/mseg_gui.xml",
            "<rootnode><components x=\"0\" y=\"0\" w=\"800\" h=\"600\">" + strip + kPopup +
                "</components><actions><localpresetmanager title=\"M\" extension=\"xml\" path=\"mseg\" "
                "handler=\"S\"><controlled-block preset-name-param=\"Name\"><controlled param=\"Level\"/>"
                "</controlled-block></localpresetmanager></actions></rootnode>");
        mRoot = std::make_unique<SmartComponent>("View Component");
        mRoot->setSize(800, 600);
        mBuilder = std::make_unique<Ui::TestUIBuilder>(mModel, mPresets, mMidi, mRoot.get());
        if (!mBuilder->BuildUI(path, "", false))
        {
            return mBuilder->GetLastError();
        }
        // The builder's component is only borrowed here. The cast gives null if S is some other
        // type, which is reported as an error text as well.
        mStrip = dynamic_cast<MsegPresetBrowser*>(mBuilder->GetComponent("S"));
        Ui::DeliverUpdatesToViews(mModel);
        return mStrip != nullptr ? "" : "no strip";
    }
    SmartComponent* C(const std::string& name) { return mBuilder->GetComponent(name); }
    // Calls the strip's handler directly instead of sending a mouse event through the component,
    // so a click on a disabled button still reaches the strip. Needs a successful Build, because
    // mStrip is null before that.
    void Click(const std::string& name)
    {
        mStrip->onSmartComponentClicked(C(name), Ui::MouseEventAt(*C(name), 2, 2));
    }
    // Reads the visible flag of the five preset buttons, so it is meant for strips built with
    // Strip(5).
    std::vector<int> Shown()
    {
        std::vector<int> shown;
        for (int i = 1; i <= 5; ++i)
        {
            if (C("S_Preset" + std::to_string(i))->isVisible())
            {
                shown.push_back(i);
            }
        }
        return shown;
    }

    TempFolder mTemp;
    ScopedUserFolders mUser;
    Ui::FakeParamModel mModel;
    Ui::FakePresetManager mPresets;
    Ui::FakeMidiAssignmentManager mMidi;
    std::unique_ptr<SmartComponent> mRoot;
    // Declared after the model, the managers and the root it is given, so it is destroyed before
    // them.
    std::unique_ptr<Ui::TestUIBuilder> mBuilder;
    MsegPresetBrowser* mStrip = nullptr;
};

TEST_F(MsegPresets, ThreeSlotsScrollOverFivePresets)
{
    ASSERT_EQ(Build(Strip(5)), "");
    struct SStep
    {
        const char* mClick;
        std::vector<int> mShown;
        bool mLeft, mRight;
    };
    // Three slots over five presets allow the first shown preset to be 1, 2 or 3. The third click
    // to the right comes when 3 is already first and has to change nothing; the step back then
    // shows 2, 3 and 4.
    const std::vector<SStep> steps = {
        {nullptr, {1, 2, 3}, false, true},         {"S_ScrollRight", {2, 3, 4}, true, true},
        {"S_ScrollRight", {3, 4, 5}, true, false}, {"S_ScrollRight", {3, 4, 5}, true, false},
        {"S_ScrollLeft", {2, 3, 4}, true, true},
    };
    for (const SStep& step : steps)
    {
        if (step.mClick != nullptr)
        {
            Click(step.mClick);
        }
        EXPECT_EQ(Shown(), step.mShown) << (step.mClick != nullptr ? step.mClick : "start");
        EXPECT_EQ(C("S_ScrollLeft")->isEnabled(), step.mLeft);
        EXPECT_EQ(C("S_ScrollRight")->isEnabled(), step.mRight);
    }
    // The last step left preset 2 in the first slot, so preset 3 sits in the second one, at x =
    // 106.
    EXPECT_EQ(C("S_Preset3")->getBounds(), C("S_Slot2")->getBounds());
}

TEST_F(MsegPresets, APresetLoadsIntoTheParametersTargetOrReportsItsError)
{
    ASSERT_EQ(Build(Strip(5)), "");
    int loaded = 0;
    Ui::SignalOf<void()>(*mStrip, "PresetLoaded")->connect([&loaded] { ++loaded; });
    EXPECT_EQ(mStrip->GetTarget(), 0); // item 1 of the parameter
    Click("S_Preset2");
    EXPECT_EQ(loaded, 1);
    EXPECT_FLOAT_EQ(mModel.Find(10)->mValue, 0.2f);

    auto* popup = dynamic_cast<MessagePopup*>(C("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    // Two steps to the right bring the window to presets 3, 4 and 5, which makes the broken one
    // visible.
    Click("S_ScrollRight");
    Click("S_ScrollRight");
    Click("S_Preset5");
    // The failed load must not raise PresetLoaded, so the count stays at the one from Shape2.
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_FALSE(popup->GetMessage()->GetText().empty());
    EXPECT_EQ(popup->GetButton(0)->GetText(), "Ok");

    // Item 0 of the parameter names no target: nothing loads.
    mModel.Write(30, 0.0f);
    Ui::DeliverUpdatesToViews(mModel);
    EXPECT_EQ(mStrip->GetTarget(), -1);
    // A marker value: loading Shape3 would replace it with 0.3, so finding 0.9 afterwards proves
    // that nothing was loaded.
    mModel.Write(10, 0.9f);
    Click("S_Preset3");
    EXPECT_FLOAT_EQ(mModel.Find(10)->mValue, 0.9f);
    EXPECT_EQ(loaded, 1);
}

TEST_F(MsegPresets, DescriptionErrors)
{
    // Four buttons stand against the five preset files on disk.
    EXPECT_NE(Build(Strip(4)).find("Mseg Preset Browser : Number of buttons and presets don't match."),
              std::string::npos);
    // The button count matches here, so the build gets as far as the scroll buttons. Both are
    // absent and the left one is named.
    EXPECT_NE(Build(Strip(5, false)).find("Mseg Preset Browser : No left scroll button defined"),
              std::string::npos);
}

} // namespace
