/*
 * Checks highlight containers, the overlay that dims the panel around them and the tips menu, all
 * built from XML against one fake parameter model. The fixture registers the parameters, Build
 * turns the panel description into live widgets and keeps pointers to the main ones, and the tests
 * write parameters or send mouse events and read back model values, colours, visibility, signals
 * and rendered alpha. The widgets meet through the model: three shared on/off roles control how
 * tips are shown and edited, and a pair of floats per control holds its tip. The kept pointers are
 * usable only after Build has returned true, so tests that need them assert on it first.
 */
#include "jucevantrellib/widgets/HighlightContainer.h"
#include "jucevantrellib/widgets/HighlightOverlay.h"
#include "widgets/HighlightMenu.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/widgets/sliders/Highlightable.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/MenuRunner.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
namespace Ui = Vantrel::TestSupport::Ui;

// The assertions reach parameters by these ids while the XML uses names; the Add and AddData calls
// in the fixture's constructor tie the two together. A new id must also avoid 20, which is used
// there directly.
enum : uint32_t
{
    kOn = 1,
    kEdit = 2,
    kHover = 3,
    kCutoff = 4,
    kCutoffRegion = 5,
    kModeTip = 6,
    kMode = 7,
    kDriveTip = 8,
};

// In these tests {-1, -1} stands for a cleared tip and {0, 1} for one that is set. Results are
// compared as bytes, so even a pair holding NaN can be checked for equality.
std::vector<uint8_t> Tip(float a, float b)
{
    return Ui::TwoFloatBytes(a, b);
}

// The same three parameters are bound by the three containers and by the menu, so one write to the
// model reaches them all.
const std::string kRoles = R"(<multiple_params param="TipsOn" title="highlight-on"/>
    <multiple_params param="TipsEdit" title="highlight-edit"/><multiple_params param="TipsHover" title="highlight-hover"/>)";

// The menu looks this popup up by name and refuses to build without it, as the last case of
// DescriptionErrors shows. It starts hidden and appears when Remove All is chosen.
const char* const kPopup =
    R"(<message-popup title="MessagePopup" x="200" y="100" w="400" h="200" hide="1" bg-color="F81C1E22">
         <icon-button title="MessagePopup Title" icon-font="Vantrel.ttf" x="0" y="0" w="400" h="36"/>
         <label title="MessagePopup Message" x="24" y="44" w="352" h="90"/>
         <button title="MessagePopup Buttons 1" x="290" y="154" w="90" h="30"/>
         <button title="MessagePopup Buttons 2" x="190" y="154" w="90" h="30"/>
         <button title="MessagePopup Buttons 3" x="90" y="154" w="90" h="30"/>
       </message-popup>)";

// A panel of three tipped controls: a "highlight" knob, a button with the
// border method and a panel with no highlight; the overlay, the tips button
// with its hover target, a LED and the message popup.
std::string Panel(const std::string& modeAttributes = "")
{
    // Titles carry the wiring: "Mode bg" finds the control "Mode" and the label "Mode Text". The
    // extra attributes land inside the opening tag of "Mode bg", whose literal ends in a space, so
    // callers pass them without a leading one. The positions matter too, because the overlay test
    // probes fixed pixels inside these rectangles.
    return std::string(
               R"(<highlight_overlay title="Highlight Overlay" x="0" y="0" w="800" h="600" bg-color="B0000000" leds="Lamp"/>
      <highlightcontainer title="Cutoff bg" x="20" y="20" w="120" h="140">)") +
           kRoles +
           R"(<multiple_params param="CutoffTipUnused" title="highlighted-region"/>
        <softknob title="Cutoff" x="20" y="20" w="80" h="80" param="Cutoff" type="highlight">
          <multiple_params param="CutoffRegion" title="highlighted-region"/></softknob>
      </highlightcontainer>
      <label title="Cutoff Text" x="20" y="170" w="120" h="20" text="Cutoff" text-color="FF808080"/>
      <highlightcontainer title="Mode bg" x="200" y="20" w="120" h="60" highlight-method="border" highlight-color="FF30C0FF" )" +
           modeAttributes + ">" + kRoles + R"(<multiple_params param="ModeTip" title="highlighted-region"/>
        <button title="Mode" x="10" y="10" w="100" h="40" text="Mode"/>
      </highlightcontainer>
      <button title="Mode Text" x="200" y="90" w="120" h="20" text="Mode label"/>
      <highlightcontainer title="Drive bg" x="400" y="20" w="120" h="60" highlight-method="none">)" +
           kRoles + R"(<multiple_params param="DriveTip" title="highlighted-region"/>
        <smartcomponent title="Drive" x="10" y="10" w="100" h="40"/>
      </highlightcontainer>
      <smartcomponent title="Lamp" x="600" y="20" w="20" h="20" bg-color="FF00FF00"/>
      <smartcomponent title="TipsHover" x="600" y="500" w="60" h="30"/>
      <highlightmenu title="Tips" x="680" y="500" w="60" h="30" text="Tips" button="TipsHover">)" +
           kRoles + "</highlightmenu>" + kPopup;
}

