// The feedback and modulation displays on a recording view: which drawing
// and repaint hooks they call with what, how the modulation manager's calls
// switch the display, which parameter a gesture edits, the sensitivities,
// the sticky amount, the tooltip entry and the description's errors. Then
// the modulation family built by the factory on every view.
#include "FakeParamModel.h"
#include "jucevantrellib/widgets/sliders/SliderCompositions.h"
#include "jucevantrellib/widgets/sliders/Sliders.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"
#include "widgets/sliders/SliderComposer.inl"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// A view that draws nothing and records what the features ask of it.
class RecordingView : public ISlider
{
public:
    // One recorded DrawValueArc call. The hook fills it by position, so the members must stay in
    // the order of that push_back.
    struct SArc
    {
        juce::Colour mColour;
        juce::Colour mOverlay;
        float mStart = 0.0f;
        float mLength = 0.0f;
        bool mTwoSided = false;
    };
    // One recorded DrawValueMarker call. The hook's second colour is dropped, so a test cannot see
    // it here.
    struct SMarker
    {
        juce::Colour mColour;
        float mValue = 0.0f;
        int mParamId = 0;
    };
    using Range = std::pair<float, float>;

    using ISlider::ISlider;

    void DrawValueArc(juce::Graphics&, juce::Colour colour, juce::Colour overlay, float start, float length,
                      bool twoSided) override
    {
        mArcs.push_back({colour, overlay, start, length, twoSided});
    }
    void DrawValueMarker(juce::Graphics&, juce::Colour colour, juce::Colour, float value,
                         int paramId) override
    {
        mMarkers.push_back({colour, value, paramId});
    }
    // The summaries pile up call by call, while the colour is only that of the latest call. The
    // second colour and the last number are not kept.
    void DrawFeedbackValue(juce::Graphics&, const SFeedbackSummary& summary, juce::Colour colour,
                           juce::Colour, int) override
    {
        mFeedbacks.push_back(summary);
        mFeedbackColour = colour;
    }
    // The pairs are kept in call order as they arrive. The tests read the second value as the one
    // being moved to and, for rings, the first range as the one being left.
    void RepaintValues(float a, float b) override { mRepaintedValues.emplace_back(a, b); }
    void RepaintRing(Range p, Range q) override { mRepaintedRings.emplace_back(p, q); }
    bool IsMouseOverSlider() override { return mMouseOver; }

    // Empties the five call lists so that the next count starts from zero. The mouse-over flag and
    // the last feedback colour survive, so a test may set mMouseOver before or after calling it.
    void Forget()
    {
        mArcs.clear();
        mMarkers.clear();
        mFeedbacks.clear();
        mRepaintedValues.clear();
        mRepaintedRings.clear();
    }
    // Runs the drawing path directly, without a window or message loop. The image only gives the
    // Graphics a target, and its pixels are not looked at. What counts is which hooks DrawContent
    // reaches.
    void Paint()
    {
        juce::Image image(juce::Image::ARGB, 10, 10, true);
        juce::Graphics g(image);
        DrawContent(g);
    }

    std::vector<SArc> mArcs;
    std::vector<SMarker> mMarkers;
    std::vector<SFeedbackSummary> mFeedbacks;
    juce::Colour mFeedbackColour;
    std::vector<Range> mRepaintedValues;
    std::vector<std::pair<Range, Range>> mRepaintedRings;
    // An input and not a recording: tests set it, and the features read it through
    // IsMouseOverSlider.
    bool mMouseOver = false;
};

// Instantiates the composer's members for this view here, from the definitions in the .inl file.
// It has to stand in the template's own namespace or an enclosing one, hence before the anonymous
// namespace.
template class SliderComposer<RecordingView, WithModulationDisplay>;

} // namespace Vantrel::JuceVantrelLib

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

using Modulated = SliderComposer<RecordingView, WithModulationDisplay>;

// Ids under which SetUp adds the parameters. The descriptions refer to the same parameters by
// name, such as "Cutoff" for 1, so a change in SetUp has to be matched in the XML texts.
constexpr uint32_t kMain = 1;
constexpr uint32_t kAmount = 2;
constexpr uint32_t kActivated = 3;
constexpr uint32_t kAssigned = 4;
constexpr uint32_t kData = 5;
constexpr uint32_t kValue = 6;
constexpr uint32_t kOther = 7;
constexpr uint32_t kSteps = 8;

// Takes the raw flag bits, so a table can combine them: shift 1 and the left button 16 give 17.
juce::ModifierKeys Mods(int flags)
{
    return juce::ModifierKeys(flags);
}

