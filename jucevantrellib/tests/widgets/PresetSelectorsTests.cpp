// The multi-preset selector built from its gallery over a real catalogue and
// a preset manager whose instrument has twelve voices: the rows, their
// groups and signals, a choice loading a whole group, the group menu, the
// save and reset flows.
#include "widgets/PresetMultiLoaderComponent.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/widgets/Button.h"
#include "widgets/PresetLoaderComponent.h"
#include "widgets/PresetSavePopup.h"
#include "widgets/SimpleBrowserToolbarPreset.h"

#include "FakeParamModel.h"
#include "PresetBrowser/CatalogueTestSupport.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/FilterControllers.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

// An instrument with twelve voices ("Voice 1" to "Voice 12").
constexpr int32_t kVoices = 13;
// The number of voices, as opposed to the instrument id 13 above. Rows, parts and processor slots
// share the same index, 0 to 11.
constexpr int kRows = 12;

// Twelve processor slots, voice v on slot v; records what is applied.
class VoiceWrapper : public IPresetParamWrapper
{
public:
    // One map per slot exists from the start. The at() calls below throw for a slot of 12 or more.
    explicit VoiceWrapper(IPresetManager* manager) : IPresetParamWrapper(manager), mValues(kRows) {}
    // Replaces the slot's whole map instead of merging, so applying a preset without parameters
    // empties the slot. The reset test relies on that.
    void ApplyPresetToSlot(const PresetData& preset, uint32_t slot) override
    {
        mValues.at(slot) = preset.mParamValues;
        mApplied.push_back(static_cast<int>(slot));
    }
    // Merges into the preset: equal names are overwritten, and other values already in it stay.
    void ReadSlotIntoPreset(PresetData& preset, uint32_t slot) override
    {
        for (const auto& value : mValues.at(slot))
        {
            preset.mParamValues[value.first] = value.second;
        }
    }
    std::string GetSlotName(uint32_t slot) override { return "voice" + std::to_string(slot); }
    int32_t GetSlotPart(uint32_t slot) override { return static_cast<int32_t>(slot); }
    // The argument is ignored and all twelve slots are returned.
    std::vector<uint32_t> GetSlotsToUpdate(int32_t) override
    {
        std::vector<uint32_t> slots;
        for (uint32_t s = 0; s < kRows; ++s)
        {
            slots.push_back(s);
        }
        return slots;
    }
    std::vector<std::map<std::string, float>> mValues;
    std::vector<int> mApplied;
};

// The preset manager of the tests: the current preset a multi of twelve
// voices; every load into a voice is recorded as "name:source>destination".
class VoiceManager : public Ui::FakePresetManager
{
public:
    VoiceManager()
    {
        // The base class holds the wrapper by its interface; Wrapper() casts it back, which is
        // valid only while this VoiceWrapper stays installed.
        mPresetParamWrapper = std::make_unique<VoiceWrapper>(this);
        mPresetState.mPreset.mId = PresetDataId("Amber", "Stack", "Standard", "Someone", 1);
        mPresetState.mPreset.mId.mInstrumentId = kVoices;
    }
    bool LoadPresetOnPart(const PresetDataId& id, int32_t sourcePart, int32_t destinationPart) override
    {
        // Recorded before the base class tries the load, so the list shows requests, including
        // those the base class turns down.
        mLoads.push_back(id.mName + ":" + std::to_string(sourcePart) + ">" + std::to_string(destinationPart));
        return IPresetManager::LoadPresetOnPart(id, sourcePart, destinationPart);
    }
    // The voices show these presets (a single preset when multi is false).
    void SetVoices(const std::vector<PresetDataId>& voices, bool multi = true)
    {
        // Mode 1 marks a multi and 0 a single. The state is changed directly and nobody is
        // notified, so a panel that is already built needs OnCurrentPresetChanged afterwards.
        mPresetState.mPreset.mId.mMode = multi ? 1 : 0;
        mPresetState.mPreset.mChildren = voices;
        mPresetState.mModified = false;
    }
    std::vector<std::string> ChildNames() const
    {
        std::vector<std::string> names;
        for (const PresetDataId& child : mPresetState.mPreset.mChildren)
        {
            names.push_back(child.mName);
        }
        return names;
    }
    VoiceWrapper& Wrapper() { return static_cast<VoiceWrapper&>(*mPresetParamWrapper); }
    std::vector<std::string> mLoads;
};

// Twelve names: the first three given, the rest as the first.
std::vector<std::string> Voices(const std::string& a, const std::string& b, const std::string& c)
{
    // Voices("Warm Bark", "Grit", "Warm Bark") gives Grit on row 1 and Warm Bark on the eleven
    // others, which makes two groups.
    std::vector<std::string> names(kRows, a);
    names[1] = b;
    names[2] = c;
    return names;
}