// Each test gets a fresh model with every tip cleared and the three roles off. Building is left to
// the test, so that it can choose the attributes or expect an error.
class PresetTips : public ::testing::Test
{
protected:
    PresetTips()
    {
        Ui::UseUiResources();
        Vantrel::Resources::GetInstance()->AddNewResourcesPath(Ui::UiResourcesFolder());
        mModel.Add(kOn, "TipsOn", {"Off", "On"});
        mModel.Add(kEdit, "TipsEdit", {"Off", "On"});
        mModel.Add(kHover, "TipsHover", {"Off", "On"});
        mModel.Add(kCutoff, "Cutoff", {}, 0.5f);
        // Tips start at {-1, -1}, so no container has a highlighted region until a test writes
        // one.
        mModel.AddData(kCutoffRegion, "CutoffRegion", Tip(-1.0f, -1.0f));
        mModel.AddData(kModeTip, "ModeTip", Tip(-1.0f, -1.0f));
        mModel.AddData(kDriveTip, "DriveTip", Tip(-1.0f, -1.0f));
        // The Cutoff container names this parameter as its region, but the knob inside names its
        // own. A separate id lets the first test tell which of the two the container ended up
        // with.
        mModel.AddData(20, "CutoffTipUnused", Tip(-1.0f, -1.0f));
        Ui::DeliverUpdatesToViews(mModel);
    }

    // Returns false when the panel can't be built and also when one of the five widgets is missing
    // or has another type. Only the first case is sure to concern the builder, so LastError may
    // say little about the second.
    bool Build(const std::string& modeAttributes = "")
    {
        mWidgets = std::make_unique<Ui::WidgetBuilder>(mModel);
        // The panel element holds the whole description of the snippet.
        SmartComponent* panel = mWidgets->Build(
            R"(<smartcomponent title="Panel" x="0" y="0" w="800" h="600" bg-color="FF1B1D20">)" +
                Panel(modeAttributes) + "</smartcomponent>",
            "Panel");
        // The kept pointers are not touched on this path; after a first failed build they are
        // still null.
        if (panel == nullptr)
        {
            return false;
        }
        mCutoff = Get<HighlightContainer>("Cutoff bg");
        mMode = Get<HighlightContainer>("Mode bg");
        mDrive = Get<HighlightContainer>("Drive bg");
        mOverlay = Get<HighlightOverlay>("Highlight Overlay");
        mMenu = Get<HighlightMenu>("Tips");
        return mCutoff != nullptr && mMode != nullptr && mDrive != nullptr && mOverlay != nullptr &&
               mMenu != nullptr;
    }

    // The cast gives null when the component has another type and passes a null through, so
    // callers can test one result for both. It goes through mWidgets and therefore needs a build
    // first.
    template <typename T> T* Get(const std::string& name)
    {
        return dynamic_cast<T*>(mWidgets->Builder()->GetComponent(name));
    }

