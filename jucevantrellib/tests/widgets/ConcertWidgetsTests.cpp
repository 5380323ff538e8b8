/*
 * Tests the concert page: the list of saved concerts, the panel that saves, loads, imports and
 * exports them, the Save As popup and the two drag helpers. The fixture builds the page from XML
 * over a temporary projects folder, and ConcertSink stands in for the project manager: it logs the
 * signals of panel and list in one sequence and changes the folder as they ask. A test puts
 * concerts into the folder, builds, clicks or calls a slot, answers the message popup and compares
 * the log. The panel emits its signals directly, while the list posts its load as a message, so
 * tests of the list run the dispatch loop before they look. The last part sends mouse events
 * through a real window and checks that the texts of the row buttons fit.
 */
#include "jucevantrellib/WidgetModels/ConcertMaths.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "widgets/PlaylistWorkflowEnhancer.h"
#include "widgets/ProjectDragAndDropHelper.h"
#include "widgets/ProjectItemComponent.h"
#include "widgets/ProjectList.h"
#include "widgets/ProjectPanel.h"
#include "widgets/ProjectSavePopup.h"

#include "../Dialogs/ScriptedFilePicker.h"
#include "dialogs/MessagePopup.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/ProductWindow.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"
#include "testsupport/ui/WindowChecks.h"
#include "widgets/PresetBrowserResultList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using DeclarativeUI::SmartComponent;
namespace Ui = Vantrel::TestSupport::Ui;
namespace fs = std::filesystem;

// The concert page: the panel with its name, the list with its shadowers,
// the drop area with its message, the workflow enhancer around an open
// button and the name popup.
std::string ConcertPage(const std::string& popupAttributes = "")
{
    // popupAttributes lands inside the opening tag of project-save-popup, so it has to be
    // attribute text such as darkening-parent="0". The message popup's description follows the
    // page's closing tag, which is why Build looks for it from the root and not from the page. The
    // titles are the keys by which the tests and the widgets find their children.
    return std::string(
               R"(<smartcomponent title="Concert Page" x="0" y="0" w="800" h="600" bg-color="FF1B1D20">
      <project-panel title="Project Main Panel" x="10" y="14" w="660" h="60" bg-color="FF24262B">
        <label title="Current Project Text" x="12" y="10" w="636" h="40" text-color="FFE6E1D8"
               font="RobotoCondensed-Regular.ttf" fontsize="22"/>
      </project-panel>
      <project-list title="Project List" x="10" y="84" w="780" h="300" bg-color="FF1E2024" hover-color="FF3D6F9E"
                    text-color="FFE6E1D8" font="RobotoCondensed-Regular.ttf" fontsize="20"
                    separator-color="FF50535A" load-hover-color="FFFFC040"/>
      <smartcomponent title="Delete Selected Project Shadower" x="690" y="24" w="40" h="40" bg-color="FF303338"/>
      <smartcomponent title="Export Selected Project Shadower" x="740" y="24" w="40" h="40" bg-color="FF303338"/>
      <project-draganddrop title="Project Drop Area" x="10" y="400" w="380" h="190"/>
      <smartcomponent title="DragnDrop message container" x="20" y="410" w="360" h="60" hide="1"
                      bg-color="FF2F5A80"/>
      <playlist-workflow-enhancer title="Workflow" x="410" y="400" w="380" h="190"
                                  button-name="Playlists Open Button">
        <button title="Playlists Open Button" x="10" y="10" w="140" h="34" text="Playlists"
                font="RobotoCondensed-Regular.ttf" fontsize="18" text-color="FFE6E1D8" bg-color="FF33363C"/>
      </playlist-workflow-enhancer>
      <project-save-popup title="ProjectSavePopup" x="200" y="150" w="400" h="180" hide="1" bg-color="F81C1E22" )") +
           popupAttributes + R"(>
        <button title="Project Save Title" x="0" y="0" w="400" h="36" text="Save Concert As"/>
        <textbox title="Project Save Name Editor" editable="1" x="20" y="56" w="360" h="34" font="RobotoCondensed-Regular.ttf"
                 fontsize="18" text-color="FFE6E1D8" bg-color="FF101214"/>
        <button title="Project Save Button Cancel" x="170" y="130" w="100" h="32" text="Cancel" toggle="0"/>
        <button title="Project Save Button Ok" x="280" y="130" w="100" h="32" text="Ok" toggle="0"/>
      </project-save-popup>
    </smartcomponent>)" +
           Ui::kMessagePopupXml;
}

// Calls the mouse handlers of the component directly at the point 4, 4. No hit test takes part, so
// neither a window nor the pointer's position matters; ClickThroughWindow covers that way in.
void Click(juce::Component& component)
{
    component.mouseDown(Ui::MouseEventAt(component, 4, 4, Ui::LeftButton()));
    component.mouseUp(Ui::MouseEventAt(component, 4, 4, Ui::LeftButton()));
}

// Plays the view component and its project manager: records every concert
// signal as "Name(arguments)" and does to the projects folder what the
// project manager would.
class ConcertSink
{
public:
    explicit ConcertSink(std::string folder) : mFolder(std::move(folder)) {}

    // Connects to the signals the source offers. The prefix tells panel and list apart in the
    // common log, since both have signals such as LoadProject. It has to run after the page is
    // built, and the connected lambdas hold this, so no signal may fire once the sink is gone.
    void Watch(SmartComponent& source, const std::string& prefix)
    {
        for (const char* name :
             {"SaveProject", "ProjectLoaded", "ReloadProject", "NewProject", "LoadSent", "GoOnStage"})
        {
            // Panel and list offer different signals, so a name the source lacks is passed over
            // instead of failing the test.
            if (auto* signal = Ui::SignalOf<void()>(source, name))
            {
                // Capturing name as a bare pointer is enough, because the names are string
                // literals and outlive the lambda.
                signal->connect(
                    [this, prefix, name]
                    {
                        mLines.push_back(prefix + name);
                        if (mPresets != nullptr && std::string(name) == "SaveProject")
                        {
                            // Set while the signal is still being emitted, so the sender can read
                            // the outcome as soon as the emission returns. An empty mSaveFailure
                            // is written too and wipes the reason of an earlier failure.
                            mPresets->mLastProjectFailure = mSaveFailure;
                        }
                        if (mPresets != nullptr && std::string(name) == "NewProject")
                        {
                            // A refused new concert reports through the same field as a failed
                            // save, so the widget has to tell the two apart by what it asked for.
                            mPresets->mLastProjectFailure = mRefusal;
                        }
                    });
            }
        }
        for (const char* name : {"SaveProjectAs", "DeleteProject", "LoadProject", "ImportProject"})
        {
            if (auto* signal = Ui::SignalOf<void(const std::string&)>(source, name))
            {
                signal->connect([this, prefix, name](const std::string& argument)
                                { Act(prefix + name, std::string(name), argument); });
            }
        }
        // An export is only logged, with both of its arguments; no file is written to the path.
        if (auto* signal =
                Ui::SignalOf<void(const std::string&, const std::string&)>(source, "ExportProject"))
        {
            signal->connect([this, prefix](const std::string& name, const std::string& path)
                            { mLines.push_back(prefix + "ExportProject(" + name + "," + path + ")"); });
        }
    }

    void AddConcert(const std::string& name) const
    {
        fs::create_directories(mFolder);
        // The file name is what counts: the name without .svconcert is the concert's name, and the
        // content is a mere placeholder.
        std::ofstream(mFolder + "/" + name + ".svconcert") << "<concert/>";
    }
    // Writes the name the panel reads back as the current concert. An empty name stands for a
    // concert never saved. The name goes into the attribute unescaped, so it must hold no quotes,
    // ampersands or angle brackets.
    void SetCurrent(const std::string& name) const
    {
        fs::create_directories(mFolder);
        std::ofstream(mFolder + "/project_info.xml")
            << "<rootnode><current name=\"" << name << "\"/></rootnode>";
    }

