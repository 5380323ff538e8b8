// The browsable velocity editor in a Quillane slot view over real profile
// folders (a temporary resources folder and user data folder): the listed
// profiles, loading, the current mark, saving, deleting from the menu and
// the bad files and names.
#include "jucevantrellib/widgets/Button.h"
#include "widgets/VelocityCurvePopupMenu.h"
#include "widgets/quillane1/BrowsableVelocityEditor.h"
#include "widgets/quillane1/DeprecatedVelocityCurveEditor.h"

#include "../Dialogs/ScriptedModalRunner.h"
#include "../TestLog.h"
#include "FakeParamModel.h"
#include "VelocityCurveParams.h"
#include "basictools/Resources.h"
#include "dialogs/OkCancelDialog.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/GuiEnvironment.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MenuRunner.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using Vantrel::TestSupport::ScopedUserFolders;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{

// Puts the coordinate strings into the XML unchecked, so a test can write a broken profile such as
// x "abc". An empty list gives a root node with no points.
std::string Profile(const std::vector<std::pair<const char*, const char*>>& points)
{
    std::string xml = R"(<?xml version="1.0" encoding="utf-8"?><rootnode>)";
    for (const auto& [x, y] : points)
    {
        xml += std::string(R"(<velocity-curve-point x=")") + x + R"(" y=")" + y + R"("/>)";
    }
    return xml + "</rootnode>";
}

// A menu runner that answers from a script of steps; a step may press the
// delete area of one row before answering.
class ProfileMenuRunner : public ScriptedMenuRunner
{
public:
    // One scripted menu. {3, 3} presses the delete area of row 3 and then answers 3, {2} only
    // answers 2, and {0} leaves the menu without a choice.
    struct SStep
    {
        int mAnswer = 0;
        int mDeleteRow = 0; // a row id whose delete area is pressed first
    };
    // Stands in for a menu on screen. It collects the profile rows, takes the next step, plays its
    // delete press, hands on the answer, copies the state of the rows and then lets the base class
    // record the menu. A click handler that shows the menu again after a delete comes through here
    // a second time and takes the following step.
    int Show(const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        // The pointers belong to the menu shown before, so they are dropped before this menu's
        // rows are gathered.
        mRows.clear();
        juce::PopupMenu::MenuItemIterator items(menu);
        while (items.next())
        {
            const juce::PopupMenu::Item& item = items.getItem();
            // The heading, the separator and "Save As" add nothing to mRows, so row id k is found
            // at mRows[k - 1].
            if (item.customComponent == nullptr)
            {
                continue;
            }
            for (juce::Component* child : item.customComponent->getChildren())
            {
                if (auto* row = dynamic_cast<VelocityCurvePopupItem*>(child))
                {
                    mRows.push_back(row);
                }
            }
        }
        // With the script used up, a default step answers 0 and presses nothing, so an unexpected
        // extra menu ends by itself and shows up in the count.
        const SStep step = mSteps.empty() ? SStep{} : mSteps.front();
        if (!mSteps.empty())
        {
            // Taken off before the press and the callback below, so that whatever they set off
            // finds the script already at the next step.
            mSteps.erase(mSteps.begin());
        }
        // The test for a positive id comes before the cast, since a negative number would turn
        // into a huge size_t. An id past the last row presses nothing.
        if (step.mDeleteRow > 0 && static_cast<size_t>(step.mDeleteRow) <= mRows.size())
        {
            VelocityCurvePopupItem* row = mRows[static_cast<size_t>(step.mDeleteRow - 1)];
            // No window lays the rows out here, so the row is given a size. At a width of 200 the
            // delete area is the last tenth, from x 180, and the press at 195 falls inside it.
            row->setSize(200, 26);
            row->mouseDown(MouseEventAt(*row, 195.0f, 5.0f));
        }
        Choose(step.mAnswer);
        // The rows go with the menu: what is checked is noted now.
        mCurrentRows.clear();
        mRowLooks.clear();
        // Copied after the press, so a row that was pressed reports the height of 26 set above and
        // not the one its menu gave it.
        for (VelocityCurvePopupItem* row : mRows)
        {
            mCurrentRows.push_back(row->mCurrent);
            mRowLooks.push_back({row->getHeight(), row->GetBgColour(), row->mSelectedTextColour});
        }
        if (mBeforeAnswer)
        {
            // The callback is emptied before it runs, so it runs once even when it leads to
            // another menu.
            std::exchange(mBeforeAnswer, nullptr)();
        }
        return ScriptedMenuRunner::Show(menu, options);
    }
    // Click replaces the whole script, so steps left over from one click do not reach the next.
    std::vector<SStep> mSteps;
    // Runs once before the next answer (a host closing the editor).
    std::function<void()> mBeforeAnswer;
    // Borrowed from the menu being shown, in row order, and usable only during Show. Tests read
    // the copies below once the click is over.
    std::vector<VelocityCurvePopupItem*> mRows;
    struct SRowLook
    {
        int mHeight;
        juce::Colour mBackground;
        juce::Colour mSelectedText;
    };
    std::vector<bool> mCurrentRows; // of the last menu
    std::vector<SRowLook> mRowLooks;
};

// Gives one test its own resources and user data folders and builds the editor in them from a
// description. The resources folder is a setting of the whole process, so it is swapped in the
// constructor and put back in the destructor.
struct BrowsableFixture
{
    BrowsableFixture()
    {
        UseUiResources();
        // Read after UseUiResources, so the destructor puts back the folder that call left in
        // place.
        mPreviousResources = Vantrel::Resources::GetInstance()->GetResourcesFolder();
        // The product's fonts beside the profiles of this test.
        fs::create_directories(temp / "res");
        // The link needs its parent folder, hence the create_directories first. Without the fonts
        // here the widgets would look for them in a resources folder that has none.
        fs::create_directory_symlink(UiResourcesFolder() + "/fonts", temp / "res/fonts");
        Vantrel::Resources::GetInstance()->SetResourcesFolder(temp / "res/");
        VelocityCurveParams::Add(model, 0.4f, {0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f});
        root.setSize(400, 300);
    }
    // Runs before the members are destroyed, so the process stops pointing at the temporary folder
    // before that folder goes.
    ~BrowsableFixture() { Vantrel::Resources::GetInstance()->SetResourcesFolder(mPreviousResources); }

    // Writes under the folder that the constructor made the resources folder. The vel_profiles
    // folder does not exist until the first call, which the listing test relies on.
    std::string Factory(const std::string& file, const std::string& text)
    {
        return temp.WriteFile("res/vel_profiles/Factory/" + file, text);
    }
    // The same folder that User writes to, reached through the data home that ScopedUserFolders
    // sets up under "env". The two paths must be kept in step.
    std::string UserFolder() const { return users.DataHome() + "/Vantrel/Corvana/vel_profiles/User"; }
    std::string User(const std::string& file, const std::string& text)
    {
        return temp.WriteFile("env/data/Vantrel/Corvana/vel_profiles/User/" + file, text);
    }

    // The child is found by its title, the parent's title "Bve" followed by " Editor". Renaming
    // either side alone makes the build fail with a missing child.
    static std::string Editor(const std::string& keyword = "velocitycurveeditor")
    {
        return "<" + keyword + R"( title="Bve Editor" x="0" y="30" w="254" h="128">)" +
               VelocityCurveParams::Xml() + "</" + keyword + ">";
    }
    static std::string Button()
    {
        return R"(<button title="Bve List Button" x="0" y="0" w="100" h="26" text="Curves"/>)";
    }

    // Null with error set when the build fails.
    BrowsableVelocityEditor* Build(const std::string& children = Editor() + Button(), int slot = 1)
    {
        // The slot is handed to the builder, and the tests use 1 unless they want the refusal that
        // slot 0 brings.
        builder = std::make_unique<TestUIBuilder>(model, presets, midi, &root, slot);
        const std::string path = files.WriteDescription(
            "slot.xml",
            R"(<components x="0" y="0" w="400" h="300"><browsablevelocityeditor title="Bve" x="0" )"
            R"(y="0" w="300" h="208" browser-text-color="FFFFD080" browser-hover-color="FF305070">)" +
                children + "</browsablevelocityeditor></components>");
        if (!builder->BuildUI(path, "Quillane", false))
        {
            error = builder->GetLastError();
            return nullptr;
        }
        // Null with an empty error means that the build went through but "Bve" is of another type.
        // The caller does not own the component returned.
        return dynamic_cast<BrowsableVelocityEditor*>(builder->GetComponent("Bve"));
    }

    // Clicks the list button with the menu answers scripted.
    void Click(BrowsableVelocityEditor& bve, ProfileMenuRunner& runner,
               std::vector<ProfileMenuRunner::SStep> steps)
    {
        // The script must be in place before the next line, because the handler shows the menu at
        // once.
        runner.mSteps = std::move(steps);
        // Calls the handler directly. It comes back when the menus and any dialog opened from them
        // are done, so tests can check files and state right after Click.
        bve.onSmartComponentClicked(bve.GetListButton(), MouseEventAt(*bve.GetListButton(), 5.0f, 5.0f));
    }

    // Members are destroyed from the last to the first. The folder comes first because the user
    // folders are made inside it, and the builder comes after the model, the fakes and the root it
    // is given, so it goes before them.
    TempFolder temp;
    ScopedUserFolders users{temp / "env"};
    std::string mPreviousResources;
    FakeParamModel model;
    DescriptionFixture files;
    FakePresetManager presets;
    FakeMidiAssignmentManager midi;
    DeclarativeUI::SmartComponent root{"View Component"};
    std::unique_ptr<TestUIBuilder> builder;
    std::string error;
};

// Looks depth first through the window and its children, as the dialog may sit at any depth. A
// null window gives null, so it can also be asked after the window has closed.
OkCancelDialog* FindDialog(juce::Component* window)
{
    if (window == nullptr)
    {
        return nullptr;
    }
    if (auto* dialog = dynamic_cast<OkCancelDialog*>(window))
    {
        return dialog;
    }
    for (juce::Component* child : window->getChildren())
    {
        if (OkCancelDialog* found = FindDialog(child))
        {
            return found;
        }
    }
    return nullptr;
}

// Types the name into the open save dialog and presses Ok, then Cancel when
// the dialog stayed open.
void TypeAndSave(ScriptedModalRunner& modal, const std::string& name, bool* stayedOpen = nullptr)
{
    // This only queues the step, which runs once a click opens the dialog. It must therefore be
    // called before Click, and modal and stayedOpen must live until that click returns. The name
    // is copied for the same reason.
    modal.Then(
        [&modal, name, stayedOpen]
        {
            OkCancelDialog* dialog = FindDialog(modal.mWindow);
            ASSERT_NE(dialog, nullptr);
            dialog->GetTextEditor(0)->setText(juce::String::fromUTF8(name.c_str()), false);
            dialog->buttonClicked(dialog->GetButton(OkCancelDialog::kOkButton));
            // The search comes first: the dialog is asked for its window only while one is still
            // found in the runner's window, because an accepted name closes it.
            const bool open = FindDialog(modal.mWindow) != nullptr && dialog->GetWindow() != nullptr;
            if (stayedOpen != nullptr)
            {
                *stayedOpen = open;
            }
            if (open)
            {
                // A refused name leaves the dialog's loop running. Cancel ends it, so that Click
                // can return.
                dialog->buttonClicked(dialog->GetButton(OkCancelDialog::kCancelButton));
            }
        });
}

// Types a name that is taken and presses Ok; the question asked then, in a
// loop of its own, is answered Replace or Cancel. The name dialog is not
// looked at after its press: the question has been the runner's window since.
void TypeTakenNameAndAnswer(ScriptedModalRunner& modal, const std::string& name, bool replace,
                            std::string* question = nullptr)
{
    // Both steps are queued up front, because the second one runs while the Ok press of the first
    // has not returned yet.
    modal.Then(
        [&modal, name]
        {
            OkCancelDialog* dialog = FindDialog(modal.mWindow);
            ASSERT_NE(dialog, nullptr);
            dialog->GetTextEditor(0)->setText(juce::String::fromUTF8(name.c_str()), false);
            dialog->buttonClicked(dialog->GetButton(OkCancelDialog::kOkButton));
        });
    modal.Then(
        [&modal, replace, question]
        {
            // By now the runner's window holds the question, so the same search finds that dialog
            // and not the one with the name field.
            OkCancelDialog* ask = FindDialog(modal.mWindow);
            ASSERT_NE(ask, nullptr);
            if (question != nullptr)
            {
                *question = ask->GetDescriptionLabel().getText().toStdString();
            }
            ask->buttonClicked(
                ask->GetButton(replace ? OkCancelDialog::kOkButton : OkCancelDialog::kCancelButton));
        });
}

// Gives the profiles in list order. The "user:" mark tells a user profile from a factory one of
// the same name, as with the two called "mine" in the delete test.
std::vector<std::string> Names(const BrowsableVelocityEditor& bve)
{
    std::vector<std::string> names;
    for (const auto& p : bve.GetProfiles())
    {
        names.push_back((p.mUser ? "user:" : "") + p.mName);
    }
    return names;
}

} // namespace