    // Replaces the builder on each call, so no component of one description can satisfy a lookup
    // in the next. An unexpected success is recorded as a failure, but the caller still gets a
    // string and carries on. The XML must have "Panel" as its outer title.
    std::string BuildError(const std::string& xml)
    {
        mWidgets = std::make_unique<Ui::WidgetBuilder>(mModel);
        EXPECT_EQ(mWidgets->Build(xml, "Panel"), nullptr);
        return mWidgets->LastError();
    }

    // Hands out a copy, so a value taken before a later write stays as it was. The id must be
    // registered, since the result of Find is used unchecked.
    std::vector<uint8_t> Bytes(uint32_t id) { return mModel.Find(id)->mBytes; }

    // Calls the handlers directly, without JUCE's hit testing, so a click is delivered whether or
    // not the component can be seen. That is why visibility is asserted separately. Press and
    // release share one point, so there is no drag.
    static void Click(juce::Component& component)
    {
        component.mouseDown(Ui::MouseEventAt(component, 3, 3, Ui::LeftButton()));
        component.mouseUp(Ui::MouseEventAt(component, 3, 3, Ui::LeftButton()));
    }

    // Declared before the builder so that it is destroyed after it: the widgets are built on this
    // model and go first.
    Ui::FakeParamModel mModel;
    std::unique_ptr<Ui::WidgetBuilder> mWidgets;
    // These five point into the widget tree and own nothing. They go stale when the builder is
    // replaced or the component is deleted.
    HighlightContainer* mCutoff = nullptr;
    HighlightContainer* mMode = nullptr;
    HighlightContainer* mDrive = nullptr;
    HighlightOverlay* mOverlay = nullptr;
    HighlightMenu* mMenu = nullptr;
};

TEST_F(PresetTips, ContainersFindTheirControlsLabelsAndTheOverlay)
{
    ASSERT_TRUE(Build()) << mWidgets->LastError();
    EXPECT_EQ(mCutoff->GetComponentName(), "Cutoff");
    EXPECT_EQ(mCutoff->GetLabelName(), "Cutoff Text");
    EXPECT_EQ(mCutoff->GetTarget(), Get<SmartComponent>("Cutoff"));
    EXPECT_EQ(mCutoff->GetLabel(), Get<SmartComponent>("Cutoff Text"));
    // The knob's own region parameter serves as the container's tip.
    EXPECT_EQ(mCutoff->GetRoleParamId(HighlightContainer::kRegion), kCutoffRegion);
    EXPECT_EQ(mMode->GetRoleParamId(HighlightContainer::kRegion), kModeTip);
    // All three containers count, including the one whose method is "none"; registering does not
    // depend on having a tip.
    EXPECT_EQ(mOverlay->GetNumContainers(), 3u);
    EXPECT_EQ(mOverlay->GetNumLeds(), 1u);
    EXPECT_EQ(mMenu->GetWatched(), Get<SmartComponent>("TipsHover"));
    EXPECT_NE(mMenu->GetPopup(), nullptr);
    // The border method gives a border-less control a transparent one.
    SmartComponent* mode = mMode->GetTarget();
    EXPECT_TRUE(mode->GetBorder());
    EXPECT_EQ(mode->GetBorderThickness(), 2.0f);
    EXPECT_EQ(mode->GetBorderColour(), juce::Colour(0x00FFFFFFu));
    // The edit role is still off, so the bulb stays hidden.
    EXPECT_FALSE(mCutoff->GetEditButton().isVisible());
}