// What the panel's signals carried, in order.
struct Heard
{
    // The connected lambdas hold this object's address, so it must not be moved or copied while
    // the panel can emit. It listens to the panel it was given; after another Build it hears
    // nothing from the new one.
    explicit Heard(PresetMultiLoaderComponent& panel)
    {
        Ui::SignalOf<void(int, int)>(panel, "Children_State_Changed")
            ->connect([this](int row, int state) { mStates[row] = state; });
        for (const char* name : {"CurrentGroupChanged_PresetName", "CurrentGroupChanged_Id"})
        {
            const std::string label = name;
            Ui::SignalOf<void(const std::string&)>(panel, name)
                ->connect([this, label](const std::string& text) { mLines.push_back(label + ":" + text); });
        }
        Ui::SignalOf<void(int)>(panel, "SingleWasReset")
            ->connect([this](int row) { mLines.push_back("SingleWasReset:" + std::to_string(row)); });
    }
    // Empties the list while returning it, so each check sees just the lines since the previous
    // call. The row states are left alone.
    std::vector<std::string> Take()
    {
        std::vector<std::string> lines;
        lines.swap(mLines);
        return lines;
    }
    // The map keeps the latest state per row and is sorted by row, so the result is in row order
    // whatever order the signals came in.
    std::vector<int> States() const
    {
        std::vector<int> states;
        for (const auto& state : mStates)
        {
            states.push_back(state.second);
        }
        return states;
    }
    std::map<int, int> mStates;
    std::vector<std::string> mLines;
};

// Builds the selector panel over the four catalogued presets and a VoiceManager. The usual path is
// SetVoices, then Build, then clicks on the rows, with the effects read from the manager's
// records, the shown texts and a Heard. SetVoices after Build reaches the rows only through
// OnCurrentPresetChanged.
class PresetSelectors : public ::testing::Test
{
protected:
    PresetSelectors()
    {
        Vantrel::Resources::GetInstance()->AddNewResourcesPath(Ui::UiResourcesFolder());
        for (const char* name : {"Warm Bark", "Grit", "Glass", "Felt"})
        {
            CatalogueTest::AddPresetRow(*mController, mFolders, "Amber", true, "Standard", name, kVoices);
        }
    }
    // The order matters: the builder holds a pointer to the root and goes first, then the root,
    // then the controller, while the manager and the folders still exist.
    ~PresetSelectors() override
    {
        mBuilder.reset();
        mRoot.reset();
        mManager.ReleasePresetBrowserController();
    }

    // The voices by name: the catalogue's identity of that name, else a
    // preset the catalogue does not hold.
    void SetVoices(const std::vector<std::string>& names, bool multi = true)
    {
        const std::vector<PresetDataId> catalogued = mController->GetAllPresets(2, kVoices);
        std::vector<PresetDataId> voices;
        for (const std::string& name : names)
        {
            auto found = std::find_if(catalogued.begin(), catalogued.end(),
                                      [&name](const PresetDataId& id) { return id.mName == name; });
            // The stand-by identity used when the search finds nothing. An empty list of names
            // gives an empty child list, which one test uses to disable the rows.
            PresetDataId voice("Amber", name, "Standard", "Someone", 0);
            voice.mInstrumentId = kVoices;
            voices.push_back(found != catalogued.end() ? *found : voice);
        }
        mManager.SetVoices(voices, multi);
    }

    static std::string Gallery()
    {
        return Vantrel::TestSupport::TempFolder::ReadFile(CORVANA_SELECTORS_GALLERY);
    }

    // Builds the description (the gallery unless given); empty when it
    // built, else the error.
    std::string Build(const std::string& description = Gallery(), int32_t slot = 0)
    {
        // The old builder goes before the root it points to is replaced. mPanel is cleared at
        // once, so after a failed build it is null and not a pointer into the previous one.
        mBuilder.reset();
        mPanel = nullptr;
        // A fresh root: look-ups from the root must not find an earlier build.
        mRoot = std::make_unique<DeclarativeUI::SmartComponent>("View Component");
        mRoot->setSize(800, 600);
        mBuilder = std::make_unique<Ui::TestUIBuilder>(mModel, mManager, mMidi, mRoot.get(), slot);
        // Each build writes a file under a new number, so no build reads the description of
        // another.
        const std::string file = "selectors_" + std::to_string(++mBuilds) + "_gui.xml";
        if (!mBuilder->BuildUI(mFiles.Write(file, description), "", false))
        {
            return mBuilder->GetLastError();
        }
        mPanel = dynamic_cast<PresetMultiLoaderComponent*>(mBuilder->GetComponent("Voices"));
        return mPanel != nullptr ? std::string() : "no Voices";
    }
    // The text without the part from `from` to the end of `to`.
    static std::string Cut(std::string text, const std::string& from, const std::string& to)
    {
        // The end is searched from the start position on. Cutting from "<b" to "/>" in "a<b/>c"
        // finds 1 and 3 and erases 3 + 2 - 1 = 4 characters, leaving "ac". If either mark is
        // missing, the expectation fails and the text comes back unchanged.
        const size_t at = text.find(from);
        const size_t end = text.find(to, at);
        EXPECT_TRUE(at != std::string::npos && end != std::string::npos) << from;
        return at == std::string::npos || end == std::string::npos ? text
                                                                   : text.erase(at, end + to.size() - at);
    }
    static std::string Replaced(std::string text, const std::string& from, const std::string& to)
    {
        // Replaces the first occurrence only. A text that is not found fails the expectation, so a
        // changed gallery cannot turn a case into a plain build unnoticed.
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    }