// Holds one model and one builder per test. Make builds the recording composition for exact checks
// of hook calls, and OnView builds the factory's sliders for checks across the views.
class SliderModulationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mModel.Add(kMain, "Cutoff", {}, 0.5f);
        // The text is fixed and does not follow the value. The tooltip test relies on reading
        // "0.25" whatever the amount is by then.
        mModel.Add(kAmount, "Amount", {}, 0.5f).mValueText = "0.25";
        mModel.Add(kActivated, "Active", {}, 1.0f);
        mModel.Add(kAssigned, "Assigned", {}, 1.0f);
        // Eight bytes is the size that the offset, block size and error cases count with.
        mModel.AddData(kData, "Meter", std::vector<uint8_t>(8, 0));
        mModel.Add(kValue, "Modulated", {}, 0.0f);
        mModel.Add(kOther, "Other amount", {}, 0.5f);
        // Hands a model update straight to the view, which lets the tests check the slider in the
        // statement after a write.
        mModel.mOnViewUpdate = [](IViewControlled* view, uint32_t id) { view->UpdateViewFromModel(id); };
    }

    // The order of the children gives the parameter indices: "Cutoff" is 0, "Amount" is 1 and the
    // first child in extra is 2. The index checks break if a child is put in front.
    static std::string Params(const std::string& extra)
    {
        return R"(<multiple_params param="Cutoff" title=""/><multiple_params param="Amount" title="mod-amount"/>)" +
               extra;
    }

    // Builds the composition through its own Create instead of the factory, so the recording view
    // can be used. The attributes go into the slider's tag and the params between the tags. An
    // exception from the construction passes through to the caller, which Error needs.
    std::unique_ptr<Modulated> Make(const std::string& attributes, const std::string& params = Params(""))
    {
        std::unique_ptr<ISlider> slider = mWidgets.Create<ISlider>(
            R"(<slider title="S" param="Cutoff" )" + attributes + ">" + params + "</slider>", "S",
            [](const XmlNode* node, const std::string& name, SShared& shared)
            { return Modulated::Create(node, name, nullptr, shared); });
        // With this size the point (20, 50) used by the mouse events is the centre.
        slider->setSize(40, 100);
        // Create hands back the base type, and the cast recovers the composition so that tests
        // reach its recordings and feature state.
        std::unique_ptr<Modulated> modulated(dynamic_cast<Modulated*>(slider.release()));
        // Drops whatever construction and sizing have recorded, so tests count calls from zero.
        modulated->Forget();
        return modulated;
    }

    // Turns a failed construction into its message, so one table can hold failing descriptions and
    // a plain comparison can cover a working one. The slider itself is dropped at once.
    std::string Error(const std::string& attributes, const std::string& params)
    {
        try
        {
            Make(attributes, params);
        }
        catch (const Vantrel::CException& e)
        {
            return e.what();
        }
        return "no error";
    }

    // The values of "HasModulation", in order.
    static std::shared_ptr<std::vector<int>> Record(Modulated& slider)
    {
        // The list is shared with the connected lambda, so it stays valid for as long as the
        // connection does, even if the test lets go of its own pointer.
        auto emitted = std::make_shared<std::vector<int>>();
        SignalOf<void(int)>(slider, "HasModulation")->connect([emitted](int on) { emitted->push_back(on); });
        return emitted;
    }

    // Starts from the main parameter's id, so a result of kMain means that the gesture was left
    // with the main parameter.
    static int Pick(ISlider& slider, int gesture, int flags)
    {
        int id = static_cast<int>(kMain);
        slider.PickEditedParam(gesture, MouseEventFor(slider, {{20.0f, 50.0f}, Mods(flags)}), id);
        return id;
    }

    // The factory's compositions on every view, the strip views reading
    // strips generated on first use.
    void MakeStrips()
    {
        // OnView calls this for each slider it builds. The folder's existence marks that the
        // strips and the "Steps" parameter are already there, so both are made once per test.
        if (mFolder.isDirectory())
        {
            return;
        }
        mFolder.createDirectory();
        // The frame number is put behind the whole stem, which gives knob_41.png to knob_44.png
        // and digits_120.png to digits_1211.png. The attribute names knob_4.png or digits_12.png,
        // and no file of exactly that name is written.
        for (const auto& [stem, first, last] : {std::tuple{"knob_4", 1, 4}, std::tuple{"digits_12", 0, 11}})
        {
            for (int k = first; k <= last; ++k)
            {
                juce::Image frame(juce::Image::ARGB, 10, 10, true);
                frame.clear(frame.getBounds(), juce::Colours::grey);
                // The stream lives for one pass of the loop, so each frame is flushed and closed
                // before the next one is begun.
                juce::FileOutputStream out(mFolder.getChildFile(stem + std::to_string(k) + ".png"));
                // A fatal assertion returns from the function it stands in, which is why this
                // helper returns void and OnView calls it instead of writing the files itself.
                ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(frame, out));
            }
        }
        mModel.Add(kSteps, "Steps", {"-1", "0", "1"}, 0.5f);
    }
    // Also runs for tests that made no strips; the folder then does not exist and nothing is
    // deleted.
    void TearDown() override { mFolder.deleteRecursively(); }

    // The main parameter of a view: the digit view shows a short list.
    static uint32_t MainOf(const std::string& view) { return view == "imagetextslider" ? kSteps : kMain; }

    // A slider of the key on the view, its children and attributes given.
    std::unique_ptr<ISlider> OnView(const std::string& view, const std::string& key,
                                    const std::string& children,
                                    const std::string& attributes = R"( fader-size="8")")
    {
        // Has to come before the element is built, since the image views read the strips and the
        // digit view needs "Steps" in the model.
        MakeStrips();
        std::string image;
        // Only these two views get an image attribute; the others are described without one.
        if (view == "imageslider" || view == "imagetextslider")
        {
            image = " image=\"" +
                    mFolder.getChildFile(view == "imageslider" ? "knob_4.png" : "digits_12.png")
                        .getFullPathName()
                        .toStdString() +
                    "\"";
        }
        // The view and the composition are both chosen by attributes here, so one element text
        // covers each pair of view and key. The parameter name has to agree with MainOf, because
        // the tests later write and read that id.
        const std::string element = R"(<slider title="S" param=")" +
                                    std::string(MainOf(view) == kMain ? "Cutoff" : "Steps") + R"(" view=")" +
                                    view + R"(" type=")" + key + "\"" + attributes + image + ">" + children +
                                    "</slider>";
        auto slider =
            mWidgets.Create<ISlider>(element, "S",
                                     [](const XmlNode* node, const std::string& name, SShared& shared)
                                     { return CreateSlider(node, name, nullptr, shared); });
        slider->setSize(40, 100);
        return slider;
    }

    // The construction's error, "no error" when it builds.
    std::string ErrorOnView(const std::string& view, const std::string& key, const std::string& children)
    {
        // The counterpart of Error for sliders from the factory, with OnView's default attributes.
        try
        {
            OnView(view, key, children);
        }
        catch (const Vantrel::CException& e)
        {
            return e.what();
        }
        return "no error";
    }

    // createTempFile only picks an unused name and creates nothing, so isDirectory stays false
    // until MakeStrips makes the folder.
    const juce::File mFolder = juce::File::createTempFile("strips");

    // Declared before the builder, which takes a reference to it: members are initialised in this
    // order and destroyed in the reverse one.
    FakeParamModel mModel;
    WidgetBuilder mWidgets{mModel};
};