// One long sequence in which each step starts from the state the previous one left, so moving a
// write changes what the later expectations mean.
TEST_F(PresetTips, StatesBorderLabelAndTheEditButton)
{
    ASSERT_TRUE(Build()) << mWidgets->LastError();
    std::vector<int> has;
    // Connected before the first write so that no emission is missed. The list keeps each value in
    // order, which makes a repeated signal show up as an extra entry.
    Ui::SignalOf<void(int)>(*mMode, "HasHighlight")->connect([&](int v) { has.push_back(v); });
    auto* label = Get<Button>("Mode Text");
    // Read before the tip lights up, because highlighting overwrites this colour and the expected
    // blend needs the original.
    const juce::Colour labelOwn = label->GetTextColourOff();
    mModel.WriteData(kModeTip, Tip(0.0f, 1.0f));
    EXPECT_FALSE(mMode->IsActive()); // tips not shown yet
    EXPECT_EQ(has, std::vector<int>{});
    mModel.Write(kOn, 1.0f);
    EXPECT_TRUE(mMode->IsShown());
    EXPECT_TRUE(mMode->IsActive());
    EXPECT_EQ(mMode->GetTarget()->GetBorderColour(), juce::Colour(0xFF30C0FFu));
    // A button label gets its off text colour 20 % towards its own.
    EXPECT_EQ(label->GetTextColourOff(), juce::Colour(0xFF30C0FFu).interpolatedWith(labelOwn, 0.2f));
    // Editing: the tipped control shows its bulb, the others only under the pointer.
    mModel.Write(kEdit, 1.0f);
    EXPECT_EQ(has, std::vector<int>{1});
    mModel.Write(kEdit, 1.0f);
    EXPECT_EQ(has, std::vector<int>{1}); // sent once
    EXPECT_TRUE(mMode->IsEditing());
    EXPECT_TRUE(mMode->GetEditButton().isVisible());
    EXPECT_TRUE(mMode->GetEditButton().GetToggleState());
    // Drive has no tip yet, so unlike Mode it shows no bulb until the pointer enters its control.
    EXPECT_FALSE(mDrive->GetEditButton().isVisible());
    mDrive->onSmartComponentMouseEnter(mDrive->GetTarget(), Ui::MouseEventAt(*mDrive->GetTarget(), 5, 5));
    EXPECT_TRUE(mDrive->IsMouseInside());
    EXPECT_TRUE(mDrive->GetEditButton().isVisible());
    // The exit point is given relative to the container: x 300 is well past its width of 120, so
    // the pointer has left the container and not just the control.
    mDrive->onSmartComponentMouseExit(mDrive->GetTarget(), Ui::MouseEventAt(*mDrive, 300, 5));
    EXPECT_FALSE(mDrive->GetEditButton().isVisible());

    // The bulb of the none method writes {0, 1}; off again {-1, -1}.
    mDrive->SetMouseInside(true);
    Click(mDrive->GetEditButton());
    EXPECT_EQ(Bytes(kDriveTip), Tip(0.0f, 1.0f));
    Click(mDrive->GetEditButton());
    EXPECT_EQ(Bytes(kDriveTip), Tip(-1.0f, -1.0f));
    // The bulb of a knob asks the knob for a range around its value.
    mCutoff->SetMouseInside(true);
    Click(mCutoff->GetEditButton());
    const std::vector<uint8_t> region = Bytes(kCutoffRegion);
    // Only a change from the cleared pair is checked, since the exact range is the knob's choice.
    EXPECT_NE(region, Tip(-1.0f, -1.0f));
    EXPECT_TRUE(mCutoff->HasHighlightedRegion());
    // The slot removes it (the menu's "RemoveAll" is connected to it).
    Ui::SlotOf<void()>(*mCutoff, "RemoveHighlight")();
    EXPECT_EQ(Bytes(kCutoffRegion), Tip(-1.0f, -1.0f));

    // Tips off: the border goes back to transparent; the hover role alone
    // darkens the container's background.
    mModel.Write(kEdit, 0.0f);
    mModel.Write(kOn, 0.0f);
    EXPECT_EQ(mMode->GetTarget()->GetBorderColour(), juce::Colour(0x00FFFFFFu));
    EXPECT_EQ(has, (std::vector<int>{1, 0}));
    // Mode's tip is still the {0, 1} written at the start, so the hover role alone makes it active
    // again and adds the third entry, although the shown role is off.
    mModel.Write(kHover, 1.0f);
    EXPECT_EQ(mMode->GetBgColour(), juce::Colour(0x90000000u));
    EXPECT_EQ(has, (std::vector<int>{1, 0, 1}));
    mModel.Write(kHover, 0.0f);
    EXPECT_EQ(mMode->GetBgColour(), juce::Colour(0x00000000u));
}

