// The parameter actions through the real edit controller: a fixture actions
// file read at initialisation, the actions driven through SetParamFromX, and
// what reaches the host (writes of origin 2 as perform-edits, a rename of a
// host parameter as a restart with the titles flag).
#include "ControllerHarness.h"

#include "wrapperlib/actions/ParamDispatcher.h"
#include "wrapperlib/actions/ParamInfoModifier.h"
#include "wrapperlib/actions/ParamLinked.h"
#include "wrapperlib/actions/ParamReseter.h"
#include "wrapperlib/actions/XMLDataLoader.h"

#include <fstream>
#include <sstream>
#include <string>

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;

namespace
{

std::string Fixture(const std::string& name)
{
    std::ifstream file(std::string(CORVANA_CONTROLLER_FIXTURES) + "/param-actions/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void InsertBefore(std::string& text, const std::string& marker, const std::string& insert)
{
    const size_t at = text.find(marker);
    ASSERT_NE(at, std::string::npos) << marker;
    text.insert(at, insert);
}

class ParamActionsTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        InsertBefore(mContent, "\t<item_list name=\"OffOn\">", Fixture("item-lists.xml"));
        // Automatable host parameters come before the others.
        InsertBefore(mContent, "\t\t<param name=\"Pickup Distance\"", Fixture("host-params.xml"));
        InsertBefore(mContent, "\t</internal>", Fixture("internal-params.xml"));
        mFolder.WriteFile("Resources/Corvana_actions.xml", Fixture("Corvana_actions.xml"));
        mFolder.WriteFile("Resources/algo/serial.xml", Fixture("algo/serial.xml"));
        mFolder.WriteFile("Resources/algo/parallel.xml", Fixture("algo/parallel.xml"));
    }

    void Change(const std::string& name, float value)
    {
        OnMessageThread(
            [&]
            {
                ParamValue written;
                written.SetFloat(value);
                EXPECT_TRUE(mController->SetParamFromX(BaseController::kOriginHost, IdOf(name), written))
                    << name;
            });
    }
    float ValueOf(const std::string& name) { return Value(IdOf(name)); }
    std::string NameOf(const std::string& name)
    {
        std::string text;
        const uint32_t id = IdOf(name);
        OnMessageThread([&] { text = mController->GetParameter(id)->GetName(); });
        return text;
    }
};

} // namespace

TEST_F(ParamActionsTest, TheFixtureActionsWorkThroughTheController)
{
    Create();
    std::vector<std::string> kinds;
    OnMessageThread(
        [&]
        {
            for (const auto& action : mController->GetParamActions(0))
            {
                const IParamAction* a = action.get();
                kinds.push_back(dynamic_cast<const ParamDispatcher*>(a)     ? "dispatcher"
                                : dynamic_cast<const ParamLinked*>(a)       ? "linked"
                                : dynamic_cast<const ParamInfoModifier*>(a) ? "info"
                                : dynamic_cast<const ParamReseter*>(a)      ? "reseter"
                                : dynamic_cast<const XMLDataLoader*>(a)     ? "loader"
                                                                            : "?");
            }
        });
    ASSERT_EQ(kinds, (std::vector<std::string>{"dispatcher", "linked", "info", "reseter", "loader"}))
        << mLog->All();

    // The dispatcher: the end of a load refreshes, then front changes follow the source.
    Change("PresetLoading", 0.0f);
    EXPECT_FLOAT_EQ(ValueOf("Test Front"), 0.25f);
    Change("Test Front", 0.7f);
    EXPECT_FLOAT_EQ(ValueOf("Test Preset Back"), 0.7f);
    EXPECT_FLOAT_EQ(ValueOf("Test Pref Back"), 0.75f);
    Change("Test Source", 1.0f);
    EXPECT_FLOAT_EQ(ValueOf("Test Front"), 0.75f);
    Change("Test Front", 0.4f);
    EXPECT_FLOAT_EQ(ValueOf("Test Pref Back"), 0.4f);
    EXPECT_FLOAT_EQ(ValueOf("Test Preset Back"), 0.7f);

    // The linked pair, one of them reversed.
    Change("Test Link A", 0.3f);
    EXPECT_FLOAT_EQ(ValueOf("Test Link B"), 0.7f);

    // The mode renames the host parameter (the host rereads the titles),
    // and its reset reaches the host as a perform-edit; the all-items reset
    // of a linked member moves its partner too.
    mHandler.Clear();
    Change("Test Mode", 0.5f);
    mController->FlushHostCalls();
    EXPECT_EQ(NameOf("Test Host Target"), "Hard Target");
    const std::vector<Steinberg::int32> restarts = mHandler.Restarts();
    EXPECT_NE(std::find(restarts.begin(), restarts.end(), 16), restarts.end()) << mLog->All();
    EXPECT_FLOAT_EQ(ValueOf("Test Host Level"), 0.9f);
    const auto performs = mHandler.Performs(IdOf("Test Host Level"));
    ASSERT_FALSE(performs.empty());
    EXPECT_NEAR(performs.back().mValue, 0.9, 1e-6);
    EXPECT_FLOAT_EQ(ValueOf("Test Link B"), 0.1f);
    EXPECT_FLOAT_EQ(ValueOf("Test Link A"), 0.9f);

    // The same name again asks the host for nothing.
    mHandler.Clear();
    Change("Test Mode", 0.6f);
    mController->FlushHostCalls();
    EXPECT_TRUE(mHandler.Restarts().empty());
    Change("Test Mode", 1.0f);
    EXPECT_EQ(NameOf("Test Host Target"), "Wild Target");
    EXPECT_FLOAT_EQ(ValueOf("Test Host Target"), 0.5f) << "reset to its default";

    // The data loader writes the mask of the selected file.
    Change("Test Algorithm", 0.0f);
    EXPECT_EQ(Bytes(IdOf("Test Mask")), std::string("\x01\0\0\0\0\0", 6));
    Change("Test Algorithm", 1.0f);
    EXPECT_EQ(Bytes(IdOf("Test Mask")), std::string("\x40\0\0\0\0\x80", 6));
}

// A broken element fails the controller's start with the action's text.
TEST_F(ParamActionsTest, ABrokenActionIsReportedByTheController)
{
    mFolder.WriteFile("Resources/Corvana_actions.xml",
                      "<rootnode><param_linked><param name=\"Test Host Target\"/></param_linked></rootnode>");
    BaseController* controller = Construct();
    EXPECT_EQ(Initialize(controller), Steinberg::kResultFalse);
    EXPECT_TRUE(mLog->Contains("[XML] Error on parse file ")) << mLog->All();
    EXPECT_TRUE(mLog->Contains("ParamLinked must be used with internal parameters only")) << mLog->All();
}
