/*
 * Tests the dialog base class and the Ok/Cancel dialog built on it: layout, callbacks, modal
 * results and the values read back by name. Most checks call the dialog's listener methods
 * directly, without a window. The modal tests use scripted steps or a real message loop; either
 * way the steps are queued before ShowModal, which does not return until the dialog closes. The
 * result is the index of the button that closed it, or -1 when something else did.
 */
#include "dialogs/OkCancelDialog.h"
#include "dialogs/VantrelDialog.h"

#include "ScriptedModalRunner.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using Vantrel::TestSupport::Ui::Log;
using Vantrel::TestSupport::Ui::RunDispatchLoop;
using Vantrel::TestSupport::Ui::RunDispatchLoopUntil;

namespace
{

// Left edges in the order the buttons were added; the loop relies on GetButton returning null past
// the last one.
std::vector<int> ButtonXs(VantrelDialog& dialog)
{
    std::vector<int> xs;
    for (size_t i = 0; dialog.GetButton(i) != nullptr; ++i)
    {
        xs.push_back(dialog.GetButton(i)->getX());
    }
    return xs;
}

} // namespace

TEST(VantrelDialog, ButtonRowAndFormRows)
{
    VantrelDialog three("d", 400, 200, nullptr, false);
    for (int i = 0; i < 3; ++i)
    {
        three.AddButton("b" + std::to_string(i), {});
    }
    // Buttons stand 100 apart and end at the right edge: 400 - 100 * 3 = 100 for the first. Each
    // is 80 wide, leaving 20 between them.
    EXPECT_EQ(ButtonXs(three), (std::vector<int>{100, 200, 300}));
    EXPECT_EQ(three.GetButton(0)->getBounds(), juce::Rectangle<int>(100, 200 - 32 + 5, 80, 22));

    VantrelDialog six("d", 400, 200, nullptr, false);
    for (int i = 0; i < 6; ++i)
    {
        six.AddButton("b", {});
    }
    std::vector<int> expected;
    for (int k = 0; k < 6; ++k)
    {
        // Six buttons 100 apart would need 600 pixels, so the step shrinks to 400 / 6 = 66. The
        // first starts at 400 - 396 = 4, and the width is 66 - 20 = 46.
        expected.push_back(400 - 66 * (6 - k));
    }
    EXPECT_EQ(ButtonXs(six), expected);
    EXPECT_EQ(six.GetButton(0)->getWidth(), 46);

    // An empty description collapses; the rows start at twice the gap.
    VantrelDialog form("d", 400, 200, nullptr, false);
    form.SetDescription("", -1);
    EXPECT_EQ(form.GetDescriptionLabel().getBounds(), juce::Rectangle<int>(10, 5, 0, 0));
    form.AddTextEditor("name", "Name", "x", 25, 32, {});
    form.AddToggle("flag", "Flag", true, 20, {});
    EXPECT_EQ(form.GetTextEditor(0)->getBounds(), juce::Rectangle<int>(100, 10, 200, 25));
    // The rows stack with a gap of 5: 10 + 25 + 5 = 40.
    EXPECT_EQ(form.GetToggle(0)->getBounds(), juce::Rectangle<int>(100, 40, 200, 20));
    form.SetDescription("Pick a name", 50);
    EXPECT_EQ(form.GetDescriptionLabel().getBounds(), juce::Rectangle<int>(10, 5, 380, 50));
    // Rows already added move when the description changes: 5 + 50 + 5 = 60.
    EXPECT_EQ(form.GetTextEditor(0)->getY(), 60);
    form.SetDescription("Pick a name", -1);
    // A height of -1 with text fills the space down to the button row, which is 32 high: 163
    // pixels here.
    EXPECT_EQ(form.GetDescriptionLabel().getHeight(), 200 - 5 - 32);
}