TEST_F(PresetTips, HoverOnlyAndOddTipData)
{
    ASSERT_TRUE(Build(R"(hover-only="1")")) << mWidgets->LastError();
    mModel.WriteData(kModeTip, Tip(-1.0f, 5.0f)); // either float is enough
    mModel.Write(kOn, 1.0f);
    // With hover-only the shown role has no effect by itself; the same tip becomes active once the
    // hover role is written.
    EXPECT_FALSE(mMode->IsShown());
    mModel.Write(kHover, 1.0f);
    EXPECT_TRUE(mMode->IsActive());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    mModel.WriteData(kModeTip, Tip(nan, 0.5f));
    // The valid second float does not rescue the pair: {-1, 5} counts as a region above, {NaN,
    // 0.5} does not.
    EXPECT_FALSE(mMode->HasHighlightedRegion());
    EXPECT_EQ(Bytes(kModeTip), Tip(nan, 0.5f)); // nothing rewritten
}

// Follows the menu from its entries to the model, then to a container bound to the same roles, and
// last through the confirmation popup.
TEST_F(PresetTips, TheMenuDrivesTheSharedRolesAndRemovesAll)
{
    ASSERT_TRUE(Build()) << mWidgets->LastError();
    // Stands in for the real menu: Choose sets the pick before the menu is opened, and LastText
    // gives the entries that were offered.
    Ui::ScriptedMenuRunner menus;
    int removed = 0;
    Ui::SignalOf<void()>(*mMenu, "RemoveAll")->connect([&] { ++removed; });
    Ui::SlotOf<void()>(*mMode, "RemoveHighlight");
    mModel.WriteData(kModeTip, Tip(0.0f, 1.0f));

    menus.Choose("(Advanced) Edit Tips");
    mMenu->mouseDown(Ui::MouseEventAt(*mMenu, 3, 3, Ui::LeftButton()));
    mMenu->mouseUp(Ui::MouseEventAt(*mMenu, 3, 3, Ui::LeftButton()));
    EXPECT_EQ(menus.LastText(), (std::vector<std::string>{"# Preset Tips", "1 Show Tips",
                                                          "2 (Advanced) Edit Tips", "---", "3 Remove All"}));
    EXPECT_EQ(mModel.Find(kEdit)->mValue, 1.0f);
    // Choosing to edit from the all-off state switches the tips on as well.
    EXPECT_EQ(mModel.Find(kOn)->mValue, 1.0f);
    // A container bound to the same roles follows the menu's writes.
    EXPECT_TRUE(mMode->IsEditing());
    EXPECT_TRUE(mMode->GetEditButton().isVisible());

    menus.Choose("(Advanced) Edit Tips");
    mMenu->ShowMenu();
    // The text is taken as the menu opened, when editing was still on, so the entry is ticked even
    // though the choice then sets the role to 0.
    EXPECT_EQ(menus.LastText()[2], "2 (Advanced) Edit Tips [ticked]");
    EXPECT_EQ(mModel.Find(kEdit)->mValue, 0.0f);
    // Leaving edit mode does not hide the tips; only their own entry does.
    EXPECT_EQ(mModel.Find(kOn)->mValue, 1.0f);
    menus.Choose("Show Tips");
    mMenu->ShowMenu();
    EXPECT_EQ(mModel.Find(kOn)->mValue, 0.0f);
    // An id of 0 means that nothing was picked; the entries themselves count from 1. The roles
    // must stay as they are.
    menus.Choose(0);
    mMenu->ShowMenu();
    EXPECT_EQ(mModel.Find(kOn)->mValue, 0.0f);

    MessagePopup* popup = mMenu->GetPopup();
    ASSERT_NE(popup, nullptr);
    menus.Choose("Remove All");
    mMenu->ShowMenu();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTitle()->GetText(), "Remove Tips");
    EXPECT_EQ(popup->GetMessage()->GetText(),
              "Are you sure you want to remove all Preset Tips from this presets ?");
    // Button 1 declines: the popup closes and no signal is sent. Button 0, clicked further down,
    // confirms and sends it exactly once.
    Click(*popup->GetButton(1));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(removed, 0);
    menus.Choose("Remove All");
    mMenu->ShowMenu();
    Click(*popup->GetButton(0));
    EXPECT_EQ(removed, 1);

    // The watched component: hovering shows the tips, a click puts the hover
    // role back to the shown role.
    SmartComponent* watched = mMenu->GetWatched();
    ASSERT_NE(watched, nullptr);
    mMenu->onSmartComponentMouseEnter(watched, Ui::MouseEventAt(*watched, 2, 2));
    EXPECT_EQ(mModel.Find(kHover)->mValue, 1.0f);
    mMenu->onSmartComponentClicked(watched, Ui::MouseEventAt(*watched, 2, 2));
    // The shown role was switched off through the menu above, so going back to it gives 0 here.
    EXPECT_EQ(mModel.Find(kHover)->mValue, 0.0f);
    mMenu->onSmartComponentMouseEnter(watched, Ui::MouseEventAt(*watched, 2, 2));
    mMenu->onSmartComponentMouseExit(watched, Ui::MouseEventAt(*watched, 2, 2));
    EXPECT_EQ(mModel.Find(kHover)->mValue, 0.0f);
    // Others are ignored.
    mMenu->onSmartComponentMouseEnter(mMode, Ui::MouseEventAt(*mMode, 2, 2));
    EXPECT_EQ(mModel.Find(kHover)->mValue, 0.0f);
}

