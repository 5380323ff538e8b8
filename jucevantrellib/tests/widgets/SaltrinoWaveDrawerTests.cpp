/*
 * Drives a SaltrinoWaveDrawer through a fake parameter model and checks where its drawbars sit and
 * what the mouse writes. The fixture first puts nine parameters into the model and nine pictures
 * on disk; a test then builds the drawer from XML, changes a value or sends a mouse event, and
 * reads the result from the drawbar's bounds or from the model's list of writes. That list grows
 * as a test runs, so it is cleared between steps that count writes.
 */
#include "widgets/SaltrinoWaveDrawer.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

constexpr uint32_t kFirstId = 500;

// Nine drawbars of 40 x 140 pixels over a row of 500 x 200.
class OrganDrawer : public ::testing::Test
{
protected:
    OrganDrawer()
    {
        // The value 0 and the default 0.25 differ on purpose, so a reset to the default shows up
        // as a write of 0.25 and cannot be mistaken for the untouched value.
        for (uint32_t i = 0; i < 9; ++i)
        {
            mModel.Add(kFirstId + i, "Bar" + std::to_string(i + 1), {}, 0.0f).mDefault = 0.25f;
        }
        Ui::DeliverUpdatesToViews(mModel);
        for (int k = 1; k <= 9; ++k)
        {
            juce::Image image(juce::Image::ARGB, 40, 140, true);
            juce::Graphics(image).fillAll(juce::Colours::orange);
            const juce::File file(mWidgets.Files().Path("bars/" + std::to_string(k) + ".png"));
            file.getParentDirectory().createDirectory();
            // A juce::FileOutputStream appends to a file that already exists, so an old picture
            // has to go first. The folder must exist as well, because the stream does not create
            // it.
            file.deleteFile();
            juce::FileOutputStream stream(file);
            juce::PNGImageFormat().writeImageToStream(image, stream);
        }
    }

    // The nine drawbar parameters as list children.
    static std::string Bars()
    {
        std::string xml;
        for (int k = 1; k <= 9; ++k)
        {
            xml += R"(<multiple_params param="Bar)" + std::to_string(k) + R"("/>)";
        }
        return xml;
    }

    // The image attribute names the first picture; the drawer finds the others by number, which is
    // why ten sliders fail on bars/10.png below.
    SaltrinoWaveDrawer* Build(const std::string& attributes = R"(nb-sliders="9")",
                              const std::string& children = Bars())
    {
        return mWidgets.BuildAs<SaltrinoWaveDrawer>(
            R"(<saltrino-wavedrawer title="D" x="0" y="0" w="500" h="200" )"
            R"(image="bars/1.png" )" +
                attributes + ">" + children + "</saltrino-wavedrawer>",
            "D");
    }

    static juce::MouseEvent At(SaltrinoWaveDrawer& drawer, float x, float y, juce::ModifierKeys mods)
    {
        return Ui::MouseEventAt(drawer, x, y, mods);
    }

    Ui::FakeParamModel mModel;
    // Built from mModel, so it has to be declared after it; it is then also destroyed first, while
    // the model still exists.
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(OrganDrawer, RestsSpreadsAndScalesWithTheWidth)
{
    SaltrinoWaveDrawer* drawer = Build();
    ASSERT_NE(drawer, nullptr) << mWidgets.LastError();
    EXPECT_FALSE(drawer->IsUnbound());
    // The step is 54.5 pixels with the fraction cut off: 1 x 54.5 gives 54, 2 x 54.5 gives 109 and
    // 8 x 54.5 gives 436.
    const std::vector<int> resting = {0, 54, 109, 163, 218, 272, 327, 381, 436};
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(drawer->GetRestingX(i), resting[static_cast<size_t>(i)]) << i;
    }
    // At 0 every drawbar is at the bottom and 1.5 % further out; at 1 at the top, at rest.
    DeclarativeUI::SmartComponent* last = drawer->GetSlider(8);
    ASSERT_NE(last, nullptr);
    // 436 x 1.015 is 442.54, cut to 442; the bottom is 200 - 140 = 60.
    EXPECT_EQ(last->getPosition(), juce::Point<int>(442, 60));
    mModel.Write(kFirstId + 8, 1.0f);
    EXPECT_EQ(last->getPosition(), juce::Point<int>(436, 0));
    // Twice the width: the picture is drawn at twice its size and position.
    drawer->setSize(1000, 400);
    // The factor is 1000 / 500 = 2, so 436 becomes 872 and the 40 x 140 picture 80 x 280.
    EXPECT_EQ(last->getBoundsInParent(), juce::Rectangle<int>(872, 0, 80, 280));
    mModel.Write(kFirstId + 8, 0.0f);
    // 884 is twice the whole-pixel 442. Working from 872 x 1.015 would give 885, so the position
    // is found at the built size first and scaled afterwards.
    EXPECT_EQ(last->getBoundsInParent().getPosition(), juce::Point<int>(884, 120));
}

