#include "jucevantrellib/dialogs/SampleMissingPopup.h"

#include "FakeSamplesManager.h"
#include "ScriptedFilePicker.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Vantrel::JuceVantrelLib;
using Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent;
using Vantrel::TestSupport::TempFolder;
using Vantrel::TestSupport::Ui::MouseEventFor;
using Vantrel::TestSupport::Ui::RunDispatchLoopUntil;

namespace
{

// A popup 600 wide at build time, a top part of 60 and a bottom part of 90.
struct PopupTree
{
    PopupTree()
    {
        parent.setSize(800, 700);
        SampleMissingPopupStyle style;
        style.pathFont = juce::Font(14.0f);
        style.buttonFont = juce::Font(16.0f);
        style.pathTextColour = juce::Colours::white;
        popup = new SampleMissingPopup("SampleMissingPopup", style);
        popup->setBounds(100, 100, 600, 150);
        parent.addChildComponent(popup);
        parent.AddChild(popup);
        auto* top = new SmartComponent("SampleMissingPopup Top");
        top->setBounds(0, 0, 600, 60);
        popup->addAndMakeVisible(top);
        popup->AddChild(top);
        auto* bottom = new SmartComponent("SampleMissingPopup Bottom");
        bottom->setBounds(0, 60, 600, 90);
        popup->addAndMakeVisible(bottom);
        popup->AddChild(bottom);
        auto* ok = new Button("SampleMissingPopup Ok Button");
        ok->setBounds(250, 30, 100, 30);
        bottom->addAndMakeVisible(ok);
        bottom->AddChild(ok);
        popup->UpdateAfterChildrenLoading();
        popup->setVisible(false);
        manager.mRoot = temp.MakeFolder("Samples");
        popup->AddSamplesManager(&manager);
    }

    void ClickLocate(size_t row)
    {
        Button* button = popup->GetLocateButton(row);
        popup->onSmartComponentClicked(button, MouseEventFor(*button));
    }

    TempFolder temp;
    // Outlives the popup, which leaves its listener set when it goes.
    FakeSamplesManager manager;
    SmartComponent parent{"Root"};
    SampleMissingPopup* popup = nullptr;
};

} // namespace

TEST(SampleMissingPopup, RowsFollowTheReports)
{
    PopupTree tree;
    SampleMissingPopup& popup = *tree.popup;
    EXPECT_EQ(popup.getHeight(), 150);
    tree.manager.Report(100, 6, "/old/Tine.wav");
    EXPECT_TRUE(popup.isVisible());
    tree.manager.Report(101, 2, "/old/Bell.wav");
    EXPECT_EQ(popup.getHeight(), 350);
    EXPECT_EQ(popup.GetPathBox(0)->getBounds(), juce::Rectangle<int>(20, 70, 400, 80));
    EXPECT_EQ(popup.GetLocateButton(0)->getBounds(), juce::Rectangle<int>(440, 70, 140, 80));
    EXPECT_EQ(popup.GetPathBox(1)->getY(), 170);
    EXPECT_EQ(popup.GetLocateButton(1)->GetText(), "Locate");

    // Updated in place, then removed; the last one closes the popup.
    tree.manager.Report(101, 2, "/newer/Bell.wav");
    ASSERT_EQ(popup.GetRows().size(), 2u);
    EXPECT_EQ(popup.GetPathBox(1)->GetText(), "/newer/Bell.wav");
    tree.manager.Report(100, 0, "/old/Tine.wav");
    EXPECT_EQ(popup.getHeight(), 250);
    EXPECT_EQ(popup.GetRows().front().sampleId, 101u);
    EXPECT_TRUE(popup.isVisible());
    tree.manager.Report(101, 9, "");
    EXPECT_TRUE(popup.GetRows().empty());
    EXPECT_FALSE(popup.isVisible());

    // Ok closes it and keeps the rows; the next problem opens it again.
    tree.manager.Report(100, 6, "/old/Tine.wav");
    popup.onSmartComponentClicked(popup.GetOkButton(), MouseEventFor(*popup.GetOkButton()));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(popup.GetRows().size(), 1u);
    tree.manager.Report(101, 6, "/old/Bell.wav");
    EXPECT_TRUE(popup.isVisible());

    // One registration per manager; removing it removes its rows.
    popup.AddSamplesManager(&tree.manager);
    EXPECT_EQ(popup.GetManagerCount(), 1u);
    EXPECT_EQ(tree.manager.GetListeners().size(), 1u);
    popup.RemoveSamplesManager(&tree.manager);
    EXPECT_TRUE(popup.GetRows().empty());
    EXPECT_TRUE(tree.manager.GetListeners().empty());
}

