// The real edit controller on the product's content opens its editor in
// process (under Xvfb): the interface is built once, every later view wraps
// the same root; a missing description is logged and the view still opens.
#include "ControllerHarness.h"
#include "SamplesContent.h"

#include "GUI/VuzurBaseView.h"
#include "GUI/VuzurRootView.h"
#include "GUI/VuzurSlotUIBuilder.h"
#include "jucevantrellib/DeclarativeUI/UIBuilder.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserModel.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"
#include "jucevantrellib/actions/ABComparison.h"
#include "jucevantrellib/dialogs/ParamMidiAssignDialog.h"
#include "jucevantrellib/widgets/SampleLoader.h"
#include "testsupport/NullPresetBrowser.h"
#include "wrapperlib/GUI/ControllerEditor.h"
#include "wrapperlib/VST3/ParamActionFactory.h"
#include "wrapperlib/VST3/PresetManager.h"

#include <public.sdk/source/vst/vsteditcontroller.h>

#include <boost/any.hpp>
#include <boost/signals2.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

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
    // Null means that no widget gets linked to a parameter. Tests whose widgets need that link
    // take this builder out with SetPluginUIBuilderFactory(nullptr) first.
    Vantrel::JuceVantrelLib::IParameterController*
    CreateParameterController(uint32_t, SmartComponent*,
                              Vantrel::JuceVantrelLib::DeclarativeUI::IViewControlled*) override
    {
        return nullptr;
    }
    void UpdateParameterController(Vantrel::JuceVantrelLib::IParameterController*, uint32_t) override {}
};

// Adds the real editor to the controller fixture. The creator, the hooks and the builder factory
// are registered for the whole process, so what SetUp installs has to be undone in TearDown or it
// would reach the next test.
class EditorCreation : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        InstallControllerEditor();
        // Called when a slot's interface is built, so a test can still replace it after SetUp, as
        // long as it does so before the view is created.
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
        // The base tear-down comes first, while the editor creator, the hooks and the factory are
        // still registered; clearing them earlier would change what it runs against.
        ControllerFixture::TearDown();
        SetPluginUIBuilderFactory(nullptr);
        RegisterControllerEditorCreator(nullptr);
        RegisterGuiLibraryHooks(nullptr, nullptr);
    }
    // The view is a JUCE component, and JUCE wants those destroyed on the message thread. It may
    // be gone when this returns, so the pointer must not be used afterwards.
    static void Release(Steinberg::IPlugView* view)
    {
        OnMessageThread([view] { view->release(); });
    }
    // The two resolutions, "GUI Size" bound to them, and what is given.
    void WriteDescription(const std::string& shared = "", const std::string& components = "")
    {
        // Writes the whole file anew on each call. Tests call it before createView, which is when
        // the description is read. The given texts are inserted as they are and must be
        // well-formed XML; with both empty the interface has two resolutions and no widgets.
        mFolder.WriteFile("Resources/Corvana_gui.xml",
                          R"(<rootnode><resolutions><resolution name="75%" w="750" h="525"/>)"
                          R"(<resolution name="100%" w="1000" h="700"/></resolutions>)"
                          R"(<constants><string name="__SIZE__" param="GUI Size" internal="1"/></constants>)"
                          "<sharedcomponents>" +
                              shared + "</sharedcomponents>" +
                              R"(<components x="0" y="0" w="1000" h="700">)" + components +
                              "</components></rootnode>");
    }
    // Slot 0 must have been built already, as the pointer is dereferenced unchecked; a builder of
    // another type makes the reference cast throw. The result belongs to the current build, so
    // fetch it again after a Rebuild.
    static UIBuilder& MainBuilder(BaseController& controller)
    {
        return dynamic_cast<VuzurSlotUIBuilder&>(*controller.GetSlotUIBuilder(0)).GetBuilder();
    }
};