TEST(VantrelDialog, CallbacksAndEmptyCallables)
{
    VantrelDialog dialog("d", 400, 200, nullptr, false);
    int clicks = 0;
    int toggles = 0;
    int edits = 0;
    dialog.AddButton("a",
                     [&](VantrelDialog* d)
                     {
                         ++clicks;
                         EXPECT_EQ(d, &dialog);
                         // Returning false keeps a shown dialog open, and true closes it. This one
                         // is not shown, so just the number of calls matters.
                         return false;
                     });
    dialog.AddButton("empty", {});
    dialog.AddToggle("t", "T", false, 20,
                     [&](VantrelDialog*)
                     {
                         ++toggles;
                         return true;
                     });
    dialog.AddToggle("t2", "T2", false, 20, {});
    dialog.AddTextEditor("e", "E", "", 20, 10,
                         [&](VantrelDialog*)
                         {
                             ++edits;
                             return true;
                         });
    dialog.AddTextEditor("e2", "E2", "", 20, 10, {});

    // Empty callables do nothing (a button's counts as one returning true).
    dialog.buttonClicked(dialog.GetButton(0));
    dialog.buttonClicked(dialog.GetButton(1));
    // Toggles arrive through the same method as buttons; the pointer passed tells which callback
    // to run.
    dialog.buttonClicked(dialog.GetToggle(0));
    dialog.buttonClicked(dialog.GetToggle(1));
    dialog.textEditorReturnKeyPressed(*dialog.GetTextEditor(0));
    dialog.textEditorEscapeKeyPressed(*dialog.GetTextEditor(0));
    dialog.textEditorTextChanged(*dialog.GetTextEditor(1));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(toggles, 1);
    // Return and Escape both run the editor's callback. The text change went to the second editor,
    // whose callable is empty.
    EXPECT_EQ(edits, 2);
}

TEST(VantrelDialog, ScriptedModalResultsAndCollectedValues)
{
    ScriptedModalRunner runner;
    VantrelDialog dialog("Save current velocity curve", 300, 130, nullptr, false);
    int firstClicks = 0;
    dialog.AddButton("Keep",
                     [&](VantrelDialog*)
                     {
                         ++firstClicks;
                         return false;
                     });
    dialog.AddButton("Done", [](VantrelDialog*) { return true; });
    dialog.AddTextEditor("velcurve", "", "Soft", 25, 32, {});
    dialog.AddToggle("flag", "Flag", true, 20, {});
    // Both steps run within a single ShowModal: the first click returns false and leaves the
    // dialog open, the second returns true and ends it with its button's index, 1.
    runner.Then([&] { dialog.buttonClicked(dialog.GetButton(0)); });
    runner.Then([&] { dialog.buttonClicked(dialog.GetButton(1)); });
    EXPECT_EQ(dialog.ShowModal(), 1);
    EXPECT_EQ(firstClicks, 1);
    EXPECT_EQ(dialog.GetWindow(), nullptr);
    // The values can still be read once the window is gone; a toggle that is on reads as "1".
    EXPECT_EQ(dialog.GetAttributeValue("velcurve"), "Soft");
    EXPECT_EQ(dialog.GetAttributeValue("flag"), "1");

    Log().Clear();
    // An unknown name gives an empty text and a log line, not an exception.
    EXPECT_EQ(dialog.GetAttributeValue("never"), "");
    EXPECT_TRUE(Log().Contains("Attribute never not found for dialog Save current velocity curve"));

    // Closed otherwise: -1.
    runner.Then([&] { dialog.CloseComponent({}); });
    EXPECT_EQ(dialog.ShowModal(), -1);
}

TEST(VantrelDialog, RealModalLoopEndsWithTheButtonOrTheCloseButton)
{
    VantrelDialog dialog("Real", 300, 120, nullptr, false);
    dialog.AddButton("No", {});
    dialog.AddButton("Yes", [](VantrelDialog*) { return true; });
    // Posted before ShowModal, which blocks; the message is then delivered by the modal loop
    // itself.
    juce::MessageManager::callAsync([&] { dialog.GetButton(1)->triggerClick(); });
    EXPECT_EQ(dialog.ShowModal(), 1);
    EXPECT_EQ(dialog.GetWindow(), nullptr);

    juce::MessageManager::callAsync(
        [&]
        {
            ASSERT_NE(dialog.GetWindow(), nullptr);
            EXPECT_TRUE(dialog.GetWindow()->isOnDesktop());
            EXPECT_EQ(dialog.GetWindow()->getName(), "Real");
            dialog.GetWindow()->closeButtonPressed();
        });
    // The same dialog can be shown a second time, and the earlier result of 1 does not linger.
    EXPECT_EQ(dialog.ShowModal(), -1);
}