TEST(BrowsableVelocityEditor, RefusesMissingOrForeignChildren)
{
    struct SCase
    {
        std::string mChildren;
        int mSlot;
        std::string mError;
    };
    // The third case has both children and differs from a working build only in its slot, so the
    // slot decides whether the curve editor child is accepted.
    for (const SCase& c :
         {SCase{BrowsableFixture::Button(), 1, "Bve: missing child Bve Editor"},
          SCase{BrowsableFixture::Editor(), 1, "Bve: missing child Bve List Button"},
          SCase{BrowsableFixture::Editor() + BrowsableFixture::Button(), 0, "Bve: missing child Bve Editor"}})
    {
        // A new fixture for each case, so that no error text or component is left from the one
        // before.
        BrowsableFixture f;
        EXPECT_EQ(f.Build(c.mChildren, c.mSlot), nullptr);
        EXPECT_NE(f.error.find(c.mError), std::string::npos) << f.error;
    }
}

TEST(BrowsableVelocityEditor, ListsLoadsAndMarksTheCurrentProfile)
{
    BrowsableFixture f;
    f.User("mine.vel", Profile({{"0", "0"}, {"1", "1"}}));
    BrowsableVelocityEditor* bve = f.Build();
    ASSERT_NE(bve, nullptr) << f.error;
    // No profile is current after a build, even though the editor already shows a curve from the
    // parameters.
    EXPECT_EQ(bve->GetCurrentIndex(), -1);
    ProfileMenuRunner runner;
    // Without a factory folder nothing is listed, not even the user's.
    f.Click(*bve, runner, {{0}});
    EXPECT_EQ(runner.LastText(), (std::vector<std::string>{"# Velocity Curve Presets", "---", "1 Save As"}));

    // These files are written after the build and still show up at the next click, so the list is
    // read again each time the menu opens.
    f.Factory("soft.vel", Profile({{"0", "0.1"}, {"0.5", "0.7"}, {"1", "0.9"}}));
    f.Factory("soft.xml", Profile({{"0", "1"}, {"1", "0"}}));
    f.Factory("hard.vel", Profile({{"0", "0"}, {"1", "1"}}));
    // Not listed below, because the extension is matched with its case. The shared name is not the
    // reason: a user "mine" beside a factory "mine" is listed in the delete test.
    f.User("soft.VEL", Profile({{"0", "0"}, {"1", "1"}}));
    // Drops what was written so far, so that the values read below come from loading the profile.
    f.model.mWrites.clear();
    f.Click(*bve, runner, {{2}});
    EXPECT_EQ(runner.LastText(), (std::vector<std::string>{"# Velocity Curve Presets", "1 hard", "2 soft",
                                                           "3 mine", "---", "4 Save As"}));
    // soft.vel, never soft.xml; shown and written to the parameters.
    DeprecatedVelocityCurveEditor* editor = bve->GetCurveEditor();
    // Stops the test on a wrong count, since points[1] and points[2] are read below.
    ASSERT_EQ(editor->GetPointCount(), 3u);
    const auto points = bve->GetCurvePoints();
    EXPECT_NEAR(points[1].first, 0.5f, 0.01f);
    EXPECT_NEAR(points[1].second, 0.7f, 0.02f);
    EXPECT_NEAR(points[2].second, 0.9f, 0.02f);
    // Parameter 200 carries the number of points as a share of five, so three points are written
    // as 0.6. Parameter 203 carries the x of the middle point.
    EXPECT_FLOAT_EQ(f.model.ValuesWrittenTo(200).back(), 3.0f / 5.0f);
    EXPECT_NEAR(f.model.ValuesWrittenTo(203).back(), 0.5f, 0.01f);
    EXPECT_EQ(bve->GetCurrentProfile(), "soft");
    // Menu ids start at 1 and the index at 0, so the choice of item 2 gives index 1.
    EXPECT_EQ(bve->GetCurrentIndex(), 1);
    EXPECT_FALSE(editor->IsModified());

    // The next menu marks soft, with the brighter highlight behind it.
    f.Click(*bve, runner, {{0}});
    EXPECT_EQ(runner.mCurrentRows, (std::vector<bool>{false, true, false}));
    // The looks are read by index below. For the marked row, the hover colour's red 0x30 is 48:
    // 255 - 207 / 1.2 is 82.5, cut to 82, which is 0x52.
    ASSERT_EQ(runner.mRowLooks.size(), 3u);
    // Each channel c becomes 255 - (255 - c) / 1.2.
    EXPECT_EQ(runner.mRowLooks[1].mBackground, juce::Colour(0xFF526D87u));
    // This row was not pressed by the runner, which would have made it 26 high, so 52 is the
    // height the menu itself gave it.
    EXPECT_EQ(runner.mRowLooks[0].mHeight, 52);
    EXPECT_EQ(runner.mRowLooks[0].mSelectedText, juce::Colour(0xFFFFD080u));
    // After an edit the mark is gone.
    editor->mouseDown(MouseEventAt(*editor, 60.0f, 60.0f, LeftButton()));
    f.Click(*bve, runner, {{0}});
    EXPECT_EQ(runner.mCurrentRows, (std::vector<bool>{false, false, false}));
}