// Records what the browser controller is told about its views.
class RecordingBrowser : public Vantrel::TestSupport::NullPresetBrowser
{
public:
    // Keeps a reference to the list of calls, so the list has to live until the preset manager has
    // let this browser go.
    RecordingBrowser(bool store, std::vector<std::string>& calls) : mStore(store), mCalls(calls) {}
    bool IsSoundStoreController() const override { return mStore; }
    void SetViewAttached(bool attached) override { mCalls.push_back(attached ? "attached" : "detached"); }

private:
    bool mStore;
    std::vector<std::string>& mCalls;
};

} // namespace

// The root belongs to the controller and not to the window: closing a view detaches it, and the
// next view takes over the same component and its builder.
TEST_F(EditorCreation, ASecondViewWrapsTheSameRoot)
{
    mFolder.WriteFile("Resources/Corvana_gui.xml",
                      R"(<rootnode><resolutions><resolution name="75%" w="750" h="525"/>)"
                      R"(<resolution name="100%" w="1000" h="700"/></resolutions>)"
                      R"(<constants><string name="__SIZE__" param="GUI Size" internal="1"/></constants>)"
                      R"(<components x="0" y="0" w="1000" h="700"/></rootnode>)");
    BaseController* controller = Create();
    Steinberg::IPlugView* first = controller->createView("editor");
    ASSERT_NE(first, nullptr) << mLog->All();
    auto* root = dynamic_cast<VuzurRootView*>(controller->GetRootView());
    ASSERT_NE(root, nullptr);
    // Kept to compare with the root of the second view; it stays valid because releasing a view
    // does not destroy the root.
    VuzurViewComp* comp = &root->GetRoot();
    EXPECT_NE(comp->GetEditorView(), nullptr);
    Release(first);
    // Lets work that the release posted to the message thread finish before the links to the view
    // are checked.
    SyncMessageThread();
    EXPECT_EQ(comp->GetBaseView(), nullptr);
    EXPECT_EQ(controller->GetPlugView(), nullptr);

    // Changed while no view is open. Preference 0 is the first item, so the second view must come
    // up at "75%" although the interface is not built again.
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
    // No description has been written, so the build finds no file. Callers must not take a
    // non-null view for a successful build; BuildSucceeded tells the two apart.
    BaseController* controller = Create();
    Steinberg::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(mLog->Contains("[XML] File not found ")) << mLog->All();
    auto* editor = dynamic_cast<VuzurBaseView*>(view);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->BuildSucceeded());
    Release(view);
}

// The editor builds its interface with the slot's samples manager in the
// build context, where the sample loader of the description finds it.
TEST_F(EditorCreation, TheSampleWidgetsFindTheSlotsSamplesManager)
{
    // PlainBuilder gives widgets no parameter controller, and the loader in this description is
    // bound to Sample1, so the fixture's factory is taken out.
    SetPluginUIBuilderFactory(nullptr);
    // Has to come before Create(), because it adds the sample parameters to the content and writes
    // the actions file that the controller is made from. Being local, it is undone at the end of
    // the test body, before TearDown.
    ScopedSamplesManager samples(mContent, mFolder);
    WriteDescription("",
                     R"(<sampleloader title="Loader" x="10" y="10" w="120" h="28" show-message-popup="0" )"
                     R"(param="Sample1" internal="1"/>)");
    BaseController* controller = Create();
    ASSERT_NE(controller->GetSamplesManager(0), nullptr) << mLog->All();
    Vantrel::JuceVantrelLib::ISamplesManager* manager = controller->GetSamplesManager(0)->AsSamplesManager();
    ASSERT_NE(manager, nullptr);
    Steinberg::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    SyncMessageThread();
    UIBuilder& builder = MainBuilder(*controller);
    // Compares addresses: the widgets must share the controller's own manager, not get a second
    // one.
    EXPECT_EQ(builder.GetShared().mSamplesManager, manager);
    EXPECT_NE(dynamic_cast<Vantrel::JuceVantrelLib::SampleLoader*>(builder.GetComponent("Loader")), nullptr)
        << builder.GetLastError() << "\n"
        << mLog->All();
    Release(view);
}

