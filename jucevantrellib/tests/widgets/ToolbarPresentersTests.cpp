/*
 * Checks that the toolbar's presenters turn plain menu trees and message settings into real JUCE
 * menus and a real popup. A scripted runner takes the place of the menu loop: the test names the
 * text to choose, a presenter or command shows the menu, and the runner records it with its
 * options and answers with an id. Two derived runners look at the menu first, one to note icons
 * and one to paint the rows. The runner is not passed to the presenter, so it has to exist before
 * a menu is shown and stay alive meanwhile.
 */
#include "widgets/ToolbarPresenters.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/IFilePicker.h"
#include "jucevantrellib/DeclarativeUI/IUrlOpener.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/style/ALookAndFeel.h"

#include "FakeParamModel.h"
#include "PresetBrowser/ToolbarCommandFakes.h"
#include "basictools/Resources.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MenuRunner.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;
using WidgetModels::SMenuTree;
using WidgetModels::SMenuTreeItem;

// Also keeps which items of each menu carry an image.
class IconRecordingRunner : public Ui::ScriptedMenuRunner
{
public:
    // Records before delegating, so mIcons gains an entry for each call, even an empty one, and
    // its index matches that of mOptions in the base class.
    int Show(const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        std::vector<std::string> withIcons;
        Collect(menu, withIcons);
        mIcons.push_back(withIcons);
        return ScriptedMenuRunner::Show(menu, options);
    }

    std::vector<std::vector<std::string>> mIcons;

private:
    // Walks depth first: a submenu's own row is noted before the rows inside it, which fixes the
    // order the test expects.
    static void Collect(const juce::PopupMenu& menu, std::vector<std::string>& withIcons)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            if (item.image != nullptr)
            {
                withIcons.push_back(item.text.toStdString());
            }
            if (item.subMenu != nullptr)
            {
                Collect(*item.subMenu, withIcons);
            }
        }
    }
};

SMenuTreeItem Entry(int32_t id, const std::string& text, const std::string& icon = {}, bool enabled = true,
                    bool ticked = false)
{
    SMenuTreeItem item;
    item.mId = id;
    item.mText = text;
    item.mIcon = icon;
    item.mEnabled = enabled;
    item.mTicked = ticked;
    return item;
}

class ToolbarPresenters : public ::testing::Test
{
protected:
    ToolbarPresenters()
    {
        // The icon paths in the menus are relative, such as bitmap/predefined/Save.svg, so the
        // resource folder is registered with the shared Resources instance before the test body
        // runs.
        Ui::UseUiResources();
        Vantrel::Resources::GetInstance()->AddNewResourcesPath(Ui::UiResourcesFolder());
    }
};

TEST_F(ToolbarPresenters, MenuShowsTheTreeAtTheAnchorWithIcons)
{
    IconRecordingRunner runner;
    juce::Component anchor;
    anchor.setBounds(10, 10, 120, 24);

    // The submenu keeps its default id, which the expected text shows as 0; its child carries an
    // id of its own that a choice could return.
    SMenuTreeItem sub;
    sub.mKind = SMenuTreeItem::EKind::kSubMenu;
    sub.mText = "Export";
    sub.mIcon = "bitmap/predefined/Export.svg";
    sub.mChildren = {Entry(5, "Export Preset...", "bitmap/predefined/Export.svg")};
    SMenuTreeItem separator;
    separator.mKind = SMenuTreeItem::EKind::kSeparator;
    const SMenuTree menu = {Entry(1, "Save Preset", "bitmap/predefined/Save.svg", false), sub, separator,
                            Entry(22, "100%", {}, true, true),
                            Entry(8, "About", "bitmap/predefined/Missing.svg")};

    JuceMenuPresenter presenter;
    runner.Choose("About");
    // The presenter returns the id of the chosen entry. Choose serves this one call: the second
    // Show below has no choice left and yields 0, the same as a dismissed menu.
    EXPECT_EQ(presenter.Show(menu, MenuAnchorAt(&anchor, 140)), 8);
    // Each line holds the id, the text and a disabled or ticked mark, with submenu rows indented
    // by two spaces.
    EXPECT_EQ(runner.LastText(),
              (std::vector<std::string>{"1 Save Preset [disabled]", "0 Export", "  5 Export Preset...", "---",
                                        "22 100% [ticked]", "8 About"}));
    ASSERT_EQ(runner.mOptions.size(), 1u);
    EXPECT_EQ(runner.mOptions[0].getTargetComponent(), &anchor);
    EXPECT_EQ(runner.mOptions[0].getMinimumWidth(), 140);
    // An image that cannot be read leaves its item plain.
    EXPECT_EQ(runner.mIcons[0], (std::vector<std::string>{"Save Preset", "Export", "Export Preset..."}));

    // Dismissed.
    EXPECT_EQ(presenter.Show(menu, MenuAnchorAt(nullptr, 0)), 0);
    EXPECT_EQ(runner.mOptions[1].getTargetComponent(), nullptr);
}

