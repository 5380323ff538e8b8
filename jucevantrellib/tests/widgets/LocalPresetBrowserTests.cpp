// The local preset browser over the real local preset manager, with its
// factory presets in a temporary resources tree and its user presets in
// private user folders; the menu answered by a scripted runner.
#include "widgets/LocalPresetComboboxBrowser.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/TextBox.h"

#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
namespace Ui = Vantrel::TestSupport::Ui;
namespace fs = std::filesystem;
using Vantrel::TestSupport::ScopedUserFolders;
using Vantrel::TestSupport::TempFolder;

// The titles are lookup keys: the tests fetch these components by the same strings, and a
// description without the save popup or its name editor is refused, as DescriptionErrors checks.
// Renaming one here breaks both.
const std::string kPopups =
    R"(<smartcomponent title="LocalPresetSavePopup" x="200" y="300" w="300" h="120" hide="1" bg-color="FF202328">
         <textbox title="Save LocalPreset Name Editor" x="10" y="10" w="280" h="30" data-type="filename" max-length="64"/>
         <button title="LocalPreset Save Buttons Ok" x="200" y="80" w="90" h="30"/>
         <button title="LocalPreset Save Buttons Cancel" x="100" y="80" w="90" h="30"/>
       </smartcomponent>
       <message-popup title="MessagePopup" x="200" y="100" w="400" h="200" hide="1" bg-color="F81C1E22">
         <icon-button title="MessagePopup Title" icon-font="Vantrel.ttf" x="0" y="0" w="400" h="36"/>
         <label title="MessagePopup Message" x="24" y="44" w="352" h="90"/>
         <button title="MessagePopup Buttons 1" x="290" y="154" w="90" h="30"/>
         <button title="MessagePopup Buttons 2" x="190" y="154" w="90" h="30"/>
         <button title="MessagePopup Buttons 3" x="90" y="154" w="90" h="30"/>
       </message-popup>)";

// Makes a preset with a single parameter. The value comes back as the model value of Gain after a
// load, so giving files different values shows which one was loaded.
std::string PresetFile(const std::string& value, const std::string& flag)
{
    return "<rootnode><protection flag=\"" + flag + "\"/><size nb-params=\"1\"/><param id=\"0\" value=\"" +
           value + "\"/></rootnode>";
}

// A runner that presses a menu row's delete glyph before it answers.
class DeletingRunner : public Ui::ScriptedMenuRunner
{
public:
    // The press happens before the base class answers, so a delete request is already recorded
    // when the browser receives the chosen row.
    int Show(const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        juce::PopupMenu::MenuItemIterator items(menu);
        while (items.next())
        {
            const juce::PopupMenu::Item& item = items.getItem();
            // Rows without a custom component are passed over, because the press has to go to a
            // child of that component.
            if (item.itemID == mPressId && item.customComponent != nullptr)
            {
                for (juce::Component* child : item.customComponent->getChildren())
                {
                    // The menu is never laid out on screen, so the child gets a fixed width of 200
                    // to give mPressX a known meaning: 190 is 95 % of the row, 20 is 10 %.
                    child->setSize(200, 24);
                    child->mouseDown(Ui::MouseEventAt(*child, mPressX, 5));
                }
            }
        }
        // The scripted answer follows even after a delete press, so a test sets both mPressId and
        // the choice.
        return ScriptedMenuRunner::Show(menu, options);
    }
    int mPressId = 0;
    float mPressX = 0.0f;
};

class LocalPresetBrowser : public ::testing::Test
{
protected:
    LocalPresetBrowser() : mUser(mTemp / "user")
    {
        Ui::UseUiResources();
        Vantrel::Resources::GetInstance()->AddNewResourcesPath(Ui::UiResourcesFolder());
        // Gain is the value the presets carry, Name the data parameter that can hold the preset
        // name, and Slot a four-item parameter for the controlled browser.
        mModel.Add(10, "Gain");
        mModel.AddData(20, "Name", std::vector<uint8_t>(16, 0));
        mModel.Add(30, "Slot", {"A", "B", "C", "D"});
        for (const char* name : {"Clean", "Crunch", "Lead"})
        {
            mTemp.WriteFile("resources/amp/Factory/" + std::string(name) + ".xml",
                            PresetFile("0.25", "Factory"));
        }
        // One user preset lies at the top and one in a subfolder, so the menu has to show a plain
        // row as well as a "# Live" heading.
        WriteUser("Mine.xml", PresetFile("0.5", "User"));
        WriteUser("Live/Club.xml", PresetFile("0.75", "User"));
        mWidgetsOwned = std::make_unique<Ui::WidgetBuilder>(mModel);
    }

