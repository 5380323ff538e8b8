// The player's JUCE side: letters to hardware codes, an opening menu and a
// focus move out of the editor window turn the held notes off; the UI map's
// list of named components and of the open menus' items.
#include "GUI/ComputerKeyboard.h"
#include "GUI/UiMap.h"

#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include "testsupport/ui/GuiEnvironment.h"
#include "testsupport/ui/MenuRunner.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Vantrel::WrapperLib;
using Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent;

namespace
{

struct RecordingSink : IKeyboardNoteSink
{
    // Keeps note-ons and note-offs in one list in order of arrival, so a test sees a missing,
    // doubled or misplaced note-off.
    void PlayComputerKeyboardNote(int32_t note, bool on) override { mNotes.emplace_back(note, on); }
    std::vector<std::pair<int32_t, bool>> mNotes;
};

// Fixed answers for the player's three seams, independent of the real keyboard: true for whatever
// code is asked, then 0, then false. With them the letters a, s and d give the notes 48, 50 and 52
// in the test below.
ComputerKeyboardNotes::SSeams Held()
{
    return {[](int32_t) { return true; }, [] { return 0; }, [] { return false; }};
}

} // namespace

// Case and shift do not matter to the lookup, and a key that is no letter gives -1. As 0 is a
// valid code (the letter a), callers must test for -1 and not for zero.
TEST(ComputerKeyboardShell, KeyPressesGoByLetter)
{
    EXPECT_EQ(HardwareKeyCodeOf(juce::KeyPress('a', 0, 'a')), 0);
    EXPECT_EQ(HardwareKeyCodeOf(juce::KeyPress('L', juce::ModifierKeys::shiftModifier, 'L')), 37);
    EXPECT_EQ(HardwareKeyCodeOf(juce::KeyPress(juce::KeyPress::F1Key)), -1);
    // JUCE builds this key press without a text character, so the letter has to be found from the
    // key code.
    EXPECT_EQ(HardwareKeyCodeOf(juce::KeyPress::createFromDescription("x")), 7);
}

TEST(ComputerKeyboardShell, AMenuOrAnotherWindowTurnsTheNotesOff)
{
    RecordingSink sink;
    SmartComponent editor("Editor");
    // Declared after the sink and the editor it points to, so it is destroyed before them.
    ComputerKeyboard player(&sink, true, &editor, Held());
    ASSERT_TRUE(player.keyPressed(juce::KeyPress('a', 0, 'a')));
    Vantrel::TestSupport::Ui::ScriptedMenuRunner menus;
    // The runner is a local object behind a global seam, so it is taken out again right after the
    // menu is shown. No assertion that could leave the test early stands between the two calls.
    Vantrel::JuceVantrelLib::DeclarativeUI::IMenuRunner::Install(&menus);
    juce::PopupMenu menu;
    menu.addItem(1, "One");
    Vantrel::JuceVantrelLib::DeclarativeUI::IMenuRunner::Get().Show(menu, &editor);
    Vantrel::JuceVantrelLib::DeclarativeUI::IMenuRunner::Install(nullptr);
    // Comparing the whole list also proves that the menu sends the note-off once and that nothing
    // else was played.
    EXPECT_EQ(sink.mNotes, (std::vector<std::pair<int32_t, bool>>{{48, true}, {48, false}}));

    // Focus inside the editor's window keeps the note; elsewhere ends it.
    SmartComponent child("Child");
    editor.addAndMakeVisible(child);
    ASSERT_TRUE(player.keyPressed(juce::KeyPress('s', 0, 's')));
    player.FocusChanged(&child);
    // Three entries are 48 on, 48 off and 50 on: the focus move to the child added nothing.
    EXPECT_EQ(sink.mNotes.size(), 3u);
    SmartComponent elsewhere("Elsewhere");
    player.FocusChanged(&elsewhere);
    EXPECT_EQ(sink.mNotes.back(), std::make_pair(50, false));
    ASSERT_TRUE(player.keyPressed(juce::KeyPress('d', 0, 'd')));
    // Null means that no component has the focus any more, which has to count as leaving the
    // window.
    player.FocusChanged(nullptr);
    EXPECT_EQ(sink.mNotes.back(), std::make_pair(52, false));
}