    // Signals in the order they were emitted, from panel and list together, so one comparison
    // proves both what was sent and in which order.
    std::vector<std::string> mLines;
    // Saves fail with this reason in the preset manager, as the project
    // manager leaves it; empty: they work.
    IPresetManager* mPresets = nullptr;
    std::string mSaveFailure;
    std::string mSaveAsFailure;
    // New concerts and loads are refused with this reason; empty: they work.
    std::string mRefusal;
    // A Save As that leaves no failure and adds no concert either.
    bool mSaveAsStoresNothing = false;

private:
    // Logs the request first and then carries it out, so a refused or failed request still shows
    // in mLines. The failure branches come before the working ones and leave the folder untouched.
    // They need mPresets: while it is null the reasons are ignored and the request works.
    void Act(const std::string& line, const std::string& name, const std::string& argument)
    {
        mLines.push_back(line + "(" + argument + ")");
        if (name == "SaveProjectAs" && mPresets != nullptr && !mSaveAsFailure.empty())
        {
            // Written only when there is a reason. A Save As that works does not wipe an older one
            // here, unlike SaveProject in Watch.
            mPresets->mLastProjectFailure = mSaveAsFailure;
        }
        else if (name == "SaveProjectAs" && !mSaveAsStoresNothing)
        {
            // A Save As makes the stored concert the current one too, so the panel shows a named
            // concert afterwards.
            AddConcert(argument);
            SetCurrent(argument);
        }
        else if (name == "LoadProject" && mPresets != nullptr && !mRefusal.empty())
        {
            mPresets->mLastProjectFailure = mRefusal;
        }
        else if (name == "LoadProject")
        {
            SetCurrent(argument);
        }
        else if (name == "DeleteProject")
        {
            // Only the archive goes; project_info.xml keeps its name even if that was the deleted
            // concert.
            fs::remove(mFolder + "/" + argument + ".svconcert");
        }
        else if (name == "ImportProject")
        {
            // An import takes the first free name: with Live.svconcert in the folder,
            // in/Live.svconcert becomes "Live (1)", the next one "Live (2)". The current concert
            // stays as it was.
            const std::string stem = fs::path(argument).stem().string();
            std::string target = stem;
            for (int n = 1; fs::exists(mFolder + "/" + target + ".svconcert"); ++n)
            {
                target = stem + " (" + std::to_string(n) + ")";
            }
            AddConcert(target);
        }
    }

    std::string mFolder;
};

// Gives each test its own user folders, widgets and sink. Concerts a test wants to see from the
// start are added before Build, which makes the list read the folder; later changes on disk show
// after a Refresh.
class ConcertWidgets : public ::testing::Test
{
protected:
    ConcertWidgets()
    {
        Ui::UseUiResources();
        mProjects = mUsers.DataHome() + "/Vantrel/Corvana/projects";
    }

    // Builds the page over the concerts already in the folder.
    bool Build(const std::string& popupAttributes = "")
    {
        // The pointers set below go into the widget tree that mWidgets owns. On a false return
        // some of them may still be null, so tests stop with ASSERT_TRUE(Build()).
        mPage = mWidgets.Build(ConcertPage(popupAttributes), "Concert Page");
        if (mPage == nullptr)
        {
            return false;
        }
        mPanel = dynamic_cast<ProjectPanel*>(mPage->GetChildByName("Project Main Panel", true, 1));
        mList = dynamic_cast<ProjectList*>(mPage->GetChildByName("Project List", true, 1));
        mSave = dynamic_cast<ProjectSavePopup*>(mPage->GetChildByName("ProjectSavePopup", true, 1));
        mPopup = dynamic_cast<MessagePopup*>(mWidgets.Root().GetChildByName("MessagePopup", true, 1));
        if (mPanel == nullptr || mList == nullptr || mSave == nullptr || mPopup == nullptr)
        {
            return false;
        }
        // Connected last, so the log holds nothing that was emitted while the page was being
        // built.
        mSink.Watch(*mPanel, "panel.");
        mSink.Watch(*mList, "list.");
        return true;
    }

    // Gives the shown texts with their numbers, such as "Concert 1 - Live", whereas Row looks for
    // the bare concert name.
    std::vector<std::string> RowTexts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < mList->GetItemCount(); ++i)
        {
            texts.push_back(mList->GetRow(i)->GetText());
        }
        return texts;
    }
    // Returns null when no row has the name; most callers dereference the result at once, so the
    // concert has to be in the list. Tests ask for the row again after a refresh instead of
    // keeping the pointer.
    ProjectItemComponent* Row(const std::string& name) const
    {
        for (int i = 0; i < mList->GetItemCount(); ++i)
        {
            if (mList->GetRow(i)->GetConcertName() == name)
            {
                return mList->GetRow(i);
            }
        }
        return nullptr;
    }
    // Hovers the row (its buttons show) and clicks one of them.
    void ClickRowButton(ProjectItemComponent& row, bool stage)
    {
        // The buttons are hidden until the pointer enters the row, so the hover comes first as it
        // does for a player.
        row.onGroupMouseEnter(Ui::MouseEventFor(row));
        Click(stage ? *row.GetStageButton() : *row.GetLoadButton());
    }
    // Presses the visible popup button with exactly this text and lets the popup run what follows
    // from it. A missing button fails the test without ending it, so a question that never came
    // shows up as "no button Yes".
    void Answer(const std::string& text)
    {
        for (size_t i = 0; i < 3; ++i)
        {
            Button* button = mPopup->GetButton(i);
            if (button != nullptr && button->isVisible() && button->GetText() == text)
            {
                // The answer may open the popup again with other buttons, so the search must end
                // here and not go on over the new ones.
                mPopup->onSmartComponentClicked(button, Ui::MouseEventFor(*button));
                return;
            }
        }
        ADD_FAILURE() << "no button " << text;
    }
    std::string PopupMessage() const { return mPopup->GetMessage()->GetText(); }
    // Types the name into the open Save As popup and confirms it.
    void SaveAs(const std::string& name)
    {
        // Stands in for the 500 ms wait after which the popup shows and focuses its editor.
        mSave->FireFocusTimer();
        juce::TextEditor& text = mSave->GetNameEditor()->GetEditor();
        text.setText(name, false);
        // Return confirms the name, so no click on the Ok button is needed.
        text.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    }
    // Runs the messages posted so far (a load the list requested, a failure
    // to tell) and those they post in turn, up to a marker posted last.
    static void Drain()
    {
        // The first marker is posted behind the messages already waiting. Whatever those post in
        // turn lands behind that marker but before the second one, so two rounds cover two
        // generations of messages. A message posted by the second generation may still be waiting
        // afterwards.
        for (int round = 0; round < 2; ++round)
        {
            bool reached = false;
            juce::MessageManager::callAsync([&reached] { reached = true; });
            ASSERT_TRUE(Ui::RunDispatchLoopUntil([&reached] { return reached; }, 5000));
        }
    }

    // The order of these members matters: the user folders need the temporary folder, the sink
    // needs the user folders and the widgets need the model. Destruction runs the other way round,
    // so the temporary folder goes last.
    Vantrel::TestSupport::TempFolder mTemp;
    Vantrel::TestSupport::ScopedUserFolders mUsers{mTemp.Path()};
    std::string mProjects;
    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
    // The path is spelled out again because mProjects gets its value in the constructor's body,
    // after the members have been initialised, and would still be empty here.
    ConcertSink mSink{mUsers.DataHome() + "/Vantrel/Corvana/projects"};
    // Null until Build has run; the widget tree owns what these five point to.
    SmartComponent* mPage = nullptr;
    ProjectPanel* mPanel = nullptr;
    ProjectList* mList = nullptr;
    ProjectSavePopup* mSave = nullptr;
    MessagePopup* mPopup = nullptr;
};