TEST(SampleMissingPopup, LocateHandsTheFileToTheManager)
{
    PopupTree tree;
    ScriptedFilePicker picker;
    SampleMissingPopup& popup = *tree.popup;
    const std::string chosen = tree.temp.WriteFile("Downloads/Tine.wav", "RIFF");
    tree.manager.Report(100, 6, "/old/Tine.wav");

    // Cancelled: nothing.
    tree.ClickLocate(0);
    ASSERT_TRUE(RunDispatchLoopUntil([&] { return picker.mAsked.size() == 1; }, 1000));
    EXPECT_EQ(picker.mAsked[0].title, "Locate Sample Tine.wav");
    EXPECT_EQ(picker.mAsked[0].start, "/old/Tine.wav");
    EXPECT_EQ(picker.mAsked[0].patterns, "*.wav;*.aif");
    EXPECT_TRUE(tree.manager.mCalls.empty());

    // A manager that answers without reporting: the popup applies the code
    // itself. A problem code keeps the row with the path tried.
    tree.manager.mCodes[chosen] = 7;
    picker.Answer(chosen);
    popup.Locate(100, "/old/Tine.wav");
    ASSERT_EQ(tree.manager.mCalls.size(), 1u);
    EXPECT_EQ(tree.manager.mCalls[0], std::make_pair(chosen, 100u));
    ASSERT_EQ(popup.GetRows().size(), 1u);
    EXPECT_EQ(popup.GetRows()[0].path, chosen);

    tree.manager.mCodes[chosen] = 0;
    picker.Answer(chosen);
    popup.Locate(100, chosen);
    EXPECT_TRUE(popup.GetRows().empty());

    // One that reports during the call is not told twice.
    tree.manager.mReportDuring = true;
    tree.manager.mCodes[chosen] = 4;
    tree.manager.Report(101, 6, "/old/Bell.wav");
    picker.Answer(chosen);
    popup.Locate(101, "/old/Bell.wav");
    EXPECT_EQ(popup.GetRows()[0].path, chosen);
}

TEST(SampleMissingPopup, ReimportCopiesOnlyInsideTheSamplesFolder)
{
    PopupTree tree;
    ScriptedFilePicker picker;
    SampleMissingPopup& popup = *tree.popup;
    popup.SetCopyNoRelocate(true);
    const std::string chosen = tree.temp.WriteFile("Downloads/Tine.wav", "RIFF new");
    const std::string root = std::filesystem::canonical(tree.manager.mRoot).string();
    tree.manager.Report(100, 6, root + "/Bank/Tine.wav");
    EXPECT_EQ(popup.GetLocateButton(0)->GetText(), "Reimport");

    picker.Answer(chosen);
    popup.Locate(100, root + "/Bank/Tine.wav");
    EXPECT_EQ(tree.manager.mCalls.back().first, root + "/Bank/Tine.wav");
    EXPECT_EQ(TempFolder::ReadFile(root + "/Bank/Tine.wav"), "RIFF new");

    // An existing different file is kept; the copy takes the next name.
    tree.temp.WriteFile("Samples/Bank2/Tine.wav", "RIFF old");
    picker.Answer(chosen);
    popup.Locate(100, root + "/Bank2/Tine.wav");
    EXPECT_EQ(tree.manager.mCalls.back().first, root + "/Bank2/Tine_1.wav");
    EXPECT_EQ(TempFolder::ReadFile(root + "/Bank2/Tine.wav"), "RIFF old");

    // A folder outside the samples folder (from an imported preset, say)
    // is never written: the chosen file itself goes to the manager.
    const std::string outside = tree.temp.MakeFolder("Elsewhere");
    picker.Answer(chosen);
    popup.Locate(100, outside + "/Tine.wav");
    EXPECT_EQ(tree.manager.mCalls.back().first, chosen);
    EXPECT_FALSE(std::filesystem::exists(outside + "/Tine.wav"));
}
