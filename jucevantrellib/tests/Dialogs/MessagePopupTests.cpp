/*
 * Checks the message popup in a bare component tree, without a UI description: its naming rule,
 * its defaults, how it grows with its message and when its checkbox confirms. PopupTree builds the
 * popup with its parts and passes clicks straight to the popup's handler, so no real mouse input
 * is involved. Texts, buttons and checkbox settings stay on the popup until they are replaced,
 * which is why a test that reuses one popup starts each round with Reset.
 */
#include "dialogs/MessagePopup.h"

#include "PopupFixtures.h"
#include "style/AFont.h"
#include "testsupport/ui/UiTestSupport.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent;
using Vantrel::TestSupport::Ui::Log;
using Vantrel::TestSupport::Ui::MeanDifference;
using Vantrel::TestSupport::Ui::Render;

namespace
{

// The shared popup in an 800 x 600 parent.
struct PopupTree
{
    explicit PopupTree(const std::string& name = "MessagePopup", bool withCheckbox = true)
    {
        Vantrel::TestSupport::Ui::UseUiResources();
        parent.setSize(800, 600);
        popup = AddMessagePopup(parent, name, withCheckbox);
        message = popup->GetMessage();
    }

    void Click(SmartComponent* component)
    {
        popup->onSmartComponentClicked(component, Vantrel::TestSupport::Ui::MouseEventFor(*component));
    }

    SmartComponent parent{"Root"};
    // Both pointers refer to components placed in the tree under parent. The fixture itself does
    // not delete them.
    MessagePopup* popup = nullptr;
    SmartComponent* message = nullptr;
};

// Collects the visibility of the buttons in index order, so that one comparison covers the whole
// row: {true, false, false} means that only button 0 is shown.
std::vector<bool> Visible(MessagePopup& popup)
{
    std::vector<bool> visible;
    for (size_t i = 0; i < 3; ++i)
    {
        visible.push_back(popup.GetButton(i)->isVisible());
    }
    return visible;
}

} // namespace

TEST(MessagePopup, NamesAndPrefixes)
{
    // The prefix is whatever stands before the last "MessagePopup" in the name. In the third case
    // the first occurrence therefore stays in the prefix, and " tail" is dropped.
    const struct
    {
        std::string name;
        std::string prefix;
    } cases[] = {
        {"MessagePopup", ""},
        {"First Start MessagePopup", "First Start "},
        {"A MessagePopup B MessagePopup tail", "A MessagePopup B "},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(MessagePopup(c.name, true).GetPrefix(), c.prefix) << c.name;
    }
    // Caught by hand because the text of the exception is checked as well as its type.
    try
    {
        MessagePopup popup("Popup", true);
        FAIL() << "no exception";
    }
    catch (const Vantrel::CException& error)
    {
        EXPECT_NE(std::string(error.what())
                      .find("Popup title must have the format \"<some optional string> MessagePopup\""),
                  std::string::npos);
    }

    PopupTree first("First Start MessagePopup");
    EXPECT_EQ(first.popup->GetTitle()->GetName(), "First Start MessagePopup Title");

    // Title and message are mandatory.
    SmartComponent parent("Root");
    auto* bare = new MessagePopup("MessagePopup", true);
    parent.addChildComponent(bare);
    parent.AddChild(bare);
    EXPECT_THROW(bare->UpdateAfterChildrenLoading(), Vantrel::CException);
}