    // at() throws for a row outside 0 to 11. The reference is valid until the next Build.
    const PresetMultiLoaderRow& Row(int row) const { return mPanel->GetRows().at(static_cast<size_t>(row)); }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const PresetMultiLoaderRow& row : mPanel->GetRows())
        {
            texts.push_back(row.loader->GetText());
        }
        return texts;
    }
    // The labels count from 1, so group 0 reads "1".
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> texts;
        for (const PresetMultiLoaderRow& row : mPanel->GetRows())
        {
            texts.push_back(row.groupComponent->GetText());
        }
        return texts;
    }
    // Sends press and release to the component itself, so its own handling runs, including the
    // refusal of a disabled one. ClickMessageButton below skips that and calls the popup's
    // handler.
    static void Click(DeclarativeUI::SmartComponent& component)
    {
        const juce::MouseEvent event = Ui::MouseEventAt(component, 4, 4, Ui::LeftButton());
        component.mouseDown(event);
        component.mouseUp(event);
    }
    void ClickMessageButton(size_t index)
    {
        Button* button = mPanel->GetMessagePopup()->GetButton(index);
        mPanel->GetMessagePopup()->onSmartComponentClicked(button,
                                                           Ui::MouseEventAt(*button, 4, 4, Ui::LeftButton()));
    }

    CatalogueTest::Folders mFolders;
    Ui::DescriptionFixture mFiles;
    VoiceManager mManager;
    // Its initializer needs mFolders and mManager, which therefore have to be declared first. The
    // manager releases it in the destructor.
    PresetBrowserController* mController = CatalogueTest::IdleControllerOf(mFolders, mManager);
    Ui::FakeMidiAssignmentManager mMidi;
    Ui::FakeParamModel mModel;
    std::unique_ptr<DeclarativeUI::SmartComponent> mRoot;
    std::unique_ptr<Ui::TestUIBuilder> mBuilder;
    PresetMultiLoaderComponent* mPanel = nullptr;
    int mBuilds = 0;
    Ui::ScriptedMenuRunner mMenus;
};

TEST_F(PresetSelectors, EveryRowNeedsItsSelectorAndThePanelNeedsItsPopups)
{
    const std::string gallery = Gallery();
    ASSERT_FALSE(gallery.empty());
    struct SCase
    {
        std::string mDescription;
        std::string mError;
    };
    // A selector that is missing and one that has the wrong class must give the same error; the
    // second case puts a button under the expected title. The cut pieces run from the opening mark
    // to the end of the first closing mark after it.
    const std::vector<SCase> cases{
        {Replaced(gallery, "title=\"PresetMultiLoader_Preset_Single3\"", "title=\"Elsewhere\""),
         "The PresetLoaderComponent has not been defined - PresetMultiLoader_Preset_Single3"},
        {Replaced(gallery, "<presetloader title=\"PresetMultiLoader_Preset_Single5\"",
                  "<button title=\"PresetMultiLoader_Preset_Single5\""),
         "The PresetLoaderComponent has not been defined - PresetMultiLoader_Preset_Single5"},
        // (The preset bar needs the save popup too: without it here.)
        {Cut(Cut(gallery, "<simple_browser_toolbar_preset", "</simple_browser_toolbar_preset>"),
             "<xmlfile_component title=\"Save\"", "/>"),
         "Mandatory component preset save popup not found in PresetMultiLoaderComponent"},
        // The save popup needs it too and asks first.
        {Cut(gallery, "<message-popup", "</message-popup>"), "Mandatory component MessagePopup not found"},
        {Replaced(gallery, "nb-child=\"12\"", ""), "nb-child"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mError);
        const std::string error = Build(c.mDescription);
        EXPECT_NE(error.find(c.mError), std::string::npos) << error;
    }
    // Without reset buttons the panel does not look for the message popup.
    std::string resetless = gallery;
    for (int i = 1; i <= kRows; ++i)
    {
        // The closing quote belongs to the search: without it, the name ending in reset1 would
        // also match reset10, reset11 and reset12.
        resetless = Replaced(resetless, "PresetMultiLoader_Button_reset" + std::to_string(i) + "\"",
                             "Reset " + std::to_string(i) + "\"");
    }
    ASSERT_EQ(Build(resetless), "");
    EXPECT_EQ(mPanel->GetMessagePopup(), nullptr);

    ASSERT_EQ(Build(), "");
    EXPECT_EQ(mPanel->GetRows().size(), 12U);
    EXPECT_EQ(mPanel->mChildCount, 12);
    // The gallery's default; the reset test sets this and the reset preset name through
    // attributes.
    EXPECT_EQ(mPanel->mSingleType, "single");
    EXPECT_EQ(mPanel->mResetPresetName, "");
    EXPECT_EQ(mPanel->GetSlotIndex(), 0U);
    EXPECT_NE(mPanel->GetSavePopup(), nullptr);
    for (const PresetMultiLoaderRow& row : mPanel->GetRows())
    {
        EXPECT_TRUE(row.singleButton && row.previousButton && row.nextButton && row.saveButton &&
                    row.resetButton && row.groupComponent)
            << row.index;
    }
}