TEST_F(SliderModulationTest, ByteHistoryKeepsTheNewestSamplesAndDrawsItsSummary)
{
    // Set directly in the model before the slider exists, so this is the state found at
    // construction and not an update. The block covers bytes 2 to 5, whose last sample is 51, and
    // 51 / 255 is 0.2.
    mModel.Find(kData)->mBytes = {0, 0, 0, 0, 0, 51, 0, 0};
    auto slider = Make(R"(feedback-data-type="byte" feedback-data-offset="2" feedback-data-size="4")"
                       R"( feedback-history-size="8" feedback-color="FF00FF00")",
                       Params(R"(<multiple_params param="Meter" title="feedback"/>)"));
    EXPECT_EQ(slider->mFeedback.mHistory.GetCapacity(), 8u);
    // Before any update the block's last sample is drawn as a marker.
    slider->Paint();
    ASSERT_EQ(slider->mMarkers.size(), 1u);
    EXPECT_FLOAT_EQ(slider->mMarkers[0].mValue, 0.2f);
    EXPECT_EQ(slider->mMarkers[0].mColour, juce::Colour(0xFF00FF00u));
    EXPECT_TRUE(slider->mFeedbacks.empty());

    // Three updates of 4 bytes (from offset 2) into a history of 8.
    const std::vector<std::vector<uint8_t>> blocks{
        {9, 9, 10, 20, 30, 40, 9, 9}, {9, 9, 50, 60, 70, 80, 9, 9}, {9, 9, 255, 0, 100, 110, 9, 9}};
    // The nines lie outside the block. A wrong offset or size would bring 9 / 255 into the history
    // and upset the checks below.
    for (const std::vector<uint8_t>& block : blocks)
    {
        mModel.WriteData(kData, block);
    }
    const auto& history = slider->mFeedback.mHistory;
    // Twelve samples went into eight places, so the first block is gone. Index 0 is the oldest
    // sample left, 50, and index 7 the newest, 110.
    ASSERT_EQ(history.GetSize(), 8u);
    EXPECT_FLOAT_EQ(history.At(0), 50.0f / 255.0f);
    EXPECT_FLOAT_EQ(history.At(7), 110.0f / 255.0f);
    // One ring repaint per update, counted from the Forget in Make; the Paint in between adds
    // none.
    ASSERT_EQ(slider->mRepaintedRings.size(), 3u);
    // The first ring repaint goes from "no summary" to the first block's range.
    EXPECT_EQ(slider->mRepaintedRings[0].first, RecordingView::Range(-1.0f, -1.0f));
    EXPECT_FLOAT_EQ(slider->mRepaintedRings[0].second.first, 10.0f / 255.0f);
    const SliderLogic::SFeedbackSummary& summary = slider->mFeedback.mSummary;
    EXPECT_FLOAT_EQ(summary.mMin, 0.0f);
    EXPECT_FLOAT_EQ(summary.mMax, 1.0f);
    // The history is 50, 60, 70, 80, 255, 0, 100, 110. The smallest sample has index 5 and the
    // largest index 4, and a position counts from one: 6 / 8 and 5 / 8. A newer sample thus has a
    // higher position.
    EXPECT_FLOAT_EQ(summary.mMinPos, 6.0f / 8.0f);
    EXPECT_FLOAT_EQ(summary.mMaxPos, 5.0f / 8.0f);
    slider->Paint();
    ASSERT_EQ(slider->mFeedbacks.size(), 1u);
    EXPECT_EQ(slider->mFeedbackColour, juce::Colour(0xFF00FF00u));
    // The drawing hook gets a summary type of its own: the mean becomes the current value and the
    // two positions become the alphas, here 0.75 for the lower end and 0.625 for the upper.
    EXPECT_FLOAT_EQ(slider->mFeedbacks[0].mLower, summary.mMin);
    EXPECT_FLOAT_EQ(slider->mFeedbacks[0].mUpper, summary.mMax);
    EXPECT_FLOAT_EQ(slider->mFeedbacks[0].mCurrent, summary.mMean);
    EXPECT_FLOAT_EQ(slider->mFeedbacks[0].mLowerAlpha, summary.mMinPos);
    EXPECT_FLOAT_EQ(slider->mFeedbacks[0].mUpperAlpha, summary.mMaxPos);

    // Float samples at an odd offset, one update of one sample.
    auto one = Make(R"(feedback-data-offset="1" feedback-data-size="4" feedback-history-size="4")"
                    R"( feedback-smooth-window="3")",
                    Params(R"(<multiple_params param="Meter" title="feedback"/>)"));
    std::vector<uint8_t> bytes(8, 0);
    // 0.625 is exact in binary, so the summary below can be compared with == instead of a
    // tolerance.
    const float sample = 0.625f;
    // Copied bytewise because offset 1 is not aligned for a float.
    std::memcpy(bytes.data() + 1, &sample, sizeof(float));
    mModel.WriteData(kData, bytes);
    // No data type was given, so the four bytes are read as a float. A single sample is minimum,
    // maximum and mean at once, the smoothing window leaves it unchanged, and both positions are
    // 1, the newest end.
    EXPECT_EQ(one->mFeedback.mSummary, (SliderLogic::SFeedbackSummary{sample, sample, sample, 1.0f, 1.0f}));
}

