/*
 * Runs tutorials from XML text through the real action, overlay and popups, with fake parameters
 * and presets. The fixture builds the editor and registers its components by name; Make then
 * writes the tutorial files, parses the element that lists them and creates the action. The tests
 * start a tutorial and call the mouse, parameter and timer handlers directly, so few of them
 * depend on real time or input. Progress is read back from the text box, the current step and the
 * overlay's visibility.
 */
#include "jucevantrellib/actions/TutorialAction.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/actions/TutoFocusComp.h"
#include "jucevantrellib/widgets/Button.h"

#include "FakeParamModel.h"
#include "PopupFixtures.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/UiTestSupport.h"

#include "basictools/math/mapping/Mapping.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using Vantrel::TestSupport::TempFolder;
using Vantrel::TestSupport::Ui::FakeParamModel;
using Vantrel::TestSupport::Ui::FakePresetManager;
using Vantrel::TestSupport::Ui::Log;
using Vantrel::TestSupport::Ui::MouseEventFor;
using Vantrel::TestSupport::Ui::ProbeComponent;
using Vantrel::TestSupport::Ui::RunDispatchLoopUntil;

namespace
{

// An editor with the overlay, the two popups, a knob, a probe component
// and a toolbar; the action reads tutorials written into a temporary
// resources folder.
struct TourFixture
{
    TourFixture()
    {
        Vantrel::TestSupport::Ui::UseUiResources();
        editor.setSize(800, 600);
        // Clicks count only on components that show.
        editor.addToDesktop(0);
        editor.setVisible(true);
        // Mode has five labels and Switch just one, which gives the two cases of setting a listed
        // parameter by index. Drive has no labels and is continuous.
        params.Add(10, "Mode", {"a", "b", "c", "d", "e"});
        params.Add(11, "Switch", {"on"});
        params.Add(12, "Drive", {}, 0.2f);
        knob = Add(&editor, new SmartComponent("Knob"), {200, 100, 100, 40});
        probe = Add(&editor, new ProbeComponent("Probe"), {400, 100, 50, 50});
        // The third screen of kThreeScreens focuses the button in this toolbar, which is how
        // IsInToolbar gets its positive case.
        toolbar = Add(&editor, new SmartComponent("Toolbar_bottom_BG"), {0, 560, 800, 40});
        Add(toolbar, new SmartComponent("Save Button"), {10, 5, 60, 30});
        overlay = Add(&editor, new TutoFocusComp("tuto"), {0, 0, 800, 600});
        SmartComponent* panel =
            Add(overlay, new SmartComponent("tuto_OpenGLSmartComp"), {500, 400, 280, 180});
        SmartComponent* box = Add(panel, new SmartComponent("tuto_TextBox"), {0, 0, 280, 180});
        for (const char* name : {"tuto_TextBox_Steps", "tuto_TextBox_Title", "tuto_TextBox_Text"})
        {
            Add(box, new SmartComponent(name), {10, 10, 100, 20});
        }
        Add(box, new Button("tuto_TextBox_Close"), {10, 140, 60, 30});
        Add(box, new Button("tuto_TextBox_Next"), {200, 140, 60, 30})->SetText("Next");
        overlay->UpdateAfterChildrenLoading();
        // Starts hidden, so that a visible overlay in a test shows that a tutorial has started.
        overlay->setVisible(false);
        popup = AddMessagePopup(editor);
        firstStart = AddMessagePopup(editor, "First Start MessagePopup");
        for (SmartComponent* c :
             std::vector<SmartComponent*>{knob, probe, toolbar, overlay, popup, firstStart})
        {
            // The key is the component's own name, which is what focus, src and dest in the
            // tutorial XML refer to.
            shared.mComponents[c->GetName()] = c;
        }
        // The button is a child of the toolbar and not in the list above, so it is registered by
        // hand; it is the toolbar's first child.
        shared.mComponents["Save Button"] = toolbar->GetChild(0);
        // The tuto paths in the element are relative, and the files behind them are written into
        // this folder.
        shared.mResourcesFolder = temp.Path();
        shared.mParameterControllerGenerator = &params;
        // Resolves by name alone and ignores the other two arguments. It captures this, so the
        // fixture must stay where it was built and not be copied or moved.
        shared.mGetParamId = [this](const std::string&, const std::string& name, bool&)
        { return params.IdOf(name); };
    }