TEST_F(PresetSelectors, RowsShowTheVoicesAndSameNamesFormAGroup)
{
    SetVoices(Voices("Warm Bark", "Grit", "Warm Bark"));
    ASSERT_EQ(Build(), "");
    // Connected after Build, so whatever the panel emitted while it was built is not in the
    // record. The explicit call below makes it announce its state again.
    Heard heard(*mPanel);
    mPanel->OnCurrentPresetChanged();
    EXPECT_EQ(Shown()[0], "Warm Bark");
    EXPECT_EQ(Shown()[1], "Grit");
    const std::vector<std::string> labels = Labels();
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 3),
              (std::vector<std::string>{"1", "2", "1"}));
    EXPECT_EQ(labels[11], "1");
    // A row's state is 1 when it belongs to the current group. That is group 0 here, so every row
    // but Grit's row 1 is on.
    std::vector<int> states(kRows, 1);
    states[1] = 0;
    EXPECT_EQ(heard.States(), states);
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"CurrentGroupChanged_PresetName:Warm Bark",
                                                      "CurrentGroupChanged_Id:1"}));
    // The description shows the current group through its connections.
    EXPECT_EQ(mBuilder->GetComponent("Voices Edited Group")->GetText(), "Warm Bark");

    // The next group is group 1; a group whose single button is off is skipped.
    for (const PresetMultiLoaderRow& row : mPanel->GetRows())
    {
        row.singleButton->SetToggleState(true);
    }
    // The slot takes a text because of its signature, but the text has no influence on the step.
    const auto step = Ui::SlotOf<void(const std::string&)>(*mPanel, "EditNextGroup");
    step("ignored");
    EXPECT_EQ(mPanel->GetCurrentGroup(), 1);
    // The announced id counts from 1 like the labels, so group 1 is sent as 2.
    EXPECT_EQ(heard.Take(),
              (std::vector<std::string>{"CurrentGroupChanged_PresetName:Grit", "CurrentGroupChanged_Id:2"}));
    Row(0).singleButton->SetToggleState(false);
    // There are two groups, and the only one to step to has its button off, so the current group
    // stays.
    step("");
    EXPECT_EQ(mPanel->GetCurrentGroup(), 1) << "kept: group 0 is switched off";
    Row(0).singleButton->SetToggleState(true);
    // Stepping back reaches group 0 again now that its button is on.
    Ui::SlotOf<void(const std::string&)>(*mPanel, "EditPreviousGroup")("");
    EXPECT_EQ(mPanel->GetCurrentGroup(), 0);

    // Any preset change starts again at the first row's group.
    step("");
    mPanel->OnCurrentPresetChanged();
    EXPECT_EQ(mPanel->GetCurrentGroup(), 0);

    // A single slot preset: one group, only row 0 is on.
    SetVoices(Voices("Warm Bark", "Grit", "Felt"), false);
    heard.Take();
    mPanel->OnCurrentPresetChanged();
    for (const PresetMultiLoaderRow& row : mPanel->GetRows())
    {
        EXPECT_EQ(row.group, 0) << row.index;
    }
    // The three different names no longer matter: all rows sit in group 0, yet the state is 1 for
    // row 0 alone.
    states.assign(kRows, 0);
    states[0] = 1;
    EXPECT_EQ(heard.States(), states);

    // An empty child list disables every selector and hides the row buttons
    // and labels; a click on a disabled selector opens and emits nothing.
    SetVoices(std::vector<std::string>{});
    heard.Take();
    mPanel->OnCurrentPresetChanged();
    for (const PresetMultiLoaderRow& row : mPanel->GetRows())
    {
        SCOPED_TRACE(row.index);
        EXPECT_FALSE(row.loader->isEnabled());
        EXPECT_EQ(row.loader->GetText(), "Stack") << "the slot preset itself";
        // The casts give the list elements one common type, without which the loop could not
        // deduce it.
        for (DeclarativeUI::SmartComponent* hidden :
             {static_cast<DeclarativeUI::SmartComponent*>(row.nextButton),
              static_cast<DeclarativeUI::SmartComponent*>(row.previousButton),
              static_cast<DeclarativeUI::SmartComponent*>(row.saveButton),
              static_cast<DeclarativeUI::SmartComponent*>(row.resetButton), row.groupComponent})
        {
            EXPECT_FALSE(hidden->isVisible());
        }
        EXPECT_TRUE(row.singleButton->isVisible());
    }
    mMenus.Choose("Grit");
    Click(*Row(4).loader);
    // An opened menu would have raised this to 1 and loaded Grit, the answer prepared just before.
    EXPECT_EQ(mMenus.Count(), 0U);
    EXPECT_TRUE(mManager.mLoads.empty());

    SetVoices(Voices("Warm Bark", "Grit", "Felt"));
    mPanel->OnCurrentPresetChanged();
    // Disabling is not final: the next preset with voices brings the selectors and the row buttons
    // back.
    EXPECT_TRUE(Row(4).loader->isEnabled());
    EXPECT_TRUE(Row(4).saveButton->isVisible());
}