TEST_F(SliderModulationTest, AssignedParameterSwitchesTheFeedbackAndTheMainValue)
{
    auto slider = Make(R"(feedback-data-type="byte" feedback-data-size="4" feedback-history-size="8")"
                       R"( feedback-hide-main-param="1")",
                       Params(R"(<multiple_params param="Meter" title="feedback"/>)"
                              R"(<multiple_params param="Assigned" title="assigned"/>)"));
    // "Cutoff", "Amount" and "Meter" come first, so "Assigned" has index 3.
    EXPECT_EQ(slider->GetAssignedParamIndex(), 3);
    // Assigned with the main value hidden: the view's value is not drawn.
    EXPECT_EQ(slider->mDisplayMode, 2);
    mModel.WriteData(kData, {10, 20, 30, 40, 0, 0, 0, 0});
    EXPECT_EQ(slider->mFeedback.mHistory.GetSize(), 4u);
    // 0.3 counts as unassigned, while 1 from SetUp and 0.9 below count as assigned. The change
    // itself empties the history and puts the summary back to -1, so no old samples reappear
    // later.
    mModel.Write(kAssigned, 0.3f);
    EXPECT_EQ(slider->mFeedback.mHistory.GetSize(), 0u);
    EXPECT_EQ(slider->mFeedback.mSummary.mMean, -1.0f);
    EXPECT_EQ(slider->mDisplayMode, 0);
    // Unassigned: updates are ignored and nothing is drawn.
    mModel.WriteData(kData, {10, 20, 30, 40, 0, 0, 0, 0});
    EXPECT_EQ(slider->mFeedback.mHistory.GetSize(), 0u);
    slider->Forget();
    slider->Paint();
    // An empty history alone would still give a marker, as before the first update in the history
    // test. Being unassigned has to suppress that as well.
    EXPECT_TRUE(slider->mMarkers.empty());
    EXPECT_TRUE(slider->mFeedbacks.empty());
    mModel.Write(kAssigned, 0.9f);
    EXPECT_EQ(slider->mDisplayMode, 2);
}