TEST_F(PresetTips, TheOverlayLeavesTippedShowingContainersAndLedsUncovered)
{
    ASSERT_TRUE(Build()) << mWidgets->LastError();
    SmartComponent& root = mWidgets->Root();
    // JUCE counts a component as showing only if it and its parents are visible and the topmost
    // one is on the desktop. Without this step no container would be showing and the overlay would
    // have no holes to leave.
    root.addToDesktop(0);
    root.setVisible(true);
    mModel.WriteData(kModeTip, Tip(0.0f, 1.0f));
    mModel.WriteData(kDriveTip, Tip(0.0f, 1.0f));
    mModel.WriteData(kCutoffRegion, Tip(0.4f, 0.6f));
    mDrive->setVisible(false); // on another page: covered
    // Renders anew on each call, so it sees the effect of the deletions below, unlike the single
    // image used for the probes.
    const auto alphaAt = [&](int x, int y)
    {
        const juce::Image image = Ui::Render(*mOverlay);
        return Ui::Pixel(image, x, y).getAlpha();
    };
    struct SProbe
    {
        int mX, mY, mAlpha;
    };
    // The overlay sits at 0,0, so these are panel coordinates. For example, 60,60 lies in the
    // Cutoff container, which spans x 20 to 140 and y 20 to 160, while 80,180 lies below it on the
    // label. 0xB0 is the alpha of the overlay's background and 0 marks a hole.
    const SProbe probes[] = {
        {5, 5, 0xB0},    // the panel
        {60, 60, 0},     // the knob's container
        {250, 50, 0},    // the button's container
        {450, 50, 0xB0}, // the hidden container
        {610, 30, 0},    // the LED
        {80, 180, 0xB0}, // the label is covered
    };
    // Taken while the shown and hover roles are both off, so the holes follow from the tips and
    // from what is showing, not from those roles.
    const juce::Image image = Ui::Render(*mOverlay);
    // The panel as the musician sees it: the overlay on top once opened.
    mOverlay->OpenComponent("");
    mModel.Write(kOn, 1.0f);
    EXPECT_TRUE(mOverlay->isAlwaysOnTop());
    EXPECT_TRUE(mOverlay->isVisible());
    // Kept for viewing only; nothing is asserted about the saved picture.
    Ui::SavePng(Ui::Render(root), std::string(CORVANA_UI_OUTPUT) + "/preset-tips.png");
    for (const SProbe& p : probes)
    {
        EXPECT_EQ(Ui::Pixel(image, p.mX, p.mY).getAlpha(), p.mAlpha) << p.mX << "," << p.mY;
    }
    // A container and the LED destroyed first are skipped; the other holes stay.
    delete mWidgets->Builder()->GetComponent("Panel")->RemoveChild("Cutoff bg");
    // RemoveChild hands the child back and the test deletes it. From here on mCutoff points to a
    // destroyed container and must not be used.
    delete mWidgets->Builder()->GetComponent("Panel")->RemoveChild("Lamp");
    EXPECT_EQ(alphaAt(60, 60), 0xB0);
    EXPECT_EQ(alphaAt(610, 30), 0xB0);
    EXPECT_EQ(alphaAt(250, 50), 0);
    // Zero size draws nothing.
    mOverlay->setSize(0, 0);
    juce::Image empty(juce::Image::ARGB, 20, 20, true);
    juce::Graphics g(empty);
    // Called directly on a cleared image, so a single stray fill would show as alpha above 0.
    mOverlay->DrawContent(g);
    EXPECT_EQ(Ui::Pixel(empty, 5, 5).getAlpha(), 0);
    // Undoes addToDesktop before the fixture tears the widgets down.
    root.removeFromDesktop();
}