// Beside an enabled control the dialog opens for its parameter; beside a
// disabled one it only takes the parameter; a learnt pair refreshes it.
TEST_F(EditorCreation, TheAssignDialogOpensBesideAnEnabledAnchorAndOnlyRefreshesBesideADisabledOne)
{
    // The real builder is needed here, as the dialog works with the controller's parameters and
    // links.
    SetPluginUIBuilderFactory(nullptr);
    WriteDescription("<dialog_midi_assign/>",
                     R"(<smartcomponent title="Anchor_On" x="100" y="300" w="40" h="40"/>)"
                     R"(<smartcomponent title="Anchor_Off" x="600" y="300" w="40" h="40"/>)");
    BaseController* controller = Create();
    Steinberg::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr) << mLog->All();
    SyncMessageThread();
    UIBuilder& builder = MainBuilder(*controller);
    auto* dialog =
        dynamic_cast<Vantrel::JuceVantrelLib::ParamMidiAssignDialog*>(builder.GetMidiAssignDialog());
    ASSERT_NE(dialog, nullptr) << mLog->All();
    SmartComponent* enabled = builder.GetComponent("Anchor_On");
    SmartComponent* disabled = builder.GetComponent("Anchor_Off");
    ASSERT_TRUE(enabled != nullptr && disabled != nullptr);
    const uint32_t tuning = IdOf("Tuning");
    // The second parameter, Pickup Alignment; it is used to show that the dialog tells its own
    // parameter from another.
    const uint32_t drive = IdOf("Pickup Alignment");
    OnMessageThread(
        [&]
        {
            disabled->setEnabled(false);
            // The third argument switches MIDI learn on, as the next line confirms. The selections
            // that follow pass false there and name a control to open beside.
            controller->SetLastSelectedParameterId(tuning, false, true, nullptr);
            // Inside a lambda a failed ASSERT leaves the lambda alone, so the checks after it
            // would still run and fail as well.
            ASSERT_TRUE(controller->IsMIDILearnActive());
            controller->SetLastSelectedParameterId(drive, false, false, disabled);
        });
    EXPECT_FALSE(dialog->isVisible()) << "beside a disabled control the dialog stays closed";
    // The closed dialog has still taken the new parameter, so a check of its visibility alone
    // would miss half of the behaviour.
    EXPECT_EQ(dialog->GetParamId(), static_cast<int32_t>(drive));

    OnMessageThread([&] { controller->SetLastSelectedParameterId(tuning, false, false, enabled); });
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->GetParamId(), static_cast<int32_t>(tuning));
    // Screen bounds are used because the dialog and the control need not have the same parent.
    const auto placed = dialog->getScreenBounds();
    const auto anchor = enabled->getScreenBounds();
    EXPECT_FALSE(placed.intersects(anchor)) << placed.toString() << " over " << anchor.toString();
    // Its corner nearest the control a small gap off the control's corner.
    EXPECT_TRUE(placed.expanded(24).intersects(anchor))
        << placed.toString() << " away from " << anchor.toString();
    // -1 stands for no controller yet, since 0 is a valid MIDI controller number.
    EXPECT_EQ(dialog->GetCC(), -1);

    // A learnt pair of the shown parameter refreshes it; another's does not.
    OnMessageThread([&] { controller->SetMIDICCAssigned(static_cast<int32_t>(drive), 11, 0, false); });
    // Tuning is on show, so the pair learnt for the other parameter, controller 11, must not
    // appear here.
    EXPECT_EQ(dialog->GetCC(), -1);
    OnMessageThread([&] { controller->SetMIDICCAssigned(static_cast<int32_t>(tuning), 7, 0, false); });
    EXPECT_EQ(dialog->GetCC(), 7);
    OnMessageThread([&] { controller->HideMidiAssignDialog(); });
    EXPECT_FALSE(dialog->isVisible());
    Release(view);
}

