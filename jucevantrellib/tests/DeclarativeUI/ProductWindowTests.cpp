// The product's first complete window: its description built by the real
// builder into the root view, hosted in the base view and painted in
// software at both sizes and in both skins; the image goes to the build tree
// for inspection.
#include "BuilderFixture.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/SmartFilledComponent.h"
#include "testsupport/ui/MenuRunner.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/ProductWindow.h"
#include "testsupport/ui/WidgetBuilder.h"
#include "testsupport/ui/WindowChecks.h"
#include "widgets/BrowserToolbarPreset.h"
#include "widgets/FilterItem.h"

#include <filesystem>
#include <map>
#include <set>

namespace BuilderTest
{

TEST_F(BuilderFixture, ProductWindowPaintsCompleteInSoftware)
{
    struct Case
    {
        const char* mResolution;
        const char* mSkin;
        float mScale;
    };
    juce::Colour darkHeader;
    for (const Case& c :
         {Case{"100%", "Dark", 1.0f}, Case{"75%", "Dark", 0.75f}, Case{"100%", "Light", 1.0f}})
    {
        SCOPED_TRACE(std::string(c.mResolution) + " " + c.mSkin);
        ProductWindow window(WindowChecks::Options(CORVANA_CONTENT_FILE, c.mResolution, c.mSkin));
        ASSERT_TRUE(window.Build()) << window.Error();
        ASSERT_EQ(window.Base().getWidth(), static_cast<int>(1000 * c.mScale));
        ASSERT_EQ(window.Base().getHeight(), static_cast<int>(700 * c.mScale));

        const juce::Image image = window.PaintSoftware();
        EXPECT_TRUE(SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/window_software_" + c.mSkin + "_" +
                                       std::to_string(static_cast<int>(c.mScale * 100)) + ".png"));
        WindowChecks::ExpectComplete(window, image, c.mScale == 1.0f);
        SmartComponent* footer = window.Builder().GetComponent("Footer");
        EXPECT_EQ(window.Base().getLocalArea(footer->getParentComponent(), footer->getBounds()).getBottom(),
                  window.Base().getHeight());
        // The light skin repaints the header.
        const juce::Colour header = image.getPixelAt(image.getWidth() / 2, 10);
        if (std::string(c.mSkin) == "Dark" && c.mScale == 1.0f)
        {
            darkHeader = header;
        }
        else if (std::string(c.mSkin) == "Light")
        {
            EXPECT_NE(header, darkHeader);
        }
    }
}