TEST_F(PresetSelectors, AChoiceLoadsEveryVoiceOfItsGroupAndPushesTheIdentities)
{
    SetVoices(Voices("Warm Bark", "Grit", "Warm Bark"));
    ASSERT_EQ(Build(), "");
    Heard heard(*mPanel);

    // Hovering names the row's preset.
    std::vector<std::string> hovered;
    Ui::SignalOf<void(const std::string&)>(*Row(1).loader, "CurrentPresetNameHovered")
        ->connect([&hovered](const std::string& text) { hovered.push_back(text); });
    Row(1).loader->mouseEnter(Ui::MouseEventAt(*Row(1).loader, 5, 5, {}));
    EXPECT_EQ(hovered, (std::vector<std::string>{"Grit"}));

    mMenus.Choose("Glass");
    // The click is on row 2, but the choice applies to its whole group, rows 0 and 2 to 11.
    Click(*Row(2).loader);
    ASSERT_EQ(mMenus.Count(), 1U);
    for (const Ui::SMenuEntry& entry : mMenus.Last())
    {
        EXPECT_NE(entry.mText, "FILTER") << "no FILTER list in a row";
    }
    std::vector<std::string> loads;
    std::vector<std::string> children = Voices("Glass", "Grit", "Glass");
    // Expects eleven loads in row order, Glass:0>0, Glass:0>2 and so on to Glass:0>11, with row 1
    // left out because Grit is its own group. The source part is 0 as Glass is a single preset.
    for (int row = 0; row < kRows; ++row)
    {
        if (row != 1)
        {
            loads.push_back("Glass:0>" + std::to_string(row));
        }
    }
    EXPECT_EQ(mManager.mLoads, loads);
    EXPECT_EQ(mManager.ChildNames(), children);
    EXPECT_EQ(Shown(), children);
    EXPECT_TRUE(mManager.mPresetState.mModified) << "the pushed identities mark the preset modified";
    // The announced name already carries the star, while the row texts compared above are still
    // plain.
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"CurrentGroupChanged_PresetName:Glass*",
                                                      "CurrentGroupChanged_Id:1"}));

    // Next on row 1 steps its own group to the entry after Grit's.
    Row(1).loader->GetPopupMenu().ShowPopupMenu(0, false);
    // Read after the menu has been filled for row 1. The list belongs to that row's menu, and the
    // reference is used again further down.
    const PresetPopupMenu::Entries& entries = Row(1).loader->GetPopupMenu().GetEntries();
    auto grit = std::find_if(entries.begin(), entries.end(),
                             [](const PresetMenuEntry& entry) { return entry.id.mName == "Grit"; });
    // The step needs an entry after Grit, so the precondition is asserted before grit + 1 is read.
    ASSERT_TRUE(grit != entries.end() && grit + 1 != entries.end());
    // Copied as text, because the click may fill the list anew and leave the iterator invalid.
    const std::string after = (grit + 1)->id.mName;
    mManager.mLoads.clear();
    Click(*Row(1).nextButton);
    EXPECT_EQ(mManager.mLoads, (std::vector<std::string>{after + ":0>1"}));
    EXPECT_EQ(Shown()[1], after);
    // Previous on the first entry moves nothing.
    SetVoices(Voices("Warm Bark", entries.front().id.mName, "Warm Bark"));
    mPanel->OnCurrentPresetChanged();
    mManager.mLoads.clear();
    // Row 1 now holds the first entry, so there is nothing before it and the list does not wrap
    // round.
    Click(*Row(1).previousButton);
    EXPECT_TRUE(mManager.mLoads.empty());
    EXPECT_EQ(Shown()[1], entries.front().id.mName);

    // "presetmodified" adds the marker once to every row of the group and
    // announces it once for the current group.
    SetVoices(Voices("Warm Bark", "Grit", "Warm Bark"));
    mPanel->OnCurrentPresetChanged();
    heard.Take();
    const auto modified = Ui::SlotOf<void(int)>(*mPanel, "presetmodified");
    // Row 2 stands for its group, so row 0 gets the star too. The second call finds the group
    // already marked and adds neither another star nor another signal.
    modified(2);
    modified(2);
    EXPECT_EQ(Shown()[0], "Warm Bark*");
    EXPECT_EQ(Shown()[2], "Warm Bark*");
    EXPECT_EQ(Shown()[1], "Grit");
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"CurrentGroupChanged_PresetName:Warm Bark*"}));
    modified(40); // out of range: only marks the preset modified
    EXPECT_EQ(heard.Take(), std::vector<std::string>{});

    // "SetSingleName" renames every voice of the row's group.
    Ui::SlotOf<void(const std::string&, int)>(*mPanel, "SetSingleName")("Dusk", 0);
    children = Voices("Dusk", "Grit", "Dusk");
    EXPECT_EQ(mManager.ChildNames(), children);
    // The star stays after renaming because the group is still marked as modified; Grit's row was
    // never marked.
    EXPECT_EQ(Shown()[2], "Dusk*");
    EXPECT_EQ(Shown()[1], "Grit");

    // A row that does not show names keeps its text.
    Row(3).loader->SetDisplayPresetName(false);
    Row(3).loader->SetText("Fixed");
    mPanel->OnCurrentPresetChanged();
    EXPECT_EQ(Shown()[3], "Fixed");
    // The fixed text concerns the display alone. The row's identity still follows the voice.
    EXPECT_EQ(Row(3).identity.mName, "Dusk");
}

TEST_F(PresetSelectors, MarkersFollowTheSlotsNotificationsAndASlotViewShowsItsChildsVoices)
{
    SetVoices(Voices("Warm Bark", "Grit", "Warm Bark"));
    ASSERT_EQ(Build(), "");
    Heard heard(*mPanel);
    // Set directly on the manager's state, so the panel learns of it only through the
    // notifications below.
    mManager.mPresetState.mModified = true;
    // Another slot, or the slot's own preset (no voice): nothing is marked.
    mPanel->OnPresetInfoChanged(PresetDataId(), 1, 2);
    mPanel->OnPresetInfoChanged(PresetDataId(), 0, -1);
    EXPECT_EQ(Shown()[2], "Warm Bark");
    EXPECT_TRUE(heard.Take().empty());
    // The notification names this panel's slot 0 and voice 2, and the whole group of row 2 is
    // marked, as with presetmodified.
    mPanel->OnPresetInfoChanged(PresetDataId(), 0, 2);
    EXPECT_EQ(Shown()[0], "Warm Bark*");
    EXPECT_EQ(Shown()[1], "Grit");
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"CurrentGroupChanged_PresetName:Warm Bark*"}));

    // The view of child slot 1 shows that child's own voices.
    PresetData& current = mManager.mPresetState.mPreset;
    PresetDataId split("Amber", "Split", "Standard", "Someone", 1);
    split.mInstrumentId = kVoices;
    current.mChildren = {split, PresetDataId()};
    // mGroups holds one list of voices per child, in the order of mChildren, so it gets two
    // entries as well.
    current.mGroups = {{}, {}};
    for (const std::string& name : Voices("Felt", "Glass", "Felt"))
    {
        PresetDataId voice("Amber", name, "Standard", "Someone", 0);
        voice.mInstrumentId = kVoices;
        current.mGroups[0].push_back(voice);
    }
    // Slot 1 looks at the first child, whose voices are in mGroups[0]; the index is again the slot
    // less one. The rebuild destroys the panel that heard was connected to.
    ASSERT_EQ(Build(Gallery(), 1), "");
    EXPECT_EQ(mPanel->GetSlotIndex(), 1U);
    EXPECT_EQ(Shown()[0], "Felt");
    EXPECT_EQ(Shown()[1], "Glass");
    EXPECT_EQ(Row(2).group, 0) << "the child is a multi: same names share a group";
    EXPECT_EQ(Row(1).group, 1);
}

