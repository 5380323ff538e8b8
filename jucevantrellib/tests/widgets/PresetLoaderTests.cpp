/*
 * Builds preset selector widgets from XML, clicks and hovers them with synthetic mouse events, and
 * checks the text, menu state, signals and log output that follow. The fixture fills a catalogue
 * with two presets, and a scripted runner stands in for the user at each popup. A test queues an
 * answer with Choose, then clicks, and the menu is answered before the click returns. A Heard
 * object collects signal payloads between checks, so both the order of signals and the absence of
 * one can be asserted.
 */
#include "widgets/PresetLoaderComponent.h"

#include "PresetBrowser/CatalogueTestSupport.h"
#include "basictools/xml_tools/CException.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

// Shared by the manager's current preset and both rows the fixture adds, so the selector's
// instrument matches the catalogue entries.
constexpr int32_t kOwn = 17;
// Multi presets of this instrument have two parts.
constexpr int32_t kMultiInstrument = 1;

// What the selector's three signals carried, in order.
struct Heard
{
    // The slots capture this and are never disconnected, so a Heard must stay at its address and
    // the loader must not emit once it is gone.
    explicit Heard(DeclarativeUI::Signals& loader)
    {
        using StringSignal = boost::signals2::signal<void(const std::string&)>;
        for (const char* name : {"ComponentChanged", "PresetLoader_OpenPopup", "CurrentPresetNameHovered"})
        {
            StringSignal* signal = Ui::SignalOf<void(const std::string&)>(loader, name);
            // A fatal assertion returns from its function, which a constructor does not allow, so
            // the null check below guards the connect instead.
            EXPECT_NE(signal, nullptr) << name;
            if (signal != nullptr)
            {
                const std::string label = name;
                signal->connect([this, label](const std::string& value)
                                { mLines.push_back(label + ":" + value); });
            }
        }
    }
    // Hands over the lines and leaves the list empty, so each check sees just what was emitted
    // since the previous call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> lines;
        lines.swap(mLines);
        return lines;
    }
    std::vector<std::string> mLines;
};

// Selectors over a real catalogue, their menus answered by the scripted runner.
class PresetLoaders : public ::testing::Test
{
protected:
    PresetLoaders()
    {
        mManager.mPresetState.mPreset.mId.mInstrumentId = kOwn;
        CatalogueTest::AddPresetRow(*mController, mFolders, "Amber", true, "Standard", "Warm Bark", kOwn);
        CatalogueTest::AddPresetRow(*mController, mFolders, "Amber", true, "Processed", "Grit", kOwn);
    }
    // Runs before any member is destroyed, so the controller is released while the manager and
    // folders still exist.
    ~PresetLoaders() override { mManager.ReleasePresetBrowserController(); }

    // The attributes are spliced into the element as raw XML. A bad value throws out of here,
    // which the attribute test relies on.
    std::unique_ptr<PresetLoaderComponent> Build(const std::string& attributes)
    {
        const DeclarativeUI::XmlNode* node = mShared.Parse(
            "<presetloader title=\"Loader\" x=\"0\" y=\"0\" w=\"160\" h=\"24\" " + attributes + "/>");
        std::unique_ptr<PresetLoaderComponent> loader(
            PresetLoaderComponent::Create(node, "Loader", mManager, mShared.Get()));
        // The clicks at (10, 10) and hovers at (5, 5) fall inside these bounds.
        loader->setBounds(0, 0, 160, 24);
        return loader;
    }
    static void Click(PresetLoaderComponent& loader)
    {
        loader.mouseDown(Ui::MouseEventAt(loader, 10, 10, Ui::LeftButton()));
    }

    CatalogueTest::Folders mFolders;
    IPresetManager mManager;
    // Initialised from mFolders and mManager, so it has to be declared after both.
    PresetBrowserController* mController = CatalogueTest::IdleControllerOf(mFolders, mManager);
    Ui::SharedBuilder mShared;
    Ui::ScriptedMenuRunner mMenus;
};

