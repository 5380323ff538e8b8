// The real edit controller on the product's content opens its editor in
// process (under Xvfb): the interface is built once, every later view wraps
// the same root; a missing description is logged and the view still opens.
#include "ControllerHarness.h"

#include "DeclarativeUI/UIBuilder.h"
#include "GUI/ControllerEditor.h"
#include "GUI/VuzurBaseView.h"
#include "GUI/VuzurRootView.h"
#include "VST3/PresetManager.h"

#include <public.sdk/source/vst/vsteditcontroller.h>

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;
using Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent;
using Vantrel::JuceVantrelLib::DeclarativeUI::UIBuilder;

namespace
{

// A builder for descriptions without parameters.
class PlainBuilder : public UIBuilder
{
public:
    using UIBuilder::UIBuilder;
    Vantrel::JuceVantrelLib::IParameterController*
    CreateParameterController(uint32_t, SmartComponent*, Vantrel::JuceVantrelLib::DeclarativeUI::IViewControlled*) override
    {
        return nullptr;
    }
    void UpdateParameterController(Vantrel::JuceVantrelLib::IParameterController*, uint32_t) override {}
};

class EditorCreation : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        InstallControllerEditor();
        SetPluginUIBuilderFactory(
            [](BaseController& controller, PresetManager& presets, SmartComponent* root, uint32_t slot)
            {
                return std::make_unique<PlainBuilder>(
                    presets, static_cast<Vantrel::JuceVantrelLib::IMidiAssignmentManager&>(controller), root,
                    static_cast<int32_t>(slot));
            });
    }
    void TearDown() override
    {
        ControllerFixture::TearDown();
        SetPluginUIBuilderFactory(nullptr);
        RegisterControllerEditorCreator(nullptr);
        RegisterGuiLibraryHooks(nullptr, nullptr);
    }
    static void Release(Steinberg::IPlugView* view)
    {
        OnMessageThread([view] { view->release(); });
    }
};

} // namespace

TEST_F(EditorCreation, ASecondViewWrapsTheSameRoot)
{
    mFolder.WriteFile("Resources/Corvana_gui.xml",
                      R"(<rootnode><resolutions><resolution name="75%" w="750" h="465"/>)"
                      R"(<resolution name="100%" w="1000" h="620"/></resolutions>)"
                      R"(<constants><string name="__SIZE__" param="GUI Size" internal="1"/></constants>)"
                      R"(<components x="0" y="0" w="1000" h="620"/></rootnode>)");
    BaseController* controller = Create();
    Steinberg::IPlugView* first = controller->createView("editor");
    ASSERT_NE(first, nullptr) << mLog->All();
    auto* root = dynamic_cast<VuzurRootView*>(controller->GetRootView());
    ASSERT_NE(root, nullptr);
    VuzurViewComp* comp = &root->GetRoot();
    EXPECT_NE(comp->GetEditorView(), nullptr);
    Release(first);
    SyncMessageThread();
    EXPECT_EQ(comp->GetBaseView(), nullptr);
    EXPECT_EQ(controller->GetPlugView(), nullptr);

    controller->SetGuiPreference("GUI Size", 0.0f);
    Steinberg::IPlugView* second = controller->createView("anything");
    ASSERT_NE(second, nullptr);
    SyncMessageThread();
    EXPECT_EQ(&dynamic_cast<VuzurRootView*>(controller->GetRootView())->GetRoot(), comp);
    EXPECT_EQ(controller->GetSlotUIBuilder(0)->GetCurrentResolution(), "75%");
    Steinberg::ViewRect size;
    EXPECT_EQ(second->getSize(&size), Steinberg::kResultOk);
    Release(second);
}

TEST_F(EditorCreation, AMissingDescriptionStillOpensTheView)
{
    BaseController* controller = Create();
    Steinberg::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(mLog->Contains("[XML] File not found ")) << mLog->All();
    auto* editor = dynamic_cast<VuzurBaseView*>(view);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->BuildSucceeded());
    Release(view);
}