// Checks one row on its own, without list or page. It is 400 by 96: the Load button is half the
// row's height and the stage button two thirds, both centred, as 24 + 48 + 24 and 16 + 64 + 16
// show. The stage button ends 8 pixels before the right edge, and the icon is a square of the
// row's height.
TEST_F(ConcertWidgets, RowPlacesItsButtonsAndMarksTheCurrentConcert)
{
    ProjectItemComponent row("Live", juce::Colour(0xFFFFC040u));
    row.setSize(400, 96);
    row.SetBaseHoverColour(juce::Colour(0xB33D6F9Eu));
    row.LayoutChildren();
    EXPECT_EQ(row.GetLoadButton()->getBounds(), juce::Rectangle<int>(240, 24, 57, 48));
    EXPECT_EQ(row.GetStageButton()->getBounds(), juce::Rectangle<int>(304, 16, 88, 64));
    EXPECT_EQ(row.GetIcon()->getBounds(), juce::Rectangle<int>(0, 0, 96, 96));
    EXPECT_EQ(row.getName(), "Project_Live");
    EXPECT_EQ(row.GetStageButton()->GetText(), "Go on Stage");
    EXPECT_EQ(row.GetStageButton()->GetBgColour(), juce::Colour(0xFF47464Du));
    EXPECT_EQ(row.GetLoadButton()->GetTextHoverColour(), juce::Colour(0xFFFFC040u));

    row.SetCurrent(true);
    EXPECT_TRUE(row.GetIcon()->isVisible());
    EXPECT_EQ(row.GetLoadButton()->GetText(), "Edit");
    row.SetCurrent(false);
    EXPECT_FALSE(row.GetIcon()->isVisible());
    EXPECT_EQ(row.GetLoadButton()->GetText(), "Load");

    // true flips the selected look, false clears it.
    row.SetSelected(true);
    EXPECT_TRUE(row.IsSelected());
    // The selected background is the hover colour made opaque: B33D6F9E becomes FF3D6F9E.
    EXPECT_EQ(row.GetBgColour(), juce::Colour(0xFF3D6F9Eu));
    row.SetSelected(true);
    // A second true undoes the first, so a caller that wants a row selected has to know whether it
    // already is.
    EXPECT_FALSE(row.IsSelected());
    EXPECT_EQ(row.GetBgColour(), juce::Colour(0x00000000u));
    EXPECT_EQ(row.GetHoverColour(), juce::Colour(0xB33D6F9Eu));

    // Hovered, the buttons show and the text stops before them.
    EXPECT_FALSE(row.GetLoadButton()->isVisible());
    row.onGroupMouseEnter(Ui::MouseEventFor(row));
    EXPECT_TRUE(row.GetLoadButton()->isVisible());
    EXPECT_TRUE(row.GetStageButton()->isVisible());
    // The text starts right of the 96 pixel icon and ends 5 pixels before the Load button at 240,
    // which leaves 139. Without the hover it has the whole 400 - 96 = 304.
    EXPECT_EQ(row.GetTextWidth(), 240 - 5 - 96);
    row.onGroupMouseExit(Ui::MouseEventFor(row));
    EXPECT_FALSE(row.GetStageButton()->isVisible());
    EXPECT_EQ(row.GetTextWidth(), 400 - 96);
}

TEST_F(ConcertWidgets, ListNumbersTheConcertsInFolderOrder)
{
    for (const char* name : {"Live", "Rehearsal", "Studio"})
    {
        mSink.AddConcert(name);
    }
    mSink.SetCurrent("Rehearsal");
    ASSERT_TRUE(Build()) << mWidgets.LastError();
    Vantrel::TestSupport::Ui::FakePresetManager presets;
    // A file system promises no order for its entries, so the expected order is read from the same
    // folder through a preset manager instead of being assumed to be alphabetical.
    const std::vector<std::string> order = presets.GetProjects();
    ASSERT_EQ(order.size(), 3u);
    std::vector<std::string> expected;
    for (size_t i = 0; i < order.size(); ++i)
    {
        expected.push_back("Concert " + std::to_string(i + 1) + " - " + order[i]);
    }
    EXPECT_EQ(RowTexts(), expected);
    // The list grows with its content: three rows of 96 make 288, less than the 300 given in the
    // page.
    EXPECT_EQ(mList->getHeight(), 3 * 96);
    EXPECT_TRUE(Row("Rehearsal")->IsCurrent());
    EXPECT_FALSE(Row("Live")->IsCurrent());
    EXPECT_EQ(mPanel->GetChildByName("Current Project Text", true, 1)->GetText(), "Rehearsal");

    // A refresh numbers afresh; "SetCurrentProject" moves the mark.
    fs::remove(mProjects + "/" + order[0] + ".svconcert");
    // The file was removed behind the list's back, so the list has to read the folder again.
    // order[1] moves up from number 2 to number 1, and no gap is left in the numbers.
    mList->Refresh();
    ASSERT_EQ(mList->GetItemCount(), 2);
    EXPECT_EQ(RowTexts()[0], "Concert 1 - " + order[1]);
    Ui::SlotOf<void(const std::string&)>(*mList, "SetCurrentProject")(order[2]);
    EXPECT_TRUE(Row(order[2])->IsCurrent());
    EXPECT_EQ(mList->GetCurrentProject(), order[2]);

    // Shadowers follow the selection; "ClearSelected" hides them.
    SmartComponent* shadower = mPage->GetChildByName("Delete Selected Project Shadower", true, 1);
    // The page gives the shadower no hide attribute, so it is the list that keeps it hidden while
    // nothing is selected.
    EXPECT_FALSE(shadower->isVisible());
    mList->SelectProject(order[1]);
    EXPECT_TRUE(shadower->isVisible());
    EXPECT_TRUE(Row(order[1])->IsSelected());
    EXPECT_EQ(mList->GetSelectedProjectName(), order[1]);
    Ui::SlotOf<void()>(*mList, "ClearSelected")();
    EXPECT_FALSE(shadower->isVisible());
    EXPECT_EQ(mList->GetSelectedProjectName(), "");
}

// Covers the list's two buttons and the double click with more than one concert saved. The save
// goes out through the panel and the load through the list, which the prefixes in the expected
// lines show.
TEST_F(ConcertWidgets, ListLoadsAfterTheClickAndAsksBeforeClosingAnotherConcert)
{
    mSink.AddConcert("Live");
    mSink.AddConcert("Studio");
    mSink.SetCurrent("Live");
    ASSERT_TRUE(Build()) << mWidgets.LastError();

    // Go on Stage on the current concert: no question, the signals after the click.
    ClickRowButton(*Row("Live"), true);
    // The click itself emits nothing: the load waits in the message queue until the handler of the
    // row's button has returned.
    EXPECT_TRUE(mSink.mLines.empty());
    EXPECT_FALSE(mPopup->isVisible());
    // 20 ms of dispatching let the posted load run. LoadProject comes before LoadSent, and
    // GoOnStage goes last, after the concert has been asked for.
    Ui::RunDispatchLoop(20);
    EXPECT_EQ(mSink.mLines,
              (std::vector<std::string>{"list.LoadProject(Live)", "list.LoadSent", "list.GoOnStage"}));

    // Load on another concert asks first; nothing leaves before the answer.
    mSink.mLines.clear();
    ClickRowButton(*Row("Studio"), false);
    Ui::RunDispatchLoop(20);
    EXPECT_TRUE(mSink.mLines.empty());
    ASSERT_TRUE(mPopup->isVisible());
    EXPECT_EQ(PopupMessage(), "Do you want to save changes on concert Live before closing it ?");
    // The save must come before the load, or Live's changes would be lost when Studio replaces it.
    Answer("Yes");
    Ui::RunDispatchLoop(20);
    EXPECT_EQ(mSink.mLines,
              (std::vector<std::string>{"panel.SaveProject", "list.LoadProject(Studio)", "list.LoadSent"}));

    // "No" loads without saving; a double click loads as Load does.
    mSink.mLines.clear();
    mList->SelectProject("Studio");
    // The sink has made Studio current in project_info.xml, yet the question comes again: the list
    // goes by the mark it holds, and nothing has moved that mark here.
    mList->onSmartComponentDoubleClicked(Row("Studio"), Ui::MouseEventFor(*Row("Studio")));
    Answer("No");
    Ui::RunDispatchLoop(20);
    EXPECT_EQ(mSink.mLines, (std::vector<std::string>{"list.LoadProject(Studio)", "list.LoadSent"}));
}

// The current concert "Other" has a name but no file, so Live is the only concert in the folder.
// The list then loads without a question, although the clicked concert is not the current one.
TEST_F(ConcertWidgets, ListWithOneRowNeverAsksAndDrawsItsSeparators)
{
    mSink.AddConcert("Live");
    mSink.SetCurrent("Other");
    ASSERT_TRUE(Build()) << mWidgets.LastError();
    ClickRowButton(*Row("Live"), false);
    EXPECT_FALSE(mPopup->isVisible());
    Ui::RunDispatchLoop(20);
    EXPECT_EQ(mSink.mLines, (std::vector<std::string>{"list.LoadProject(Live)", "list.LoadSent"}));

    // The separator: one pixel of its colour along the row's bottom edge.
    mList->ClearSelection();
    // Selection, last active row and hover would each tint the row, so they are cleared before the
    // pixels are read.
    mList->SetLastActive(-1, false);
    Row("Live")->onGroupMouseExit(Ui::MouseEventFor(*Row("Live")));
    juce::Image image(juce::Image::ARGB, mList->getWidth(), mList->getHeight(), true);
    {
        juce::Graphics g(image);
        mList->paintEntireComponent(g, false);
    }
    // The first row covers y 0 to 95, so its separator is the line at 95, and the line at 94 must
    // already be something else.
    EXPECT_EQ(image.getPixelAt(200, 95), juce::Colour(0xFF50535Au));
    EXPECT_NE(image.getPixelAt(200, 94), juce::Colour(0xFF50535Au));
}