TEST_F(SliderModulationTest, FeedbackSizesPlainValuesOffsetsAndErrors)
{
    // Sizes from the parameter's data: 8 bytes from offset 2 leave 6.
    auto sized = Make(R"(feedback-data-type="byte" feedback-data-offset="2")",
                      Params(R"(<multiple_params param="Meter" title="feedback"/>)"));
    // Without a history size the history takes the size of the block, so both are 6.
    EXPECT_EQ(sized->mFeedback.mDataSize, 6u);
    EXPECT_EQ(sized->mFeedback.mHistorySize, 6u);

    // A plain value is a marker, mirrored by both reverse flags.
    auto plain =
        Make(R"(feedback-reverse="1")", Params(R"(<multiple_params param="Modulated" title="feedback"/>)"));
    mModel.Write(kValue, 0.2f);
    ASSERT_EQ(plain->mRepaintedValues.size(), 1u);
    // Reversed, 0.2 is shown at 1 - 0.2 = 0.8, and the repaint is asked for at the shown position.
    EXPECT_FLOAT_EQ(plain->mRepaintedValues[0].second, 0.8f);
    mModel.Write(kValue, 0.2f);
    // Writing the same value again moves nothing, so no second repaint is recorded.
    EXPECT_EQ(plain->mRepaintedValues.size(), 1u);
    plain->Paint();
    ASSERT_EQ(plain->mMarkers.size(), 1u);
    EXPECT_FLOAT_EQ(plain->mMarkers[0].mValue, 0.8f);
    EXPECT_EQ(plain->mMarkers[0].mParamId, static_cast<int>(kValue));
    // The colour used when the description gives no feedback-color.
    EXPECT_EQ(plain->mMarkers[0].mColour, juce::Colour(0xFFFF0000u));

    // Without a "feedback" parameter the feature draws and repaints nothing.
    auto inert = Make("");
    // Both kinds of update are sent, a plain value and a data block, since either could start a
    // repaint.
    mModel.Write(kValue, 0.7f);
    mModel.WriteData(kData, {1, 2, 3, 4, 5, 6, 7, 8});
    inert->Paint();
    EXPECT_TRUE(inert->mMarkers.empty());
    EXPECT_TRUE(inert->mRepaintedRings.empty());
    EXPECT_TRUE(inert->mRepaintedValues.empty());

    // The destination index moves the block read, when asked to.
    auto moved = Make(R"(feedback-data-type="byte" feedback-data-size="2" feedback-history-size="4")"
                      R"( use-dest-index-as-feedback-offset="1")",
                      Params(R"(<multiple_params param="Meter" title="feedback"/>)"));
    // Puts samples from offset 0 into the history, so that the zero size checked after the move
    // shows a real clearing.
    mModel.WriteData(kData, {1, 2, 3, 4, 5, 6, 7, 8});
    moved->SetDestIndex(2);
    // Index 2 times a block of 2 bytes gives offset 4. The old samples belong to another
    // destination, so the history starts again.
    EXPECT_EQ(moved->mFeedback.mCurrentOffset, 4u);
    EXPECT_EQ(moved->mFeedback.mHistory.GetSize(), 0u);
    mModel.WriteData(kData, {1, 2, 3, 4, 5, 6, 7, 8});
    // Byte 4 of the block just written is 5, the first sample read from the new offset.
    EXPECT_FLOAT_EQ(moved->mFeedback.mHistory.At(0), 5.0f / 255.0f);
    auto fixed = Make(R"(feedback-data-type="byte" feedback-data-size="2" feedback-history-size="4")",
                      Params(R"(<multiple_params param="Meter" title="feedback"/>)"));
    fixed->SetDestIndex(2);
    // Without the attribute the destination index has no effect on the offset.
    EXPECT_EQ(fixed->mFeedback.mCurrentOffset, 0u);

    const std::string meter = Params(R"(<multiple_params param="Meter" title="feedback"/>)");
    // Each row breaks one rule. The size of 6 fails because the data type defaults to float. In
    // the next row 6 + 4 = 10 bytes exceed the parameter's 8. The fourth row leaves out the
    // amount, and the last names an unknown modifier key.
    const struct
    {
        const char* mAttributes;
        std::string mParams;
        const char* mMessage;
    } bad[] = {
        {R"(feedback-data-type="short")", meter, "S: feedback-data-type unknown: short"},
        {R"(feedback-data-size="6")", meter,
         "S: feedback-data-size must be a multiple of 4 for float data-type. Got 6 bytes."},
        {R"(feedback-data-offset="6" feedback-data-size="4")", meter,
         "S: bad data size. Param has size 8, feedback-data-offset is 6, feedback-data-size is 4(total: "
         "10)."},
        {"", R"(<multiple_params param="Cutoff" title=""/>)",
         "(S) : WithModulationDisplay requires a multiple-param with title \"mod-amount\" "},
        {R"(mod-base-click="hyper")", Params(""), "hyper"},
    };
    for (const auto& c : bad)
    {
        const std::string error = Error(c.mAttributes, c.mParams);
        EXPECT_NE(error.find(c.mMessage), std::string::npos) << error;
        // The message also has to carry the path of the source that threw it.
        EXPECT_NE(error.find("jucevantrellib/src/widgets/sliders/"), std::string::npos) << error;
    }
    // The same 6 bytes are accepted for byte samples, so the multiple of 4 is a rule for floats
    // only.
    EXPECT_EQ(Error(R"(feedback-data-type="byte" feedback-data-size="6")", meter), "no error");
}