// An A/B switch changes sound settings only. Tuning learnt on CC 20 in A,
// the switch to B, CC 20 relearnt for Pickup Distance, the switch back to A:
// the sound of A comes back, the link does not. The audio component hears
// of no link from either switch, so what it was told, the controller's
// table and the player's file all have CC 20 on Pickup Distance.
TEST_F(EditorCreation, AnABSwitchChangesNoLink)
{
    // The description below contains an A/B action over real parameters, so PlainBuilder is taken
    // out.
    SetPluginUIBuilderFactory(nullptr);
    mFolder.WriteFile("Resources/Corvana_gui.xml",
                      R"(<rootnode><resolutions><resolution name="100%" w="1000" h="700"/></resolutions>)"
                      R"(<components x="0" y="0" w="1000" h="700"/><actions>)"
                      R"(<abcomparison title="AB_Comparison">)"
                      R"(<multiple_params param="VST3_CtrlAllNotesOff" title="LastVSTParam"/>)"
                      R"(<multiple_params param="GUI Size" internal="1" title="LastInternalParam"/>)"
                      R"(</abcomparison></actions></rootnode>)");
    BaseController* controller = Create();
    Steinberg::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr) << mLog->All();
    SyncMessageThread();
    // The action is made from the description's actions node and is looked up by its title there;
    // a wrong title or a failed build gives null.
    auto* ab = dynamic_cast<Vantrel::JuceVantrelLib::ABComparison*>(
        MainBuilder(*controller).GetAction("AB_Comparison"));
    ASSERT_NE(ab, nullptr) << mLog->All();
    const auto tuning = static_cast<int32_t>(IdOf("Tuning"));
    const auto pickup = static_cast<int32_t>(IdOf("Pickup Distance"));
    // Sets a value with the controller as its origin and on the message thread, as the editor's
    // own changes would come.
    const auto set = [&](int32_t id, float value)
    {
        OnMessageThread(
            [&]
            {
                ParamValue posted;
                posted.SetFloat(value);
                controller->SetParamFromX(BaseController::kOriginController, static_cast<uint32_t>(id),
                                          posted);
            });
    };
    // Counts the link messages sent to the component so far. Comparing the count before and after
    // a switch catches even a message that repeats the link already in place.
    const auto told = [&] { return mPeer.MessagesFor(BaseController::kMidiAssignmentChangedParamId).size(); };
    // Looks at the three places that hold a link: the controller's table, the links the component
    // was told of, and the player's file. Checking one alone would miss the others drifting apart.
    const auto expectCC20On = [&](int32_t linked)
    {
        EXPECT_EQ(controller->GetAssignedParamId(20, 0, false), linked);
        EXPECT_EQ(ComponentLinks(mPeer).At(20, 0), linked);
        EXPECT_EQ(FileLink(20, 0), linked);
    };

    set(tuning, 0.2f);
    // Taken while Tuning is 0.2, so B keeps 0.2 and the later change to 0.8 belongs to A. That
    // difference is what proves below that the switches really happened.
    OnMessageThread([&] { ab->InitStates(); });
    set(tuning, 0.8f);
    OnMessageThread([&] { controller->SetMIDICCAssigned(tuning, 20, 0, false); });
    expectCC20On(tuning);
    // Read after the learning, which sends a message of its own, so that what follows counts the
    // switch alone.
    size_t before = told();
    OnMessageThread([&] { ab->SwitchStates(); });
    SyncMessageThread();
    // The sound must have changed from 0.8 to 0.2 here; otherwise unchanged links would prove
    // nothing.
    EXPECT_NEAR(Value(static_cast<uint32_t>(tuning)), 0.2f, 1e-6) << "B has the sound of the start";
    EXPECT_EQ(told(), before) << "the switch to B told the component of a link";
    expectCC20On(tuning);

    // Relearnt while B is active, so A's last state is older than this link. Restoring A must not
    // bring back the link to Tuning.
    OnMessageThread([&] { controller->SetMIDICCAssigned(pickup, 20, 0, false); });
    expectCC20On(pickup);
    // Counted anew, since the relearning has sent its own message.
    before = told();
    OnMessageThread([&] { ab->SwitchStates(); });
    SyncMessageThread();
    EXPECT_NEAR(Value(static_cast<uint32_t>(tuning)), 0.8f, 1e-6) << "A has its sound back";
    EXPECT_EQ(told(), before) << "the switch back to A told the component of a link";
    expectCC20On(pickup);
    Release(view);
}