    template <typename T> T* Add(SmartComponent* parent, T* child, juce::Rectangle<int> bounds)
    {
        return AddChildAt(parent, child, bounds);
    }

    // An action over the tutorial files given (tutorials/t0.xml, ...).
    TutorialAction& Make(const std::vector<std::string>& files, bool launchFirstTime = false)
    {
        std::string element = "<tuto_action title=\"Tour\"";
        // The value is 0 on purpose: FirstStartPromptAndModifiedPreset shows that the prompt still
        // comes up with it.
        element += launchFirstTime ? " launch-first-time=\"0\">" : ">";
        for (size_t i = 0; i < files.size(); ++i)
        {
            temp.WriteFile("tutorials/t" + std::to_string(i) + ".xml", files[i]);
            element += "<tuto path=\"tutorials/t" + std::to_string(i) + ".xml\"/>";
        }
        element += "</tuto_action>";
        // rapidxml parses in place: it writes into this buffer, and the nodes point into it. The
        // text therefore has to be writable and kept in a member, not in the local string.
        document = std::make_unique<std::string>(element);
        xml.parse<0>(&(*document)[0]);
        // Create returns a raw pointer, and the fixture takes ownership of it here.
        action.reset(TutorialAction::Create(xml.first_node(), "Tour", presets, shared));
        return *action;
    }

    // Reads what the user would see in the text box; the named child has to exist.
    std::string Text(const char* child) const
    {
        return overlay->GetTextBox()->GetChildByName(child, true)->GetText();
    }

    TempFolder temp;
    SShared shared;
    FakeParamModel params;
    FakePresetManager presets;
    SmartComponent editor{"Editor"};
    SmartComponent* knob = nullptr;
    ProbeComponent* probe = nullptr;
    SmartComponent* toolbar = nullptr;
    TutoFocusComp* overlay = nullptr;
    MessagePopup* popup = nullptr;
    MessagePopup* firstStart = nullptr;
    // Declared before xml, so the buffer is destroyed after the nodes that point into it.
    std::unique_ptr<std::string> document;
    rapidxml::xml_document<char> xml;
    // Declared last and so destroyed first, while the components, parameters, presets and shared
    // data it was given are still alive.
    std::unique_ptr<TutorialAction> action;
};

// The first screen has no focus, the second focuses a direct child of the editor and the third a
// button inside the toolbar.
const char* kThreeScreens = R"(<rootnode>
  <screen title="One" text="First" cond="next"/>
  <screen title="Two" text="Second" cond="next" focus="Knob"/>
  <screen title="Three" text="Third" cond="next" focus="Save Button"/>
</rootnode>)";

} // namespace