TEST_F(PresetLoaders, AttributesSetTheMenuAndTheShownName)
{
    struct SCase
    {
        std::string mAttributes;
        int32_t mMode;
        bool mDisplayMultiChild;
        bool mDisplayPresetName;
    };
    // Mode 0 is single, 1 is multi, and 2 covers everything else. Matching is case-sensitive:
    // "Single" ends up as 2, just like a missing attribute.
    const std::vector<SCase> cases{
        {"", 2, true, true},
        {R"(mode="single" display-multi-child="0")", 0, false, true},
        {R"(mode="multi" display-preset-name="0")", 1, true, false},
        {R"(mode="all")", 2, true, true},
        {R"(mode="Single")", 2, true, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        auto loader = Build(c.mAttributes);
        EXPECT_EQ(loader->GetPopupMenu().GetMode(), c.mMode);
        EXPECT_EQ(loader->GetPopupMenu().GetDisplayMultiChild(), c.mDisplayMultiChild);
        EXPECT_EQ(loader->GetDisplayPresetName(), c.mDisplayPresetName);
        EXPECT_EQ(loader->GetPopupMenu().GetAttachComponent(), loader.get());
        EXPECT_TRUE(loader->GetText().empty());
    }
    // Unlike an unknown mode, which falls back to 2, a malformed flag is rejected.
    for (const char* bad : {R"(display-multi-child="yes")", R"(display-preset-name="2")"})
    {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Build(bad), Vantrel::CException);
    }
}

TEST_F(PresetLoaders, AChoiceIsShownAndAnnouncedAndADismissalChangesNothing)
{
    auto loader = Build("");
    Heard heard(*loader);
    Ui::RecordingListener clicks;
    loader->AddListener(&clicks);

    mMenus.Choose("Grit");
    Click(*loader);
    ASSERT_EQ(mMenus.Count(), 1U);
    // By pack: ALL PACKS first.
    EXPECT_EQ(mMenus.Last().front().mText, "ALL PACKS");
    EXPECT_EQ(mMenus.mOptions.back().getTargetComponent(), loader.get());
    EXPECT_EQ(loader->GetText(), "Grit");
    EXPECT_EQ(loader->GetPopupMenu().GetSelectedEntry().id.mName, "Grit");
    // The popup signal comes first, since it is sent before the menu has an answer.
    EXPECT_EQ(heard.Take(),
              (std::vector<std::string>{"PresetLoader_OpenPopup:Loader", "ComponentChanged:Loader"}));
    EXPECT_EQ(clicks.mEvents, (std::vector<std::string>{"Clicked Loader", "Down Loader"}));

    // The queued choice was used up by the first click, so this menu opens and returns nothing.
    Click(*loader); // dismissed
    EXPECT_EQ(mMenus.Count(), 2U);
    EXPECT_EQ(loader->GetText(), "Grit");
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"PresetLoader_OpenPopup:Loader"}));

    // Disabled: nothing is emitted, logged or shown.
    loader->setEnabled(false);
    CatalogueTest::LogSink disabledLog;
    clicks.mEvents.clear();
    // The disabled click opens no menu, so this answer stays queued and is picked up by the click
    // on the next loader below.
    mMenus.Choose("Warm Bark");
    Click(*loader);
    EXPECT_EQ(mMenus.Count(), 2U);
    EXPECT_TRUE(heard.Take().empty());
    EXPECT_TRUE(clicks.mEvents.empty());
    EXPECT_FALSE(disabledLog.Contains("Loader"));
    // The listener is destroyed before the loader, so it has to be unregistered first.
    loader->RemoveListener(&clicks);

    // Nothing connected to "ComponentChanged": the text follows, no signal.
    auto plain = Build("");
    Click(*plain);
    EXPECT_EQ(plain->GetText(), "Warm Bark");

    // Without the name shown, a choice, a marker refresh and a clear keep the text.
    auto nameless = Build(R"(display-preset-name="0")");
    nameless->SetText("Fixed");
    // With the preset modified, a refresh would otherwise turn "Fixed" into "Fixed*".
    mManager.mPresetState.mModified = true;
    mMenus.Choose("Grit");
    Click(*nameless);
    nameless->RefreshModifiedMarker();
    EXPECT_EQ(nameless->GetText(), "Fixed");
    nameless->ClearPreset();
    EXPECT_EQ(nameless->GetText(), "Fixed");
    // The selection is still cleared even though the text is kept.
    EXPECT_TRUE(nameless->GetPopupMenu().GetSelectedEntry().id.mName.empty());
}

