// The highlighted region of a knob: its ends dragged in gestures of their own,
// the default regions, removal, the signal and the stored bytes.
#include "SliderTestFixture.h"

#include "jucevantrellib/widgets/sliders/SliderCompositions.h"
#include "jucevantrellib/widgets/sliders/SliderLogic.h"
#include "jucevantrellib/widgets/sliders/Sliders.h"
#include "widgets/sliders/SliderComposer.inl"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::SliderTests;

constexpr uint32_t kRegion = 10;
constexpr uint32_t kEdit = 11;

// Lays the pair out as the parameter stores it: two floats in the machine's byte order, the lower
// end first, 8 bytes in all.
std::vector<uint8_t> RegionBytes(float lower, float upper)
{
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &lower, 4);
    std::memcpy(bytes.data() + 4, &upper, 4);
    return bytes;
}

class SliderRegionTest : public SliderTest
{
protected:
    void SetUp() override
    {
        SliderTest::SetUp();
        // The pair of -1 stands for no region, so each test begins without one.
        mModel.AddData(kRegion, "Region", RegionBytes(-1.0f, -1.0f));
        mModel.Add(kEdit, "Edit");
        mModel.Write(kEdit, 1.0f);
    }
    // Without the edit child the knob still has a region, but the mouse cannot change it. The
    // attributes go into the knob's own tag.
    std::unique_ptr<ISlider> RegionKnob(const std::string& attributes = "", bool withEdit = true)
    {
        return Make(std::string(R"(<softknob title="S" param="Level" type="highlight" )") + attributes +
                    R"(><multiple_params param="Region" title="highlighted-region"/>)" +
                    (withEdit ? R"(<multiple_params param="Edit" title="highlight-edit"/>)" : "") +
                    "</softknob>");
    }
    // Decodes the model's bytes with the library's own function, so the checks see what was really
    // written and not the knob's state.
    SliderLogic::SRegion Stored()
    {
        const std::vector<uint8_t>& bytes = mModel.Find(kRegion)->mBytes;
        return SliderLogic::RegionFromBytes(bytes.data(), bytes.size());
    }
    void ExpectStored(float lower, float upper, const std::string& what)
    {
        EXPECT_NEAR(Stored().mLower, lower, 1e-5f) << what;
        EXPECT_NEAR(Stored().mUpper, upper, 1e-5f) << what;
    }
    // The left button has to stay in the flags, since this stands for a drag during which shift is
    // pressed.
    static void ShiftDragTo(ISlider& s, float x, float y)
    {
        DragTo(
            s, x, y,
            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    }
};

TEST_F(SliderRegionTest, DragsMoveTheRegionsEndsInTheirOwnGestures)
{
    auto knob = RegionKnob();
    // No region: the knob's own parameter is dragged and reset.
    mModel.Write(kLevel, 0.5f);
    Press(*knob, 20, 50);
    DragTo(*knob, 20, 40);
    Release(*knob, 20, 40);
    // Ten pixels upwards gave 0.04, so a pixel is worth 0.004. The region cases below use the same
    // rate.
    EXPECT_NEAR(Value(kLevel), 0.54f, 1e-5f);
    knob->mouseDoubleClick(MouseEventFor(*knob, {{20, 50}, LeftButton(), 2}));
    EXPECT_EQ(Value(kLevel), 0.25f);

    // Each case starts from 0.5 to 0.6, and a region is at least 0.05 wide. Twenty pixels down
    // take the upper end to 0.6 - 0.08 = 0.52, which pushes the lower end to 0.47. At 0.03 the
    // lower end stops at 0 and holds the upper at 0.05. The third case mirrors this at the top.
    struct SCase
    {
        const char* mWhat;
        bool mShift;
        float mDy; // pixels upwards
        float mLower;
        float mUpper;
    };
    const SCase cases[] = {
        {"upper down to 0.52", false, -20.0f, 0.47f, 0.52f},
        {"upper down to 0.03", false, -142.5f, 0.0f, 0.05f},
        {"lower up to 0.98", true, 120.0f, 0.95f, 1.0f},
        {"upper up", false, 50.0f, 0.5f, 0.8f},
    };
    for (const SCase& c : cases)
    {
        // Restores the region for each case; the writes are cleared afterwards so that only the
        // drag's gestures are checked.
        mModel.WriteData(kRegion, RegionBytes(0.5f, 0.6f));
        mModel.mWrites.clear();
        const juce::ModifierKeys mods = c.mShift ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                                                                      juce::ModifierKeys::shiftModifier)
                                                 : LeftButton();
        Press(*knob, 20, 200, mods);
        DragTo(*knob, 20, 200 - c.mDy, mods);
        Release(*knob, 20, 200 - c.mDy);
        ExpectStored(c.mLower, c.mUpper, c.mWhat);
        // Still the value left by the double click above: with a region present the drag must not
        // touch the knob's own parameter.
        EXPECT_EQ(Value(kLevel), 0.25f) << c.mWhat;
        EXPECT_EQ(mModel.CheckGestures(), "") << c.mWhat;
    }
    // The right button picks the lower end as shift does.
    mModel.WriteData(kRegion, RegionBytes(0.2f, 0.4f));
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    Press(*knob, 20, 200, right);
    DragTo(*knob, 20, 190, right);
    Release(*knob, 20, 190);
    ExpectStored(0.24f, 0.4f, "right button");

    // Shift pressed mid-drag re-anchors: the lower end does not jump.
    mModel.WriteData(kRegion, RegionBytes(0.5f, 0.6f));
    Press(*knob, 20, 200);
    DragTo(*knob, 20, 190);
    ExpectStored(0.5f, 0.64f, "upper first");
    ShiftDragTo(*knob, 20, 180);
    // Measured from the press, the 20 pixels would have moved the lower end by 0.08 at once.
    // Instead the event that changes the end only sets a new starting point, and the next 10
    // pixels move it by 0.04.
    ExpectStored(0.5f, 0.64f, "re-anchored");
    ShiftDragTo(*knob, 20, 170);
    ExpectStored(0.54f, 0.64f, "then the lower end");
    Release(*knob, 20, 170);