TEST_F(PresetSelectors, TheGroupMenuMovesARowIntoANewOrAnExistingGroup)
{
    SetVoices(Voices("Warm Bark", "Warm Bark", "Grit"));
    ASSERT_EQ(Build(), "");
    Heard heard(*mPanel);
    CatalogueTest::LogSink log;

    mMenus.Choose("Create New group");
    Click(*Row(1).groupComponent);
    ASSERT_EQ(mMenus.Count(), 1U);
    // The line with # is the heading. Groups are numbered from 1 in the order of their labels, and
    // the entry for a new group takes the next number, here 3.
    EXPECT_EQ(mMenus.LastText(), (std::vector<std::string>{"# Assign To", "1 G1: Warm Bark", "2 G2: Grit",
                                                           "---", "3 Create New group"}));
    EXPECT_EQ(mMenus.mTargets.back(), Row(1).groupComponent);
    EXPECT_EQ(Row(1).group, 2);
    EXPECT_EQ(Row(1).groupComponent->GetText(), "3");
    // Rows with the same name form a group, so the row needs a name of its own. Had it stayed Warm
    // Bark, the next preset change would put it back into group 0.
    EXPECT_EQ(Row(1).identity.mName, "Warm Bark (2)");
    EXPECT_EQ(Shown()[1], "Warm Bark (2)");
    EXPECT_EQ(mManager.ChildNames()[1], "Warm Bark (2)") << "the identities are pushed";
    EXPECT_TRUE(log.Contains("Update Preset Name on voice 1 to Warm Bark (2)")) << log.Text();

    // Row 2 joins group 0: it takes row 0's preset and its parameters.
    mMenus.Choose("G1: Warm Bark");
    Click(*Row(2).groupComponent);
    EXPECT_EQ(Row(2).group, 0);
    EXPECT_EQ(Row(2).groupComponent->GetText(), "1");
    EXPECT_EQ(Row(2).identity, Row(0).identity);
    EXPECT_EQ(Shown()[2], "Warm Bark");
    EXPECT_EQ(mManager.ChildNames()[2], "Warm Bark");
    // The pair is source and destination: the sound of voice 0, the group's first row, is copied
    // to voice 2. Creating a group earlier copied nothing, since the row kept its own sound.
    EXPECT_EQ(mManager.mCopiedParts, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}}));
    EXPECT_TRUE(log.Contains("Copy voice 0 to 2 onto group 0")) << log.Text();

    // A dismissed menu changes nothing.
    const std::vector<std::string> before = mManager.ChildNames();
    // No answer was prepared, so the runner reports the menu as dismissed.
    Click(*Row(2).groupComponent);
    EXPECT_EQ(Row(2).group, 0);
    EXPECT_EQ(mManager.ChildNames(), before);
    EXPECT_EQ(mManager.mCopiedParts.size(), 1U);

    // Every row its own group: no free place, the entry cannot be chosen.
    std::vector<std::string> distinct;
    // Twelve different names fill all twelve possible groups. None of them is in the catalogue, so
    // SetVoices makes the identities itself.
    for (int row = 0; row < kRows; ++row)
    {
        distinct.push_back("Voice Preset " + std::to_string(row));
    }
    SetVoices(distinct);
    mPanel->OnCurrentPresetChanged();
    mMenus.Choose("Create New group");
    Click(*Row(5).groupComponent);
    // The entry stays in its place as the last one but is disabled, so the prepared answer has no
    // effect.
    EXPECT_EQ(mMenus.Last().back().mText, "Create New group");
    EXPECT_FALSE(mMenus.Last().back().mEnabled);
    EXPECT_EQ(Row(5).group, 5);
    EXPECT_EQ(mManager.ChildNames(), distinct);
}