TEST_F(ConcertWidgets, PanelLoadsANamedConcertOnlyAfterTheAnswer)
{
    mSink.AddConcert("Live");
    mSink.AddConcert("Studio");
    mSink.SetCurrent("Live");
    ASSERT_TRUE(Build()) << mWidgets.LastError();
    IConcertPanel& seam = *mPanel;

    struct SCase
    {
        const char* mAnswer;
        std::vector<std::string> mLines;
    };
    const SCase cases[] = {
        {"Yes", {"panel.SaveProject", "panel.LoadProject(Studio)", "panel.ProjectLoaded"}},
        {"No", {"panel.LoadProject(Studio)", "panel.ProjectLoaded"}},
    };
    for (const SCase& c : cases)
    {
        // Each load makes Studio current through the sink, so Live is put back before the next
        // case, or there would be no other concert to close.
        mSink.SetCurrent("Live");
        mSink.mLines.clear();
        seam.SendLoadProject("Studio");
        EXPECT_TRUE(mSink.mLines.empty()) << c.mAnswer;
        EXPECT_EQ(PopupMessage(), "Do you want to save changes on concert Live before closing it ?");
        Answer(c.mAnswer);
        // No dispatch loop is run before this check: the panel emits within the answer itself,
        // unlike the list.
        EXPECT_EQ(mSink.mLines, c.mLines) << c.mAnswer;
    }

    // With one concert the load is immediate.
    fs::remove(mProjects + "/Studio.svconcert");
    mSink.mLines.clear();
    // With Studio's archive gone, Live is the only concert left in the folder, and the panel does
    // not ask.
    seam.SendLoadProject("Live");
    EXPECT_EQ(mSink.mLines, (std::vector<std::string>{"panel.LoadProject(Live)", "panel.ProjectLoaded"}));
    EXPECT_FALSE(mPopup->isVisible());
}

// "Yes" to the save question with a save that fails keeps the current
// concert open: nothing is loaded or started, and the player is told why.
TEST_F(ConcertWidgets, AFailedSaveStopsTheSwitch)
{
    mSink.AddConcert("Live");
    mSink.AddConcert("Studio");
    mSink.SetCurrent("Live");
    ASSERT_TRUE(Build()) << mWidgets.LastError();
    const std::string failure =
        "Concert Live could not be saved, its archive stays as it was: Set/Tines: No space left on device";
    // The sink leaves its failure in the very preset manager the widgets use; without this pointer
    // the reason would be ignored and the saves would work.
    mSink.mPresets = &mWidgets.Presets();
    mSink.mSaveFailure = failure;

    struct SCase
    {
        const char* mLabel;
        std::function<void()> mSwitch;
        std::string mSave;
    };
    // Three ways to leave the current concert, from the panel and from the list. In each of them
    // the save is the last thing that may be sent.
    const std::vector<SCase> cases = {
        {"the panel's load", [&] { static_cast<IConcertPanel&>(*mPanel).SendLoadProject("Studio"); },
         "panel.SaveProject"},
        {"the list's Go on Stage", [&] { ClickRowButton(*Row("Studio"), true); }, "panel.SaveProject"},
        {"a new concert", [&] { Ui::SlotOf<void()>(*mPanel, "NewProject")(); }, "panel.SaveProject"},
    };
    for (const SCase& test : cases)
    {
        mSink.mLines.clear();
        test.mSwitch();
        ASSERT_TRUE(mPopup->isVisible()) << test.mLabel;
        EXPECT_EQ(PopupMessage(), "Do you want to save changes on concert Live before closing it ?");
        Answer("Yes");
        // The same popup asks the question and then tells the failure, so being visible proves
        // nothing by itself; the wait ends when the text has changed as well. Dispatching is
        // needed because the failure may be told in a message of its own.
        EXPECT_TRUE(
            Ui::RunDispatchLoopUntil([&] { return mPopup->isVisible() && PopupMessage() == failure; }, 5000))
            << test.mLabel << ": " << PopupMessage();
        EXPECT_EQ(mPopup->GetTitle()->GetText(), "Concert not saved") << test.mLabel;
        EXPECT_EQ(mSink.mLines, std::vector<std::string>{test.mSave}) << test.mLabel;
        // Reads the name back from project_info.xml, which a load would have changed to Studio.
        EXPECT_EQ(mPanel->GetCurrentProjectName(), "Live") << test.mLabel;
        EXPECT_FALSE(mSave->isVisible()) << test.mLabel << ": no save-as for a new concert";
        // Closes the popup, so that the next case finds its own question there and not this
        // failure.
        Answer("Ok");
        EXPECT_FALSE(mPopup->isVisible()) << test.mLabel;
    }

    // A save that works goes on with the switch.
    mSink.mSaveFailure.clear();
    mSink.mLines.clear();
    static_cast<IConcertPanel&>(*mPanel).SendLoadProject("Studio");
    Answer("Yes");
    EXPECT_EQ(mSink.mLines, (std::vector<std::string>{"panel.SaveProject", "panel.LoadProject(Studio)",
                                                      "panel.ProjectLoaded"}));

    // A concert never saved goes to Save As, and the load waits for the
    // player to save it there: nothing replaces its playlists meanwhile.
    mSink.SetCurrent("");
    mSink.mLines.clear();
    static_cast<IConcertPanel&>(*mPanel).SendLoadProject("Studio");
    ASSERT_TRUE(mPopup->isVisible());
    Answer("Yes");
    EXPECT_TRUE(mSave->isVisible()) << "save-as for a new concert";
    // The streamed front() is evaluated only when the expectation fails, and then the log has an
    // entry; on an empty log it is never reached.
    EXPECT_TRUE(mSink.mLines.empty()) << mSink.mLines.front();
}

// A new concert or a load the project manager refused (another window
// holding the catalogue) is told, and nothing follows it: no name is asked
// for, no stage is entered, the concert page stays on the current concert.
TEST_F(ConcertWidgets, ARefusedNewConcertOrLoadIsToldAndGoesNoFurther)
{
    mSink.AddConcert("Live");
    mSink.AddConcert("Studio");
    mSink.SetCurrent("Live");
    ASSERT_TRUE(Build()) << mWidgets.LastError();
    const std::string busy = "the catalogue is busy in another window: try again";
    mSink.mPresets = &mWidgets.Presets();
    struct SCase
    {
        const char* mLabel;
        std::function<void()> mStep;
        std::string mTitle;
        std::vector<std::string> mLines;
    };
    // The panel leaves out ProjectLoaded after a refusal. The list still sends LoadSent, which
    // says that the load was asked for, and holds back GoOnStage alone.
    const std::vector<SCase> cases = {
        {"a new concert",
         [&] { Ui::SlotOf<void()>(*mPanel, "NewProject")(); },
         "Concert not started",
         {"panel.NewProject"}},
        {"the panel's load",
         [&] { static_cast<IConcertPanel&>(*mPanel).SendLoadProject("Studio"); },
         "Concert not loaded",
         {"panel.LoadProject(Studio)"}},
        {"the list's Go on Stage",
         [&] { ClickRowButton(*Row("Studio"), true); },
         "Concert not loaded",
         {"list.LoadProject(Studio)", "list.LoadSent"}},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mLabel);
        mSink.mLines.clear();
        mSink.mRefusal = "Refused: " + busy;
        test.mStep();
        ASSERT_TRUE(mPopup->isVisible());
        // "No" skips the save, so the refusal is the one thing that can go wrong in these cases.
        Answer("No");
        Drain();
        EXPECT_TRUE(Ui::RunDispatchLoopUntil(
            [&] { return mPopup->isVisible() && PopupMessage() == mSink.mRefusal; }, 5000))
            << PopupMessage();
        EXPECT_EQ(mPopup->GetTitle()->GetText(), test.mTitle);
        EXPECT_EQ(mSink.mLines, test.mLines);
        EXPECT_FALSE(mSave->isVisible()) << "a name asked for a concert that was not started";
        EXPECT_EQ(mPanel->GetCurrentProjectName(), "Live");
        Answer("Ok");
    }

    // Once the catalogue is free the same steps go on.
    mSink.mRefusal.clear();
    // Clearing the refusal is enough for NewProject, because the sink then writes an empty reason;
    // the name popup opens afterwards.
    mSink.mLines.clear();
    Ui::SlotOf<void()>(*mPanel, "NewProject")();
    Answer("No");
    EXPECT_EQ(mSink.mLines, std::vector<std::string>{"panel.NewProject"});
    EXPECT_TRUE(mSave->isVisible());
}