TEST_F(PresetLoaders, HoverNamesTheChildOfAMultiAndTheMarkerIsAddedOnce)
{
    CatalogueTest::AddPresetRow(*mController, mFolders, "Amber", true, "Standard", "Split Keys",
                                kMultiInstrument, 1);
    mManager.mPresetState.mPreset.mId.mInstrumentId = kMultiInstrument;
    auto loader = Build(R"(mode="single")");
    Heard heard(*loader);

    mMenus.Choose("Part 1");
    // Choosing a part shows the parent's name, while childIndex records which part was picked.
    Click(*loader);
    EXPECT_EQ(loader->GetText(), "Split Keys");
    EXPECT_EQ(loader->GetPopupMenu().GetSelectedEntry().childIndex, 1);
    // Drops the lines from the click so that the next check sees hover signals alone.
    heard.Take();
    loader->mouseEnter(Ui::MouseEventAt(*loader, 5, 5, {}));
    loader->mouseExit(Ui::MouseEventAt(*loader, 5, 5, {}));
    // Entering sends the preset name plus the part, and leaving sends an empty string to clear it.
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"CurrentPresetNameHovered:Split Keys Part 1",
                                                      "CurrentPresetNameHovered:"}));

    struct SStep
    {
        bool mModified;
        std::string mShownBefore;
        std::string mShownAfter;
    };
    // Each step sets the text, then refreshes. An existing "*" is not doubled, and an empty text
    // is refilled from the selected entry: "" becomes "Split Keys*" when modified and "Split Keys"
    // when not.
    const std::vector<SStep> steps{
        {true, "Split Keys", "Split Keys*"}, {true, "Split Keys*", "Split Keys*"},
        {false, "Split Keys", "Split Keys"}, {true, "", "Split Keys*"},
        {false, "", "Split Keys"},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.mShownBefore + (step.mModified ? " modified" : ""));
        mManager.mPresetState.mModified = step.mModified;
        loader->SetText(step.mShownBefore);
        loader->RefreshModifiedMarker();
        EXPECT_EQ(loader->GetText(), step.mShownAfter);
    }
    loader->ClearPreset();
    EXPECT_TRUE(loader->GetText().empty());
    EXPECT_EQ(loader->GetPopupMenu().GetSelectedEntry().id, PresetDataId());
}

TEST_F(PresetLoaders, DisablingSwitchesTheForegroundAndAMissingBrowserIsLogged)
{
    auto loader = Build(R"(fg-color="FFD8D4CC")");
    loader->SetFgColour(juce::Colour(0xFFD8D4CCu));
    loader->SetDisableColour(juce::Colour(0xFF555555u));
    loader->setEnabled(false);
    EXPECT_EQ(loader->GetFgColour(), juce::Colour(0xFF555555u));
    loader->setEnabled(true);
    // The normal colour has to survive being disabled, since nothing sets it again before this
    // check.
    EXPECT_EQ(loader->GetFgColour(), juce::Colour(0xFFD8D4CCu));

    // A click without a browser controller opens nothing and leaves the host running.
    mManager.ReleasePresetBrowserController();
    Heard heard(*loader);
    CatalogueTest::LogSink log;
    EXPECT_NO_THROW(Click(*loader));
    EXPECT_EQ(mMenus.Count(), 0U);
    EXPECT_TRUE(log.Contains("Loader: no preset menu: The preset Browser Controller hasn't been created yet"))
        << log.Text();
    // The popup signal is sent even though no menu can be built, and no change is announced.
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"PresetLoader_OpenPopup:Loader"}));
}

} // namespace