TEST_F(OrganDrawer, PressesDragsAndDoubleClicks)
{
    SaltrinoWaveDrawer* drawer = Build();
    ASSERT_NE(drawer, nullptr) << mWidgets.LastError();
    // A press near the fourth drawbar at a quarter of the height writes 0.75 to it, with notification.
    drawer->mouseDown(At(*drawer, 165, 50, Ui::LeftButton()));
    EXPECT_EQ(mModel.ValuesWrittenTo(kFirstId + 3), std::vector<float>{0.75f});
    EXPECT_TRUE(mModel.mWrites.back().mNotify);
    EXPECT_EQ(drawer->GetSlider(3)->getY(), 15); // (1 - 0.75) x (200 - 140)
    // Without the command key a drag edits whichever drawbar is nearest.
    drawer->mouseDrag(At(*drawer, 270, 300, Ui::LeftButton()));
    EXPECT_EQ(mModel.ValuesWrittenTo(kFirstId + 5), std::vector<float>{0.0f});

    // With Ctrl the first drawbar touched stays the edited one.
    mModel.mWrites.clear();
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    drawer->mouseDown(At(*drawer, 110, 100, ctrl));
    // Both drags lie over other drawbars, yet the third one gets the values: 1 - 20 / 200 = 0.9,
    // then 1.0 at the top edge.
    drawer->mouseDrag(At(*drawer, 330, 20, ctrl));
    drawer->mouseDrag(At(*drawer, 440, 0, ctrl));
    EXPECT_EQ(mModel.ValuesWrittenTo(kFirstId + 2), (std::vector<float>{0.5f, 0.9f, 1.0f}));
    EXPECT_EQ(drawer->GetHeldSlider(), 2);
    // The first drag without Ctrl lets go of the held drawbar, so the same point now edits the
    // ninth one, and -1 means that none is held.
    drawer->mouseDrag(At(*drawer, 440, 0, Ui::LeftButton()));
    EXPECT_EQ(mModel.ValuesWrittenTo(kFirstId + 8), std::vector<float>{1.0f});
    EXPECT_EQ(drawer->GetHeldSlider(), -1);

    // A double click resets the nearest drawbar; with Shift every one.
    mModel.mWrites.clear();
    // The height of the click plays no part: y = 10 would be 0.95 as a press, but the default 0.25
    // is written.
    drawer->mouseDoubleClick(At(*drawer, 55, 10, Ui::LeftButton()));
    ASSERT_EQ(mModel.mWrites.size(), 1u);
    EXPECT_EQ(mModel.ValuesWrittenTo(kFirstId + 1), std::vector<float>{0.25f});
    mModel.mWrites.clear();
    drawer->mouseDoubleClick(
        At(*drawer, 55, 10,
           juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier)));
    ASSERT_EQ(mModel.mWrites.size(), 9u);
    for (uint32_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ(mModel.ValuesWrittenTo(kFirstId + i), std::vector<float>{0.25f}) << i;
    }
    // At 0.25 three quarters of the 1.5 % remain: 436 x 1.01125 is 440.9, cut to 440, and 0.75 x
    // 60 is 45.
    EXPECT_EQ(drawer->GetSlider(8)->getPosition(), juce::Point<int>(440, 45));
}

