// The envelope panel manager, the envelope tabbed group and the MSEG panel
// manager over probe panels and the fake parameter model: which panels are
// open after each parameter change, and their description errors with
// their line numbers.
#include "actions/EnvelopePanelManager.h"
#include "actions/EnvelopeTabbedGroup.h"
#include "actions/MsegPanelManager.h"

#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// "Sel" (four items), "Kind1" ... "Kind3" (three items), "Value1", "Value2",
// "Tab" (four items), "Sync"; panels P0 ... P4.
class Panels : public ::testing::Test
{
public:
    // The ids given here are the ones the tests pass to Set and Item: 0 is "Sel", 1 to 3 the
    // kinds, 4 and 5 the values, 6 "Tab" and 7 "Sync". Changing one means changing the calls too.
    Panels()
    {
        mModel.Add(0, "Sel", {"none", "1", "2", "3"});
        for (uint32_t i = 1; i <= 3; ++i)
        {
            mModel.Add(i, "Kind" + std::to_string(i), {"a", "b", "c"});
        }
        mModel.Add(4, "Value1");
        mModel.Add(5, "Value2");
        mModel.Add(6, "Tab", {"0", "1", "2", "3"});
        mModel.Add(7, "Sync");
    }
    bool Make(const std::string& xml)
    {
        // A new snippet replaces the previous one, so Make can run several times in one test, as
        // the error table does.
        mSnippet = std::make_unique<ActionsSnippet>(mModel);
        // Parameter names in the XML resolve to model ids through this hook, so it has to be in
        // place before Build.
        mSnippet->Shared().mGetParamId = [this](const std::string&, const std::string& name, bool&)
        { return mModel.IdOf(name); };
        for (int i = 0; i < 5; ++i)
        {
            mPanels[i] = &mSnippet->Add<ProbeComponent>("P" + std::to_string(i));
            // Panels start visible, so a '0' in Open means that an action closed the panel, and a
            // '1' may mean that nothing touched it.
            mPanels[i]->setVisible(true);
        }
        return mSnippet->Build("<actions>" + xml + "</actions>");
    }
    static std::string Params(const std::vector<std::string>& names)
    {
        std::string text;
        for (const std::string& name : names)
        {
            text += "<multiple_params param=\"" + name + "\"/>";
        }
        return text;
    }
    void Set(uint32_t id, float value)
    {
        // The controller lives for this one write and is deleted when Set returns.
        std::unique_ptr<IParameterController> knob(mModel.CreateParameterController(id, nullptr, nullptr));
        knob->SetValue(true, value);
    }
    // Aims at the middle of the item's slot, away from its borders: item 2 of 4 gives 2.5 / 4 =
    // 0.625. The count must match the parameter's number of items.
    void Item(uint32_t id, int item, int count) { Set(id, (static_cast<float>(item) + 0.5f) / count); }
    // "0101": which of the first panels are visible.
    std::string Open(int count) const
    {
        // Needs a successful run through the panel loop of Make, as the pointers are null before,
        // and a count of at most 5, the size of mPanels.
        std::string text;
        for (int i = 0; i < count; ++i)
        {
            text += mPanels[i]->isVisible() ? '1' : '0';
        }
        return text;
    }

    // Declared before the snippet, so it is destroyed after the snippet that was built on it.
    FakeParamModel mModel;
    std::unique_ptr<ActionsSnippet> mSnippet;
    // Not owned: they point into the current snippet and are filled anew by Make.
    ProbeComponent* mPanels[5] = {};
};

// The order gives the panel index: kind item "a" opens P0, "b" P1 and "c" P2.
const std::string kThreePanels = R"(<panel name="P0"/><panel name="P1"/><panel name="P2"/>)";

} // namespace

