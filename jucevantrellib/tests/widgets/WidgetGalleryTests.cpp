/*
 * Builds a whole description file with the real UI builder over a fake parameter model, then
 * checks component bounds and types, single pixels against skin image files, the tooltip path and
 * a rendered picture. The order matters: resources and parameters are in place before the build,
 * widget states are set after it, and the picture is taken last, once the message loop has run.
 * Later writes address the parameters by the ids given to the model at the start, so 9 stands for
 * Sync_Source throughout.
 */
#include "jucevantrellib/widgets/OpenGLRenderedSmartComponent.h"
#include "widgets/AWindow.h"
#include "widgets/ButtonControlled.h"
#include "widgets/CircularStatusBar.h"
#include "widgets/ConfirmationButton.h"
#include "widgets/CopyIcon.h"
#include "widgets/Led.h"
#include "widgets/LoggerOutputView.h"
#include "widgets/MessageManager.h"
#include "widgets/ModulableButton.h"
#include "widgets/StatusBarControlled.h"
#include "widgets/TextTooltipManager.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

// The gallery built by the real builder: every element is there, in its
// place, and the picture shows them.
TEST(WidgetGallery, EveryElementBuildsWhereTheDescriptionPutsIt)
{
    UseUiResources();
    FakeParamModel model;
    model.Add(1, "Chorus", {"Off", "On"}, 1.0f);
    model.Add(2, "Delay", {"Off", "On"});
    model.Add(3, "Mode", {"A", "B", "C"});
    model.Add(4, "Progress", {}, 0.0f);
    model.Add(5, "Amount", {"Off", "On"});
    model.Add(6, "Drive", {"Off", "On"}, 1.0f);
    model.Add(7, "Sync", {"Off", "On"});
    model.Add(8, "Sync_Amount", {"Off", "On"});
    model.Add(9, "Sync_Source", {"Off", "Assigned Off", "Assigned On", "On"});
    DeliverUpdatesToViews(model);

    std::ifstream file(CORVANA_WIDGET_GALLERY);
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    WidgetBuilder widgets(model);
    const std::string path = widgets.Files().Write("widgets_gui.xml", text.str());
    FakePresetManager presets;
    FakeMidiAssignmentManager midi;
    SmartComponent root("View Component");
    root.setSize(800, 600);
    // The description's folder is searched first; fonts and images come
    // from the assembled resources.
    Vantrel::Resources::GetInstance()->AddNewResourcesPath(UiResourcesFolder());
    // The builder is handed the fakes and the address of the root, so they are declared before it
    // and outlive it: locals are destroyed in reverse order.
    TestUIBuilder builder(model, presets, midi, &root);
    ASSERT_TRUE(builder.BuildUI(path, "", false)) << builder.GetLastError();

    struct SPlace
    {
        const char* mName;
        juce::Rectangle<int> mBounds;
    };
    // The bounds serve twice: first against getBounds(), which is relative to the parent, and at
    // the end as regions of the root's picture. Both work only while an entry's parent shares the
    // root's origin, so an element nested at an offset does not fit this table.
    const SPlace places[] = {
        {"Plain", {20, 44, 100, 30}},
        {"Icon", {140, 44, 100, 30}},
        {"Chorus", {260, 44, 100, 30}},
        {"Delay", {380, 44, 100, 30}},
        {"Mode", {500, 44, 100, 30}},
        {"Lamp", {630, 44, 30, 30}},
        {"Bar", {20, 132, 340, 22}},
        {"Ring", {380, 112, 64, 64}},
        {"Log", {20, 222, 420, 150}},
        {"Settings", {480, 200, 300, 180}},
        {"Message Manager", {20, 560, 440, 24}},
        {"Copy", {20, 420, 30, 30}},
        {"Modulated", {60, 420, 100, 30}},
        {"Reset", {170, 420, 100, 30}},
        {"Textured", {280, 420, 160, 30}},
        {"Switch", {480, 132, 64, 28}},
        {"Assigned", {560, 132, 64, 28}},
        {"Image_Lamp", {640, 134, 24, 24}},
    };
    for (const SPlace& place : places)
    {
        SmartComponent* component = builder.GetComponent(place.mName);
        ASSERT_NE(component, nullptr) << place.mName;
        EXPECT_EQ(component->getBounds(), place.mBounds) << place.mName;
    }
    EXPECT_NE(dynamic_cast<ButtonControlled*>(builder.GetComponent("Chorus")), nullptr);
    // Chorus was added with value 1 and has not been written since, so the button has to take its
    // state from the parameter's starting value.
    EXPECT_TRUE(dynamic_cast<Button*>(builder.GetComponent("Chorus"))->GetToggleState());
    EXPECT_NE(dynamic_cast<AWindow*>(builder.GetComponent("Settings")), nullptr);
    EXPECT_NE(dynamic_cast<CopyIcon*>(builder.GetComponent("Copy")), nullptr);
    EXPECT_NE(dynamic_cast<ModulableButton*>(builder.GetComponent("Modulated")), nullptr);
    EXPECT_NE(dynamic_cast<ConfirmationButton*>(builder.GetComponent("Reset")), nullptr);
    EXPECT_NE(dynamic_cast<OpenGLRenderedSmartComponent*>(builder.GetComponent("Textured")), nullptr);
    EXPECT_NE(builder.GetComponent("MessagePopup"), nullptr);

    // The image button, the modulable button's assign faces and the image lamp
    // draw the generated skin images pixel for pixel at their own size; each
    // probe sits where the image differs from its counterpart.
    struct SProbe
    {
        const char* mComponent;
        // Written to Sync_Source before the draw. Its four texts lie at 0, 1/3, 2/3 and 1, so 1/3
        // is "Assigned Off" and 2/3 is "Assigned On".
        float mSource;
        const char* mImage;
        const char* mOther;
        // One point for both the file and the drawn component, which works because the image is
        // not scaled.
        int mX, mY;
    };
    const SProbe probes[] = {
        {"Switch", 0.0f, "switchOn.png", "switchOff.png", 32, 14},
        {"Assigned", 0.0f, "switchOff.png", "switchOn.png", 32, 14},
        {"Assigned", 2.0f / 3.0f, "switch-assigned-on.png", "switch-assigned-off.png", 52, 14},
        {"Assigned", 1.0f / 3.0f, "switch-assigned-off.png", "switch-assigned-on.png", 52, 14},
        {"Image_Lamp", 0.0f, "led-lamp.png", "switchOff.png", 12, 12},
    };
    const auto skinImage = [](const std::string& name) {
        // loadFrom gives an invalid image for a file that is absent or unreadable; the loop
        // asserts on that before it reads pixels.
        return juce::ImageFileFormat::loadFrom(juce::File(UiResourcesFolder() + "/bitmap/Dark/100%/" + name));
    };
    model.Write(6, 1.0f);
    // With its assign source focused the button shows the source's state.
    dynamic_cast<ModulableButton*>(builder.GetComponent("Assigned"))->SetSourceFocused(true);
    for (const SProbe& probe : probes)
    {
        model.Write(9, probe.mSource);
        const juce::Image expected = skinImage(probe.mImage);
        const juce::Image other = skinImage(probe.mOther);
        ASSERT_TRUE(expected.isValid() && other.isValid()) << probe.mImage;
        const juce::Colour want = expected.getPixelAt(probe.mX, probe.mY);
        // Guards the probe itself: if both images had about the same colour here, the comparison
        // below would pass with the wrong one drawn.
        ASSERT_FALSE(Near(want, other.getPixelAt(probe.mX, probe.mY), 8)) << probe.mImage;
        const juce::Image drawn = Render(*builder.GetComponent(probe.mComponent));
        EXPECT_TRUE(Near(Pixel(drawn, probe.mX, probe.mY), want)) << probe.mComponent << " " << probe.mImage;
    }
    model.Write(9, 2.0f / 3.0f);

    // Progress, a lamp and a few log lines to show.
    model.Write(4, 0.0f);
    model.Write(4, 0.6f);
    model.Write(1, 1.0f);
    auto* ring = dynamic_cast<CircularStatusBar*>(builder.GetComponent("Ring"));
    ASSERT_NE(ring, nullptr);
    ring->SetValue(true, 0.7);
    auto* log = dynamic_cast<LoggerOutputView*>(builder.GetComponent("Log"));
    ASSERT_NE(log, nullptr);
    log->Write("[LOG] gui | info | the gallery is built\n");
    log->Write("[LOG] gui | warning | a warning line\n");
    log->Write("[LOG] gui | error | an error line\n");
    log->DrainNow();
    // Opened before the picture, since the blank check at the end also covers the window's area.
    builder.GetComponent("Settings")->OpenComponent({});
    // The mouse rests on a button with a tooltip: its text in the message
    // line and, after the delay, in the bubble beside it.
    auto* messages = dynamic_cast<MessageManager*>(builder.GetComponent("Message Manager"));
    ASSERT_NE(messages, nullptr);
    TextTooltipManager* tooltips = builder.GetShared().mTextTooltipManager;
    ASSERT_NE(tooltips, nullptr);
    EXPECT_EQ(tooltips->GetDisplay(), messages);
    SmartComponent* plain = builder.GetComponent("Plain");
    tooltips->onSmartComponentMouseEnter(plain, MouseEventFor(*plain));
    // Both timer callbacks are called by hand in place of waiting out the delay. They follow the
    // mouse enter, which names the component whose text is due.
    messages->GetPopup().timerCallback();
    tooltips->timerCallback();
    EXPECT_EQ(messages->GetNotificationLabel().GetText(), "A plain button");
    ASSERT_TRUE(messages->GetPopup().isOnDesktop());
    // The popup is a desktop window of its own and not a child of the root, so the root's picture
    // cannot contain it and it gets a separate file.
    SavePng(Render(messages->GetPopup()), std::string(CORVANA_UI_OUTPUT) + "/widgets-gallery-popup.png");
    // The progress bar follows its value on its own timer.
    RunDispatchLoop(200);

    const juce::Image image = Render(root);
    SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/widgets-gallery.png");
    // A corner outside the listed bounds gives the bare panel colour; an element whose region
    // comes within 3 of it counts as blank.
    const juce::Colour panel = Pixel(image, 790, 590);
    for (const SPlace& place : places)
    {
        EXPECT_FALSE(Near(RegionColour(image, place.mBounds), panel, 3)) << place.mName << " is blank";
    }
    // The log is a process-wide singleton, so its output is set to Log() while this test's widgets
    // still exist, before the locals are destroyed.
    CSingleton<CLog>::GetInstance()->SetOutput(&Log());
}

} // namespace
