/*
 * Exercises the on-screen piano keyboard by building it from XML, sending it mouse events and
 * checking the parameter values it writes and the pixels it paints. The fixture supplies a fake
 * parameter model, a widget builder and plain one-colour key images, so one pixel tells whether a
 * key is up, down or dimmed. Clicks travel from the widget to the model, while model writes travel
 * back and change the pressed keys. Each test builds its own keyboard and then covers layout and
 * press depth, sliding between keys, inactive keys or rejected descriptions.
 */
#include "widgets/SoftKeyboard.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

// Key i of the keyboard uses parameter kFirstId + i, so key 12 (note 60) writes to id 112.
constexpr uint32_t kFirstId = 100;

class SoftKeyboardWidget : public ::testing::Test
{
protected:
    SoftKeyboardWidget()
    {
        // Ids 100 to 124 are named Note48 to Note72. The XML names only Note48, and the other keys
        // are expected to find the ids that follow it.
        for (uint32_t i = 0; i < 25; ++i)
        {
            mModel.Add(kFirstId + i, "Note" + std::to_string(48 + i));
        }
        // Belongs to no key, so a write to it must leave the keyboard unchanged.
        mModel.Add(300, "Other");
        Ui::DeliverUpdatesToViews(mModel);
        // White keys 20 x 100, black keys 12 x 60: pressed keys are orange.
        Image("sk/white_up.png", 20, 100, juce::Colours::white);
        Image("sk/white_down.png", 20, 100, juce::Colours::orange);
        Image("sk/black_up.png", 12, 60, juce::Colours::black);
        Image("sk/black_down.png", 12, 60, juce::Colours::orange);
    }

    void Image(const std::string& relative, int w, int h, juce::Colour colour)
    {
        juce::Image image(juce::Image::ARGB, w, h, true);
        juce::Graphics(image).fillAll(colour);
        const juce::File file(mWidgets.Files().Path(relative));
        file.getParentDirectory().createDirectory();
        // A juce::FileOutputStream appends to an existing file, so an old image has to go first.
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }

    // Returns nullptr when the description is rejected, with the reason in mWidgets.LastError().
    // The adjacent literals join before the first +, so notes and extra land inside the element as
    // further attributes.
    SoftKeyboard* Build(const std::string& extra = "",
                        const std::string& notes = R"(nb-keys="25" first-midi-note="48")")
    {
        return mWidgets.BuildAs<SoftKeyboard>(
            R"(<soft-keyboard title="S" x="0" y="0" w="300" h="100" param="Note48" white-margin="2" )"
            R"(white-pressed="sk/white_down.png" white-released="sk/white_up.png" )"
            R"(black-pressed="sk/black_down.png" black-released="sk/black_up.png" )" +
                notes + " " + extra + "/>",
            "S");
    }

    static juce::Colour Pixel(SoftKeyboard& keyboard, int x, int y)
    {
        return keyboard.createComponentSnapshot(keyboard.getLocalBounds()).getPixelAt(x, y);
    }