TEST(TutorialAction, StepsCountersAndNext)
{
    TourFixture f;
    TutorialAction& action =
        f.Make({kThreeScreens, "<rootnode><screen title=\"Solo\" text=\"x\" cond=\"next\"/></rootnode>"});
    action.LoadTutorial(0);
    ASSERT_NE(action.GetCurrentStep(), nullptr);
    EXPECT_TRUE(f.overlay->isVisible());
    // The counter shown counts from one, while GetStepIndex counts from zero.
    EXPECT_EQ(f.Text("tuto_TextBox_Steps"), "1/3");
    EXPECT_EQ(f.Text("tuto_TextBox_Title"), "One");
    EXPECT_EQ(f.Text("tuto_TextBox_Text"), "First");
    EXPECT_TRUE(f.overlay->GetNextButton()->isVisible());
    EXPECT_TRUE(f.overlay->GetPublishedGeometry().mHoles.empty());

    f.overlay->onSmartComponentClicked(f.overlay->GetNextButton(),
                                       MouseEventFor(*f.overlay->GetNextButton()));
    EXPECT_EQ(f.Text("tuto_TextBox_Steps"), "2/3");
    EXPECT_EQ(action.GetFocusComponent(), f.knob);
    ASSERT_EQ(f.overlay->GetPublishedGeometry().mHoles.size(), 1u);
    // Editor and overlay share their origin, so the hole equals the knob's bounds without any
    // offset.
    EXPECT_EQ(f.overlay->GetPublishedGeometry().mHoles[0], juce::Rectangle<int>(200, 100, 100, 40));
    EXPECT_EQ(f.overlay->GetNextButton()->GetText(), "Next");

    // Moves on just as the click on Next did.
    action.CompleteStep();
    EXPECT_EQ(f.Text("tuto_TextBox_Steps"), "3/3");
    // The last of several screens turns Next into Close.
    EXPECT_EQ(f.overlay->GetNextButton()->GetText(), "Close");
    // Inside the bottom toolbar: no clipping to a viewport.
    EXPECT_TRUE(action.IsInToolbar(action.GetFocusComponent()));

    // Completing the last step ends the tutorial: there is no current step any more and the
    // overlay hides.
    action.CompleteStep();
    EXPECT_EQ(action.GetCurrentStep(), nullptr);
    EXPECT_FALSE(f.overlay->isVisible());

    // One step: Next keeps its text; a new run starts at the first step.
    action.LoadTutorial(1);
    // Also shows that the Close left by the run before has been put back.
    EXPECT_EQ(f.overlay->GetNextButton()->GetText(), "Next");
    action.LoadTutorial(0);
    EXPECT_EQ(action.GetStepIndex(), 0u);
    EXPECT_EQ(f.Text("tuto_TextBox_Title"), "One");

    // Out of range: logged, nothing started.
    action.EndTutorial();
    Log().Clear();
    action.LoadTutorial(7);
    EXPECT_EQ(action.GetCurrentStep(), nullptr);
    EXPECT_TRUE(Log().Contains("No tutorial 7 (2 tutorials)"));
}