TEST_F(PresetSelectors, ResetAsksFirstThenClearsOrLoadsTheVoice)
{
    SetVoices(Voices("Warm Bark", "Grit", "Felt"));
    ASSERT_EQ(Build(), "");
    Heard heard(*mPanel);
    // A value is planted in voice 3 so that the clearing can be seen.
    mManager.Wrapper().mValues[3] = {{"Level", 0.5f}};

    Click(*Row(3).resetButton);
    MessagePopup* popup = mPanel->GetMessagePopup();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTitle()->GetText(), "Reset");
    // The last word is the panel's single type, which the second half of the test changes to
    // "voice".
    EXPECT_EQ(popup->GetMessage()->GetText(), "Are you sure you want to reset this single ?");
    EXPECT_EQ(popup->GetButton(0)->GetText(), "Reset");
    EXPECT_EQ(popup->GetButton(1)->GetText(), "Cancel");
    ClickMessageButton(1);
    EXPECT_FALSE(popup->isVisible());
    // Opening the question and cancelling it must not touch the processor.
    EXPECT_TRUE(mManager.Wrapper().mApplied.empty());
    EXPECT_EQ(Shown()[3], "Warm Bark");

    heard.Take();
    Click(*Row(3).resetButton);
    ClickMessageButton(0);
    EXPECT_FALSE(popup->isVisible());
    // Row 3 shares the name Warm Bark with nine other rows, but a reset concerns that one voice
    // and not its group.
    EXPECT_EQ(mManager.Wrapper().mApplied, (std::vector<int>{3}));
    EXPECT_TRUE(mManager.Wrapper().mValues[3].empty()) << "the voice's parameters are cleared";
    EXPECT_EQ(Shown()[3], "");
    const std::vector<std::string> lines = heard.Take();
    ASSERT_FALSE(lines.empty());
    // The reset is announced first; lines about the current group may follow it.
    EXPECT_EQ(lines.front(), "SingleWasReset:3");

    // With a reset preset the voice loads the factory preset of that name.
    ASSERT_EQ(Build(Replaced(Gallery(), "nb-child=\"12\"",
                             "nb-child=\"12\" single-type=\"voice\" reset-preset-name=\"Init\"")),
              "");
    EXPECT_EQ(mPanel->mSingleType, "voice");
    mManager.mLoads.clear();
    Click(*Row(6).resetButton);
    // Asked from the panel again, because the rebuild has destroyed the popup that the local
    // pointer refers to.
    EXPECT_EQ(mPanel->GetMessagePopup()->GetMessage()->GetText(),
              "Are you sure you want to reset this voice ?");
    ClickMessageButton(0);
    EXPECT_EQ(mManager.mLoads, (std::vector<std::string>{"Init:0>6"}));
    // No preset named Init was added to the catalogue; the identity is formed from the given name
    // and the pack Factory.
    EXPECT_EQ(mManager.mPresetState.mPreset.mChildren[6].mPack, "Factory");
    EXPECT_EQ(Row(6).identity.mName, "Init");
    EXPECT_EQ(Shown()[6], "Init");
}

TEST_F(PresetSelectors, SaveAsksThePopupForTheRowsVoiceAndAnEmptyPackOnlyRefreshes)
{
    SetVoices(Voices("Warm Bark", "Grit", "Felt"));
    ASSERT_EQ(Build(), "");
    PresetSavePopup* popup = mPanel->GetSavePopup();

    Click(*Row(2).saveButton);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetListener(), mPanel);
    EXPECT_EQ(popup->GetPreparedId().mName, "Felt");
    // Row 2 is the third voice, and the title counts from 1.
    EXPECT_EQ(popup->GetTitleButton()->GetText(), "Save As (Voice 3)");
    // The calls below pass no row, so the panel must still know after this closing that row 2 is
    // being saved.
    popup->CloseComponent({});

    // An empty pack saves nothing; the rows are shown again.
    Row(2).loader->SetText("Edited");
    PresetDataId unnamed("", "Bright", "Standard", "Me", 0);
    mPanel->OnSavePopupValidated(unnamed);
    EXPECT_TRUE(mManager.mLoads.empty());
    EXPECT_EQ(Shown()[2], "Felt");

    // A save that fails loads nothing (the voice keeps its sound).
    mManager.Wrapper().mValues[2] = {{"Voice3_Level", 0.25f}};
    // A folder that cannot be used makes the save fail; the real one is put back before the
    // successful attempt.
    mManager.mPresetsFolder = "relative";
    PresetDataId bright("User", "Bright Voice", "Standard", "Me", 0);
    bright.mInstrumentId = kVoices;
    mPanel->OnSavePopupValidated(bright);
    EXPECT_TRUE(mManager.mLoads.empty());
    // The voice still has its value, so the failed save has not replaced the sound.
    EXPECT_EQ(mManager.Wrapper().mValues[2].at("Voice3_Level"), 0.25f);

    // A save writes the voice's parameters and loads the saved preset into
    // the row's group.
    mManager.mPresetsFolder = mFolders.mRoot;
    mPanel->OnSavePopupValidated(bright);
    // A path is returned only if the catalogue took up the new preset, so this checks the row as
    // well as the file.
    const std::string path = mController->GetStoredPresetFilePath(bright);
    ASSERT_FALSE(path.empty());
    PresetData saved;
    // Read back from disk to see the parameter names. Voice3_Level from slot 2 is stored as
    // Voice1_Level with the same 0.25, which fits the source part 0 that single presets are loaded
    // from.
    ASSERT_TRUE(ReadPresetFile(path, saved, false, false));
    EXPECT_EQ(saved.mId.mName, "Bright Voice");
    // Stored as the instrument's first voice.
    EXPECT_EQ(saved.mParamValues, (std::map<std::string, float>{{"Voice1_Level", 0.25f}}));
    // Felt was alone in its group, so the saved preset is loaded into one voice.
    EXPECT_EQ(mManager.mLoads, (std::vector<std::string>{"Bright Voice:0>2"}));
    EXPECT_EQ(mManager.ChildNames()[2], "Bright Voice");
    EXPECT_EQ(Shown()[2], "Bright Voice");
}