// A user's MIDI configuration file the plug-in set aside at its start is
// told in the window's message popup when the editor opens, once.
TEST_F(BuilderFixture, ASetAsideMidiConfigurationFileIsToldOnceWhenTheEditorOpens)
{
    const std::string notice =
        "Your MIDI configurations could not be read, so the factory configurations are "
        "used.\nThe damaged file was kept as /home/user/.config/Vantrel/Corvana/"
        "plugin.prefmidi.xml.damaged-20261229T130500Z";
    ProductWindow window(WindowChecks::Options(CORVANA_CONTENT_FILE, "100%", "Dark"));
    window.Midi().SetFileNotice(notice);
    ASSERT_TRUE(window.Build()) << window.Error();
    auto* popup =
        dynamic_cast<Vantrel::JuceVantrelLib::MessagePopup*>(window.Builder().GetComponent("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTitle()->GetText(), "MIDI Configurations");
    EXPECT_EQ(popup->GetMessage()->GetText(), notice);
    EXPECT_EQ(window.Midi().TakeFileNotice(), "") << "told once";
    // As the X server shows the window.
    window.Show();
    ASSERT_TRUE(window.WaitForFrames(2, 15000));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    EXPECT_TRUE(
        SavePng(window.Screenshot(), std::string(CORVANA_UI_OUTPUT) + "/window_midi_file_notice.png"));

    ProductWindow next(WindowChecks::Options(CORVANA_CONTENT_FILE, "100%", "Dark"));
    ASSERT_TRUE(next.Build()) << next.Error();
    auto* quiet =
        dynamic_cast<Vantrel::JuceVantrelLib::MessagePopup*>(next.Builder().GetComponent("MessagePopup"));
    ASSERT_NE(quiet, nullptr);
    EXPECT_FALSE(quiet->isVisible());
}

// The footer's "Browse" button opens the preset browser page over the
// panels and the keyboard: it is drawn, and its result list and the preset
// bar's name field sit where the description places them.
TEST_F(BuilderFixture, BrowseOpensThePresetBrowserPage)
{
    ProductWindow window(WindowChecks::Options(CORVANA_CONTENT_FILE, "100%", "Dark"));
    ASSERT_TRUE(window.Build()) << window.Error();
    SmartComponent* page = window.Builder().GetComponent("Preset Browser");
    SmartComponent* toggle = window.Builder().GetComponent("Toolbar_Browser");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(page->isVisible());
    auto* button = dynamic_cast<Vantrel::JuceVantrelLib::Button*>(toggle);
    ASSERT_NE(button, nullptr);
    button->SetToggleState(true);
    ASSERT_TRUE(page->isVisible());

    const juce::Image image = window.PaintSoftware();
    EXPECT_TRUE(SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/window_preset_browser.png"));
    auto placed = [&](const char* name)
    {
        SmartComponent* component = window.Builder().GetComponent(name);
        return component == nullptr
                   ? juce::Rectangle<int>()
                   : window.Base().getLocalArea(component->getParentComponent(), component->getBounds());
    };
    // The results column: 10 + 240 + 8 across and 402 wide, under its header;
    // the list leaves its scrolling view room for the scroll bar (the list's
    // height follows its rows).
    const juce::Rectangle<int> column = placed("PRL Viewport");
    EXPECT_EQ(column.getX(), 258);
    EXPECT_EQ(column.getWidth(), 402);
    const juce::Rectangle<int> results = placed("PRL Body");
    EXPECT_EQ(results.getX(), 258);
    EXPECT_EQ(results.getWidth(), 396);
    EXPECT_GE(results.getY(), placed("PRL Header").getBottom());
    EXPECT_LE(results.getBottom(), 660);
    const juce::Rectangle<int> name = placed("Toolbar_Preset_Preset");
    EXPECT_EQ(name.getWidth(), 204);
    EXPECT_EQ(name.getHeight(), 28);
    EXPECT_GE(name.getY(), 660);
    // The page is painted: its own background over the panels, and more than
    // a few colours (lists, fields, text).
    EXPECT_EQ(image.getPixelAt(5, 300), juce::Colour(0xFF141619u));
    std::set<juce::uint32> colours;
    for (int y = 90; y < 650; y += 3)
    {
        for (int x = 0; x < 1000; x += 3)
        {
            colours.insert(image.getPixelAt(x, y).getARGB());
        }
    }
    EXPECT_GT(colours.size(), 40u);
}

// The browser page left open while the window goes from 100 % to 75 %: the
// scrolled filter content and the result rows follow the new size like the
// rest of the page; every bank and type chip stays inside its panel at three
// quarters of its height, its text with it. In both skins.
TEST_F(BuilderFixture, TheOpenBrowserPageFollowsASwitchTo75Percent)
{
    for (const char* skin : {"Dark", "Light"})
    {
        SCOPED_TRACE(skin);
        ProductWindow window(WindowChecks::Options(CORVANA_CONTENT_FILE, "100%", skin));
        ASSERT_TRUE(window.Build()) << window.Error();
        auto* controller =
            dynamic_cast<PresetBrowserController*>(&window.Presets().GetPresetBrowserController());
        ASSERT_NE(controller, nullptr);
        // Chips of unequal widths in every list: a line wider than the panel shows.
        const char* const packs[] = {"Night Drive", "Stage Colours", "Studio Keys"};
        const char* const types[] = {"Standard", "Processed", "Experimental"};
        for (int i = 0; i < 9; ++i)
        {
            PresetDataId id(packs[i % 3], "Preset " + std::to_string(i), types[i % 3], "Ann", 0);
            id.mInstrumentId = GetThisInstrumentId();
            ASSERT_GT(controller->addOrUpdatePreset(
                          id, GetPresetsRootFolder() + "/" + packs[i % 3] + "/" + id.mName, 100, true),
                      0);
        }
        controller->filterResultList(true, false);
        const auto until = juce::Time::getMillisecondCounter() + 20000;
        while ((controller->IsResultRequestPending() ||
                dynamic_cast<Vantrel::JuceVantrelLib::SmartFilledComponent*>(
                    window.Builder().GetComponent("Types Filter"))
                        ->GetVisibleItemCount() == 0) &&
               juce::Time::getMillisecondCounter() < until)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        }
        auto* browse =
            dynamic_cast<Vantrel::JuceVantrelLib::Button*>(window.Builder().GetComponent("Toolbar_Browser"));
        ASSERT_NE(browse, nullptr);
        browse->SetToggleState(true);
        auto placed = [&](juce::Component& c) { return window.Base().getLocalArea(&c, c.getLocalBounds()); };
        using Vantrel::JuceVantrelLib::SmartFilledComponent;
        const char* const lists[] = {"Packs Filter", "Types Filter"};
        struct SChip
        {
            int mHeight;
            float mFont;
        };
        std::map<std::string, SChip> before;
        for (const char* name : lists)
        {
            auto* list = dynamic_cast<SmartFilledComponent*>(window.Builder().GetComponent(name));
            ASSERT_NE(list, nullptr) << name;
            ASSERT_GT(list->GetVisibleItemCount(), 0) << name;
            const auto* chip = list->GetItem(0);
            before[name] = {chip->getHeight(), chip->GetFont().getHeight()};
        }
        const int results = window.Builder().GetComponent("PRL Body")->getWidth();
        const std::string tag = std::string("/window_browser_open_") + skin + "_";
        EXPECT_TRUE(SavePng(window.PaintSoftware(), std::string(CORVANA_UI_OUTPUT) + tag + "100.png"));

        window.Builder().SetResolution("75%");
        ASSERT_EQ(window.View().getWidth(), 750);
        EXPECT_EQ(window.Builder().GetComponent("PRL Body")->getWidth(), juce::roundToInt(results * 0.75f));
        const juce::Rectangle<int> panel = placed(*window.Builder().GetComponent("Filter Viewport"));
        for (const char* name : lists)
        {
            SCOPED_TRACE(name);
            auto* list = dynamic_cast<SmartFilledComponent*>(window.Builder().GetComponent(name));
            for (int i = 0; i < list->GetVisibleItemCount(); ++i)
            {
                auto* chip = list->GetItem(i);
                if (chip == nullptr || !chip->isVisible())
                {
                    continue;
                }
                const juce::Rectangle<int> at = placed(*chip);
                EXPECT_GE(at.getX(), panel.getX()) << chip->GetText();
                EXPECT_LE(at.getRight(), panel.getRight()) << chip->GetText() << " " << at.toString();
                EXPECT_NEAR(chip->getHeight(), before[name].mHeight * 0.75f, 1.0f) << chip->GetText();
                EXPECT_NEAR(chip->GetFont().getHeight(), before[name].mFont * 0.75f, 1.0f) << chip->GetText();
            }
        }
        EXPECT_TRUE(SavePng(window.PaintSoftware(), std::string(CORVANA_UI_OUTPUT) + tag + "75.png"));
    }
}

// Without a preset browser (its catalogue cannot be opened) the window
// builds whole: the panels, the keyboard and the footer as always, the
// preset bar and the browser page inert in their places, each showing the
// reason; Browse still opens the page. Painted at both sizes in both skins.
TEST_F(BuilderFixture, WithoutAPresetBrowserTheWindowBuildsWholeAndSaysWhy)
{
    const std::string reason =
        "The preset catalogue cannot be opened: /home/user/.local/share/Vantrel/Presets/"
        "db.db3 is a folder, not a file.";
    for (const char* skin : {"Dark", "Light"})
    {
        for (const auto& [resolution, scale] : {std::pair<const char*, float>{"100%", 1.0f}, {"75%", 0.75f}})
        {
            SCOPED_TRACE(std::string(resolution) + " " + skin);
            ProductWindowOptions options = WindowChecks::Options(CORVANA_CONTENT_FILE, resolution, skin);
            options.mNoBrowserReason = reason;
            ProductWindow window(options);
            ASSERT_TRUE(window.Build()) << window.Error();
            EXPECT_FALSE(window.Presets().HasPresetBrowserController());
            for (const char* name : {"Preset Toolbar", "Preset Browser"})
            {
                SmartComponent* standIn = window.Builder().GetComponent(name);
                ASSERT_NE(standIn, nullptr) << name;
                EXPECT_EQ(standIn->GetText(), "Presets unavailable: " + reason) << name;
                EXPECT_EQ(standIn->getNumChildComponents(), 0) << name;
            }
            EXPECT_EQ(window.Builder().GetComponent("PRL Body"), nullptr);
            for (const char* name : {"Keyboard", "Toolbar_Browser", "Footer", "MessagePopup"})
            {
                EXPECT_NE(window.Builder().GetComponent(name), nullptr) << name << " was not built";
            }
            const std::string tag = std::string(skin) + "_" + std::to_string(static_cast<int>(scale * 100));
            const juce::Image closed = window.PaintSoftware();
            EXPECT_TRUE(
                SavePng(closed, std::string(CORVANA_UI_OUTPUT) + "/window_no_browser_" + tag + ".png"));
            WindowChecks::ExpectComplete(window, closed, scale == 1.0f);

            auto* browse = dynamic_cast<Vantrel::JuceVantrelLib::Button*>(
                window.Builder().GetComponent("Toolbar_Browser"));
            ASSERT_NE(browse, nullptr);
            browse->SetToggleState(true);
            SmartComponent* page = window.Builder().GetComponent("Preset Browser");
            EXPECT_TRUE(page->isVisible());
            const juce::Image open = window.PaintSoftware();
            EXPECT_TRUE(
                SavePng(open, std::string(CORVANA_UI_OUTPUT) + "/window_no_browser_page_" + tag + ".png"));
            const juce::Rectangle<int> area =
                window.Base().getLocalArea(page->getParentComponent(), page->getBounds());
            std::set<juce::uint32> colours;
            for (int y = area.getY(); y < area.getBottom(); y += 2)
            {
                for (int x = area.getX(); x < area.getRight(); x += 2)
                {
                    colours.insert(open.getPixelAt(x, y).getARGB());
                }
            }
            EXPECT_GT(colours.size(), 8u) << "the page shows its text";
            browse->SetToggleState(false);
            EXPECT_FALSE(page->isVisible());
        }
    }
}

namespace
{
void Click(juce::Component& button)
{
    button.mouseDown(MouseEventAt(button, 5, 5, LeftButton()));
    button.mouseUp(MouseEventAt(button, 5, 5, LeftButton()));
}
} // namespace

// A save asked from the preset bar's settings menu passes through the
// information panel and comes back to the bar's plain save; the panel's own
// save reaches the bar once. Each ends after exactly one save: nothing is
// emitted back.
TEST_F(BuilderFixture, SaveFromTheBarOrThePanelSavesOnce)
{
    ProductWindow window(WindowChecks::Options(CORVANA_CONTENT_FILE, "100%", "Dark"));
    ASSERT_TRUE(window.Build()) << window.Error();
    auto* toolbar = dynamic_cast<BrowserToolbarPreset*>(window.Builder().GetComponent("Preset Toolbar"));
    SmartComponent* panel = window.Builder().GetComponent("preset-viewer");
    ASSERT_NE(toolbar, nullptr);
    ASSERT_NE(panel, nullptr);
    auto* barSave = SignalOf<void(int)>(*toolbar, "Save");
    auto* panelSave = SignalOf<void()>(*panel, "Save");
    const std::function<void(int)> panelSlot = SlotOf<void(int)>(*panel, "SavePreset");
    SmartComponent* panelButton = window.Builder().GetComponent("edit save preset view button");
    ASSERT_NE(barSave, nullptr);
    ASSERT_NE(panelSave, nullptr);
    ASSERT_TRUE(panelSlot);
    ASSERT_NE(panelButton, nullptr);

    // The panel shows the current preset, a user preset of the catalogue, as
    // after a change of the result list.
    FakePresetManager& presets = window.Presets();
    auto* controller = dynamic_cast<PresetBrowserController*>(&presets.GetPresetBrowserController());
    ASSERT_NE(controller, nullptr);
    PresetDataId current("Night Drive", "Warm Keys", "Standard", "Ann", 0);
    current.mInstrumentId = GetThisInstrumentId();
    // Its file exists: the panel writes its fields there before the save.
    const std::string file = controller->GetModel().GetDatabasePath() + "/Night Drive/Warm Keys";
    PresetData stored;
    stored.mId = current;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    ASSERT_TRUE(WritePresetFile(file, stored));
    ASSERT_GT(controller->addOrUpdatePreset(current, file, 100, true), 0);
    presets.mPresetState.mPreset.mId = current;
    const std::function<void()> updateInfo = SlotOf<void()>(*panel, "UpdateInfo");
    ASSERT_TRUE(updateInfo);
    updateInfo();

    // Heard in the order of causes: ahead of the description's own slots.
    std::vector<std::string> heard;
    const boost::signals2::scoped_connection fromBar =
        barSave->connect([&](int value) { heard.push_back("bar emits Save " + std::to_string(value)); },
                         boost::signals2::at_front);
    const boost::signals2::scoped_connection fromPanel =
        panelSave->connect([&] { heard.push_back("panel emits Save"); }, boost::signals2::at_front);
    toolbar->SetForwardObserver(
        [&](const std::string& command)
        {
            if (command.rfind("Save", 0) == 0)
            {
                heard.push_back("bar runs " + command);
            }
        });

    struct SCase
    {
        const char* mName;
        std::function<void()> mAsk;
        std::vector<std::string> mHeard;
    };
    ScriptedMenuRunner menus;
    const SCase cases[] = {
        {"settings menu",
         [&]
         {
             menus.Choose("Save Preset");
             Click(*toolbar->GetSettingsButton());
         },
         {"bar emits Save 1", "panel emits Save", "bar runs Save 0"}},
        {"information panel", [&] { panelSlot(1); }, {"panel emits Save", "bar runs Save 0"}},
        {"information panel's button", [&] { Click(*panelButton); }, {"panel emits Save", "bar runs Save 0"}},
        {"information panel, nothing asked", [&] { panelSlot(0); }, {}},
    };
    for (const SCase& c : cases)
    {
        heard.clear();
        c.mAsk();
        EXPECT_EQ(heard, c.mHeard) << c.mName;
    }
    EXPECT_EQ(menus.Count(), 1u);
    toolbar->SetForwardObserver({});
}

// The information panel's Delete button asks for a confirmation of the shown
// preset's deletion, and deletes nothing before the answer. A factory preset
// cannot be deleted: the button is hidden and disabled, and a click does nothing.
TEST_F(BuilderFixture, InformationPanelDeleteButtonAsksFirst)
{
    struct SCase
    {
        const char* mName;
        bool mFactory;
        const char* mMessage; // empty: no confirmation opens
    };
    for (const SCase& c : {SCase{"Night Drive", false, "Are you sure you want to delete 1 preset ?"},
                           SCase{"Old Stage", true, ""}})
    {
        SCOPED_TRACE(c.mName);
        ProductWindow window(WindowChecks::Options(CORVANA_CONTENT_FILE, "100%", "Dark"));
        ASSERT_TRUE(window.Build()) << window.Error();
        SmartComponent* panel = window.Builder().GetComponent("preset-viewer");
        SmartComponent* button = window.Builder().GetComponent("delete cancel preset button");
        auto* popup = dynamic_cast<MessagePopup*>(window.Builder().GetComponent("MessagePopup"));
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(popup, nullptr);
        FakePresetManager& presets = window.Presets();
        auto* controller = dynamic_cast<PresetBrowserController*>(&presets.GetPresetBrowserController());
        ASSERT_NE(controller, nullptr);
        PresetDataId current(c.mName, "Warm Keys", "Standard", "Ann", 0);
        current.mInstrumentId = GetThisInstrumentId();
        current.mFactory = c.mFactory;
        ASSERT_GT(controller->addOrUpdatePreset(
                      current, GetPresetsRootFolder() + "/" + c.mName + "/Warm Keys", 100, true),
                  0);
        presets.mPresetState.mPreset.mId = current;
        SlotOf<void()>(*panel, "UpdateInfo")();
        ASSERT_FALSE(popup->isVisible());
        const uint32_t count = controller->GetPresetCount();
        const bool deletable = *c.mMessage != 0;
        EXPECT_EQ(button->isVisible(), deletable);
        EXPECT_EQ(button->isEnabled(), deletable);

        Click(*button);
        EXPECT_EQ(popup->isVisible(), deletable);
        if (deletable)
        {
            EXPECT_EQ(popup->GetTitle()->GetText(), "Delete Presets");
            EXPECT_EQ(popup->GetMessage()->GetText(), c.mMessage);
            popup->CloseComponent("");
        }
        EXPECT_EQ(controller->GetPresetCount(), count) << "nothing deleted before the answer";
    }
}

} // namespace BuilderTest