TEST_F(SliderModulationTest, TheManagersCallsShowTheAmountArcInItsColours)
{
    auto slider = Make(R"(mod-hover-color="FF00FFFF" mod-range-multiplier="0.5")",
                       Params(R"(<multiple_params param="Active" title="mod-activated"/>)"));
    // Connected before the first focus call, so the first emission is caught too.
    auto emitted = Record(*slider);
    EXPECT_EQ(slider->GetAmountParamIndex(), 1);
    EXPECT_EQ(slider->GetActivatedParamIndex(), 2);
    EXPECT_EQ(slider->GetAssignedParamIndex(), -1);
    // The amount runs from 0 to 1 with no modulation in the middle; values below 0.5 modulate
    // downwards.
    EXPECT_EQ(slider->GetNeutralAmount(), 0.5f);
    slider->Paint();
    EXPECT_TRUE(slider->mArcs.empty());

    // Focused with no amount: the signal says no modulation acts.
    slider->SetSourceFocused(true);
    // Focusing emits the present state even though nothing is modulated yet. The repeated call
    // further down emits nothing, because the focus does not change.
    EXPECT_EQ(*emitted, std::vector<int>{0});
    EXPECT_EQ(slider->mDisplayMode, 2);
    slider->SetSourceFocused(true);
    EXPECT_EQ(emitted->size(), 1u);
    mModel.Write(kAmount, 0.75f);
    EXPECT_EQ(*emitted, (std::vector<int>{0, 1}));
    mModel.Write(kActivated, 0.5f);
    // The signal needs both an amount off the centre and an activated modulation. 0.5 does not
    // count as activated, so the signal falls back to 0 although the amount is still 0.75.
    EXPECT_EQ(*emitted, (std::vector<int>{0, 1, 0}));

    const juce::Colour inactive(0xFFA0A0A0u);
    const juce::Colour hover(0xFF00FFFFu);
    const juce::Colour modulation(0xFFE88723u);
    // The rows also fix the order of precedence: a neutral amount draws nothing, the inactive
    // colour wins over the hover colour, and the hover colour wins over the modulation colour.
    const struct
    {
        float mAmount;
        float mActivated;
        bool mMouseOver;
        bool mDrawn;
        juce::Colour mColour;
    } cases[] = {
        {0.5f, 1.0f, false, false, {}},         {0.75f, 0.5f, true, true, inactive},
        {0.75f, 1.0f, true, true, hover},       {0.75f, 1.0f, false, true, modulation},
        {0.25f, 1.0f, false, true, modulation},
    };
    for (const auto& c : cases)
    {
        mModel.Write(kAmount, c.mAmount);
        mModel.Write(kActivated, c.mActivated);
        slider->mMouseOver = c.mMouseOver;
        // Comes after the writes, so only what Paint draws is counted.
        slider->Forget();
        slider->Paint();
        ASSERT_EQ(slider->mArcs.size(), c.mDrawn ? 1u : 0u) << c.mAmount;
        if (c.mDrawn)
        {
            EXPECT_EQ(slider->mArcs[0].mColour, c.mColour) << c.mAmount;
            // The arc starts at the main value, 0.5 from SetUp, and not at the amount.
            EXPECT_FLOAT_EQ(slider->mArcs[0].mStart, 0.5f);
            // The amount is stretched to -1..1 and scaled by the multiplier: 0.75 gives 0.5 * 0.5
            // = 0.25, and 0.25 gives -0.25, an arc running backwards.
            EXPECT_FLOAT_EQ(slider->mArcs[0].mLength, (2.0f * c.mAmount - 1.0f) * 0.5f);
            EXPECT_FALSE(slider->mArcs[0].mTwoSided);
        }
    }
    // The slots change the colour and make the arc two-sided.
    SlotOf<void(const std::string&)>(*slider, "SetModColor")("FF123456");
    SlotOf<void()>(*slider, "SetAmountBipolar")();
    slider->Forget();
    slider->Paint();
    ASSERT_EQ(slider->mArcs.size(), 1u);
    EXPECT_EQ(slider->mArcs[0].mColour, juce::Colour(0xFF123456u));
    EXPECT_TRUE(slider->mArcs[0].mTwoSided);

    // An empty amount shows as a zero-length arc when asked to.
    auto empty = Make(R"(show-empty-amount="1")");
    empty->SetSourceFocused(true);
    mModel.Write(kAmount, 0.5f);
    empty->Forget();
    empty->Paint();
    ASSERT_EQ(empty->mArcs.size(), 1u);
    // The neutral amount gives length 0, but the arc is still drawn, in the inactive colour.
    EXPECT_EQ(empty->mArcs[0].mLength, 0.0f);
    EXPECT_EQ(empty->mArcs[0].mColour, juce::Colour(0xFFA0A0A0u));

    slider->SetSourceFocused(false);
    // Only the last value is compared, because the writes since the earlier checks may have
    // emitted values of their own.
    EXPECT_EQ(emitted->back(), 0);
    EXPECT_EQ(slider->mDisplayMode, 0);
    slider->Forget();
    slider->Paint();
    EXPECT_TRUE(slider->mArcs.empty());
}