TEST(BrowsableVelocityEditor, BadProfilesLeaveTheCurveAndAreLogged)
{
    BrowsableFixture f;
    f.Factory("good.vel", Profile({{"0", "0.2"}, {"1", "0.8"}}));
    BrowsableVelocityEditor* bve = f.Build();
    ASSERT_NE(bve, nullptr) << f.error;
    bve->LoadProfile("good", false, 0);
    ASSERT_EQ(bve->GetCurrentIndex(), 0);
    // Each bad file below must leave exactly these points in place, whichever way it fails.
    const auto before = bve->GetCurvePoints();
    struct SCase
    {
        std::string mFile;
        std::string mText;
        std::string mLog; // empty: nothing logged
        // True when the good profile stays current at index 0, false when the failed load leaves
        // no current profile, index -1.
        bool mKeepsCurrent;
    };
    const std::string open = " Error on opening XML file : filename_plug_prefmidi = ";
    const std::string parse = "[XML] Error on parse midi config file ";
    // The failures differ in how far they get. A wrong root node or a point without y keeps the
    // current profile, while unreadable XML, a bad number or a wrong count of points clears it.
    // "many" has six points, one over the five that the count parameter is scaled by.
    for (const SCase& c :
         {SCase{"abc", Profile({{"0", "0"}, {"abc", "1"}}), parse, false},
          SCase{"empty", "<rootnode/>", "Trying to load too few points", false},
          SCase{"many",
                Profile({{"0", "0"}, {"0.1", "0"}, {"0.2", "0"}, {"0.3", "0"}, {"0.4", "0"}, {"1", "1"}}),
                "Trying to load too many points", false},
          SCase{"other", "<profile/>", open, true}, SCase{"notxml", "<rootnode", parse, false},
          SCase{"noy", "<rootnode><velocity-curve-point x=\"0\"/></rootnode>", "", true}})
    {
        // Loaded again because some cases leave the index at -1. Each case has to start from index
        // 0 and the same curve.
        bve->LoadProfile("good", false, 0);
        f.Factory(c.mFile + ".vel", c.mText);
        // Opened after the good profile is loaded, so that it holds only what the bad one logs.
        LogCapture log("midi debug\ndescription debug\n");
        // Index 3 differs from both allowed results, 0 and -1, so a load wrongly taken as done
        // would be seen.
        bve->LoadProfile(c.mFile, false, 3);
        EXPECT_EQ(bve->GetCurvePoints(), before) << c.mFile;
        if (c.mLog.empty())
        {
            EXPECT_EQ(log.Text().find("Error"), std::string::npos) << log.Text();
        }
        else
        {
            EXPECT_TRUE(log.Contains(c.mLog)) << c.mFile << ": " << log.Text();
            EXPECT_TRUE(log.Contains("LoadProfile")) << log.Text();
        }
        EXPECT_EQ(bve->GetCurrentIndex(), c.mKeepsCurrent ? 0 : -1) << c.mFile;
    }
    // Neither a missing profile nor one without a folder changes anything.
    bve->LoadProfile("missing", false, 5);
    bve->LoadProfile("good", true, 5);
    EXPECT_EQ(bve->GetCurrentIndex(), 0);
}