// The open overlay keeps its picture until it is asked to redraw (with
// OpenGL a texture that a sibling's repaint leaves alone): a tip set or
// cleared asks for the container's area, a hidden overlay is left alone.
TEST_F(PresetTips, ATipChangeRedrawsTheOpenOverlayOverItsContainer)
{
    ASSERT_TRUE(Build()) << mWidgets->LastError();
    // JUCE passes repaint requests of a component to its cached image, which makes this a way to
    // observe them. Only requests for an area are recorded; one for the whole component goes to
    // invalidateAll and adds nothing. Returning true lets the repaint carry on as usual.
    class Recorder : public juce::CachedComponentImage
    {
    public:
        explicit Recorder(std::vector<juce::Rectangle<int>>& areas) : mAreas(areas) {}
        void paint(juce::Graphics&) override {}
        bool invalidateAll() override { return true; }
        bool invalidate(const juce::Rectangle<int>& area) override
        {
            mAreas.push_back(area);
            return true;
        }
        void releaseResources() override {}

    private:
        std::vector<juce::Rectangle<int>>& mAreas;
    };
    std::vector<juce::Rectangle<int>> areas;
    // The overlay takes ownership of the recorder, which in turn refers to the local list.
    mOverlay->setCachedComponentImage(new Recorder(areas));
    mOverlay->CloseComponent("");
    // Closing may itself ask for a repaint, so the list is emptied to leave only what the tip
    // write causes. The same holds after opening.
    areas.clear();
    mModel.WriteData(kModeTip, Tip(0.0f, 1.0f));
    EXPECT_TRUE(areas.empty()) << "a hidden overlay is not redrawn";

    mOverlay->OpenComponent("");
    areas.clear();
    // Recorded areas are in the overlay's coordinates, so the containers' bounds are converted
    // first. Mode becomes 200,20 with size 120 by 60.
    const juce::Rectangle<int> mode = mOverlay->getLocalArea(mMode, mMode->getLocalBounds());
    const juce::Rectangle<int> cutoff = mOverlay->getLocalArea(mCutoff, mCutoff->getLocalBounds());
    // One request must cover the whole container; several partial ones would not count.
    const auto asked = [&](juce::Rectangle<int> area)
    { return std::any_of(areas.begin(), areas.end(), [&](const auto& a) { return a.contains(area); }); };
    mModel.WriteData(kModeTip, Tip(-1.0f, -1.0f));
    EXPECT_TRUE(asked(mode));
    areas.clear();
    // A knob's tip is its band, reached through the rebound role.
    mModel.WriteData(kCutoffRegion, Tip(0.3f, 0.5f));
    EXPECT_TRUE(asked(cutoff));
    // Cutoff ends at x 140 and Mode begins at 200, so a request limited to the changed container
    // can't cover Mode.
    EXPECT_FALSE(asked(mode));
    // Destroys the recorder while the list still exists. The overlay outlives this function, and a
    // later repaint would otherwise write to a list that is gone.
    mOverlay->setCachedComponentImage(nullptr);
}