TEST(MessagePopup, ResetShowsTheDefaults)
{
    PopupTree tree;
    MessagePopup& popup = *tree.popup;
    // Title, message, second button and checkbox are all changed first, so that Reset has
    // something to undo in each of them.
    popup.SetTitle("Delete");
    popup.SetMessage("Sure?");
    popup.SetButton(
        1, "Cancel", [] { return true; }, true, true);
    popup.SetCheckbox(
        "Do not warn me again", [] { return true; }, {0}, true);
    popup.Reset();
    EXPECT_EQ(popup.GetTitle()->GetText(), "Info");
    EXPECT_EQ(popup.GetTitle()->GetIconText(), "\xEE\xA4\x8E");
    EXPECT_EQ(popup.GetMessage()->GetText(), "");
    EXPECT_EQ(popup.GetButton(0)->GetText(), "Ok");
    EXPECT_EQ(Visible(popup), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(popup.GetCheckbox().inUse);
    EXPECT_FALSE(popup.GetCheckbox().checkbox->isVisible());
    EXPECT_FALSE(popup.GetCheckbox().text->isVisible());
    // The buttons have indexes 0 to 2, so 3 is the first one out of range. Setter and getter both
    // throw instead of ignoring it.
    EXPECT_THROW(popup.SetButton(3, "x", {}, true, true), std::out_of_range);
    EXPECT_THROW(popup.GetButton(3), std::out_of_range);

    popup.OpenComponent({});
    EXPECT_TRUE(popup.isVisible());
    tree.Click(popup.GetButton(0));
    EXPECT_FALSE(popup.isVisible());

    PopupTree bare("MessagePopup", false);
    // Cleared first, so the line found below can only come from this SetCheckbox call. The popup
    // logs and leaves inUse false instead of throwing.
    Log().Clear();
    bare.popup->SetCheckbox("x", {}, {0}, true);
    EXPECT_TRUE(Log().Contains("Trying to use a checkbox in a popup that does not have it."));
    EXPECT_FALSE(bare.popup->GetCheckbox().inUse);
}

TEST(MessagePopup, GrowsWithItsMessage)
{
    PopupTree tree;
    MessagePopup& popup = *tree.popup;
    const int margin = popup.GetVerticalMargin();
    // With a margin of 0 the expected height of the empty message would be 0 as well and would
    // prove nothing.
    ASSERT_GT(margin, 0);
    // An empty message leaves 15 % of the margin.
    EXPECT_EQ(popup.GetMessage()->getHeight(), static_cast<int>(static_cast<float>(margin) * 0.15f));
    const int emptyPopup = popup.getHeight();
    const int emptyMessage = popup.GetMessage()->getHeight();
    // The distances are taken from the popup's lower edge, because that edge moves when the
    // message grows and the button has to move with it.
    const int buttonGap = popup.getHeight() - popup.GetButton(0)->getY();
    // The fixture's checkbox row starts 10 px above the buttons; it stays
    // beside them, inside the popup, however short the message is.
    const int checkboxGap = popup.getHeight() - popup.GetCheckbox().checkbox->getY();
    const int checkboxTextGap = popup.getHeight() - popup.GetCheckbox().text->getY();
    EXPECT_EQ(checkboxGap, buttonGap + 10);
    EXPECT_TRUE(popup.getLocalBounds().contains(popup.GetCheckbox().checkbox->getBounds()));

    const std::string text =
        "The MIDI configuration could not be written to /home/player/Documents/Live.midi "
        "because the folder is read-only. Choose another folder and export again.";
    popup.SetMessage(text);
    // The text is long enough to need well over 30 px more than the empty message. All of that
    // growth has to go into the popup's height, so nothing else is squeezed or stretched.
    const int growth = popup.GetMessage()->getHeight() - emptyMessage;
    EXPECT_GT(growth, 30);
    EXPECT_EQ(popup.getHeight() - emptyPopup, growth);
    EXPECT_EQ(popup.getHeight() - popup.GetButton(0)->getY(), buttonGap);
    EXPECT_EQ(popup.getHeight() - popup.GetCheckbox().checkbox->getY(), checkboxGap);
    EXPECT_EQ(popup.getHeight() - popup.GetCheckbox().text->getY(), checkboxTextGap);
    // The sum is cut to an integer once, not part by part. With a margin of 50 and a text 40.6
    // high, 7.5 + 40.6 gives 48, while cutting each part first would give 47.
    EXPECT_EQ(popup.GetMessage()->getHeight(),
              static_cast<int>(static_cast<float>(margin) * 0.15f + popup.MeasureMessageHeight(text)));
    // The parent keeps the new bounds through its next layout.
    tree.parent.LayoutChildren();
    EXPECT_EQ(popup.getHeight(), emptyPopup + growth);

    // Painted: not blank.
    popup.OpenComponent({});
    const juce::Image image = Render(popup);
    // The second image is fully transparent and of the same size, so the difference measures what
    // the popup painted.
    EXPECT_GT(
        MeanDifference(image, juce::Image(juce::Image::ARGB, image.getWidth(), image.getHeight(), true)),
        0.1);
}

TEST(MessagePopup, ButtonsAndCheckboxConfirmation)
{
    PopupTree tree;
    MessagePopup& popup = *tree.popup;
    // The indexes name the clicks that confirm the checkbox. With {0}, a click on button 0
    // confirms, while button 1 or a click outside does not; with {0, 3}, the click outside
    // confirms too. In the last case the box is not ticked, so even button 0 confirms nothing.
    const struct
    {
        std::vector<int> indexes;
        bool ticked;
        int clicked; // 0..2 a button, 3 outside
        int confirmations;
    } cases[] = {
        {{0}, true, 0, 1}, {{0}, true, 1, 0}, {{0}, true, 3, 0}, {{0, 3}, true, 3, 1}, {{0}, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        // The callables set below capture the counters of this pass by reference. The next pass
        // has to set new ones before it clicks, since the old counters are gone by then.
        popup.Reset();
        int confirmations = 0;
        int cancels = 0;
        popup.SetButton(
            1, "Cancel",
            [&]
            {
                ++cancels;
                return true;
            },
            true, true);
        popup.SetCheckbox(
            "Do not warn me again",
            [&]
            {
                ++confirmations;
                return true;
            },
            c.indexes, c.ticked);
        popup.OpenComponent({});
        // The backdrop stands for everything outside the popup; a click on it closes the popup as
        // a button does.
        tree.Click(c.clicked == 3 ? popup.GetBackdrop() : popup.GetButton(static_cast<size_t>(c.clicked)));
        EXPECT_EQ(confirmations, c.confirmations) << c.clicked;
        EXPECT_EQ(cancels, c.clicked == 1 ? 1 : 0);
        EXPECT_FALSE(popup.isVisible());
    }

    // A button that keeps the popup open; an empty callable does nothing.
    popup.Reset();
    int runs = 0;
    // The last argument decides whether a click closes the popup: it is false here and true in the
    // cases above, though both callables return true.
    popup.SetButton(
        1, "Cancel",
        [&]
        {
            ++runs;
            return true;
        },
        true, false);
    popup.SetButton(0, "Ok", {}, true, false);
    popup.OpenComponent({});
    // Had either click closed the popup, the visibility check at the end would fail. The count
    // stays at 1 because the second button has nothing to run.
    tree.Click(popup.GetButton(1));
    tree.Click(popup.GetButton(0));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(popup.isVisible());
}