TEST(TutorialAction, ConditionsCompleteSteps)
{
    TourFixture f;
    // It is the presence of force-to-next that counts and not its value: both "0" and an empty
    // text make a met step move on by itself. Without it, as in the first screen, the step waits
    // for Next.
    TutorialAction& action = f.Make({R"(<rootnode>
  <screen title="c" text="-" cond="mouseClick" focus="Knob"/>
  <screen title="d" text="-" cond="mouseDown" focus="Knob" force-to-next="0"/>
  <screen title="u" text="-" cond="mouseUp" focus="Knob" force-to-next=""/>
  <screen title="g" text="-" cond="mouseDrag" focus="Knob" force-to-next=""/>
  <screen title="dd" text="-" cond="mouseDragged" focus="Knob" force-to-next=""/>
  <screen title="dp" text="-" cond="mouseDragged" focus="Knob" param="Drive" force-to-next=""/>
  <screen title="p" text="-" cond="paramChangedOnly" focus="Knob" param="Drive" force-to-next=""/>
  <screen title="w" text="-" cond="mouseClick" focus="Knob" force-to-next="" waiting-time="20"/>
  <screen title="s" text="-" cond="signal" src="Probe" signal="Probe_e_void_void"/>
  <screen title="end" text="-"/>
</rootnode>)"});
    // One event serves for all the calls, as the handler called and the component passed decide
    // what is met.
    const juce::MouseEvent event = MouseEventFor(*f.knob);
    action.LoadTutorial(0);
    EXPECT_FALSE(f.overlay->GetNextButton()->isVisible());
    // Not forced: a met step shows Next.
    action.onSmartComponentClicked(f.knob, event);
    EXPECT_TRUE(f.overlay->GetNextButton()->isVisible());
    EXPECT_EQ(f.Text("tuto_TextBox_Title"), "c");
    action.CompleteStep();

    EXPECT_EQ(f.Text("tuto_TextBox_Title"), "d");
    // Releasing the button does not meet a step that waits for it to go down.
    action.onSmartComponentMouseUp(f.knob, event);
    EXPECT_EQ(f.Text("tuto_TextBox_Title"), "d");
    action.onSmartComponentMouseDown(f.knob, event);
    EXPECT_EQ(f.Text("tuto_TextBox_Title"), "u");
    action.onSmartComponentMouseUp(f.knob, event);
    EXPECT_EQ(f.Text("tuto_TextBox_Title"), "g");
    action.onSmartComponentMouseDrag(f.knob, event);
    EXPECT_EQ(f.Text("tuto_TextBox_Title"), "dd");
    // A mouseDragged step is met by the release after a drag. No new drag is sent here: the one
    // that completed "g" still counts for "dd".
    action.onSmartComponentMouseUp(f.knob, event);
    // A drag that changed no parameter.
    action.onSmartComponentMouseDrag(f.knob, event);
    action.onSmartComponentMouseUp(f.knob, event);
    EXPECT_EQ(f.Text("tuto_TextBox_Title"), "dp");
    // Changing a parameter that is not "Drive" does not meet it.
    action.onSmartComponentMouseDrag(f.knob, event);
    // Id 10 is Mode, while the step names Drive, id 12.
    action.UpdateViewFromModel(10);
    action.onSmartComponentMouseUp(f.knob, event);
    EXPECT_EQ(f.Text("tuto_TextBox_Title"), "dp");
    action.onSmartComponentMouseDrag(f.knob, event);
    // The order matters: the change to Drive has to come between the drag and the release.
    action.UpdateViewFromModel(12);
    action.onSmartComponentMouseUp(f.knob, event);
    EXPECT_EQ(f.Text("tuto_TextBox_Title"), "p");
    // paramChangedOnly needs no mouse. The notification alone meets it; the value in the fake
    // model stays as it was.
    action.UpdateViewFromModel(12);
    EXPECT_EQ(f.Text("tuto_TextBox_Title"), "w");
    action.onSmartComponentClicked(f.knob, event);
    // With waiting-time the met step starts the timer instead of moving on. The callback is then
    // called by hand, so the test need not wait.
    EXPECT_TRUE(action.isTimerRunning());
    action.timerCallback();
    EXPECT_EQ(f.Text("tuto_TextBox_Title"), "s");
    f.probe->EmitVoid();
    // A signal step moves on by the timer too, here after 5 ms, and does so without force-to-next.
    EXPECT_TRUE(action.isTimerRunning());
    EXPECT_EQ(action.getTimerInterval(), 5);
    action.timerCallback();
    EXPECT_EQ(f.Text("tuto_TextBox_Title"), "end");
    // The signal is no longer connected.
    f.probe->EmitVoid();
    EXPECT_FALSE(action.isTimerRunning());
}

TEST(TutorialAction, SettingsAndPreActions)
{
    TourFixture f;
    // A continuous parameter is set in its displayed units through its mapping.
    f.params.Add(13, "Cutoff", {}, 0.0f).mMapping =
        std::make_shared<Vantrel::MappingTools::Log10Mapping>(0, 20.0f, 20000.0f);
    TutorialAction& action = f.Make({R"(<rootnode>
  <set>
    <multiple_params param="Mode" title="SetToMapped:2"/>
    <multiple_params param="Switch" title="SetToMapped:3"/>
    <multiple_params param="Cutoff" title="SetToMapped:632.455"/>
    <multiple_params param="Drive" title="x:0.25"/>
    <signal dest="Probe" slot="Record_e_void_int_float" value="3|0.5"/>
    <signal dest="Probe" slot="Record_e_void_string" value="a|b"/>
    <signal dest="Probe" slot="Record_e_void_string_string" value="a|"/>
    <signal dest="Probe" slot="Record_e_void_void"/>
  </set>
  <screen title="one" text="-" cond="next"/>
  <set><signal dest="Probe" slot="Record_e_void_int" value="abc"/></set>
  <screen title="two" text="-" cond="next"/>
</rootnode>)"});
    // The set block before a screen runs as that screen is entered, so its effects can be read
    // right after the start.
    action.LoadTutorial(0);
    // Index 2 of five labels becomes 2 / (5 - 1) = 0.5.
    EXPECT_FLOAT_EQ(f.params.Find(10)->mValue, 0.5f);
    // With a single label there is no span to divide by, 1 - 1 being 0; index 3 ends up at 0.
    EXPECT_FLOAT_EQ(f.params.Find(11)->mValue, 0.0f);
    // The word before the colon is not SetToMapped, so 0.25 is stored as it stands.
    EXPECT_FLOAT_EQ(f.params.Find(12)->mValue, 0.25f);
    EXPECT_NEAR(f.params.Find(13)->mValue, 0.5f, 1e-4f);
    // The calls come in file order. The bar splits the value where the slot takes two arguments,
    // so "a|" gives "a" and an empty text; a slot with one string gets "a|b" whole.
    EXPECT_EQ(f.probe->Calls(),
              (std::vector<std::string>{"Record_e_void_int_float(3,0.5)", "Record_e_void_string(a|b)",
                                        "Record_e_void_string_string(a,)", "Record_e_void_void()"}));
    // A non-number ends the tutorial with a log line.
    Log().Clear();
    // The second set block runs on the way to the second screen, where "abc" cannot be read as an
    // int.
    action.CompleteStep();
    EXPECT_EQ(action.GetCurrentStep(), nullptr);
    EXPECT_FALSE(f.overlay->isVisible());
    EXPECT_TRUE(Log().Contains("Tutorial ended: stoi"));

    // An unknown slot ends it as well.
    TourFixture g;
    // The failing set stands before the first screen, so the tutorial ends before a step has
    // become current.
    TutorialAction& broken = g.Make({"<rootnode><set><signal dest=\"Probe\" slot=\"Nope\"/></set><screen "
                                     "title=\"a\" text=\"b\"/></rootnode>"});
    Log().Clear();
    broken.LoadTutorial(0);
    EXPECT_EQ(broken.GetCurrentStep(), nullptr);
    EXPECT_TRUE(Log().Contains("Tutorial ended:"));
}

TEST(TutorialAction, FirstStartPromptAndModifiedPreset)
{
    TourFixture f;
    TutorialAction& action = f.Make({kThreeScreens}, true);
    // "launch-first-time" with "0" still asks on fresh preferences.
    ASSERT_EQ(f.presets.mPreferences.count("StartTutoOnLaunch"), 1u);
    // Creating the action has already stored the 1, before the GUI counts as loaded.
    EXPECT_EQ(f.presets.mPreferences["StartTutoOnLaunch"], 1.0f);
    action.InitAfterAllGUILoaded();
    EXPECT_TRUE(f.firstStart->isVisible());
    EXPECT_EQ(f.firstStart->GetTitle()->GetText(), "Welcome");
    EXPECT_EQ(f.firstStart->GetButton(0)->GetText(), "Yes");
    // The popup is 400 wide and centred in the editor, so x is 200.
    EXPECT_EQ(f.firstStart->getX(), (800 - 400) / 2);
    // Yes both stores 0, so that the next launch does not ask, and starts the tutorial.
    f.firstStart->onSmartComponentClicked(f.firstStart->GetButton(0),
                                          MouseEventFor(*f.firstStart->GetButton(0)));
    EXPECT_EQ(f.presets.mPreferences["StartTutoOnLaunch"], 0.0f);
    EXPECT_NE(action.GetCurrentStep(), nullptr);

    // A stored value stays; 0 asks nothing.
    TourFixture g;
    // Has to be stored before Make, since creating the action fills in a missing value.
    g.presets.mPreferences["StartTutoOnLaunch"] = 0.0f;
    TutorialAction& quiet = g.Make({kThreeScreens}, true);
    EXPECT_EQ(g.presets.mPreferences["StartTutoOnLaunch"], 0.0f);
    quiet.InitAfterAllGUILoaded();
    EXPECT_FALSE(g.firstStart->isVisible());

    // A modified preset: warn first, start on Ok.
    g.presets.SetModified(true);
    SFunctionInfo info;
    // The slot has to be found under its name for the XML to reach it; the test then calls the
    // method directly.
    ASSERT_TRUE(quiet.GetSlot("LoadTuto", info));
    quiet.LoadTuto(0);
    EXPECT_EQ(quiet.GetCurrentStep(), nullptr);
    EXPECT_TRUE(g.popup->isVisible());
    EXPECT_EQ(g.popup->GetTitle()->GetText(), "Warning");
    g.popup->onSmartComponentClicked(g.popup->GetButton(0), MouseEventFor(*g.popup->GetButton(0)));
    EXPECT_NE(quiet.GetCurrentStep(), nullptr);
}