// The list's Load and Go on Stage save as the concert page does: "Yes" for
// a concert never saved opens Save As and the switch waits for it, goes on
// after the save, and stays after a cancel or a failed save; the current
// concert's playlists are never replaced unsaved.
TEST_F(ConcertWidgets, TheListsSwitchWaitsForTheSaveOfTheCurrentConcert)
{
    mSink.AddConcert("Live");
    mSink.AddConcert("Studio");
    ASSERT_TRUE(Build()) << mWidgets.LastError();
    mSink.mPresets = &mWidgets.Presets();
    const std::string failure =
        "Concert could not be saved, its archive stays as it was: No space left on device";
    // What the player does. kCancel has two meanings: with a named current concert the question
    // itself is closed, with an unnamed one the Save As popup is cancelled. kStoresNothing
    // confirms a name but leaves neither a file nor a failure.
    enum class EAnswer
    {
        kYes,
        kNo,
        kCancel,
        kFailedSave,
        kStoresNothing
    };
    // mSaves holds the lines expected from the panel before any load, and mLoads says whether the
    // list's lines follow them. An empty mCurrent is a concert never saved.
    struct SCase
    {
        const char* mLabel;
        std::string mCurrent;
        EAnswer mAnswer;
        std::vector<std::string> mSaves;
        bool mLoads;
        // Studio is the only concert saved.
        bool mAlone = false;
    };
    // An unnamed concert brings the question even when Studio is the only one saved, whereas a
    // named one would then be left without a question. The Save As that stores nothing shows that
    // a missing failure does not count as a save: the switch stays away there too.
    const std::vector<SCase> cases = {
        {"never saved, one concert saved, Yes",
         "",
         EAnswer::kYes,
         {"panel.SaveProjectAs(Fresh)"},
         true,
         true},
        {"never saved, one concert saved, No", "", EAnswer::kNo, {}, true, true},
        {"never saved, one concert saved, Save As cancelled", "", EAnswer::kCancel, {}, false, true},
        {"never saved, one concert saved, a failed save",
         "",
         EAnswer::kFailedSave,
         {"panel.SaveProjectAs(Fresh)"},
         false,
         true},
        {"never saved, Yes", "", EAnswer::kYes, {"panel.SaveProjectAs(Fresh)"}, true},
        {"never saved, a Save As that stores nothing",
         "",
         EAnswer::kStoresNothing,
         {"panel.SaveProjectAs(Fresh)"},
         false},
        {"never saved, No", "", EAnswer::kNo, {}, true},
        {"never saved, Save As cancelled", "", EAnswer::kCancel, {}, false},
        {"never saved, a failed save", "", EAnswer::kFailedSave, {"panel.SaveProjectAs(Fresh)"}, false},
        {"saved, Yes", "Live", EAnswer::kYes, {"panel.SaveProject"}, true},
        {"saved, No", "Live", EAnswer::kNo, {}, true},
        {"saved, the question closed", "Live", EAnswer::kCancel, {}, false},
        {"saved, a failed save", "Live", EAnswer::kFailedSave, {"panel.SaveProject"}, false},
    };
    // All cases run once with Load and once with Go on Stage; the second run expects one more line
    // wherever the load goes ahead.
    for (const bool stage : {false, true})
    {
        for (const SCase& test : cases)
        {
            SCOPED_TRACE(std::string(test.mLabel) + (stage ? ", Go on Stage" : ", Load"));
            // An earlier case may have stored Fresh, and the popup would then save under the first
            // free name, "Fresh (1)", instead of the expected one.
            fs::remove(mProjects + "/Fresh.svconcert");
            if (test.mAlone)
            {
                fs::remove(mProjects + "/Live.svconcert");
            }
            else
            {
                mSink.AddConcert("Live");
            }
            mSink.SetCurrent(test.mCurrent);
            // The panel reads the current concert from project_info.xml while the list holds its
            // own mark, so both have to be set. The refresh then brings the rows in line with the
            // files added or removed above.
            mList->SetCurrentProject(test.mCurrent);
            mList->Refresh();
            const bool fails = test.mAnswer == EAnswer::kFailedSave;
            // All the sink's settings are given a value in each case, so nothing carries over from
            // the case before.
            mSink.mSaveFailure = fails ? failure : "";
            mSink.mSaveAsFailure = fails ? failure : "";
            mSink.mSaveAsStoresNothing = test.mAnswer == EAnswer::kStoresNothing;
            mSink.mLines.clear();

            ClickRowButton(*Row("Studio"), stage);
            ASSERT_TRUE(mPopup->isVisible());
            if (test.mAnswer == EAnswer::kNo)
            {
                Answer("No");
            }
            else if (test.mAnswer == EAnswer::kCancel && !test.mCurrent.empty())
            {
                // Closes the question without pressing a button, which has to count as neither Yes
                // nor No: no save and no load.
                mPopup->CloseComponent({});
            }
            else
            {
                Answer("Yes");
                // A concert with a name is saved at once; one without a name opens the Save As
                // popup first.
                EXPECT_EQ(mSave->isVisible(), test.mCurrent.empty());
                if (test.mAnswer == EAnswer::kCancel)
                {
                    Click(
                        *dynamic_cast<Button*>(mSave->GetChildByName("Project Save Button Cancel", true, 1)));
                }
                else if (test.mCurrent.empty())
                {
                    // Gives a switch that fails to wait the chance to show itself: a load posted
                    // too early would be in the log now.
                    Drain();
                    EXPECT_TRUE(mSink.mLines.empty()) << "nothing before the name is given";
                    SaveAs("Fresh");
                }
            }
            Drain();
            // Never saved, Yes and Go on Stage, for example, gives panel.SaveProjectAs(Fresh),
            // list.LoadProject(Studio), list.LoadSent and list.GoOnStage, in this order.
            std::vector<std::string> expected = test.mSaves;
            if (test.mLoads)
            {
                expected.insert(expected.end(), {"list.LoadProject(Studio)", "list.LoadSent"});
                if (stage)
                {
                    expected.push_back("list.GoOnStage");
                }
            }
            EXPECT_EQ(mSink.mLines, expected);
            EXPECT_FALSE(mSave->isVisible());
            if (fails)
            {
                EXPECT_TRUE(mPopup->isVisible() && PopupMessage() == failure) << PopupMessage();
                EXPECT_EQ(mPopup->GetTitle()->GetText(), "Concert not saved");
                // The failure popup must be closed, or the next case would meet it instead of its
                // own question.
                Answer("Ok");
            }
        }
    }

    // A Save As cancelled drops the switch: a later Save As of its own loads nothing.
    mSink.mSaveFailure.clear();
    // mSaveAsStoresNothing needs no reset, because the last case has already set it to false.
    mSink.mSaveAsFailure.clear();
    mSink.SetCurrent("");
    mList->SetCurrentProject("");
    mList->Refresh();
    ClickRowButton(*Row("Studio"), false);
    Answer("Yes");
    Click(*dynamic_cast<Button*>(mSave->GetChildByName("Project Save Button Cancel", true, 1)));
    mSink.mLines.clear();
    // A Save As the player opens on their own. Had the cancelled switch stayed pending, this save
    // would set off the load of Studio.
    Ui::SlotOf<void()>(*mPanel, "SaveProjectAs")();
    SaveAs("Later");
    Drain();
    EXPECT_EQ(mSink.mLines, std::vector<std::string>{"panel.SaveProjectAs(Later)"});

    // So does a Save As popup hidden otherwise: a save by name that follows
    // (a playlist import's) loads nothing.
    mSink.SetCurrent("");
    mList->SetCurrentProject("");
    mList->Refresh();
    ClickRowButton(*Row("Studio"), false);
    Answer("Yes");
    ASSERT_TRUE(mSave->isVisible());
    // Hides the popup without its Cancel button or Escape, so the switch has to be dropped by the
    // hiding itself.
    mSave->setVisible(false);
    mSink.mLines.clear();
    // Saves by name without the popup, which must not be taken for the save the dropped switch was
    // waiting for.
    static_cast<IConcertPanel&>(*mPanel).SaveProjectAsName("Imported");
    Drain();
    EXPECT_EQ(mSink.mLines, std::vector<std::string>{"panel.SaveProjectAs(Imported)"});
}