TEST(BrowsableVelocityEditor, SaveAsWritesAUserProfileUnderAPlainName)
{
    BrowsableFixture f;
    f.Factory("soft.vel", Profile({{"0", "0"}, {"0.5", "0.7"}, {"1", "1"}}));
    BrowsableVelocityEditor* bve = f.Build();
    ASSERT_NE(bve, nullptr) << f.error;
    bve->LoadProfile("soft", false, 0);
    ProfileMenuRunner runner;
    ScriptedModalRunner modal;
    // "Save As" is the item after the one profile; the user folder is created.
    modal.Then(
        [&modal]
        {
            OkCancelDialog* dialog = FindDialog(modal.mWindow);
            ASSERT_NE(dialog, nullptr);
            // The dialog as it opens: its name field holds the current profile.
            EXPECT_EQ(dialog->GetTextEditor(0)->getText(), juce::String("soft"));
            EXPECT_EQ(dialog->getWidth(), 300);
            EXPECT_EQ(dialog->getHeight(), 130);
            const juce::Image picture =
                modal.mWindow->createComponentSnapshot(modal.mWindow->getLocalBounds());
            // A dialog that drew nothing but its background would have fewer colours.
            EXPECT_GE(DistinctColours(picture), 4);
            SavePng(picture, std::string(CORVANA_UI_OUTPUT) + "/velocity_save_dialog.png");
        });
    // The step above only looks and leaves the dialog open, so this one types into the same
    // dialog.
    TypeAndSave(modal, "mine");
    f.Click(*bve, runner, {{2}});
    const std::string saved = f.UserFolder() + "/mine.vel";
    // Stops here when nothing was saved, as the file is read next.
    ASSERT_TRUE(fs::exists(saved));
    const std::string text = TempFolder::ReadFile(saved);
    EXPECT_NE(text.find(R"(<velocity-curve-point x="0.000000" y="0.000000"/>)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(x="1.000000" y="1.000000")"), std::string::npos) << text;
    // The profile list and the current profile are left as they were.
    EXPECT_EQ(bve->GetCurrentProfile(), "soft");
    // The list still lacks the new file until it is refreshed. The user profile then comes after
    // the factory one.
    bve->RefreshProfileList();
    EXPECT_EQ(Names(*bve), (std::vector<std::string>{"soft", "user:mine"}));

    // Saving again under that name, once confirmed, replaces the file with the new curve.
    bve->GetCurveEditor()->SetPoints({{0.0f, 0.25f}, {1.0f, 0.75f}});
    TypeTakenNameAndAnswer(modal, "mine", true);
    // With "mine" listed, "Save As" has moved from item 2 to item 3.
    f.Click(*bve, runner, {{3}});
    // Still one file, so the save wrote over "mine" and did not add a second one beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(f.UserFolder()), fs::directory_iterator()), 1);
    EXPECT_NE(TempFolder::ReadFile(saved).find(R"(<velocity-curve-point x="0.000000" y="0.250000"/>)"),
              std::string::npos);

    // Names that are not one plain file: refused, the dialog stays open, nothing written.
    for (const std::string& name :
         {std::string(""), std::string("."), std::string(".."), std::string(".hidden"),
          std::string("../escape"), std::string("a\\b"), std::string("tab\tname"), std::string(33, 'n')})
    {
        // Starts as false, so a dialog that never opened fails the check as well.
        bool stayedOpen = false;
        LogCapture log("midi debug\ndescription debug\n");
        TypeAndSave(modal, name, &stayedOpen);
        f.Click(*bve, runner, {{3}});
        EXPECT_TRUE(stayedOpen) << name;
        EXPECT_TRUE(log.Contains("Refused velocity curve name")) << name << ": " << log.Text();
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(f.UserFolder()), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(f.temp / "env/data/Vantrel/Corvana/escape.vel"));

    // A user folder that cannot be made (a file holds its place): not saved, logged, the dialog stays.
    fs::remove_all(f.temp / "env/data/Vantrel/Corvana/vel_profiles");
    // With a plain file at this path, the User folder below it cannot be created. The real folder
    // has to be removed first to make room.
    f.temp.WriteFile("env/data/Vantrel/Corvana/vel_profiles", "not a folder");
    bool stayedOpen = false;
    LogCapture log("midi debug\ndescription debug\n");
    TypeAndSave(modal, "other", &stayedOpen);
    // The user profiles went with the folder, so only "soft" is listed and "Save As" is item 2
    // again.
    f.Click(*bve, runner, {{2}});
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(log.Contains(" Failed to save midi config pref on file ")) << log.Text();
    EXPECT_TRUE(log.Contains("SaveVelocityCurveFile")) << log.Text();
}