    // Must stay declared before mWidgets, which is constructed from it and destroyed first.
    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(SoftKeyboardWidget, LaysOutPlaysAndFollowsTheParameters)
{
    SoftKeyboard* keyboard = Build();
    ASSERT_NE(keyboard, nullptr) << mWidgets.LastError();
    // 25 keys from note 48 hold 15 white ones, so each gets 300 / 15 = 20 pixels, and the margin
    // of 2 ends the first at 18. A 12 wide black key centred on the gap from 18 to 20 starts at
    // 13.
    EXPECT_EQ(keyboard->GetLayout().mKeys[0].mRight, 18);
    EXPECT_EQ(keyboard->GetLayout().mKeys[1].mLeft, 13);
    keyboard->setSize(600, 100);
    EXPECT_EQ(keyboard->GetLayout().mKeys[0].mRight, 36);
    // The click positions below assume the 300 pixel layout.
    keyboard->setSize(300, 100);

    // Press depths: the top of a white key, the foot of a black key, the middle of a white key.
    struct SCase
    {
        int mX, mY, mKey;
        float mValue;
    };
    // The expected values fit depth / key height * 127, cut to an integer and at least 1: 0 gives
    // 1, 60 of 60 gives 127, and 50 of 100 gives 63.5, so 63. At x = 30 the click falls between
    // the black keys, which is why y = 50 still reaches a white one.
    for (const SCase& c :
         {SCase{5, 0, 0, 1.0f / 127.0f}, SCase{18, 60, 1, 1.0f}, SCase{30, 50, 2, 63.0f / 127.0f}})
    {
        mModel.mWrites.clear();
        keyboard->mouseDown(Ui::MouseEventAt(*keyboard, static_cast<float>(c.mX), static_cast<float>(c.mY),
                                             Ui::LeftButton()));
        EXPECT_TRUE(keyboard->IsPressed(c.mKey));
        EXPECT_EQ(keyboard->GetHeldKey(), c.mKey);
        keyboard->mouseUp(Ui::MouseEventAt(*keyboard, static_cast<float>(c.mX), static_cast<float>(c.mY),
                                           Ui::LeftButton()));
        EXPECT_FALSE(keyboard->IsPressed(c.mKey));
        EXPECT_EQ(mModel.ValuesWrittenTo(kFirstId + c.mKey), (std::vector<float>{c.mValue, 0.0f})) << c.mKey;
    }

    // A value from the host presses the key and shows its pressed image; other ids change nothing.
    mModel.Write(kFirstId + 5, 0.3f);
    EXPECT_TRUE(keyboard->IsPressed(5));
    // At y = 90 the pixel is below the 60 high black keys, so only the white key's image can show
    // there.
    const int x5 = keyboard->GetLayout().mKeys[5].mLeft + 5;
    EXPECT_EQ(Pixel(*keyboard, x5, 90), juce::Colours::orange);
    mModel.Write(kFirstId + 5, 0.0f);
    EXPECT_EQ(Pixel(*keyboard, x5, 90), juce::Colours::white);
    mModel.Write(300, 1.0f);
    for (int i = 0; i < 25; ++i)
    {
        EXPECT_FALSE(keyboard->IsPressed(i)) << i;
    }
}

TEST_F(SoftKeyboardWidget, GlissandoAndDragsOffTheKeyboard)
{
    SoftKeyboard* keyboard = Build();
    ASSERT_NE(keyboard, nullptr) << mWidgets.LastError();
    const int c60 = keyboard->GetLayout().mKeys[12].mLeft + 5; // note 60
    const int d62 = keyboard->GetLayout().mKeys[14].mLeft + 5;
    keyboard->mouseDown(Ui::MouseEventAt(*keyboard, static_cast<float>(c60), 80.0f, Ui::LeftButton()));
    // Sliding to another key releases the old one with 0 before the new one sounds at its own
    // depth: 80 of 100 gives 101, 70 of 100 gives 88.
    keyboard->mouseDrag(Ui::MouseEventAt(*keyboard, static_cast<float>(d62), 70.0f, Ui::LeftButton()));
    EXPECT_EQ(mModel.ValuesWrittenTo(kFirstId + 12), (std::vector<float>{101.0f / 127.0f, 0.0f}));
    EXPECT_EQ(mModel.ValuesWrittenTo(kFirstId + 14), std::vector<float>{88.0f / 127.0f});
    // x = 350 is beyond the 300 wide keyboard, so the held key is released during the drag and the
    // later mouseUp has nothing left to write.
    keyboard->mouseDrag(Ui::MouseEventAt(*keyboard, 350.0f, 40.0f, Ui::LeftButton()));
    EXPECT_EQ(mModel.ValuesWrittenTo(kFirstId + 14), (std::vector<float>{88.0f / 127.0f, 0.0f}));
    EXPECT_EQ(keyboard->GetHeldKey(), -1);
    mModel.mWrites.clear();
    keyboard->mouseUp(Ui::MouseEventAt(*keyboard, 350.0f, 40.0f, Ui::LeftButton()));
    EXPECT_TRUE(mModel.mWrites.empty());
}

TEST_F(SoftKeyboardWidget, KeysBelowTheFirstActiveNoteAreDimmedAndSilent)
{
    SoftKeyboard* keyboard = Build(R"(first-active-midi-note="60")");
    ASSERT_NE(keyboard, nullptr) << mWidgets.LastError();
    // This is key 0, note 48, below the first active note 60.
    keyboard->mouseDown(Ui::MouseEventAt(*keyboard, 5.0f, 80.0f, Ui::LeftButton()));
    EXPECT_TRUE(mModel.mWrites.empty());
    EXPECT_EQ(keyboard->GetHeldKey(), -1);
    // An inactive white key is dimmed to half, an inactive black key is not, an active key is not.
    const juce::Colour dimmed = Pixel(*keyboard, 5, 90);
    EXPECT_NEAR(dimmed.getBrightness(), 0.5f, 0.02f);
    EXPECT_EQ(Pixel(*keyboard, keyboard->GetLayout().mKeys[1].mLeft + 3, 10), juce::Colours::black);
    // Key 12 is note 60 itself, so the limit counts as active.
    EXPECT_EQ(Pixel(*keyboard, keyboard->GetLayout().mKeys[12].mLeft + 5, 90), juce::Colours::white);

    // Below the first note it is raised to it: nothing dimmed.
    SoftKeyboard* all = mWidgets.BuildAs<SoftKeyboard>(
        R"(<soft-keyboard title="A" x="0" y="0" w="300" h="100" param="Note48" white-margin="2" )"
        R"(white-pressed="sk/white_down.png" white-released="sk/white_up.png" first-active-midi-note="30" )"
        R"(black-pressed="sk/black_down.png" black-released="sk/black_up.png" nb-keys="25" first-midi-note="48"/>)",
        "A");
    ASSERT_NE(all, nullptr) << mWidgets.LastError();
    EXPECT_EQ(Pixel(*all, 5, 90), juce::Colours::white);
}

TEST_F(SoftKeyboardWidget, BuildErrors)
{
    struct SCase
    {
        std::string mNotes, mExtra, mError;
    };
    // 23 keys from 48 end on note 70, a black key; 24 keys from 49 start on one. mError need only
    // be part of the message.
    const std::vector<SCase> cases = {
        {R"(nb-keys="0" first-midi-note="48")", "", "S: nb-keys must be at least 1"},
        {R"(nb-keys="23" first-midi-note="48")", "", "S: first and last keys must be white"},
        {R"(nb-keys="24" first-midi-note="49")", "", "S: first and last keys must be white"},
        {R"(nb-keys="x" first-midi-note="48")", "", "S: nb-keys must be an integer"},
        {R"(nb-keys="25")", "", "first-midi-note"},
        {R"(nb-keys="25" first-midi-note="48")", R"(first-active-midi-note="z")",
         "S: first-active-midi-note must be an integer"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(Build(c.mExtra, c.mNotes), nullptr) << c.mNotes;
        EXPECT_NE(mWidgets.LastError().find(c.mError), std::string::npos) << mWidgets.LastError();
    }
    EXPECT_EQ(
        mWidgets.BuildAs<SoftKeyboard>(
            R"(<soft-keyboard title="S" x="0" y="0" w="300" h="100" param="Note48" white-margin="2" )"
            R"(white-pressed="sk/none.png" white-released="sk/white_up.png" nb-keys="25" first-midi-note="48" )"
            R"(black-pressed="sk/black_down.png" black-released="sk/black_up.png"/>)",
            "S"),
        nullptr);
    EXPECT_NE(mWidgets.LastError().find("Can't find image sk/none.png for soft-keyboard S"),
              std::string::npos);
}

} // namespace