// The standalone application's callback switches the audio settings on.
TEST_F(EditorCreation, TheHostCallbackEnablesTheAudioSettings)
{
    WriteDescription();
    BaseController* controller = Create();
    Steinberg::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr) << mLog->All();
    auto* editor = dynamic_cast<VuzurBaseView*>(view);
    ASSERT_NE(editor, nullptr);
    VuzurViewComp& root = dynamic_cast<VuzurRootView*>(controller->GetRootView())->GetRoot();
    Vantrel::JuceVantrelLib::DeclarativeUI::SFunctionInfo info;
    // Signals are looked up by name and come back type-erased in info.
    ASSERT_TRUE(root.GetSignal("SetAudioSettingsEnabled", info));
    std::vector<int> emitted;
    // The type must match the stored pointer exactly, or the cast throws. Connecting before the
    // listener is set matters, as the signal is not repeated for late receivers.
    boost::any_cast<boost::signals2::signal<void(int)>*>(info.mFunction)
        ->connect([&emitted](int enabled) { emitted.push_back(enabled); });
    struct SListener : Vantrel::JuceVantrelLib::IStandaloneHostListener
    {
        // The message itself is of no interest: setting a listener is what has to enable the
        // settings.
        void OnStandaloneHostMessage(int32_t, const char*, size_t) override {}
    } listener;
    OnMessageThread([&] { editor->SetListener(&listener); });
    // One entry with the value 1: the signal came exactly once.
    EXPECT_EQ(emitted, std::vector<int>{1});
    // The listener is a local object, so the editor must drop its pointer before the test ends.
    OnMessageThread([&] { editor->ClearListener(); });
    Release(view);
}

// A rebuild first lets the browser (and the store) views go, then builds
// slot 0 again and leaves the open view on the new root.
TEST_F(EditorCreation, ARebuildLetsTheBrowserViewsGoAndMovesTheViewToTheNewRoot)
{
    // A plain browser expects one "detached". A browser that is also the store expects two, one
    // for the browser view and one for the store view. No "attached" may appear in either case.
    struct SCase
    {
        bool mStore;
        std::vector<std::string> mCalls;
    };
    for (const SCase& c : {SCase{false, {"detached"}}, SCase{true, {"detached", "detached"}}})
    {
        WriteDescription();
        BaseController* controller = Create();
        std::vector<std::string> calls;
        // Installed before the view is created, so the list covers the opening as well as the
        // rebuild.
        controller->GetPresetManager()->SetPresetBrowserController(
            std::make_unique<RecordingBrowser>(c.mStore, calls));
        Steinberg::IPlugView* view = controller->createView("editor");
        ASSERT_NE(view, nullptr) << mLog->All();
        auto* editor = dynamic_cast<VuzurBaseView*>(view);
        ASSERT_NE(editor, nullptr);
        // Kept for comparing addresses only: the rebuild replaces both objects, so neither pointer
        // may be dereferenced after it.
        const ISlotUIBuilder* oldBuilder = controller->GetSlotUIBuilder(0);
        const ISlotRootView* oldRoot = controller->GetRootView();
        OnMessageThread([&] { editor->Rebuild(); });
        EXPECT_EQ(calls, c.mCalls) << c.mStore;
        ASSERT_NE(controller->GetSlotUIBuilder(0), nullptr);
        EXPECT_NE(controller->GetSlotUIBuilder(0), oldBuilder);
        auto* root = dynamic_cast<VuzurRootView*>(controller->GetRootView());
        ASSERT_NE(root, nullptr);
        EXPECT_NE(static_cast<const ISlotRootView*>(root), oldRoot);
        // The window the host holds stays the same object; its root, its child component and its
        // builder must all be those of the new build.
        EXPECT_EQ(editor->GetRootView(), &root->GetRoot());
        EXPECT_EQ(root->GetRoot().getParentComponent(), static_cast<juce::Component*>(editor));
        EXPECT_EQ(editor->GetViewUIBuilder(), &MainBuilder(*controller));
        Release(view);
        // The browser writes into the list of this round, which ends here, so it has to go first.
        controller->GetPresetManager()->ReleasePresetBrowserController();
    }
}

