/*
 * Builds range selectors from XML descriptions against a fake parameter model and checks grabbing,
 * dragging, split copies, drawing and refused descriptions. The fixture registers the parameters
 * first, then a builder tied to that model creates the widget. Simulated mouse events or model
 * writes go in. Results are read from the model's write log, from rendered pixels, or from the
 * builder's last error when no widget comes back.
 */
#include "widgets/RangeSelector.h"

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
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
namespace Ui = Vantrel::TestSupport::Ui;

// The numbers matter as well as the names: DescriptionErrors expects 30 and 31 in the error text.
// The XML refers to the parameters by the names registered in the fixture.
constexpr uint32_t kLo = 30;
constexpr uint32_t kHi = 31;
constexpr uint32_t kSplitLo = 32;
constexpr uint32_t kSplitHi = 33;

// A drag event carries both the press point and the current point, so successive drags of one
// gesture must repeat the same fromX and fromY.
juce::MouseEvent DragTo(juce::Component& c, float fromX, float fromY, float x, float y)
{
    Ui::SMouseEventSpec spec;
    spec.mPosition = {x, y};
    spec.mDownPosition = {fromX, fromY};
    spec.mModifiers = Ui::LeftButton();
    spec.mDragged = true;
    return Ui::MouseEventFor(c, spec);
}

class RangeSelectorTest : public ::testing::Test
{
protected:
    RangeSelectorTest()
    {
        // Lo at 0 and Hi at 1 span the full range, so a test starts with its handles at the two
        // ends of the child.
        mModel.Add(kLo, "Lo", {}, 0.0f);
        mModel.Add(kHi, "Hi", {}, 1.0f);
        mModel.Add(kSplitLo, "SplitLo", {}, 0.0f);
        mModel.Add(kSplitHi, "SplitHi", {}, 0.0f);
        Ui::DeliverUpdatesToViews(mModel);
    }

    // Builds a selector titled R around one child. The width grows with childX so the 128 pixel
    // child still ends at the right edge: childX 16 gives a selector 144 wide. The attributes go
    // into the opening tag verbatim. The result is null when the description is refused, with the
    // reason in mWidgets.LastError().
    RangeSelector* Build(const std::string& attributes = "", int childX = 0,
                         const std::string& childName = "R_Child")
    {
        return mWidgets.BuildAs<RangeSelector>(
            R"(<rangeselector title="R" x="0" y="0" w=")" + std::to_string(128 + childX) +
                R"(" h="60" param-id-start="Lo" param-id-stop="Hi" )" + attributes +
                R"(><smartcomponent title=")" + childName + R"(" x=")" + std::to_string(childX) +
                R"(" y="0" w="128" h="60"/></rangeselector>)",
            "R");
    }

    Ui::FakeParamModel mModel;
    // Must stay declared after mModel, which its initialiser uses; it is also destroyed before the
    // model.
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(RangeSelectorTest, HandlesGrabsAndHandovers)
{
    RangeSelector* selector = Build();
    ASSERT_NE(selector, nullptr) << mWidgets.LastError();
    EXPECT_EQ(selector->HandleX(kLo), 0.0f);
    // A value maps to value * 127 across the 128 pixel child, so 1.0 lands on its last pixel.
    EXPECT_EQ(selector->HandleX(kHi), 127.0f);
    EXPECT_EQ(selector->GetSplitStopId(), RangeSelector::kNoSplit);
    EXPECT_EQ(selector->GetSplitStartId(), RangeSelector::kNoSplit);

    // Below the top 10 pixels nothing is grabbed; within them 8 pixels away is.
    selector->mouseDown(Ui::MouseEventAt(*selector, 8, 12, Ui::LeftButton()));
    EXPECT_FALSE(selector->IsDragging());
    selector->mouseDrag(DragTo(*selector, 8, 12, 50, 12));
    EXPECT_TRUE(mModel.ValuesWrittenTo(kLo).empty());
    // The start dragged past the stop takes the stop; the start keeps its last value.
    mModel.Write(kHi, 0.5f);
    // Drops the setup write of 0.5, which would otherwise show up among the values written to kHi
    // below.
    mModel.mWrites.clear();
    selector->mouseDown(Ui::MouseEventAt(*selector, 8, 6, Ui::LeftButton()));
    EXPECT_TRUE(selector->IsDragging());
    EXPECT_EQ(selector->GetDraggedId(), kLo);
    // With the stop at 0.5, moving to 0.4 still writes the start. The next move, to 0.8, crosses
    // the stop, so 0.8 and 0.9 go to kHi while kLo stays at 0.4.
    selector->mouseDrag(DragTo(*selector, 8, 6, 127.0f * 0.4f, 6));
    selector->mouseDrag(DragTo(*selector, 8, 6, 127.0f * 0.8f, 6));
    selector->mouseDrag(DragTo(*selector, 8, 6, 127.0f * 0.9f, 6));
    selector->mouseUp(Ui::MouseEventAt(*selector, 100, 6, Ui::LeftButton()));
    EXPECT_EQ(mModel.ValuesWrittenTo(kLo), std::vector<float>{0.4f});
    EXPECT_EQ(mModel.ValuesWrittenTo(kHi), (std::vector<float>{0.8f, 0.9f}));
    // One gesture per handle, the second opened when the drag passed over.
    EXPECT_EQ(mModel.CheckGestures(), "");
    std::vector<Ui::EFakeGesture> ends;
    for (const auto& write : mModel.mWrites)
    {
        if (write.mGesture != Ui::EFakeGesture::kNone)
        {
            ends.push_back(write.mGesture);
        }
    }
    EXPECT_EQ(ends,
              (std::vector<Ui::EFakeGesture>{Ui::EFakeGesture::kBeginEdit, Ui::EFakeGesture::kEndEdit,
                                             Ui::EFakeGesture::kBeginEdit, Ui::EFakeGesture::kEndEdit}));
    // Entry 0 opens the gesture, so entry 1 is the write of 0.4.
    EXPECT_FALSE(mModel.mWrites[1].mNotify);
}