    // The path ends in a slash because callers append file names to it directly.
    std::string UserFolder() const { return mUser.DataHome() + "/Vantrel/Corvana/LocalPresets/amp/User/"; }
    // Takes names with a subfolder, such as "Live/Club.xml", and creates the parent folders first
    // because fopen does not.
    void WriteUser(const std::string& name, const std::string& text) const
    {
        fs::create_directories(fs::path(UserFolder() + name).parent_path());
        // Binary mode replaces an existing file and keeps the bytes as given, which the byte
        // comparisons through UserFiles depend on.
        std::FILE* file = std::fopen((UserFolder() + name).c_str(), "wb");
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }

    // Puts browser, popups and manager into one description; handler="B" ties the manager to the
    // browser. An empty nameParam leaves the attribute out. The result is null when the
    // description is refused, so callers assert on it and print LastError.
    LocalPresetComboboxBrowser* Build(const std::string& element, const std::string& popups = kPopups,
                                      const std::string& nameParam = R"( preset-name-param="Name")")
    {
        Ui::DeliverUpdatesToViews(mModel);
        mBrowser = Widgets().BuildAs<LocalPresetComboboxBrowser>(
            element + popups, "B",
            R"(<localpresetmanager title="M" extension="xml" path="amp" show-subfolders="1" handler="B">)"
            "<controlled-block" +
                nameParam +
                R"(><controlled param="Gain"/></controlled-block>)"
                R"(</localpresetmanager>)");
        // The builder takes the description's folder as the resources folder.
        if (LocalPresetManager* manager = Manager())
        {
            // A refused description may leave no manager, hence the check above. The list has to
            // be read again after the folders change, or it would still describe the folder the
            // builder chose.
            manager->SetFolders(mTemp / "resources/amp/", UserFolder(), "xml");
            manager->RefreshPresetList();
        }
        return mBrowser;
    }
    // Gives null when there is no action "M" or it has another type.
    LocalPresetManager* Manager()
    {
        return dynamic_cast<LocalPresetManager*>(Widgets().Builder()->GetAction("M"));
    }
    // The menu id of a user preset file.
    int MenuIdOf(const std::string& file)
    {
        // The refresh comes first so that files just written are counted. The list index starts at
        // 0 and the menu ids at 1, as 0 means a dismissed menu: Mine follows three factory
        // presets, so its index 3 becomes id 4.
        Manager()->RefreshPresetList();
        return Manager()->GetPresetIdxFromPath(UserFolder() + file) + 1;
    }
    // Runs the whole path of a user: choose the row, which leaves a save pending, type the name,
    // press Ok. A failed ASSERT in here leaves this helper, not the calling test.
    void SaveAs(const std::string& name)
    {
        auto* editor =
            dynamic_cast<TextBox*>(Widgets().Builder()->GetComponent("Save LocalPreset Name Editor"));
        auto* ok = dynamic_cast<Button*>(Widgets().Builder()->GetComponent("LocalPreset Save Buttons Ok"));
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(ok, nullptr);
        // The runner is not handed to the browser; being alive while the menu opens is enough for
        // it to answer.
        Ui::ScriptedMenuRunner menus;
        menus.Choose("Save As");
        Open();
        ASSERT_TRUE(mBrowser->IsSaveAsPending());
        editor->SetText(name);
        // The click goes straight to the browser's handler, so the popup needs no real mouse
        // input.
        mBrowser->onSmartComponentClicked(ok, Ui::MouseEventAt(*ok, 3, 3, Ui::LeftButton()));
    }
    // Every user preset file and its bytes.
    std::map<std::string, std::string> UserFiles() const
    {
        // Keyed by the path relative to the user folder, so comparing two of these maps finds
        // added, removed and changed files at once.
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(UserFolder()))
        {
            if (entry.is_regular_file())
            {
                files[fs::relative(entry.path(), UserFolder()).string()] =
                    TempFolder::ReadFile(entry.path().string());
            }
        }
        return files;
    }
    MessagePopup& Popup()
    {
        auto* popup = dynamic_cast<MessagePopup*>(Widgets().Builder()->GetComponent("MessagePopup"));
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    std::string PopupMessage() { return Popup().GetMessage()->GetText(); }
    void Open() { mBrowser->mouseDown(Ui::MouseEventAt(*mBrowser, 5, 5, Ui::LeftButton())); }

    // The order of these members matters: mUser is built from a path inside mTemp, and destruction
    // in reverse order takes the widgets and the model away before the folders they read.
    TempFolder mTemp;
    ScopedUserFolders mUser;
    Ui::FakeParamModel mModel;
    // Made after the resources folder moved: the build context reads it.
    Ui::WidgetBuilder& Widgets() { return *mWidgetsOwned; }
    // Held by pointer so that a test can replace the whole set of widgets between two cases.
    std::unique_ptr<Ui::WidgetBuilder> mWidgetsOwned;
    // Not owned. It is null until Build has run, and replacing mWidgetsOwned leaves it dangling
    // until the next Build sets it again.
    LocalPresetComboboxBrowser* mBrowser = nullptr;
};