TEST_F(SliderModulationTest, GesturesEditTheAmountWithItsOwnSensitivityAndStickyPoints)
{
    auto slider = Make("");
    const int amount = static_cast<int>(kAmount);
    const int main = static_cast<int>(kMain);
    // The flag values of juce::ModifierKeys, named here to keep the table short.
    constexpr int shift = 1, ctrl = 2, alt = 4, left = 16, right = 32;
    // Nothing is claimed before the manager shows a modulation.
    EXPECT_EQ(Pick(*slider, ISlider::kPress, left), main);
    slider->SetSourceFocused(true);
    // By default shift leaves the gesture with the main parameter and other clicks go to the
    // amount. Once mod-amount-click is set, its key is required. In the last two rows the held
    // keys contain both masks, and the mask that names both keys wins.
    const struct
    {
        const char* mAmountClick;
        const char* mBaseClick;
        int mFlags;
        int mExpected;
    } masks[] = {
        {"", "", left, amount},
        {"", "", shift | left, main},
        {"", "", right, amount},
        {"", "", 0, amount},
        {"alt", "", left, main},
        {"alt", "", alt | left, amount},
        {"alt", "alt+shift", alt | shift, main},
        {"alt+ctrl", "alt", alt | ctrl, amount},
    };
    for (const auto& m : masks)
    {
        std::string attributes;
        // An empty mask leaves the attribute out altogether, so the row tests the default and not
        // an empty setting.
        if (*m.mAmountClick != '\0')
        {
            attributes += std::string(R"(mod-amount-click=")") + m.mAmountClick + "\" ";
        }
        if (*m.mBaseClick != '\0')
        {
            attributes += std::string(R"(mod-base-click=")") + m.mBaseClick + "\"";
        }
        auto masked = Make(attributes);
        // Focus belongs to the individual slider, so each new one has to be focused before it
        // claims a gesture.
        masked->SetSourceFocused(true);
        // Hover and press have to agree, so that the parameter shown under the mouse is the one a
        // click would edit.
        for (int gesture : {ISlider::kPress, ISlider::kHover})
        {
            EXPECT_EQ(Pick(*masked, gesture, m.mFlags), m.mExpected) << attributes << " " << m.mFlags;
        }
    }

    // 1/375 per pixel on the amount; ctrl leaves it to the slider.
    const auto event = [&](int flags) { return MouseEventFor(*slider, {{20.0f, 50.0f}, Mods(flags)}); };
    EXPECT_FLOAT_EQ(slider->GetCustomSensitivity(event(left), amount), 1.0f / 375.0f);
    // 1000 is the answer where the feature has no sensitivity of its own for the gesture, here
    // with ctrl held and below for the main parameter.
    EXPECT_EQ(slider->GetCustomSensitivity(event(ctrl | left), amount), 1000.0f);
    EXPECT_EQ(slider->GetCustomSensitivity(event(left), main), 1000.0f);
    auto reversed = Make(R"(mod-reverse="1")");
    reversed->SetSourceFocused(true);
    EXPECT_FLOAT_EQ(reversed->GetCustomSensitivity(event(left), amount), -1.0f / 375.0f);
    // The sign is turned even for that answer, so a reversed amount stays reversed whichever
    // sensitivity applies.
    EXPECT_EQ(reversed->GetCustomSensitivity(event(right), amount), -1000.0f);

    // A real drag upwards on the amount: from 0.5, 30 pixels give 0.58 once
    // the centre's dead zone has been left.
    mModel.Write(kAmount, 0.5f);
    mModel.Write(kMain, 0.5f);
    slider->mouseDown(MouseEventFor(*slider, {{20.0f, 50.0f}, Mods(left), 1, {20.0f, 50.0f}}));
    slider->mouseDrag(MouseEventFor(*slider, {{20.0f, 20.0f}, Mods(left), 1, {20.0f, 50.0f}, true}));
    slider->mouseUp(MouseEventFor(*slider, {{20.0f, 20.0f}, Mods(0), 1, {20.0f, 50.0f}, true}));
    // 30 pixels at 1/375 each are 0.08, added to the start at 0.5. The main parameter must not
    // move, since a plain left drag belongs to the amount.
    EXPECT_NEAR(mModel.Find(kAmount)->mValue, 0.58f, 0.002f);
    EXPECT_EQ(mModel.Find(kMain)->mValue, 0.5f);

    // Sticky points through the composition: the amount's, no one else's.
    mModel.Write(kMain, 0.5f);
    const SDraggedValue centre = slider->GetDraggedValue(amount, 0.6f, -0.15f);
    // The drag would reach 0.6 - 0.15 = 0.45, but the centre holds it at 0.5. The slider without a
    // dead zone below does get 0.45 from the same numbers.
    EXPECT_FLOAT_EQ(centre.mValue, 0.5f);
    EXPECT_FALSE(centre.mReanchor);
    mModel.Write(kMain, 0.9f);
    // The sticky point depends on the main value. At 0.9 the amount 0.55 has the length 2 * 0.55 -
    // 1 = 0.1, which just reaches 1, and the drag to 0.6 is held there. The same drag on the main
    // parameter passes freely to 0.6.
    EXPECT_FLOAT_EQ(slider->GetDraggedValue(amount, 0.5f, 0.1f).mValue, 0.55f);
    EXPECT_FLOAT_EQ(slider->GetDraggedValue(main, 0.5f, 0.1f).mValue, 0.6f);
    auto free = Make(R"(mod-dead-zone="0")");
    EXPECT_FLOAT_EQ(free->GetDraggedValue(amount, 0.6f, -0.15f).mValue, 0.45f);

    // The tooltip lists the amount in the modulation colour, its sign
    // turned with "mod-reverse".
    std::vector<STooltipEntry> entries;
    reversed->GetTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].mParamId, amount);
    EXPECT_EQ(entries[1].mName, "Amount");
    // The minus is put in front of the model's fixed text "0.25"; the amount's real value plays no
    // part.
    EXPECT_EQ(entries[1].mValue, "-0.25");
    EXPECT_EQ(entries[1].mColour, juce::Colour(0xFFE88723u));
    reversed->SetSourceFocused(false);
    reversed->GetTooltipEntries(entries);
    // The vector still held two entries, so the call must replace its content and not append to
    // it.
    EXPECT_EQ(entries.size(), 1u);
}

// Every view builds every first-group key; the modulation family is a
// modulation destination.
TEST_F(SliderModulationTest, EveryViewBuildsEveryFirstGroupComposition)
{
    // Fourteen keys, the empty one being the plain slider. With eight views they make the 112
    // builds counted at the end.
    const std::string firstGroup[] = {"",
                                      "fader",
                                      "discretized",
                                      "double",
                                      "modulation",
                                      "ghost",
                                      "ghostfader",
                                      "magnetic",
                                      "doublemagnetic",
                                      "magneticfader",
                                      "magneticmodulation",
                                      "doubleandmod",
                                      "modfader",
                                      "doublemodfader"};
    // One set of children serves all the keys: the secondary parameter for the double ones, the
    // amount for the modulation ones and the zone for the magnetic ones. Keys that need none of
    // them have to accept them all the same.
    const std::string params = Params(R"(<multiple_params param="Other amount" title="secondary"/>)");
    const std::string zone = R"(<zone from="0" to="1" val-from="0" val-to="1"/>)";
    size_t built = 0;
    for (const std::string& view : SliderElementNames())
    {
        for (const std::string& key : firstGroup)
        {
            std::unique_ptr<ISlider> slider;
            try
            {
                slider = OnView(view, key, params + zone);
            }
            catch (const Vantrel::CException& e)
            {
                // Records the failure and goes on, so that one run names each failing pair. The
                // count stays short as well.
                ADD_FAILURE() << view << " " << key << ": " << e.what();
                continue;
            }
            ++built;
            // The letters "mod" occur in five of the keys, exactly those expected to be
            // destinations. A new key with these letters would need the same property.
            const bool modulated = key.find("mod") != std::string::npos;
            EXPECT_EQ(dynamic_cast<ModulationManagerDest*>(slider.get()) != nullptr, modulated)
                << view << " " << key;
        }
        // An unknown key has to be refused by each view instead of falling back to the plain
        // slider.
        EXPECT_THROW(OnView(view, "springy", params), Vantrel::CException) << view;
    }
    EXPECT_EQ(built, 112u);

    // The magnetism reads its zones before the modulation display looks for
    // its amount.
    std::string error;
    // The element has neither a zone nor an amount, so the message tells which of the two features
    // was set up first.
    try
    {
        mWidgets.Create<ISlider>(R"(<softknob title="S" param="Cutoff" type="magneticmodulation"/>)", "S",
                                 [](const XmlNode* node, const std::string& name, SShared& shared)
                                 { return CreateSlider(node, name, nullptr, shared); });
    }
    catch (const Vantrel::CException& e)
    {
        error = e.what();
    }
    EXPECT_NE(error.find("(S) WithMagnetism: need at least one <zone>."), std::string::npos) << error;
}