TEST_F(ToolbarPresenters, SettingsMenuThroughTheJuceMenu)
{
    Ui::ScriptedMenuRunner runner;
    IPresetManager manager;
    ToolbarFakes::RecordingToolbarHost host;
    ToolbarFakes::ScriptedFilePicker files;
    ToolbarFakes::RecordingUrlOpener urls;
    JuceMenuPresenter presenter;
    PresetToolbarCommands commands(manager, host, presenter, files, urls);
    for (const char* text : {"About", "Zoom In (Ctrl+Num+)"})
    {
        // The choice is scripted before opening, because the command shows the menu and acts on
        // the answer within one call.
        runner.Choose(text);
        commands.OpenSettingsMenu();
    }
    ASSERT_EQ(host.mSignals.size(), 2u);
    EXPECT_EQ(host.mSignals[0].first, "OpenAbout");
    EXPECT_EQ(host.mSignals[1].first, "ZoomIn");
    // No disabled mark follows the text, so saving is enabled here.
    EXPECT_EQ(runner.LastText().front(), "1 Save Preset");
}

// Draws the menu's top level as the product's look draws a menu window's
// rows (items 24 pixels high, separators 8) and answers nothing.
class DrawingRunner : public Ui::ScriptedMenuRunner
{
public:
    int Show(const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        ALookAndFeel& look = *ALookAndFeel::GetInstance();
        // Never narrower than 220 pixels: a requested 180 still gives 220.
        const int width = std::max(options.getMinimumWidth(), 220);
        // Four pixels of margin above the rows and four below. The heights are summed in a first
        // pass because the image needs its size before drawing starts.
        int height = 8;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            height += it.getItem().isSeparator ? 8 : 24;
        }
        mPicture = juce::Image(juce::Image::ARGB, width, height, true);
        juce::Graphics g(mPicture);
        look.drawPopupMenuBackground(g, width, height);
        int y = 4;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            const int rowHeight = item.isSeparator ? 8 : 24;
            look.drawPopupMenuItem(g, {0, y, width, rowHeight}, item.isSeparator, item.isEnabled, false,
                                   item.isTicked, item.subMenu != nullptr, item.text, {}, item.image.get(),
                                   nullptr);
            y += rowHeight;
        }
        return ScriptedMenuRunner::Show(menu, options);
    }

    juce::Image mPicture;
};

TEST_F(ToolbarPresenters, SettingsMenuLooksFinished)
{
    DrawingRunner runner;
    IPresetManager manager;
    ToolbarFakes::RecordingToolbarHost host;
    host.mAudioSettings = true;
    host.mWidths[EToolbarButton::kSettings] = 180;
    ToolbarFakes::ScriptedFilePicker files;
    ToolbarFakes::RecordingUrlOpener urls;
    JuceMenuPresenter presenter;
    PresetToolbarCommands commands(manager, host, presenter, files, urls);
    commands.OpenSettingsMenu();
    // The picture is invalid until Show assigns one, so this proves that the command reached the
    // menu.
    ASSERT_TRUE(runner.mPicture.isValid());
    Ui::SavePng(runner.mPicture, std::string(CORVANA_UI_OUTPUT) + "/toolbar_settings_menu.png");
    EXPECT_GE(runner.mPicture.getWidth(), 180);
    // Nine rows (the tour among the tutorials) and one separator of text
    // and icons, not one flat colour.
    EXPECT_EQ(runner.mPicture.getHeight(), 8 + 9 * 24 + 8);
    EXPECT_GT(Ui::DistinctColours(runner.mPicture), 8);
}

TEST_F(ToolbarPresenters, MessagePopupSeamDrivesTheSharedPopup)
{
    Ui::FakeParamModel model;
    Ui::WidgetBuilder widgets(model);
    auto* popup = widgets.BuildAs<MessagePopup>(Ui::kMessagePopupXml, "MessagePopup");
    ASSERT_NE(popup, nullptr) << widgets.LastError();
    MessagePopupPresenter seam(*popup);
    EXPECT_FALSE(seam.IsShowing());

    int clicks = 0;
    seam.Reset();
    seam.SetTitle("Import");
    seam.SetMessage("Presets imported successfully.");
    seam.SetButton(
        0, "Ok", [&clicks] { return ++clicks > 0; }, true, true);
    // An index the popup has no button for is ignored, so opening and the checks below go on
    // unchanged.
    seam.SetButton(7, "Nowhere", {}, true, true);
    seam.Open();
    EXPECT_TRUE(seam.IsShowing());
    EXPECT_EQ(popup->GetTitle()->GetText(), "Import");
    EXPECT_EQ(popup->GetMessage()->GetText(), "Presets imported successfully.");
    // Only button 0 was set after the Reset, so button 1 stays hidden.
    EXPECT_FALSE(popup->GetButton(1)->isVisible());

    Button& ok = *popup->GetButton(0);
    ok.mouseDown(Ui::MouseEventAt(ok, 3, 3, Ui::LeftButton()));
    // The press and the release together, both inside the button, make the click. It runs the
    // callback once and closes the popup.
    ok.mouseUp(Ui::MouseEventAt(ok, 3, 3, Ui::LeftButton()));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(seam.IsShowing());

    // Opens again without a new Reset, then closes from code rather than by a button.
    seam.Open();
    seam.Close();
    EXPECT_FALSE(seam.IsShowing());
}

} // namespace