// show-save brings the two save rows at the end of the menu, and browser-header the "# AMP"
// heading at its top.
const std::string kBrowser =
    R"(<localpresetcombobrowser title="B" x="10" y="10" w="160" h="24" show-save="1" )"
    R"(show-preset-name="1" browser-header="AMP" bg-color="FF24272D" text-color="FFE6E1D8" )"
    R"(font="RobotoCondensed-Regular.ttf" fontsize="14"/>)";

TEST_F(LocalPresetBrowser, TheMenuListsFactoryThenUserPresetsAndLoads)
{
    ASSERT_NE(Build(kBrowser), nullptr) << Widgets().LastError();
    EXPECT_EQ(mBrowser->GetText(), "None");
    Ui::ScriptedMenuRunner menus;
    // Id 2 is the second factory preset, Crunch, at index 1.
    menus.Choose(2);
    Open();
    // The text was taken while the menu was open, before Crunch was loaded. No preset was current
    // then, which is why Save is disabled. Headings and separators use up no id: the five presets
    // are 1 to 5 and the save rows 6 and 7.
    EXPECT_EQ(menus.LastText(),
              (std::vector<std::string>{"# AMP", "1 Clean", "2 Crunch", "3 Lead", "---", "4 Mine", "# Live",
                                        "5 Club", "---", "6 Save [disabled]", "7 Save As"}));
    // The three factory files all hold 0.25, so this proves that a preset was loaded; the index
    // and the text below tell which one.
    EXPECT_FLOAT_EQ(mModel.Find(10)->mValue, 0.25f);
    EXPECT_EQ(mBrowser->GetSelectedIndex(), 1);
    EXPECT_EQ(mBrowser->GetText(), "Crunch");

    // Id 5 is Club in the Live subfolder, with the value 0.75 and index 4.
    menus.Choose(5);
    Open();
    EXPECT_FLOAT_EQ(mModel.Find(10)->mValue, 0.75f);
    EXPECT_EQ(mBrowser->GetSelectedIndex(), 4);
    menus.Choose(0);
    Open();                                   // dismissed: nothing changes
    // Entry 9 is the Save row, counting the two headings and two separators along with the
    // presets.
    EXPECT_EQ(menus.LastText()[9], "6 Save"); // a user preset is current
    EXPECT_EQ(mBrowser->GetSelectedIndex(), 4);
}