TEST_F(PresetTips, DescriptionErrors)
{
    const std::string overlay = R"(<highlight_overlay title="Highlight Overlay" x="0" y="0" w="10" h="10"/>)";
    const std::string button = R"(<button title="Mode" x="0" y="0" w="50" h="20"/>)";
    // The default parameters are complete, so a case can break one thing by passing an attribute,
    // or leave parameters out by passing kRoles alone or an empty string. The default may name
    // kRoles because that is at namespace scope; a captured local such as button could not be used
    // there.
    const auto container =
        [&](const std::string& attributes,
            const std::string& params =
                kRoles + R"(<multiple_params param="ModeTip" title="highlighted-region"/>)")
    {
        return R"(<highlightcontainer title="Mode bg" x="0" y="0" w="100" h="40" )" + attributes + ">" +
               params + button + "</highlightcontainer>";
    };
    struct SCase
    {
        std::string mXml;
        const char* mMessage;
    };
    // Each description departs from a working one in a single respect, so the expected message can
    // be tied to it. With no method given, for instance, the container needs a highlightable
    // control, and the plain button is not one.
    const SCase cases[] = {
        {overlay + container(R"(highlight-method="glow")"), "Mode bg: highlight-method unknown: glow"},
        {overlay + container(R"(highlight-method="border" label-highlight-method="Toggle")"),
         "Mode bg: highlight-method unknown: Toggle"},
        {container(R"(highlight-method="border")"),
         "highlightcontainer: can't find component \"Highlight Overlay\""},
        {R"(<smartcomponent title="Highlight Overlay" x="0" y="0" w="10" h="10"/>)" +
             container(R"(highlight-method="border")"),
         "highlightcontainer: component \"Highlight Overlay\" doesn't have the right type."},
        {overlay + container(R"(highlight-method="border" comp="Other")"),
         "HighlightContainer: can't find component 'Other'"},
        {overlay + container(""), "HighlightContainer: comp 'Mode' is not highlightable."},
        {overlay + container(R"(highlight-method="border")", kRoles), "Mode bg: Missing required parameter"},
        {overlay + container(R"(highlight-method="border")", ""),
         "needs multiple_params or a predefined-style"},
        {R"(<highlight_overlay title="Tips Layer" x="0" y="0" w="10" h="10"/>)",
         "highlight_overlay: must be named Highlight Overlay"},
        {R"(<highlight_overlay title="Highlight Overlay" x="0" y="0" w="10" h="10" leds="Lamp,Ghost"/>
           <smartcomponent title="Lamp" x="0" y="0" w="5" h="5"/>)",
         "highlight_overlay: component Ghost not found."},
        {R"(<highlightmenu title="Tips" x="0" y="0" w="40" h="20">)" + kRoles + "</highlightmenu>",
         "Tips: Attribute (button) required not defined"},
        {R"(<highlightmenu title="Tips" x="0" y="0" w="40" h="20" button="X">)" + kRoles + "</highlightmenu>",
         "Mandatory component MessagePopup not found"},
    };
    for (const SCase& c : cases)
    {
        const std::string error = BuildError(R"(<smartcomponent title="Panel" x="0" y="0" w="800" h="600">)" +
                                             c.mXml + "</smartcomponent>");
        // Looks for the message anywhere in the error, so text the builder puts around it does not
        // matter. A mismatch prints the real error and the remaining cases still run.
        EXPECT_NE(error.find(c.mMessage), std::string::npos) << error;
    }
}

} // namespace