TEST(BrowsableVelocityEditor, SaveAsOverAUserProfileAsksFirst)
{
    BrowsableFixture f;
    f.Factory("soft.vel", Profile({{"0", "0"}, {"0.5", "0.7"}, {"1", "1"}}));
    // This curve falls while "soft" rises, so a replaced file is sure to differ from the text
    // noted next.
    const std::string mine = f.User("mine.vel", Profile({{"0", "1"}, {"1", "0"}}));
    const std::string before = TempFolder::ReadFile(mine);
    BrowsableVelocityEditor* bve = f.Build();
    ASSERT_NE(bve, nullptr) << f.error;
    bve->LoadProfile("soft", false, 0);
    ProfileMenuRunner runner;
    // Cancel comes first, while the file is still as written. After Replace it would no longer
    // match the noted text.
    for (const bool replace : {false, true})
    {
        ScriptedModalRunner modal;
        std::string question;
        TypeTakenNameAndAnswer(modal, "mine", replace, &question);
        // Rows: soft, mine, then "Save As".
        f.Click(*bve, runner, {{3}});
        EXPECT_NE(question.find("\"mine\" exists"), std::string::npos) << question;
        // The file must be unchanged exactly when the answer was Cancel.
        EXPECT_EQ(TempFolder::ReadFile(mine) == before, !replace) << replace;
    }
}