TEST_F(OrganDrawer, UnboundRowsAndBuildErrors)
{
    // Fewer parameters than drawbars: display-only, every drawbar at half height, the mouse ignored.
    SaltrinoWaveDrawer* unbound = Build(R"(param="Bar1" nb-sliders="3")", "");
    ASSERT_NE(unbound, nullptr) << mWidgets.LastError();
    EXPECT_TRUE(unbound->IsUnbound());
    // Half height is 60 / 2 = 30, and the drawbar stands half of the 1.5 % further out.
    EXPECT_EQ(unbound->GetSlider(2)->getPosition(), juce::Point<int>(329, 30));
    unbound->mouseDown(At(*unbound, 10, 10, Ui::LeftButton()));
    unbound->mouseDoubleClick(At(*unbound, 10, 10, Ui::LeftButton()));
    EXPECT_TRUE(mModel.mWrites.empty());

    struct SCase
    {
        const char* mAttributes;
        const char* mError;
    };
    // The count is checked for presence, then for being a number in range. Ten is in range but
    // fails on its picture, since the fixture writes nine.
    for (const SCase& c :
         {SCase{R"(param="Bar1")", "Attribute (nb-sliders) required not defined"},
          SCase{R"(param="Bar1" nb-sliders="many")",
                "D: nb-sliders must be a number of 0 to 128, not \"many\""},
          SCase{R"(param="Bar1" nb-sliders="-4")", "D: nb-sliders must be a number of 0 to 128, not \"-4\""},
          SCase{R"(param="Bar1" nb-sliders="10")", "Can't find image bars/10.png for "
                                                   "saltrino-wavedrawer D"}})
    {
        EXPECT_EQ(Build(c.mAttributes, ""), nullptr) << c.mAttributes;
        EXPECT_NE(mWidgets.LastError().find(c.mError), std::string::npos) << mWidgets.LastError();
    }
    EXPECT_EQ(
        mWidgets.BuildAs<SaltrinoWaveDrawer>(
            R"(<saltrino-wavedrawer title="D" x="0" y="0" w="500" h="200" param="Bar1" nb-sliders="1"/>)",
            "D"),
        nullptr);
    EXPECT_NE(mWidgets.LastError().find("Attribute (image) required not defined"), std::string::npos)
        << mWidgets.LastError();
}

TEST_F(OrganDrawer, WidthZeroAtTheBuildWaitsForTheFirstLayout)
{
    // No x, y, w or h is given, so the drawer starts with width 0. The test finishes the build by
    // calling UpdateAfterChildrenLoading itself.
    auto drawer = mWidgets.Create<SaltrinoWaveDrawer>(
        R"(<saltrino-wavedrawer title="D" image="bars/1.png" nb-sliders="9">)" + Bars() +
            "</saltrino-wavedrawer>",
        "D", &SaltrinoWaveDrawer::Create);
    ASSERT_NE(drawer, nullptr);
    drawer->UpdateAfterChildrenLoading();
    EXPECT_EQ(drawer->GetReferenceWidth(), 0);
    // Without a reference width a mouse position cannot be matched to a drawbar, and the press
    // writes nothing.
    drawer->mouseDown(At(*drawer, 10, 10, Ui::LeftButton()));
    EXPECT_TRUE(mModel.mWrites.empty());
    // The first real size becomes the reference, and the drawbars land where a build at 500 x 200
    // puts them.
    drawer->setSize(500, 200);
    EXPECT_EQ(drawer->GetReferenceWidth(), 500);
    EXPECT_EQ(drawer->GetRestingX(8), 436);
    EXPECT_EQ(drawer->GetSlider(8)->getBoundsInParent(), juce::Rectangle<int>(442, 60, 40, 140));
}

} // namespace