TEST_F(PresetSelectors, TheGalleryLooksFinished)
{
    SetVoices(Voices("Warm Bark", "Grit", "Warm Bark"));
    ASSERT_EQ(Build(), "");
    mManager.mPresetState.mModified = true;
    Ui::SlotOf<void(int)>(*mPanel, "presetmodified")(1);
    for (const PresetMultiLoaderRow& row : mPanel->GetRows())
    {
        // Row 5 is switched off so that the picture shows the button in both states.
        row.singleButton->SetToggleState(row.index != 5);
    }
    const juce::Image image = Ui::Render(*mRoot);
    // Written before the colour checks, so the picture exists even when they fail.
    Ui::SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/preset_selectors.png");
    const juce::Rectangle<int> panel = mPanel->getBounds();
    EXPECT_GT(Ui::DistinctColours(image.getClippedImage(panel)), 6);
    // The selectors' text is drawn inside them.
    const juce::Rectangle<int> loader = Row(0).loader->getBoundsInParent() + panel.getPosition();
    // Three pixels are taken off each side so that the frame does not count. More than two colours
    // inside then point to drawn text instead of a plain area.
    EXPECT_GT(Ui::DistinctColours(image.getClippedImage(loader.reduced(3))), 2);
    // The simple preset bar below it is drawn too.
    const juce::Rectangle<int> bar = mBuilder->GetComponent("Simple Preset Toolbar")->getBounds();
    // The areas must not overlap, or colours of the panel would count for the bar.
    EXPECT_FALSE(bar.intersects(panel));
    EXPECT_GT(Ui::DistinctColours(image.getClippedImage(bar)), 6);
}

// The simple preset bar of the gallery: its type button opens the filter
// menu and a choice filters the browser by one bank or one type.
class SimpleToolbar : public PresetSelectors
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can use mToolbar without
    // checking it again.
    void SetUp() override
    {
        ASSERT_EQ(Build(), "");
        mToolbar = dynamic_cast<SimpleBrowserToolbarPreset*>(mBuilder->GetComponent("Simple Preset Toolbar"));
        ASSERT_NE(mToolbar, nullptr);
    }
    std::vector<std::string> Selected(SmartFilledController& family) const
    {
        return family.GetSelectedItems();
    }
    // Answers by item number, where 0 stands for dismissing the menu. The numbers depend on the
    // banks and types in the catalogue at that moment.
    void ClickType(int chosen)
    {
        mMenus.Choose(chosen);
        Click(*mToolbar->GetTypeButton());
    }
    SimpleBrowserToolbarPreset* mToolbar = nullptr;
};

TEST_F(SimpleToolbar, TheTypeButtonFiltersByOneBankOrOneType)
{
    // The catalogue holds this product's presets of two banks.
    const int32_t own = GetThisInstrumentId();
    CatalogueTest::AddPresetRow(*mController, mFolders, "Amber", true, "Standard", "Warm Bark", own);
    CatalogueTest::AddPresetRow(*mController, mFolders, "Night Drive", false, "Processed", "Tape Keys", own);
    ClickType(0);
    ASSERT_EQ(mMenus.Count(), 1U);
    // ALL is 1, the banks follow and the types go on from there: with two banks the first type is
    // 4. The headings and the separator take no number.
    EXPECT_EQ(mMenus.LastText(),
              (std::vector<std::string>{"1 ALL [ticked]", "---", "0 Banks", "  2 Amber", "  3 Night Drive",
                                        "0 Types", "  4 Processed", "  5 Standard"}));
    const juce::PopupMenu::Options& options = mMenus.mOptions.back();
    EXPECT_EQ(options.getTargetComponent(), mToolbar->GetTypeButton());
    EXPECT_EQ(options.getMinimumWidth(), mToolbar->GetTypeButton()->getWidth());
    EXPECT_EQ(options.getMaximumNumColumns(), 5);
    // The button does not stay pressed once the menu is closed.
    EXPECT_FALSE(mToolbar->GetTypeButton()->GetToggleState());
    EXPECT_EQ(mToolbar->GetFilterMode(), 0) << "dismissed";

    ClickType(4);
    // Mode 0 is no filter, 1 is a bank and 2 is a type.
    EXPECT_EQ(mToolbar->GetFilterMode(), 2);
    EXPECT_EQ(Selected(mController->GetTypesController()), std::vector<std::string>{"Processed"});
    ClickType(2);
    EXPECT_EQ(mToolbar->GetFilterMode(), 1);
    EXPECT_EQ(Selected(mController->GetPacksController()), std::vector<std::string>{"Amber"});
    EXPECT_TRUE(Selected(mController->GetTypesController()).empty()) << "the bank clears the type";
    ClickType(0);
    EXPECT_EQ(mToolbar->GetFilterMode(), 1);
    EXPECT_EQ(Selected(mController->GetPacksController()), std::vector<std::string>{"Amber"});
    // The line with index 3 is Amber's, ticked in the menu that the dismissed click opened. The
    // dismissal left the bank filter as it was.
    EXPECT_EQ(mMenus.LastText()[3], "  2 Amber [ticked]");
    ClickType(1);
    EXPECT_EQ(mToolbar->GetFilterMode(), 0);
    // Choosing ALL clears the bank and returns the mode to 0.
    EXPECT_TRUE(Selected(mController->GetPacksController()).empty());
}

TEST_F(SimpleToolbar, AnEmptyCatalogueTicksAll)
{
    ClickType(0);
    // The fixture's four presets belong to the instrument kVoices, so the bar lists neither their
    // bank nor their type. Both headings are shown even with nothing under them.
    EXPECT_EQ(mMenus.LastText(), (std::vector<std::string>{"1 ALL [ticked]", "---", "0 Banks", "0 Types"}));
}

} // namespace