TEST(BrowsableVelocityEditor, ClosingTheEditorUnderItsMenuOrDialogLoadsAndSavesNothing)
{
    const auto close = [](BrowsableVelocityEditor* bve)
    {
        // The editor is taken out of its parent before the delete, so the parent is not left with
        // a pointer to it.
        bve->FindParentSmartComponent()->ReleaseChild(bve);
        delete bve;
    };
    {
        // In a block of its own, so this fixture has put the resources folder back before the
        // second one swaps it.
        BrowsableFixture f;
        f.Factory("soft.vel", Profile({{"0", "0"}, {"0.5", "0.7"}, {"1", "1"}}));
        BrowsableVelocityEditor* bve = f.Build();
        ASSERT_NE(bve, nullptr) << f.error;
        f.model.mWrites.clear();
        ProfileMenuRunner runner;
        // Runs inside Show, so the editor is deleted while its own click handler still waits for
        // the menu's answer.
        runner.mBeforeAnswer = [&] { close(bve); };
        // Answer 1 would load "soft" and write parameters if the editor were still there.
        f.Click(*bve, runner, {{1}});
        EXPECT_TRUE(f.model.mWrites.empty());
    }
    // The dialog outlives the editor: its Ok writes no file.
    BrowsableFixture f;
    f.Factory("soft.vel", Profile({{"0", "0"}, {"0.5", "0.7"}, {"1", "1"}}));
    BrowsableVelocityEditor* bve = f.Build();
    ASSERT_NE(bve, nullptr) << f.error;
    ProfileMenuRunner runner;
    ScriptedModalRunner modal;
    modal.Then(
        [&]
        {
            OkCancelDialog* dialog = FindDialog(modal.mWindow);
            ASSERT_NE(dialog, nullptr);
            // The dialog is looked up before the editor goes and is used after it, which needs the
            // dialog to live on without the editor.
            close(bve);
            dialog->GetTextEditor(0)->setText("mine", false);
            dialog->buttonClicked(dialog->GetButton(OkCancelDialog::kOkButton));
            if (FindDialog(modal.mWindow) != nullptr && dialog->GetWindow() != nullptr)
            {
                dialog->buttonClicked(dialog->GetButton(OkCancelDialog::kCancelButton));
            }
        });
    f.Click(*bve, runner, {{2}});
    EXPECT_FALSE(fs::exists(f.UserFolder() + "/mine.vel"));
}