TEST(VantrelDialog, NonModalCloseDeletesTheWindowOnTheNextTurn)
{
    VantrelDialog dialog("Loose", 300, 120, nullptr, false);
    dialog.SetModal(false);
    dialog.AddTextEditor("name", "Name", "Rhodes", 25, 32, {});
    // Returns at once as the dialog is not modal, so the window can be looked at from here.
    dialog.OpenComponent({});
    ASSERT_NE(dialog.GetWindow(), nullptr);
    dialog.GetWindow()->closeButtonPressed();
    // Still there: never deleted inside its own callback.
    EXPECT_NE(dialog.GetWindow(), nullptr);
    // The deletion waits for the message loop, which gets up to 1000 ms to carry it out.
    EXPECT_TRUE(RunDispatchLoopUntil([&] { return dialog.GetWindow() == nullptr; }, 1000));
    EXPECT_EQ(dialog.GetAttributeValue("name"), "Rhodes");
}

TEST(OkCancelDialog, NameChecksOkStateAndKeys)
{
    ScriptedModalRunner runner;
    int oks = 0;
    OkCancelDialog dialog("Save", "Please choose a new name",
                          [&](VantrelDialog*)
                          {
                              ++oks;
                              return true;
                          });
    // The hidden "don't show" button keeps its place in the row, so there are three positions, and
    // Cancel and Ok stay 1 and 2.
    EXPECT_EQ(ButtonXs(dialog), (std::vector<int>{100, 200, 300}));
    EXPECT_FALSE(dialog.GetButton(OkCancelDialog::kDontShowButton)->isVisible());
    EXPECT_EQ(dialog.GetButton(OkCancelDialog::kCancelButton)->getButtonText(), "Cancel");
    EXPECT_EQ(dialog.GetButton(OkCancelDialog::kOkButton)->getButtonText(), "Ok");
    dialog.AddTextEditor("velcurve", "", "", 25, 32, {});
    // The final true exempts this editor from the name check, so it can stay empty and Ok still
    // passes.
    dialog.AddTextEditor("free", "", "", 25, 32, {}, true);
    juce::TextEditor& editor = *dialog.GetTextEditor(0);
    juce::TextButton& ok = *dialog.GetButton(OkCancelDialog::kOkButton);

    // A failed check shows its message, disables Ok and does not run the callback.
    dialog.buttonClicked(&ok);
    EXPECT_EQ(dialog.GetDescriptionLabel().getText(), "Please enter a name for this config");
    EXPECT_EQ(dialog.GetDescriptionLabel().findColour(juce::Label::textColourId), juce::Colour(0xFFFF0000u));
    EXPECT_TRUE(dialog.GetDescriptionLabel().getFont().isBold());
    EXPECT_FALSE(ok.isEnabled());
    EXPECT_EQ(oks, 0);

    editor.setText("a/b", false);
    // setText with false sends no change message, so the test reports the change itself. The
    // change alone enables Ok again; the slash is not refused until Ok is pressed.
    dialog.textEditorTextChanged(editor);
    EXPECT_TRUE(ok.isEnabled());
    dialog.buttonClicked(&ok);
    EXPECT_EQ(dialog.GetDescriptionLabel().getText(),
              "Please use alphanumeric characters or any of ' _-.&(){}[]'");
    EXPECT_FALSE(ok.isEnabled());

    // Empty text: Return does nothing; with text it presses Ok (the empty,
    // skipped editor passes).
    editor.setText("", false);
    dialog.textEditorReturnKeyPressed(editor);
    // Gives a click that Return might have posted the time to arrive, so that the check below
    // means something.
    RunDispatchLoop(20);
    EXPECT_FALSE(ok.isEnabled());
    editor.setText("Soft", false);
    // Return has to be sent from inside the modal loop, so that the press of Ok can end it with 2.
    runner.Then([&] { dialog.textEditorReturnKeyPressed(editor); });
    EXPECT_EQ(dialog.ShowModal(), 2);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(dialog.GetAttributeValue("velcurve"), "Soft");

    runner.Then([&] { dialog.textEditorEscapeKeyPressed(editor); });
    // Escape acts as Cancel, index 1, and leaves the count of Ok callbacks at 1.
    EXPECT_EQ(dialog.ShowModal(), 1);
    EXPECT_EQ(oks, 1);
}