TEST_F(Panels, EnvelopePanelFollowsTheSelectedEnvelopesKind)
{
    // The manager takes nb-env + 1 parameters, the selector first: here 1 + 3 = 4.
    ASSERT_TRUE(Make(R"(<envelopepanelmanager title="E" nb-env="3">)" +
                     Params({"Sel", "Kind1", "Kind2", "Kind3"}) + kThreePanels + "</envelopepanelmanager>"))
        << mSnippet->Error();
    // Built: the selector at "none" decides by its own index 0.
    EXPECT_EQ(Open(3), "100");
    // Envelope 2 gets kind "b" while it is not selected; selecting it on the next line must then
    // open panel 1.
    Item(2, 1, 3);
    Item(0, 2, 4);
    EXPECT_EQ(Open(3), "010");
    // Kind1 belongs to envelope 1, which is not selected, so the open panel stays. Kind2 below is
    // the selected one and moves it to P2.
    Item(1, 2, 3);
    EXPECT_EQ(Open(3), "010");
    Item(2, 2, 3);
    EXPECT_EQ(Open(3), "001");
    EXPECT_EQ(mSnippet->Action<EnvelopePanelManager>("E")->GetCurrentPanel(), 2);
}

TEST_F(Panels, TabbedGroupWithItsSyncedVariant)
{
    ASSERT_TRUE(Make(R"(<env_tabbed_group title="G">)" + Params({"Tab", "Sync"}) +
                     R"(<envelope component="P0"/><envelope component="P1"/><envelope component="P2"/>)"
                     R"(<envelope component="P3"/><envelope component="P4"/></env_tabbed_group>)"))
        << mSnippet->Error();
    // Tab 0 opens P0. The fifth component keeps the visibility Make gave it, which is why the
    // later checks look at the first four.
    EXPECT_EQ(Open(5), "10001");
    Set(7, 0.7f);
    // Tab 2 has two variants: P3 while "Sync" is on (0.7) and P2 while it is off (0.2).
    Item(6, 2, 4);
    EXPECT_EQ(Open(4), "0001");
    Set(7, 0.2f);
    EXPECT_EQ(Open(4), "0010");
    Item(6, 1, 4);
    EXPECT_EQ(Open(4), "0100");
    // Tab 1 has a single variant, so switching "Sync" on changes the state but not the panel.
    Set(7, 0.9f);
    EXPECT_EQ(Open(4), "0100");
    EXPECT_TRUE(mSnippet->Action<EnvelopeTabbedGroup>("G")->IsSynced());
    // With "Sync" on, tab 3 changes none of the first four panels: P1 stays open.
    Item(6, 3, 4);
    EXPECT_EQ(Open(4), "0100");
}

TEST_F(Panels, TabbedGroupWithTooFewTabsDoesNothing)
{
    // Without the synced parameter one parameter is enough. Two envelopes still build, but both
    // stay visible, where a working group would show "01" for tab 1.
    ASSERT_TRUE(Make(R"(<env_tabbed_group title="G" synced-param="0">)" + Params({"Tab"}) +
                     R"(<envelope component="P0"/><envelope component="P1"/></env_tabbed_group>)"))
        << mSnippet->Error();
    Item(6, 1, 4);
    EXPECT_EQ(Open(2), "11");
}

TEST_F(Panels, MsegPanelsAndPresetWidgets)
{
    // Panels and presets are counted apart, whatever their mix in the XML: P0 and P1 are panels 0
    // and 1, P2 and P3 presets 0 and 1.
    ASSERT_TRUE(Make(R"(<msegpanelmanager title="M" nb-envs="2">)" + Params({"Sel", "Value1", "Value2"}) +
                     R"(<panel name="P0"/><presets name="P2"/><panel name="P1"/><presets name="P3"/>)"
                     "</msegpanelmanager>"))
        << mSnippet->Error();
    // Envelope 1 reads Value1: at zero the first panel and first presets show, at 0.3 the second
    // pair.
    Item(0, 1, 4);
    EXPECT_EQ(Open(4), "1010");
    Set(4, 0.3f);
    EXPECT_EQ(Open(4), "0101");
    // Value2 belongs to the unselected envelope 2. Once that is selected below, its zero brings
    // back the first pair.
    Set(5, 0.0f);
    EXPECT_EQ(Open(4), "0101");
    Item(0, 2, 4);
    EXPECT_EQ(Open(4), "1010");
}