TEST(BrowsableVelocityEditor, DeletingAUserRowKeepsFilesElsewhereAndTheChoiceInStep)
{
    BrowsableFixture f;
    f.Factory("hard.vel", Profile({{"0", "0"}, {"1", "1"}}));
    f.Factory("mine.vel", Profile({{"0", "0"}, {"1", "1"}}));
    f.User("mine.vel", Profile({{"0", "0"}, {"1", "1"}}));
    f.User("zed.vel", Profile({{"0", "0.4"}, {"0.5", "0.5"}, {"1", "0.6"}}));
    // Has the name of the deleted profile but lies two folders above the factory ones, so it shows
    // that the delete goes by the full path and not by the name alone.
    const std::string elsewhere = f.temp.WriteFile("res/mine.vel", Profile({{"0", "0"}, {"1", "1"}}));
    BrowsableVelocityEditor* bve = f.Build();
    ASSERT_NE(bve, nullptr) << f.error;
    ProfileMenuRunner runner;
    // A press in the delete area of a factory row only chooses it.
    f.Click(*bve, runner, {{2, 2}});
    EXPECT_EQ(runner.Count(), 1u);
    // The factory "mine" is current here, not the user's one. The name alone could not tell them
    // apart, but the index does.
    EXPECT_EQ(bve->GetCurrentIndex(), 1);
    // The user's "mine" (row 3) goes; the menu comes back without it and
    // its third row, chosen now, is "zed".
    f.Click(*bve, runner, {{3, 3}, {3}});
    // One menu from the first click and two from the second, where the delete brought the menu up
    // again.
    EXPECT_EQ(runner.Count(), 3u);
    EXPECT_EQ(runner.LastText(), (std::vector<std::string>{"# Velocity Curve Presets", "1 hard", "2 mine",
                                                           "3 zed", "---", "4 Save As"}));
    EXPECT_FALSE(fs::exists(f.UserFolder() + "/mine.vel"));
    EXPECT_TRUE(fs::exists(f.temp / "res/vel_profiles/Factory/mine.vel"));
    EXPECT_TRUE(fs::exists(elsewhere));
    EXPECT_EQ(bve->GetCurrentProfile(), "zed");
    EXPECT_EQ(bve->GetCurrentIndex(), 2);
    // Only "zed" has three points here, so this shows that its own curve was loaded and not that
    // of a row that moved.
    EXPECT_EQ(bve->GetCurveEditor()->GetPointCount(), 3u);
    EXPECT_EQ(Names(*bve), (std::vector<std::string>{"hard", "mine", "user:zed"}));
}