TEST_F(LocalPresetBrowser, TheRightOfAUserRowAsksBeforeDeleting)
{
    ASSERT_NE(Build(kBrowser), nullptr) << Widgets().LastError();
    DeletingRunner menus;
    // Row 4 is Mine; the same row is pressed on its glyph and then given as the menu's answer.
    menus.mPressId = 4;
    menus.mPressX = 190.0f; // beyond 85 % of 200
    menus.Choose(4);
    Open();
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(PopupMessage(), "Are you sure you want to remove this preset ?");
    // The press has only asked; the file has to stay until the question is confirmed.
    EXPECT_TRUE(fs::exists(UserFolder() + "Mine.xml"));
    // Called directly in place of a click on the popup's Ok.
    EXPECT_TRUE(mBrowser->DeletePendingPreset());
    EXPECT_FALSE(fs::exists(UserFolder() + "Mine.xml"));

    // A press on the left of the row loads it.
    menus.mPressId = 4;
    // 20 of 200 lies well outside the delete area, so the press counts as an ordinary choice.
    menus.mPressX = 20.0f;
    // With Mine deleted, Club moves up from id 5 to id 4.
    menus.Choose(4); // now Club
    Open();
    EXPECT_FLOAT_EQ(mModel.Find(10)->mValue, 0.75f);
}

// The arrows load the next or previous preset; the browser follows, so
// "Save" writes the preset it shows, with or without a name parameter.
TEST_F(LocalPresetBrowser, SaveWritesThePresetTheArrowsLoaded)
{
    // Other comes right after Mine in the list, so next from Mine and previous from Other lead to
    // each other. Its value 0.125 is used by no other preset.
    WriteUser("Other.xml", PresetFile("0.125", "User"));
    struct SCase
    {
        const char* mNameParam;
        bool mNext;
        std::string mFrom, mShown;
    };
    const std::vector<SCase> cases = {
        {"", true, "Mine.xml", "Other"},
        {"", false, "Other.xml", "Mine"},
        {R"( preset-name-param="Name")", true, "Mine.xml", "Other"},
        {R"( preset-name-param="Name")", false, "Other.xml", "Mine"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.mNameParam) + (c.mNext ? " next" : " previous"));
        // New widgets for each case, so no current preset or pending state is carried over from
        // the one before.
        mWidgetsOwned = std::make_unique<Ui::WidgetBuilder>(mModel);
        ASSERT_NE(Build(kBrowser, kPopups, c.mNameParam), nullptr) << Widgets().LastError();
        Ui::ScriptedMenuRunner menus;
        menus.Choose(MenuIdOf(c.mFrom));
        Open();
        ASSERT_EQ(mBrowser->GetText(), fs::path(c.mFrom).stem().string());
        // The step goes through the manager, not the browser; the browser learns of it through the
        // handler link.
        ASSERT_TRUE(c.mNext ? Manager()->LoadNext() : Manager()->LoadPrevious());
        EXPECT_EQ(mBrowser->GetText(), c.mShown);
        // MenuIdOf counts from 1 and the selected index from 0: Other is id 5 and index 4.
        EXPECT_EQ(mBrowser->GetSelectedIndex(), MenuIdOf(c.mShown + ".xml") - 1);

        // No preset file holds 0.875, so finding it in the saved file proves that the save wrote
        // the model's current value.
        mModel.Write(10, 0.875f);
        // Taken before the save, so it still has the old contents of the preset that is shown.
        std::map<std::string, std::string> expected = UserFiles();
        menus.Choose("Save");
        Open();
        const std::map<std::string, std::string> after = UserFiles();
        EXPECT_NE(after.at(c.mShown + ".xml"), expected.at(c.mShown + ".xml"));
        EXPECT_NE(after.at(c.mShown + ".xml").find("0.875"), std::string::npos);
        // Accepts the one intended change, so that the comparison of the whole maps covers the
        // other files.
        expected[c.mShown + ".xml"] = after.at(c.mShown + ".xml");
        EXPECT_EQ(after, expected); // the others byte-identical
        // Puts the original value back, because the next case uses the same files.
        WriteUser(c.mShown + ".xml", PresetFile(c.mShown == "Mine" ? "0.5" : "0.125", "User"));
    }
}