TEST_F(ConcertWidgets, PanelDeleteLoadExportAndTheShownName)
{
    mSink.AddConcert("Live");
    mSink.AddConcert("Studio");
    fs::create_directories(mProjects);
    // Valid XML without a current element counts as a concert never saved, so the panel shows its
    // text for unsaved concerts.
    std::ofstream(mProjects + "/project_info.xml") << "<rootnode><other/></rootnode>";
    ASSERT_TRUE(Build()) << mWidgets.LastError();
    EXPECT_EQ(mPanel->GetChildByName("Current Project Text", true, 1)->GetText(), "New Concert (unsaved)");
    EXPECT_EQ(mPanel->GetPattern(), "*.svconcert");

    // No row selected: Delete and Load do nothing; Export asks for a file and emits nothing.
    ScriptedFilePicker picker;
    picker.Answer(std::string("/tmp/out.svconcert"));
    for (const char* slot : {"DeleteProject", "LoadProject", "ExportProject"})
    {
        Ui::SlotOf<void()>(*mPanel, slot)();
    }
    EXPECT_TRUE(mSink.mLines.empty());
    EXPECT_FALSE(mPopup->isVisible());
    // One question for three slots: Export is the one that asks for a file. It does so even
    // without a selected row and uses up the scripted answer, so another is queued before the next
    // export.
    ASSERT_EQ(picker.mAsked.size(), 1u);
    EXPECT_EQ(picker.mAsked[0].title, "Export Concert to");
    EXPECT_TRUE(picker.mAsked[0].warnOverwrite);

    mList->SelectProject("Live");
    Ui::SlotOf<void()>(*mPanel, "DeleteProject")();
    EXPECT_EQ(PopupMessage(), "Are you sure you want to delete concert \"Live\" ?");
    Answer("Cancel");
    EXPECT_TRUE(mSink.mLines.empty());
    // Cancel must leave the archive alone, both in the log and on the disk.
    EXPECT_TRUE(fs::exists(mProjects + "/Live.svconcert"));

    picker.Answer(std::string("/tmp/out.svconcert"));
    Ui::SlotOf<void()>(*mPanel, "ExportProject")();
    EXPECT_EQ(mSink.mLines, (std::vector<std::string>{"panel.ExportProject(Live,/tmp/out.svconcert)"}));

    mSink.mLines.clear();
    mList->SelectProject("Live");
    Ui::SlotOf<void()>(*mPanel, "DeleteProject")();
    Answer("Delete");
    EXPECT_EQ(mSink.mLines, (std::vector<std::string>{"panel.DeleteProject(Live)"}));
    // The list is read again after the delete without a call from the test, and Studio moves up to
    // number 1.
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Concert 1 - Studio"}));

    // A damaged information file: no name, and the error is logged.
    std::ofstream(mProjects + "/project_info.xml", std::ios::trunc) << "<rootnode><current name=\"x\">";
    // Emptied first, so that the message found below can only come from this read of the cut-off
    // file.
    Ui::Log().Clear();
    EXPECT_EQ(mPanel->GetCurrentProjectName(), "");
    EXPECT_TRUE(Ui::Log().Contains("Cannot parse project_info.xml file. File is corupted."));
}

TEST_F(ConcertWidgets, ImportSelectsTheAddedConcertAndIgnoresOtherExtensions)
{
    mSink.AddConcert("Live");
    ASSERT_TRUE(Build()) << mWidgets.LastError();
    const std::string source = mTemp.WriteFile("in/Live.svconcert", "<concert/>");
    // The extension is compared with its case, so a file ending in .SVCONCERT is turned down like
    // any foreign one.
    const std::string upper = mTemp.WriteFile("in/Gig.SVCONCERT", "<concert/>");

    ScriptedFilePicker picker;
    // The answers are used up in this order, one for each import: the file with the wrong
    // extension, a picker closed without a choice, and the file that is good.
    picker.Answer(upper);
    picker.Answer(std::nullopt);
    picker.Answer(source);
    Ui::SlotOf<void()>(*mPanel, "ImportProject")();
    Ui::SlotOf<void()>(*mPanel, "ImportProject")();
    EXPECT_TRUE(mSink.mLines.empty());
    EXPECT_EQ(mList->GetItemCount(), 1);

    Ui::SlotOf<void()>(*mPanel, "ImportProject")();
    EXPECT_EQ(mSink.mLines, (std::vector<std::string>{"panel.ImportProject(" + source + ")"}));
    EXPECT_EQ(mList->GetItemCount(), 2);
    // The name was taken, so the sink stored the import as "Live (1)"; the list has to select the
    // row that is new, not the one named like the chosen file.
    EXPECT_EQ(mList->GetSelectedProjectName(), "Live (1)");
    ASSERT_EQ(picker.mAsked.size(), 3u);
    EXPECT_EQ(picker.mAsked[0].title, "Import Concert");
    EXPECT_EQ(picker.mAsked[0].patterns, "*.svconcert");
}

// Walks through Save, Save As and New with the typed name. There is no project_info.xml at the
// start, so the first Save has no name to save under.
TEST_F(ConcertWidgets, SaveAndNewGoThroughTheNamePopup)
{
    mSink.AddConcert("Live Set (2)");
    mSink.AddConcert("Studio");
    ASSERT_TRUE(Build()) << mWidgets.LastError();
    TextBox* editor = mSave->GetNameEditor();
    ASSERT_NE(editor, nullptr);

    // Save of the unnamed concert opens the empty name popup, focused after 500 ms.
    editor->SetText("old");
    Ui::SlotOf<void()>(*mPanel, "SaveProject")();
    EXPECT_TRUE(mSink.mLines.empty());
    EXPECT_TRUE(mSave->isVisible());
    // The text left in the editor is wiped when the popup opens, so an old name cannot be saved
    // again by mistake.
    EXPECT_EQ(editor->GetText(), "");
    EXPECT_TRUE(mSave->IsFocusPending());
    mSave->FireFocusTimer();
    EXPECT_FALSE(mSave->IsFocusPending());
    EXPECT_TRUE(editor->IsEditorShown());

    // Only the name characters go in, at most 40 of them.
    juce::TextEditor& text = editor->GetEditor();
    // The slash, the colon and the accented letter are dropped while the space stays, which turns
    // the input into "Live ". The limits are tried with insertTextAtCaret, the way typed text goes
    // in.
    text.insertTextAtCaret(juce::String::fromUTF8("Li/v:e \xC3\xA9"));
    EXPECT_EQ(text.getText().toStdString(), "Live ");
    text.setText({}, false);
    text.insertTextAtCaret(juce::String::repeatedString("a", 45));
    EXPECT_EQ(text.getText().length(), 40);

    // Return saves under the first free name and selects its new row.
    text.setText("Live Set (2)", false);
    text.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    Ui::RunDispatchLoop(20);
    // The number is added to the whole name, even though the name already ends in one: "Live Set
    // (2)" is taken, so the next name is "Live Set (2) (1)" and not "Live Set (3)".
    EXPECT_EQ(mSink.mLines, (std::vector<std::string>{"panel.SaveProjectAs(Live Set (2) (1))"}));
    EXPECT_FALSE(mSave->isVisible());
    EXPECT_EQ(mList->GetSelectedProjectName(), "Live Set (2) (1)");

    // New with a named current concert and two files asks; both answers end in the empty popup.
    for (const char* answer : {"No", "Yes"})
    {
        mSink.mLines.clear();
        Ui::SlotOf<void()>(*mPanel, "NewProject")();
        EXPECT_TRUE(mSink.mLines.empty()) << answer;
        Answer(answer);
        // The save goes out before NewProject, or the new concert would have replaced what was to
        // be saved.
        const std::vector<std::string> expected =
            std::string(answer) == "Yes" ? std::vector<std::string>{"panel.SaveProject", "panel.NewProject"}
                                         : std::vector<std::string>{"panel.NewProject"};
        EXPECT_EQ(mSink.mLines, expected) << answer;
        EXPECT_TRUE(mSave->isVisible()) << answer;
        EXPECT_EQ(editor->GetText(), "") << answer;
        // Cancel closes it before the focus delay: the timer stops, nothing is saved.
        Button* cancel = dynamic_cast<Button*>(mSave->GetChildByName("Project Save Button Cancel", true, 1));
        // The focus timer has not been fired here, so the cancel meets it while it is pending and
        // has to stop it.
        Click(*cancel);
        EXPECT_FALSE(mSave->isVisible()) << answer;
        EXPECT_FALSE(mSave->IsFocusPending()) << answer;
    }

    // Escape in the editor closes without saving; an empty name saves nothing.
    mSink.mLines.clear();
    Ui::SlotOf<void()>(*mPanel, "SaveProjectAs")();
    mSave->FireFocusTimer();
    text.setText("Never", false);
    text.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    Ui::RunDispatchLoop(20);
    EXPECT_FALSE(mSave->isVisible());
    // Passes the empty name straight to the panel, past the popup, so the panel itself has to
    // refuse it.
    mPanel->SaveProjectAsName("");
    EXPECT_TRUE(mSink.mLines.empty());
}