// An edited preference outside the items picks the nearest resolution.
TEST_F(EditorCreation, AnOutOfRangeSizePreferenceSelectsTheNearestResolution)
{
    // The preference counts items from zero: 0 is "75%" and 1 is "100%". Values between them go to
    // the nearer item, 0.2 to 0 and 0.8 to 1. Values outside stop at the ends, -3 at 0, and 7.5
    // and infinity at 1.
    struct SCase
    {
        float mPreference;
        const char* mResolution;
    };
    for (const SCase& c : {SCase{-3.0f, "75%"}, SCase{0.2f, "75%"}, SCase{0.8f, "100%"}, SCase{7.5f, "100%"},
                           SCase{std::numeric_limits<float>::infinity(), "100%"}})
    {
        WriteDescription();
        BaseController* controller = Create();
        // Set before the view exists, so the value reaches the first build and not an open window.
        controller->SetGuiPreference("GUI Size", c.mPreference);
        Steinberg::IPlugView* view = controller->createView("editor");
        ASSERT_NE(view, nullptr) << mLog->All();
        SyncMessageThread();
        EXPECT_EQ(controller->GetSlotUIBuilder(0)->GetCurrentResolution(), c.mResolution) << c.mPreference;
        Release(view);
    }
}

// Escape in the editor closes the sound store through the builder (its
// toggle goes off, the store closes on timer 3). The window's tear-down
// unbinds the store page; the interface outlives the window, and the next
// window binds the same page again. When the interface is rebuilt the old
// page unbinds as it goes and the new one binds.
TEST_F(EditorCreation, EscapeClosesTheStoreAndARebuiltStorePageBindsAgain)
{
    using Vantrel::JuceVantrelLib::SoundStoreController;
    // The titles matter: the connect action finds its source button and its destination store by
    // them.
    mFolder.WriteFile("Resources/Corvana_gui.xml",
                      R"(<rootnode><resolutions><resolution name="100%" w="1000" h="700"/></resolutions>)"
                      R"(<components x="0" y="0" w="1000" h="700">)"
                      R"(<button title="Toolbar_SoundStore" x="10" y="10" w="100" h="30"/>)"
                      R"(<soundstore title="Sound Store" x="0" y="50" w="1000" h="600" hide="1">)"
                      R"(<smartcomponent title="Store Home Page" x="0" y="0" w="1000" h="600"/></soundstore>)"
                      R"(</components><actions>)"
                      R"(<connect title="Store_Toggle" src="Toolbar_SoundStore" signal="ToggleStateChanged")"
                      R"( dest="Sound Store" slot="SoundStoreOpened"/></actions></rootnode>)");
    BaseController* controller = Create();
    const std::string catalogue = mFolder.Path() + "/store.db3";
    {
        // The inner block closes this model's database before the store controller is given the
        // same file.
        Vantrel::JuceVantrelLib::PresetBrowserModel model(catalogue, {});
        model.SetStatus(model.GetDatabase(), "DBUpdate", "1");
    }
    SoundStoreController* store = nullptr;
    OnMessageThread(
        [&]
        {
            auto owned = std::make_unique<SoundStoreController>(catalogue, controller->GetPresetManager(),
                                                                std::vector<std::string>{"Corvana"});
            // Ownership moves to the preset manager on the next line. The plain pointer stays
            // usable until ReleasePresetBrowserController at the end of the test.
            store = owned.get();
            controller->GetPresetManager()->SetPresetBrowserController(std::move(owned));
        });
    Steinberg::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr) << mLog->All();
    auto* editor = dynamic_cast<VuzurBaseView*>(view);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->BuildSucceeded()) << mLog->All();
    OnMessageThread(
        [&]
        {
            ASSERT_TRUE(store->AreViewsBound());
            MainBuilder(*controller).OpenSoundStore();
            EXPECT_TRUE(store->IsStoreOpen());
            // True means that the editor used the key, so it is not passed on.
            EXPECT_TRUE(editor->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
            EXPECT_TRUE(store->isTimerRunning(SoundStoreController::kCloseTimer));
            // Calls the timer's step directly instead of waiting for it. The lambda occupies the
            // message thread, so the real timer cannot fire in between.
            store->timerCallback(SoundStoreController::kCloseTimer);
            EXPECT_FALSE(store->IsStoreOpen());
        });
    // Remembered for its address: the same page must return after a new binding, and another one
    // after a rebuild.
    const auto* page = store->GetStoreView();
    EXPECT_NE(page, nullptr);
    Release(view);
    SyncMessageThread();
    EXPECT_FALSE(store->AreViewsBound()) << "the window's tear-down unbinds the store page";
    EXPECT_EQ(store->GetStoreView(), nullptr);
    // The next window shows the same interface; its attach binds the page
    // again (the builder's step that attach runs).
    OnMessageThread([&] { MainBuilder(*controller).BindSoundStore(); });
    // The same address as before shows that the page was bound again and not built again.
    EXPECT_EQ(store->GetStoreView(), page);

    view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    editor = dynamic_cast<VuzurBaseView*>(view);
    ASSERT_NE(editor, nullptr);
    OnMessageThread([&] { editor->Rebuild(); });
    EXPECT_TRUE(store->AreViewsBound());
    EXPECT_NE(store->GetStoreView(), nullptr);
    // After a rebuild the old page is gone, so its address serves for this comparison alone.
    EXPECT_NE(store->GetStoreView(), page);
    Release(view);
    // The store was made on the message thread and is destroyed there too; its pointer is invalid
    // from here on.
    OnMessageThread([&] { controller->GetPresetManager()->ReleasePresetBrowserController(); });
}

// The "FrameLimiter" item that the controller hands the root view (1 for its
// default item) is kept as a setting: it is no frame rate, and the OpenGL
// frames stay at 50 a second instead of one.
TEST_F(EditorCreation, TheFrameLimiterItemLeavesTheFrameRate)
{
    WriteDescription();
    BaseController* controller = Create();
    Steinberg::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr) << mLog->All();
    auto* root = dynamic_cast<VuzurRootView*>(controller->GetRootView());
    ASSERT_NE(root, nullptr);
    // Item 1 is the telling case, as a root that took it for a rate would draw one frame a second;
    // 4 shows that the rate stays the same for another item.
    for (const int item : {1, 4})
    {
        OnMessageThread([&] { root->SetFrameLimiter(item); });
        EXPECT_EQ(root->GetRoot().GetFrameLimiter(), item);
        EXPECT_EQ(root->GetRoot().GetFrameRate(), 50);
    }
    Release(view);
}