TEST_F(Panels, DescriptionErrorsWithTheirLines)
{
    struct SCase
    {
        // The message is compared whole, the line as a part of the full error text.
        std::string mXml;
        std::string mMessage;
        std::string mLine;
    };
    // The rows go through wrong parameter counts, too many children and unknown components. A row
    // about children needs a correct parameter count, or the count error would come first.
    const std::vector<SCase> cases{
        {R"(<envelopepanelmanager title="E" nb-env="2">)" + Params({"Sel", "Kind1", "Kind2", "Kind3"}) +
             "</envelopepanelmanager>",
         "[Envelope Panel Manager] Wrong number of parameters, expected : 3, actual : 4", "Line 33"},
        {R"(<envelopepanelmanager title="E" nb-env="1">)" + Params({"Sel", "Kind1"}) + kThreePanels +
             R"(<panel name="P3"/></envelopepanelmanager>)",
         "[Envelope Panel Manager] Trying to have more than 3 panels.", "Line 95"},
        {R"(<envelopepanelmanager title="E" nb-env="1">)" + Params({"Sel", "Kind1"}) +
             R"(<panel name="Nowhere"/></envelopepanelmanager>)",
         "[Env Panel Manager] Component Nowhere does not exist.", "Line 125"},
        {R"(<env_tabbed_group title="G">)" + Params({"Tab"}) + "</env_tabbed_group>",
         "[Envelope tabbed group] Wrong number of parameters, expected : 2, actual : 1", "Line 27"},
        {R"(<env_tabbed_group title="G" synced-param="0">)" + Params({"Tab", "Sync"}) + "</env_tabbed_group>",
         "[Envelope tabbed group] Wrong number of parameters, expected : 1, actual : 2", "Line 29"},
        {R"(<env_tabbed_group title="G" synced-param="0">)" + Params({"Tab"}) +
             R"(<envelope component="P0"/><envelope component="P1"/><envelope component="P2"/>)"
             R"(<envelope component="P3"/><envelope component="Gone"/></env_tabbed_group>)",
         "[EnvTabbedGroup] Component Gone does not exist.", "Line 125"},
        {R"(<msegpanelmanager title="M" nb-envs="2">)" + Params({"Sel", "Value1"}) + "</msegpanelmanager>",
         "[Envelope Panel Manager] Wrong number of parameters, expected : 3, actual : 2", "Line 34"},
        {R"(<msegpanelmanager title="M" nb-envs="1">)" + Params({"Sel", "Value1"}) +
             R"(<panel name="Gone"/></msegpanelmanager>)",
         "[Mseg Panel Manager] Component Gone does not exist.", "Line 141"},
        {R"(<msegpanelmanager title="M" nb-envs="1">)" + Params({"Sel", "Value1"}) +
             R"(<presets name="Gone"/></msegpanelmanager>)",
         "[Mseg Panel Manager] Component Gone does not exist.", "Line 150"},
        {R"(<msegpanelmanager title="M" nb-envs="1">)" + Params({"Sel", "Value1"}) +
             R"(<panel name="P0"/><panel name="P1"/><panel name="P2"/></msegpanelmanager>)",
         "[Envelope Panel Manager] Trying to have more than 2 panels.", ""},
        {R"(<msegpanelmanager title="M" nb-envs="1">)" + Params({"Sel", "Value1"}) +
             R"(<presets name="P0"/><presets name="P1"/><presets name="P2"/></msegpanelmanager>)",
         "[Envelope Panel Manager] Trying to have more than 2 presets.", ""},
    };
    for (const SCase& c : cases)
    {
        EXPECT_FALSE(Make(c.mXml)) << c.mXml;
        EXPECT_EQ(mSnippet->ErrorMessage(), c.mMessage) << mSnippet->Error();
        EXPECT_NE(mSnippet->Error().find(c.mLine + ")"), std::string::npos) << mSnippet->Error();
    }
}