TEST_F(ConcertWidgets, NamePopupDarkeningAndMissingChildren)
{
    ASSERT_TRUE(Build(R"(darkening-parent="0")")) << mWidgets.LastError();
    // darkening-parent="0" leaves the backdrop fully transparent, so the page behind the popup is
    // not darkened.
    EXPECT_EQ(mSave->GetBackdropColour().getAlpha(), 0);
    EXPECT_TRUE(mSave->GetCloseOnClick());
    EXPECT_TRUE(mSave->GetResizeOnNewResOnly());

    Ui::WidgetBuilder other(mModel);
    // The attribute takes no word such as "yes"; the build fails and the error names the
    // attribute.
    EXPECT_EQ(other.Build(ConcertPage(R"(darkening-parent="yes")"), "Concert Page"), nullptr);
    EXPECT_NE(other.LastError().find("darkening-parent"), std::string::npos) << other.LastError();

    Ui::WidgetBuilder missing(mModel);
    std::string page = ConcertPage();
    // 22 is the length of "Project Save Button Ok", so the whole title is exchanged and the popup
    // can no longer find its button.
    page.replace(page.find("Project Save Button Ok"), 22, "Some Other Button");
    EXPECT_EQ(missing.Build(page, "Concert Page"), nullptr);
    EXPECT_NE(missing.LastError().find("Missing mandatory button in ProjectSavePopup"), std::string::npos)
        << missing.LastError();
}

TEST_F(ConcertWidgets, DragCueAndWorkflowEnhancer)
{
    ASSERT_TRUE(Build()) << mWidgets.LastError();
    auto* cue = dynamic_cast<ProjectDragAndDropHelper*>(mPage->GetChildByName("Project Drop Area", true, 1));
    ASSERT_NE(cue, nullptr);
    juce::Component other;
    // The cue takes any drag, whatever it carries; the enhancer below is choosier and turns this
    // one down.
    const juce::DragAndDropTarget::SourceDetails anything(juce::var("DRAG_PRESETS"), &other, {});
    EXPECT_FALSE(cue->GetMessageContainer()->isVisible());
    EXPECT_TRUE(cue->isInterestedInDragSource(anything));
    cue->itemDragEnter(anything);
    EXPECT_TRUE(cue->GetMessageContainer()->isVisible());
    cue->itemDragExit(anything);
    EXPECT_FALSE(cue->GetMessageContainer()->isVisible());
    cue->itemDragEnter(anything);
    // A drop brings no itemDragExit, so itemDropped has to hide the message itself.
    cue->itemDropped(anything);
    EXPECT_FALSE(cue->GetMessageContainer()->isVisible());

    auto* enhancer = dynamic_cast<PlaylistWorkflowEnhancer*>(mPage->GetChildByName("Workflow", true, 1));
    ASSERT_NE(enhancer, nullptr);
    Button* open = enhancer->GetOpenButton();
    ASSERT_NE(open, nullptr);
    PresetBrowserResultList results("Result List", nullptr, SResultListInfos{});
    const juce::DragAndDropTarget::SourceDetails rows(juce::var("ROW_PRESET_DRAG"), &results, {});
    // The same description as rows but from a plain component: the enhancer also looks at where
    // the drag comes from and takes rows of a result list only.
    const juce::DragAndDropTarget::SourceDetails foreign(juce::var("ROW_PRESET_DRAG"), &other, {});
    EXPECT_TRUE(enhancer->isInterestedInDragSource(rows));
    EXPECT_FALSE(enhancer->isInterestedInDragSource(foreign));
    EXPECT_FALSE(enhancer->isInterestedInDragSource(anything));
    const auto start = Ui::SlotOf<void(int)>(*enhancer, "DragStartedFromRL");
    const auto end = Ui::SlotOf<void()>(*enhancer, "DragEndedFromRL");

    // Closed at the start: opened over the widget, closed after the drag.
    open->SetToggleState(false);
    start(7);
    bool self = false, children = false;
    // While rows are dragged the enhancer takes the mouse itself, so JUCE finds it as the drop
    // target instead of the button under the pointer. After the drag the clicks go to its children
    // again.
    enhancer->getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self);
    enhancer->itemDragEnter(rows);
    EXPECT_TRUE(open->GetToggleState());
    open->SetToggleState(false);
    // The button was closed during the drag; moving on over the widget opens it again.
    enhancer->itemDragMove(rows);
    EXPECT_TRUE(open->GetToggleState());
    enhancer->itemDropped(rows);
    end();
    enhancer->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_TRUE(children);
    // The end of the drag only posts the closing, so the button is still open here and closes once
    // the dispatch loop runs.
    EXPECT_TRUE(open->GetToggleState());
    Ui::RunDispatchLoop(20);
    EXPECT_FALSE(open->GetToggleState());

    // Open at the start: never touched.
    open->SetToggleState(true);
    start(0);
    enhancer->itemDragEnter(rows);
    end();
    Ui::RunDispatchLoop(20);
    EXPECT_TRUE(open->GetToggleState());

    // An end without a start uses the last drag's flag; a new widget's is false.
    PlaylistWorkflowEnhancer fresh("Fresh", "Fresh Button");
    EXPECT_FALSE(fresh.WasOpenAtDragStart());
    // Closed at the start and opened by hand during the drag: the state at the start decides, so
    // the end closes it.
    open->SetToggleState(false);
    start(0);
    open->SetToggleState(true);
    end();
    Ui::RunDispatchLoop(20);
    EXPECT_FALSE(open->GetToggleState());
}

TEST_F(ConcertWidgets, EnhancerWithoutItsButtonFailsTheBuild)
{
    struct SCase
    {
        const char* mChild;
        const char* mError;
    };
    // The first child has the right title but is no button, the second case has no child at all;
    // both count as a missing button and give the same error.
    const SCase cases[] = {
        {R"(<smartcomponent title="Playlists Open Button" x="0" y="0" w="10" h="10"/>)",
         "[PlaylistWorkflowEnhancer] cannot find open button Playlists Open Button"},
        {"", "[PlaylistWorkflowEnhancer] cannot find open button Playlists Open Button"},
    };
    for (const SCase& c : cases)
    {
        Ui::WidgetBuilder widgets(mModel);
        const std::string xml =
            std::string(R"(<playlist-workflow-enhancer title="W" x="0" y="0" w="100" h="100")"
                        R"( button-name="Playlists Open Button">)") +
            c.mChild + "</playlist-workflow-enhancer>";
        EXPECT_EQ(widgets.Build(xml, "W"), nullptr);
        EXPECT_NE(widgets.LastError().find(c.mError), std::string::npos) << widgets.LastError();
    }
    Ui::WidgetBuilder widgets(mModel);
    // Without button-name the build fails earlier, on the attribute, so the error names that and
    // not a button.
    EXPECT_EQ(widgets.Build(R"(<playlist-workflow-enhancer title="W" x="0" y="0" w="100" h="100"/>)", "W"),
              nullptr);
    EXPECT_NE(widgets.LastError().find("button-name"), std::string::npos) << widgets.LastError();
}

TEST_F(ConcertWidgets, ConcertPagePainted)
{
    for (const char* name : {"Friday Club", "Jazz Trio Rehearsal", "Summer Festival Main Stage"})
    {
        mSink.AddConcert(name);
    }
    mSink.SetCurrent("Jazz Trio Rehearsal");
    ASSERT_TRUE(Build()) << mWidgets.LastError();
    mList->SelectProject("Friday Club");
    // Three rows in three states go into one picture: selected, current and hovered.
    ProjectItemComponent* hovered = Row("Summer Festival Main Stage");
    hovered->onGroupMouseEnter(Ui::MouseEventFor(*hovered));
    mPage->GetChildByName("DragnDrop message container", true, 1)->setVisible(false);
    juce::Image image(juce::Image::ARGB, 800, 600, true);
    {
        juce::Graphics g(image);
        mPage->paintEntireComponent(g, false);
    }
    // The output folder comes from the build as a macro and may not exist on a first run.
    fs::create_directories(CORVANA_UI_OUTPUT);
    juce::File file(std::string(CORVANA_UI_OUTPUT) + "/concert_page.png");
    // A JUCE FileOutputStream goes on at the end of an existing file, so an old picture has to go
    // first or the new one would be appended to it.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
    // The selected row is lit, the current one carries its mark.
    EXPECT_TRUE(Row("Jazz Trio Rehearsal")->IsCurrent());
    // Row bounds are relative to the list, and the picture is painted from the page, so the list's
    // position is added. The pixel lies 20 from the right edge, where a row without hover shows
    // its bare background.
    const juce::Rectangle<int> selected = Row("Friday Club")->getBounds() + mList->getPosition();
    EXPECT_EQ(image.getPixelAt(selected.getRight() - 20, selected.getCentreY()), juce::Colour(0xFF3D6F9Eu));
}