// Deleting a row above the current profile moves the current mark with it;
// deleting the current profile leaves no row current.
TEST(BrowsableVelocityEditor, TheCurrentRowFollowsDeletesInTheMenu)
{
    BrowsableFixture f;
    f.Factory("hard.vel", Profile({{"0", "0"}, {"1", "1"}}));
    f.Factory("mine.vel", Profile({{"0", "0"}, {"1", "1"}}));
    f.User("mine.vel", Profile({{"0", "0"}, {"1", "1"}}));
    f.User("zed.vel", Profile({{"0", "0.4"}, {"0.5", "0.5"}, {"1", "0.6"}}));
    BrowsableVelocityEditor* bve = f.Build();
    ASSERT_NE(bve, nullptr) << f.error;
    ProfileMenuRunner runner;
    f.Click(*bve, runner, {{4}});
    ASSERT_EQ(bve->GetCurrentIndex(), 3);

    // Deletes the user's "mine" above "zed" and then leaves the second menu with 0, so the move
    // from index 3 to 2 comes from the delete and not from a new choice.
    f.Click(*bve, runner, {{3, 3}, {0}});
    EXPECT_EQ(bve->GetCurrentProfile(), "zed");
    EXPECT_EQ(bve->GetCurrentIndex(), 2);
    f.Click(*bve, runner, {{0}});
    EXPECT_EQ(runner.mCurrentRows, (std::vector<bool>{false, false, true}));

    // Row 3 is now "zed" itself, the current profile.
    f.Click(*bve, runner, {{3, 3}, {0}});
    EXPECT_EQ(bve->GetCurrentIndex(), -1);
    EXPECT_EQ(bve->GetCurrentProfile(), "");
    f.Click(*bve, runner, {{0}});
    EXPECT_EQ(runner.mCurrentRows, (std::vector<bool>{false, false}));
}

TEST(BrowsableVelocityEditor, RowsDrawTheNameAndTheUsersDeleteMark)
{
    UseUiResources();
    VelocityCurvePopupMenu menu("/nowhere");
    menu.mTextColour = juce::Colour(0xFFE0E0E0u);
    // The second row is drawn on a brighter version of this. Red 0x2C is 44: 255 - 211 / 1.2 is
    // 79.17, cut to 79, which is the 0x4F checked at the end.
    menu.mHighlightColour = juce::Colour(0xFF2C4A66u);
    menu.mItemHeight = 26;
    menu.SetItem(1, "Factory curve", false, false);
    // Both flags are set on this row and neither on the first, so the second row alone shows the
    // delete mark and the highlight.
    menu.SetItem(2, "Mine", true, true);
    juce::Image rows = BlankImage(200, 52);
    for (int k = 1; k <= 2; ++k)
    {
        VelocityCurvePopupItem* row = menu.GetItem(k);
        row->setSize(200, 26);
        juce::Graphics g(rows);
        // The clip is set before the origin moves, as both are given in the image's coordinates.
        // The other way round, the second row would be clipped from 52 instead of 26 and vanish.
        g.reduceClipRegion(0, (k - 1) * 26, 200, 26);
        g.setOrigin(0, (k - 1) * 26);
        row->DrawContent(g);
    }
    SavePng(rows, std::string(CORVANA_UI_OUTPUT) + "/velocity_menu_rows.png");
    const auto ink = [&rows](juce::Rectangle<int> area)
    { return !InkBounds(rows.getClippedImage(area), 16).isEmpty(); };
    // Names from 9 % of the width; the delete mark in the last tenth of a user row only.
    EXPECT_TRUE(ink({18, 0, 100, 26}));
    // 9 % of 200 is 18, so the first 17 columns must stay blank.
    EXPECT_FALSE(ink({0, 0, 17, 26}));
    EXPECT_FALSE(ink({180, 0, 20, 26}));
    EXPECT_TRUE(ink({180, 26, 20, 26}));
    // The current row sits on the brighter highlight.
    EXPECT_EQ(Pixel(rows, 5, 40), juce::Colour(0xFF4F687Fu));
}