TEST_F(RangeSelectorTest, PressesOnTheChildAndSplitCopies)
{
    RangeSelector* selector = Build(R"(split-param-stop="SplitHi" split-param-start="SplitLo")", 16);
    ASSERT_NE(selector, nullptr) << mWidgets.LastError();
    EXPECT_EQ(selector->GetSplitStopId(), kSplitHi);
    EXPECT_EQ(selector->GetSplitStartId(), kSplitLo);
    // A press on the child at its own x 3 lies 3 pixels right of the start handle (at 16).
    SmartComponent* child = selector->GetChildByName("R_Child");
    ASSERT_NE(child, nullptr);
    // The event belongs to the child, so its x of 3 has to be shifted by the child's 16 to 19
    // before it is compared with the handle.
    selector->mouseDown(Ui::MouseEventAt(*child, 3, 4, Ui::LeftButton()));
    EXPECT_TRUE(selector->IsDragging());
    EXPECT_EQ(selector->GetDraggedId(), kLo);
    selector->mouseUp(Ui::MouseEventAt(*child, 3, 4, Ui::LeftButton()));

    // A change of a split parameter is copied into its target in a gesture of its own.
    mModel.mWrites.clear();
    mModel.Write(kSplitHi, 0.7f);
    EXPECT_EQ(mModel.Find(kHi)->mValue, 0.7f);
    mModel.Write(kSplitLo, 0.2f);
    EXPECT_EQ(mModel.Find(kLo)->mValue, 0.2f);
    for (uint32_t id : {kHi, kLo})
    {
        const std::vector<Ui::SFakeWrite> writes = mModel.WritesOf(id);
        // The three entries are begin, value and end. The assertion stops the test before the
        // indexing below if any is absent.
        ASSERT_EQ(writes.size(), 3u) << id;
        EXPECT_EQ(writes[0].mGesture, Ui::EFakeGesture::kBeginEdit);
        EXPECT_EQ(writes[2].mGesture, Ui::EFakeGesture::kEndEdit);
    }
}

TEST_F(RangeSelectorTest, DimmedOutsideAndMarkers)
{
    // Set before Build, so the new selector starts from these values. The handles fall at 0.25 *
    // 127 = 31.75 and 0.75 * 127 = 95.25, which puts x 10 and x 110 outside the range and x 60
    // inside it.
    mModel.Find(kLo)->mValue = 0.25f;
    mModel.Find(kHi)->mValue = 0.75f;
    for (const std::string& colour : {std::string(), std::string(R"(selector-color="FFFF0000")")})
    {
        RangeSelector* selector = Build(colour);
        ASSERT_NE(selector, nullptr) << mWidgets.LastError();
        juce::Image picture(juce::Image::ARGB, 128, 60, true);
        {
            // The inner scope ends the Graphics before the pixels are read, so that drawing is
            // finished by then.
            juce::Graphics g(picture);
            selector->DrawOverChildren(g);
        }
        EXPECT_NEAR(picture.getPixelAt(10, 30).getAlpha(), 128, 2); // dimmed below the start
        EXPECT_NEAR(picture.getPixelAt(110, 30).getAlpha(), 128, 2);
        EXPECT_EQ(picture.getPixelAt(60, 30).getAlpha(), 0); // the range itself
        // The start's line at x 31 and its triangle: transparent without a colour.
        EXPECT_EQ(picture.getPixelAt(31, 40).getAlpha(), colour.empty() ? 0 : 255) << colour;
        EXPECT_EQ(picture.getPixelAt(31, 3).getRed(), colour.empty() ? 0 : 255) << colour;
    }
}

TEST_F(RangeSelectorTest, DescriptionErrors)
{
    EXPECT_EQ(mWidgets.BuildAs<RangeSelector>(R"(<rangeselector title="R" param-id-start="Lo"/>)", "R"),
              nullptr);
    EXPECT_NE(mWidgets.LastError().find("Attribute (param-id-stop) required not defined"), std::string::npos)
        << mWidgets.LastError();
    // The child's name must be the selector's title followed by _Child, so Keys is refused under
    // the title R.
    EXPECT_EQ(Build("", 0, "Keys"), nullptr);
    EXPECT_NE(mWidgets.LastError().find("Midi Zone should have a keyboard child name R_Child"),
              std::string::npos)
        << mWidgets.LastError();
    EXPECT_EQ(Build(R"(selector-img-path1="gone.png")"), nullptr);
    EXPECT_NE(mWidgets.LastError().find("Can't find image gone.png for range selector R"), std::string::npos)
        << mWidgets.LastError();

    mModel.Find(kLo)->mValue = 0.6f;
    mModel.Find(kHi)->mValue = 0.4f;
    EXPECT_EQ(Build(), nullptr);
    EXPECT_NE(mWidgets.LastError().find("Value param 31 is lower than value param 30"), std::string::npos)
        << mWidgets.LastError();
    // Here the stop is above the start, so the order check passes and the refusal comes from 1.5
    // lying outside 0 to 1.
    mModel.Find(kLo)->mValue = 0.2f;
    mModel.Find(kHi)->mValue = 1.5f;
    EXPECT_EQ(Build(), nullptr);
    EXPECT_NE(mWidgets.LastError().find("Param Value should be normalized 1.500000"), std::string::npos)
        << mWidgets.LastError();
}

} // namespace