// The checks search for whole fragments of the text, so they also fix the order of the fields and
// the spacing. The root is not put on the desktop, which is why "showing" is false throughout.
TEST(UiMap, ListsNamedComponentsWithTheirState)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 200, 100);
    SmartComponent knob("Knob \"A\"");
    knob.setBounds(10, 20, 30, 40);
    root.addAndMakeVisible(knob);
    SmartComponent unnamed("");
    root.addAndMakeVisible(unnamed);
    knob.setEnabled(false);
    // A widget's own named labels and buttons, with their texts; unnamed
    // ones stay out.
    juce::Label field("Field", "CC# 7, Ch 1");
    field.setBounds(50, 5, 60, 20);
    root.addAndMakeVisible(field);
    juce::ToggleButton relative("Is Relative");
    // The constructor uses its text as the name too; a separate name lets the checks tell "name"
    // from "text".
    relative.setName("Relative");
    relative.setToggleState(true, juce::dontSendNotification);
    root.addAndMakeVisible(relative);
    juce::Label plain({}, "hidden text");
    root.addAndMakeVisible(plain);
    const std::string map = DescribeUiMap(root);
    // The closing brace straight after "toggle" shows that an ordinary component has no
    // "highlighted" field, unlike a menu item.
    EXPECT_NE(map.find("{\"name\": \"Field\", \"x\": 50, \"y\": 5, \"w\": 60, \"h\": 20, \"showing\": false, "
                       "\"enabled\": true, \"text\": \"CC# 7, Ch 1\", \"toggle\": false}"),
              std::string::npos)
        << map;
    EXPECT_NE(map.find("\"name\": \"Relative\""), std::string::npos) << map;
    EXPECT_NE(map.find("\"text\": \"Is Relative\", \"toggle\": true}"), std::string::npos) << map;
    EXPECT_EQ(map.find("hidden text"), std::string::npos) << map;
    EXPECT_NE(map.find("{\"name\": \"Root\", \"x\": 0, \"y\": 0, \"w\": 200, \"h\": 100, \"showing\": false, "
                       "\"enabled\": true, \"text\": \"\", \"toggle\": false}"),
              std::string::npos)
        << map;
    // The quotes in the name must come out escaped, or the map would not be valid JSON.
    EXPECT_NE(
        map.find(
            "{\"name\": \"Knob \\\"A\\\"\", \"x\": 10, \"y\": 20, \"w\": 30, \"h\": 40, \"showing\": false, "
            "\"enabled\": false"),
        std::string::npos)
        << map;
    EXPECT_EQ(map.find("\"name\": \"\""), std::string::npos);
}

// An open menu's items are listed by their text with their bounds on the
// screen, the disabled one as such, the one the menu would trigger as
// highlighted; a closed menu leaves nothing behind.
TEST(UiMap, ListsTheItemsOfAnOpenMenu)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 200, 100);
    // The menu needs a target that is really on the screen, so this root gets a desktop window.
    root.addToDesktop(0);
    root.setVisible(true);
    juce::PopupMenu sizes;
    sizes.addItem(3, "Bigger");
    juce::PopupMenu menu;
    menu.addItem(1, "One");
    menu.addItem(2, "Two", false);
    menu.addSeparator();
    menu.addSubMenu("Sizes", sizes);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&root));
    // showMenuAsync returns at once and the menu appears while messages are dispatched. "Sizes" is
    // the last item added, so the wait ends when the map lists it.
    ASSERT_TRUE(Vantrel::TestSupport::Ui::RunDispatchLoopUntil(
        [&] { return DescribeUiMap(root).find("PopupMenu/Sizes") != std::string::npos; }, 20000));

    juce::Component* one = nullptr;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents() && one == nullptr; ++i)
    {
        // The menu is a desktop window of its own and its items are children of it. JUCE keeps the
        // item class private, so the item is found by its accessibility title.
        for (juce::Component* child : juce::Desktop::getInstance().getComponent(i)->getChildren())
        {
            auto* handler = child->getAccessibilityHandler();
            if (handler != nullptr && handler->getTitle() == "One")
            {
                one = child;
            }
        }
    }
    ASSERT_NE(one, nullptr);
    // Highlights the item without moving a mouse, so the result does not depend on where the
    // pointer is.
    one->getAccessibilityHandler()->getActions().invoke(juce::AccessibilityActionType::focus);
    // JUCE chooses where the menu goes, so the expected text is made from the item's real bounds
    // and not from constants.
    const juce::Rectangle<int> bounds = one->getScreenBounds();
    const std::string map = DescribeUiMap(root);
    EXPECT_NE(map.find("{\"name\": \"PopupMenu/One\", \"x\": " + std::to_string(bounds.getX()) + ", \"y\": " +
                       std::to_string(bounds.getY()) + ", \"w\": " + std::to_string(bounds.getWidth()) +
                       ", \"h\": " + std::to_string(bounds.getHeight()) +
                       ", \"showing\": true, \"enabled\": true, \"text\": \"One\", \"toggle\": false, "
                       "\"highlighted\": true}"),
              std::string::npos)
        << map;
    EXPECT_NE(map.find("\"name\": \"PopupMenu/Two\""), std::string::npos) << map;
    EXPECT_NE(map.find("\"enabled\": false, \"text\": \"Two\""), std::string::npos) << map;
    EXPECT_NE(map.find("\"text\": \"Sizes\", \"toggle\": false, \"highlighted\": false"), std::string::npos)
        << map;
    EXPECT_EQ(map.find("PopupMenu/Bigger"), std::string::npos) << "a closed sub-menu listed:\n" << map;

    juce::PopupMenu::dismissAllActiveMenus();
    // The map must lose the menu's entries once the dismissal has been dispatched, so the check
    // runs the loop again.
    EXPECT_TRUE(Vantrel::TestSupport::Ui::RunDispatchLoopUntil(
        [&] { return DescribeUiMap(root).find("PopupMenu/") == std::string::npos; }, 20000));
}