// The confirmation of a delete names its file: whatever changes in the list
// while it is open, Ok deletes that file, or nothing once it is gone.
TEST_F(LocalPresetBrowser, AnOpenDeleteConfirmationDeletesOnlyThePresetItNamed)
{
    ASSERT_NE(Build(kBrowser), nullptr) << Widgets().LastError();
    struct SCase
    {
        const char* mLabel;
        // Runs between the question and its confirmation, when a remembered list index would go
        // stale.
        std::function<void()> mMeanwhile;
        bool mDeleted;
    };
    const std::vector<SCase> cases = {
        {"a save as before it", [this] { SaveAs("Bass"); }, true},
        {"a menu reopened",
         [this]
         {
             // This runner lives inside the case's DeletingRunner and answers with a dismissal, so
             // the menu is rebuilt without anything being chosen.
             Ui::ScriptedMenuRunner menus;
             menus.Choose(0);
             Open();
         },
         true},
        {"the folder changed", [this] { WriteUser("Aaa.xml", PresetFile("0.5", "User")); }, true},
        {"the preset gone", [this] { fs::remove(UserFolder() + "Zed.xml"); }, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        WriteUser("Zed.xml", PresetFile("0.5", "User"));
        DeletingRunner menus;
        // Looked up for each case, since files left by earlier cases move Zed to another row.
        menus.mPressId = MenuIdOf("Zed.xml");
        menus.mPressX = 190.0f;
        menus.Choose(menus.mPressId);
        Open();
        ASSERT_EQ(PopupMessage(), "Are you sure you want to remove this preset ?");
        c.mMeanwhile();
        // Taken after the change, so the files it added are expected to stay. Erasing a missing
        // key does nothing, so the same check serves the case where Zed is already gone.
        std::map<std::string, std::string> expected = UserFiles();
        expected.erase("Zed.xml");
        // True is expected even when the file has vanished: the result tells that a question was
        // pending, not that a file was removed.
        EXPECT_TRUE(mBrowser->DeletePendingPreset());
        EXPECT_EQ(UserFiles(), expected);
        EXPECT_FALSE(mBrowser->DeletePendingPreset()); // asked once, done once
    }
}

TEST_F(LocalPresetBrowser, SaveAsChecksTheNameAndKeepsItAfterAFailure)
{
    ASSERT_NE(Build(kBrowser), nullptr) << Widgets().LastError();
    auto* editor = dynamic_cast<TextBox*>(Widgets().Builder()->GetComponent("Save LocalPreset Name Editor"));
    auto* ok = dynamic_cast<Button*>(Widgets().Builder()->GetComponent("LocalPreset Save Buttons Ok"));
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(ok, nullptr);
    std::string typed; // what the editor kept of the name (it filters file-name characters)
    // Unlike the fixture's SaveAs, this records what the editor kept and expects the pending state
    // to end whether the save succeeds or is refused.
    const auto saveAs = [&](const std::string& name)
    {
        Ui::ScriptedMenuRunner menus;
        menus.Choose("Save As");
        Open();
        EXPECT_TRUE(mBrowser->IsSaveAsPending());
        editor->SetText(name);
        typed = editor->GetText();
        mBrowser->onSmartComponentClicked(ok, Ui::MouseEventAt(*ok, 3, 3, Ui::LeftButton()));
        EXPECT_FALSE(mBrowser->IsSaveAsPending());
    };
    for (const char* bad : {"", ".."})
    {
        saveAs(bad);
        EXPECT_EQ(PopupMessage(), "Invalid preset name.") << bad;
        // Compared with the filtered text, not with the name passed in, as the editor may have
        // dropped characters.
        EXPECT_EQ(editor->GetText(), typed);
    }
    // Names that reach the browser by code are checked as well.
    for (const char* bad : {"../Escape", "a\\b", "."})
    {
        // Cleared so that each name has to raise the message itself; the one from the previous
        // name would satisfy the check otherwise.
        Popup().SetMessage("");
        // The direct call goes round the editor's character filter, so path separators really
        // reach the name check.
        EXPECT_FALSE(mBrowser->SavePresetNamed(bad, true)) << bad;
        EXPECT_EQ(PopupMessage(), "Invalid preset name.") << bad;
    }
    // Had the name been joined to the folder unchecked, the file would have landed one level above
    // the user folder.
    EXPECT_FALSE(fs::exists(UserFolder() + "../Escape.xml"));
    mModel.Write(10, 0.6f);
    saveAs("Mine"); // exists: refused by Save As
    // A refused name stays in the editor so that the user can correct it; after the successful
    // save below the editor is emptied.
    EXPECT_EQ(editor->GetText(), "Mine");
    EXPECT_FALSE(PopupMessage().empty());
    saveAs("Fresh");
    EXPECT_TRUE(fs::exists(UserFolder() + "Fresh.xml"));
    EXPECT_EQ(editor->GetText(), "");
    EXPECT_EQ(mBrowser->GetText(), "Fresh");
}

TEST_F(LocalPresetBrowser, LongNamesAreShortenedAndTheControlledTargetFollowsItsParameter)
{
    ASSERT_NE(
        Build(
            R"(<localpresetcombobrowser_controlled title="B" x="10" y="10" w="90" h="24" show-preset-name="1" )"
            R"(param="Slot" target-id-offset="1" font="RobotoCondensed-Regular.ttf" fontsize="14"/>)"),
        nullptr)
        << Widgets().LastError();
    // The first argument is the target the name belongs to. This browser stands at target 0, so it
    // takes this name and ignores the one for target 1 further down.
    mBrowser->OnPresetNameChanged(0, "A preset name of forty characters long!!");
    const std::string shown = mBrowser->GetText();
    // The name has 40 characters and the dots count towards the shown length, so more than three
    // characters must have been cut.
    EXPECT_LT(shown.size(), 40u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_EQ(shown.substr(0, 4), "A pr");
    mBrowser->OnPresetNameChanged(1, "Other target");
    EXPECT_EQ(mBrowser->GetText(), shown);

    mModel.Write(30, 1.0f); // item 3, offset 1
    // The target id follows the parameter only once the queued update has been delivered.
    Ui::DeliverUpdatesToViews(mModel);
    // Slot has four items, so 1.0 is item 3, and 3 - 1 gives target 2.
    EXPECT_EQ(mBrowser->GetTargetId(), 2);
    mModel.Write(30, 0.0f); // below the offset
    Ui::DeliverUpdatesToViews(mModel);
    // Item 0 less the offset would be -1; the target is held at 0.
    EXPECT_EQ(mBrowser->GetTargetId(), 0);
}

TEST_F(LocalPresetBrowser, DescriptionErrors)
{
    struct SCase
    {
        // mError is a part of the expected message, not the whole of it.
        std::string mElement, mPopups, mError;
    };
    // In order: no save popup at all, a save popup without its name editor, a parameter without
    // items where a discrete one is needed, and a value outside the range of show-save.
    const std::vector<SCase> cases = {
        {kBrowser, "", "Mandatory component local preset save popup not found"},
        {kBrowser, R"(<smartcomponent title="LocalPresetSavePopup" x="0" y="0" w="10" h="10"/>)",
         "Mandatory component Save LocalPreset Name Editor not found"},
        {R"(<localpresetcombobrowser_controlled title="B" x="10" y="10" w="90" h="24" param="Gain"/>)",
         kPopups, "Local Preset Combo Browser Controlled: parameter must be discrete."},
        {R"(<localpresetcombobrowser title="B" x="10" y="10" w="90" h="24" show-save="2"/>)", kPopups,
         "show-save"},
    };
    for (const SCase& c : cases)
    {
        // A builder for each case, so LastError cannot come from an earlier one.
        Ui::WidgetBuilder widgets(mModel);
        Ui::DeliverUpdatesToViews(mModel);
        EXPECT_EQ(widgets.Build(c.mElement + c.mPopups, "B",
                                R"(<localpresetmanager title="M" extension="xml" path="amp" handler="B">)"
                                R"(<controlled-block preset-name-param="Name"><controlled param="Gain"/>)"
                                R"(</controlled-block></localpresetmanager>)"),
                  nullptr);
        EXPECT_NE(widgets.LastError().find(c.mError), std::string::npos) << widgets.LastError();
    }
    // Without a manager.
    Ui::WidgetBuilder widgets(mModel);
    // The manager description is left out, so the widgets are complete and the missing link is the
    // sole reason for the refusal.
    EXPECT_EQ(widgets.Build(kBrowser + kPopups, "B"), nullptr);
    EXPECT_NE(widgets.LastError().find("Local Preset Combo Browser : no manager linked."), std::string::npos)
        << widgets.LastError();
}

} // namespace