    // A double click puts the region around the value, the same pair only once.
    mModel.Write(kLevel, 0.8f);
    mModel.mWrites.clear();
    knob->mouseDoubleClick(MouseEventFor(*knob, {{20, 50}, LeftButton(), 2}));
    knob->mouseDoubleClick(MouseEventFor(*knob, {{20, 50}, LeftButton(), 2}));
    ExpectStored(0.95f, 1.0f, "double click");
    // With a region present the double click no longer resets the parameter, which would have gone
    // to 0.25.
    EXPECT_EQ(Value(kLevel), 0.8f);
    EXPECT_EQ(mModel.WritesOf(kRegion).size(), 1u);

    // "highlight-edit-range" 0 or no edit parameter: the mouse never edits the region.
    for (bool withEdit : {true, false})
    {
        // Two ways to switch editing off. The region exists in both, yet the drag goes to the
        // knob's parameter: 0.5 + 0.04.
        auto made = withEdit ? RegionKnob(R"(highlight-edit-range="0")") : RegionKnob("", false);
        mModel.WriteData(kRegion, RegionBytes(0.5f, 0.6f));
        mModel.Write(kLevel, 0.5f);
        Press(*made, 20, 50);
        DragTo(*made, 20, 40);
        Release(*made, 20, 40);
        ExpectStored(0.5f, 0.6f, "not editable");
        EXPECT_NEAR(Value(kLevel), 0.54f, 1e-5f);
    }
}

TEST_F(SliderRegionTest, DefaultRegionsRemovalSignalAndStoredValues)
{
    auto knob = RegionKnob();
    auto* highlightable = dynamic_cast<Highlightable*>(knob.get());
    ASSERT_NE(highlightable, nullptr);
    EXPECT_EQ(highlightable->GetHighlightParamId(), kRegion);
    std::vector<int> sent;
    SignalOf<void(int)>(*knob, "HasHighlight")->connect([&sent](int on) { sent.push_back(on); });

    mModel.Write(kLevel, 0.3f);
    highlightable->ShowHighlight();
    // The default region starts at the current value and is 0.25 wide.
    ExpectStored(0.3f, 0.55f, "default");
    mModel.Write(kLevel, 0.6f);
    highlightable->ShowHighlight();
    ExpectStored(0.3f, 0.55f, "an existing region stays");
    mModel.WriteData(kRegion, RegionBytes(0.2f, 0.4f));
    // Only the change from no region to a region is sent. Moving an existing one, as the write
    // above does, adds nothing.
    EXPECT_EQ(sent, (std::vector<int>{1}));
    SlotOf<void()>(*knob, "RemoveHighlight")();
    ExpectStored(-1.0f, -1.0f, "removed");
    EXPECT_EQ(sent, (std::vector<int>{1, 0}));
    mModel.mWrites.clear();
    highlightable->RemoveHighlight();
    // There is no region left, so removing it again writes nothing.
    EXPECT_TRUE(mModel.WritesOf(kRegion).empty());

    auto reversed = RegionKnob(R"(reverse="1")");
    mModel.Write(kLevel, 0.7f);
    dynamic_cast<Highlightable*>(reversed.get())->ShowHighlight();
    // The reversed knob shows 1 - 0.7 = 0.3, and the region is placed in display values, so it
    // equals the first default region.
    ExpectStored(0.3f, 0.55f, "reversed: the display value 0.3");

    // Values from presets: a NaN pair or a block of another size is no region
    // and nothing is written back; ends outside 0..1 are clamped for editing.
    for (const std::vector<uint8_t>& bytes : {RegionBytes(std::nanf(""), 0.5f), std::vector<uint8_t>(4, 0)})
    {
        mModel.WriteData(kRegion, bytes);
        mModel.mWrites.clear();
        mModel.Write(kLevel, 0.5f);
        // Drops the test's own writes, so that anything found for the region afterwards comes from
        // the knob.
        mModel.mWrites.clear();
        Press(*knob, 20, 50);
        DragTo(*knob, 20, 40);
        Release(*knob, 20, 40);
        EXPECT_TRUE(mModel.WritesOf(kRegion).empty());
        EXPECT_NEAR(Value(kLevel), 0.54f, 1e-5f);
    }
    mModel.WriteData(kRegion, RegionBytes(-3.0f, 7.0f));
    Press(*knob, 20, 200);
    DragTo(*knob, 20, 210);
    Release(*knob, 20, 210);
    // The ends are taken as 0 and 1 before the drag, and 10 pixels down bring the upper end to 1 -
    // 0.04 = 0.96. Without the clamping it would have started from 7.
    ExpectStored(0.0f, 0.96f, "clamped ends");

    // The first description has no region parameter at all. The second names one that is not a
    // data parameter of 8 bytes.
    for (
        auto [xml, message] : {
            std::pair{std::string(R"(<softknob title="S" param="Level" type="highlight"/>)"),
                      "WithHighlightedRegion: Can't find highlighted-region parameter for component S"},
            std::pair{
                std::string(
                    R"(<softknob title="S" param="Level" type="highlight"><multiple_params param="Gain" title="highlighted-region"/></softknob>)"),
                "WithHighlightedRegion: highlighted-region parameter must be a data of size 8. (min value & "
                "max value)S"},
        })
    {
        EXPECT_NE(Error(xml).find(message), std::string::npos) << Error(xml);
    }
}

} // namespace