// The mouse as the window system delivers it: through the window's peer,
// so that JUCE finds the component under the pointer by its hit tests.
void MouseThroughWindow(juce::Component& target, juce::Point<int> at, juce::ModifierKeys modifiers)
{
    // A component has a peer only when it or a parent is on the desktop. The assertion leaves this
    // helper alone, and the test goes on after the recorded failure.
    juce::ComponentPeer* peer = target.getPeer();
    ASSERT_NE(peer, nullptr) << target.getName();
    const juce::Point<float> inPeer = peer->getComponent().getLocalPoint(&target, at.toFloat());
    // Kept between calls and moved on by 50 ms for each event, so JUCE sees the events in order
    // and never two at the same moment.
    static juce::int64 time = juce::Time::currentTimeMillis();
    time += 50;
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer, modifiers,
                           juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, time);
}

void MoveOver(juce::Component& target)
{
    MouseThroughWindow(target, target.getLocalBounds().getCentre(), juce::ModifierKeys());
}

void ClickThroughWindow(juce::Component& target)
{
    // The peer is told states, not clicks: JUCE sees a press when the left button appears in the
    // modifiers and a release when it is gone. The first event only brings the pointer to the
    // place.
    const juce::Point<int> centre = target.getLocalBounds().getCentre();
    MouseThroughWindow(target, centre, juce::ModifierKeys());
    MouseThroughWindow(target, centre, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    MouseThroughWindow(target, centre, juce::ModifierKeys());
}

// The texts of a row's buttons are drawn whole at the font they are drawn
// with, beside each other and right of the row's name.
void ExpectButtonTextsFit(ProjectItemComponent& row)
{
    SCOPED_TRACE(row.GetConcertName());
    Button& load = *row.GetLoadButton();
    Button& stage = *row.GetStageButton();
    // Measures with the button's own font, so a font made smaller to fit is judged at the size it
    // is drawn with.
    const auto width = [](const Button& button, const std::string& text)
    { return button.GetFont().getStringWidthFloat(juce::String(text)); };
    // "Load" and its arrow.
    const float loadWidth = static_cast<float>(load.getWidth());
    // The icon box is given in fractions of the button's size, hence the factor loadWidth below
    // and the right edge of at most 1.
    const juce::Rectangle<float> arrow = load.GetIconBox();
    EXPECT_LE(width(load, load.GetText()), static_cast<float>(load.GetTextWidth())) << load.GetText();
    EXPECT_LE(static_cast<float>(load.GetTextWidth()), arrow.getX() * loadWidth);
    // Half a pixel is allowed for rounding in the measured width of the arrow.
    EXPECT_LE(load.GetIconFont().getStringWidthFloat(juce::String::fromUTF8(load.GetIconText().c_str())),
              arrow.getWidth() * loadWidth + 0.5f);
    EXPECT_LE(arrow.getRight(), 1.0f);
    // Keeps a text from fitting merely because it has become tiny: with a row font of 36 the Load
    // text needs at least 14.4 and the stage text at least 21.6.
    EXPECT_GE(load.GetFont().getHeight(), 0.4f * row.GetFont().getHeight()) << "readable";
    // "Go on Stage" inside its border.
    EXPECT_LE(width(stage, stage.GetText()),
              static_cast<float>(stage.GetTextWidth()) - 2.0f * stage.GetBorderThickness());
    EXPECT_GE(stage.GetFont().getHeight(), 0.6f * row.GetFont().getHeight()) << "readable";
    EXPECT_LE(stage.GetFont().getHeight(), row.GetFont().getHeight());
    // Side by side, the name stopping before them.
    EXPECT_LE(load.getRight(), stage.getX());
    EXPECT_LE(stage.getRight(), row.getWidth());
    // While the buttons are hidden the name may run over their place, so this holds for a hovered
    // row only.
    if (load.isVisible())
    {
        EXPECT_LE(row.GetTextX() + row.GetTextWidth(), load.getX());
    }
}

// The concert page on the display: the pointer over a row shows its
// buttons with their texts whole, and clicks on Load and Go on Stage,
// delivered through the window, do what the list does with them. The rows'
// buttons fit at both sizes of the editor as well.
TEST_F(ConcertWidgets, RowButtonsFitAndTakeAPlayersClickInTheWindow)
{
    mSink.AddConcert("show");
    mSink.AddConcert("other");
    mSink.SetCurrent("show");
    ASSERT_TRUE(Build()) << mWidgets.LastError();
    SmartComponent& root = mWidgets.Root();
    // Gives the root a window and thereby the peer that MouseThroughWindow needs.
    root.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    root.setVisible(true);
    Ui::RunDispatchLoop(20);
    ProjectItemComponent* show = Row("show");
    ProjectItemComponent* other = Row("other");
    ASSERT_TRUE(show != nullptr && other != nullptr);
    ExpectButtonTextsFit(*show);

    MoveOver(*other);
    // The hover reaches the row through the message loop, so the test waits for the buttons
    // instead of expecting them at once.
    ASSERT_TRUE(Ui::RunDispatchLoopUntil([&] { return other->GetLoadButton()->isShowing(); }, 5000));
    ExpectButtonTextsFit(*other);
    juce::Image image(juce::Image::ARGB, mPage->getWidth(), mPage->getHeight(), true);
    {
        juce::Graphics g(image);
        mPage->paintEntireComponent(g, false);
    }
    EXPECT_TRUE(Ui::SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/concert_row_hovered.png"));

    // Load: the question first, then the load of that concert.
    MoveOver(*other->GetLoadButton());
    ClickThroughWindow(*other->GetLoadButton());
    ASSERT_TRUE(Ui::RunDispatchLoopUntil([&] { return mPopup->isVisible(); }, 5000)) << "no question";
    EXPECT_EQ(PopupMessage(), WidgetModels::SaveConcertQuestion("show"));
    Answer("No");
    Drain();
    EXPECT_EQ(mSink.mLines, (std::vector<std::string>{"list.LoadProject(other)", "list.LoadSent"}));

    // Go on Stage on the current concert's row: at once, with the stage.
    mSink.mLines.clear();
    // The sink has loaded "other" by now; putting the mark back on "show" makes this row the
    // current one again, for which the list asks no question.
    mList->SetCurrentProject("show");
    MoveOver(*show);
    ASSERT_TRUE(Ui::RunDispatchLoopUntil([&] { return show->GetStageButton()->isShowing(); }, 5000));
    MoveOver(*show->GetStageButton());
    ClickThroughWindow(*show->GetStageButton());
    // Nothing is answered between the click and this point, so a question would leave the log
    // empty and fail the comparison.
    Drain();
    EXPECT_EQ(mSink.mLines,
              (std::vector<std::string>{"list.LoadProject(show)", "list.LoadSent", "list.GoOnStage"}));
    // Takes the window away before the fixture destroys the widgets and before the size checks,
    // which need none.
    root.removeFromDesktop();

    // The editor's sizes: the concert list's width and the row height at 75%
    // and 100%, with the product's list font.
    for (const float scale : {0.75f, 1.0f})
    {
        SCOPED_TRACE(scale);
        ProjectItemComponent row("Live", juce::Colour(0xFFFFC040u));
        // The width is cut down to whole pixels: 610 * 0.75 = 457.5 becomes 457.
        row.setSize(static_cast<int>(610.0f * scale), WidgetModels::ConcertRowHeight(scale));
        // The font follows the row's height, 36 for a row of 96, and the text starts after a
        // square icon of that height. Both are set before LayoutChildren, which places the
        // buttons.
        row.SetFont(mList->GetFont().withHeight(0.375f * static_cast<float>(row.getHeight())));
        row.SetTextX(row.getHeight());
        row.LayoutChildren();
        for (const bool current : {false, true})
        {
            // The current concert's button says "Edit" and the others' "Load", so both texts have
            // to fit at each size.
            row.SetCurrent(current);
            ExpectButtonTextsFit(row);
        }
    }
}

} // namespace