// Every second-group key on every view, from one description holding every
// child a key may need: a drag writes the edited parameter in balanced
// gestures, and a description without the children fails as on the ring
// knob.
TEST_F(SliderModulationTest, EveryViewBuildsEverySecondGroupComposition)
{
    constexpr uint32_t kToggle = 20;
    constexpr uint32_t kRegion = 21;
    constexpr uint32_t kCeiling = 22;
    mModel.Add(kToggle, "Toggle", {}, 0.0f);
    // A pair of -1 means that there is no region, so the highlight keys leave the drag to the main
    // parameter.
    const float none[2] = {-1.0f, -1.0f};
    std::vector<uint8_t> noRegion(sizeof(none));
    std::memcpy(noRegion.data(), none, sizeof(none));
    mModel.AddData(kRegion, "Region", noRegion);
    // Set to the top of the range, which leaves the upward drag of the constrained key room to
    // move.
    mModel.Add(kCeiling, "Ceiling", {}, 1.0f);
    // Sixteen keys, some shared with the first group, since here they are also dragged. With eight
    // views they give 128 builds.
    const std::string secondGroup[] = {"magneticmodulation",
                                       "hiddenandvarying",
                                       "mapped_sensitivity",
                                       "doubleandmod",
                                       "modfader",
                                       "doublemodfader",
                                       "constrained",
                                       "customreset",
                                       "switch",
                                       "discretized",
                                       "highlight",
                                       "modulationhighlight",
                                       "magneticmodulationhighlight",
                                       "mouseupnotifier",
                                       "magneticswitch",
                                       "magneticfaderswitch"};
    const std::string children = Params(R"(<multiple_params param="Other amount" title="secondary"/>)"
                                        R"(<multiple_params param="Toggle" title="Switch"/>)"
                                        R"(<multiple_params param="Region" title="highlighted-region"/>)"
                                        R"(<multiple_params param="Ceiling" title="constrain-upper"/>)") +
                                 R"(<zone from="0" to="1" val-from="0" val-to="1"/>)";
    size_t built = 0;
    size_t failing = 0;
    for (const std::string& view : SliderElementNames())
    {
        const uint32_t main = MainOf(view);
        for (const std::string& key : secondGroup)
        {
            const std::string what = view + " " + key;
            std::unique_ptr<ISlider> slider;
            try
            {
                slider = OnView(view, key, children);
            }
            catch (const Vantrel::CException& e)
            {
                ADD_FAILURE() << what << ": " << e.what();
                continue;
            }
            ++built;
            // The previous key's drag raised this value, and a switch key may have changed the
            // toggle, so both are set back before each drag.
            mModel.Write(main, 0.5f);
            mModel.Write(kToggle, 0.0f);
            // Cleared after the two writes above, so that CheckGestures judges only what the mouse
            // causes.
            mModel.mWrites.clear();
            slider->mouseDown(MouseEventFor(
                *slider, {{20.0f, 50.0f}, Mods(juce::ModifierKeys::leftButtonModifier), 1, {20.0f, 50.0f}}));
            // Moves 20 pixels to the right and 50 up in one step, so that views dragged sideways
            // and views dragged upwards both raise the value.
            slider->mouseDrag(MouseEventFor(
                *slider,
                {{40.0f, 0.0f}, Mods(juce::ModifierKeys::leftButtonModifier), 1, {20.0f, 50.0f}, true}));
            slider->mouseUp(MouseEventFor(*slider, {{40.0f, 0.0f}, Mods(0), 1, {20.0f, 50.0f}, true}));
            // Only the direction is checked, because the distance for the same movement may differ
            // between views. No modulation source is focused, so the modulation keys edit the main
            // parameter as well.
            EXPECT_GT(mModel.Find(main)->mValue, 0.5f) << what;
            EXPECT_EQ(mModel.CheckGestures(), "") << what;

            const std::string error = ErrorOnView(view, key, "");
            // The message has to come from the composition and not from the view, so it must equal
            // the ring knob's for the same key. Keys that need no child compare "no error" on both
            // sides.
            EXPECT_EQ(error, ErrorOnView("softknob", key, "")) << what;
            failing += error != "no error" ? 1 : 0;
        }
    }
    EXPECT_EQ(built, 128u);
    // Every key but the four that need no child.
    EXPECT_EQ(failing, 12u * 8u);
}

} // namespace
