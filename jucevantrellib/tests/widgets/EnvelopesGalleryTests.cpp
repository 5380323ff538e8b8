// The envelope editors' gallery through the real UI builder: every keyword
// builds where the description puts it, the actions reach the editors, and
// the picture is not blank.
#include "jucevantrellib/WidgetModels/NoteCurveBlock.h"
#include "widgets/ADSREnvelope.h"
#include "widgets/BasicMultiPointEnvelopEditor.h"
#include "widgets/LoopableMultipointEnvelopEditor.h"
#include "widgets/MsegShapeDrawer.h"
#include "widgets/NoteCurveEditor.h"
#include "widgets/TimeRuler.h"

#include "jucevantrellib/images/VantrelImageManager.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "FakeParamModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if defined(CORVANA_UI_RESOURCES) && defined(CORVANA_ENVELOPE_GALLERY)
using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;

namespace
{

// The generated 75% envelope images in the fixture's resources, at that
// size while it lives.
class GeneratedEnvelopeImages
{
public:
    // Changes the shared image manager for the lifetime of the object. The files are copied
    // without an overwrite option, so a missing source or an existing target throws; create one
    // object for each builder folder.
    explicit GeneratedEnvelopeImages(WidgetBuilder& widgets)
        : mImages(*VantrelImageManager::GetInstance()), mPreviousSize(mImages.GetSize())
    {
        // The old size was already read in the initialiser list. Reading it after this call would
        // make the destructor restore 75%.
        mImages.SetSize("75%");
        std::filesystem::create_directories(widgets.Files().Path("bitmap/Dark/75%"));
        const std::string generated = std::string(CORVANA_UI_RESOURCES) + "/bitmap/Dark/75%/";
        for (const char* image : {"env-sustain-point.png", "env-pin-point.png", "mseg-shape-plateau.png",
                                  "mseg-shape-down.png", "mseg-shape-up.png"})
        {
            std::filesystem::copy(generated + image,
                                  widgets.Files().Path(std::string("bitmap/Dark/75%/") + image));
        }
        // The shape drawer's pen and eraser cursors.
        std::filesystem::create_directories(widgets.Files().Path("bitmap/predefined"));
        for (const char* image : {"PenCursor.png", "EraserCursor.png"})
        {
            std::filesystem::copy(std::string(CORVANA_UI_RESOURCES) + "/bitmap/predefined/" + image,
                                  widgets.Files().Path(std::string("bitmap/predefined/") + image));
        }
    }
    // The image manager is a singleton and outlives the test, so other tests would otherwise run
    // at 75%.
    ~GeneratedEnvelopeImages() { mImages.SetSize(mPreviousSize); }

private:
    // Must stay declared before mPreviousSize, which is initialised by a call through this
    // reference.
    VantrelImageManager& mImages;
    std::string mPreviousSize;
};

// Packs a curve of four points into the fixed-size block that the Curve parameter holds. Four
// points have three stretches between them, hence three bends. Array entries past those copied
// keep the values SNoteCurve gives them.
std::vector<uint8_t> StoredNoteCurve()
{
    WidgetModels::SNoteCurve curve;
    curve.mCount = 4;
    const float xs[] = {0.0f, 0.3f, 0.65f, 1.0f};
    const float ys[] = {0.8f, 0.25f, 0.45f, 0.1f};
    const float bends[] = {-4.0f, 2.0f, 5.0f};
    std::copy(std::begin(xs), std::end(xs), curve.mX.begin());
    std::copy(std::begin(ys), std::end(ys), curve.mY.begin());
    std::copy(std::begin(bends), std::end(bends), curve.mBend.begin());
    std::array<uint8_t, WidgetModels::kPointBlockSize> block{};
    WidgetModels::WritePointBlock(curve, block);
    return std::vector<uint8_t>(block.begin(), block.end());
}

// Five points of a multi-segment envelope: X, Y, then tensions.
void AddSegments(FakeParamModel& model, uint32_t& id, const std::string& prefix, const std::vector<float>& xs,
                 const std::vector<float>& ys, const std::vector<float>& tensions)
{
    // The id is taken by reference and moves on by two for each point and one for each tension:
    // five points and four tensions use 14 ids. ys must be at least as long as xs, since it is
    // indexed by the same counter.
    for (size_t i = 0; i < xs.size(); ++i)
    {
        model.Add(id++, prefix + " P" + std::to_string(i) + " X", {}, xs[i]);
        model.Add(id++, prefix + " P" + std::to_string(i) + " Y", {}, ys[i]);
    }
    for (size_t k = 0; k < tensions.size(); ++k)
    {
        model.Add(id++, prefix + " T" + std::to_string(k), {}, tensions[k]);
    }
}

// The note curve's 128 activities and two blocks, and the two multi-segment
// envelopes with their role parameters.
void AddCurveEditorParameters(FakeParamModel& model)
{
    // Ids run upwards from 1000, well above the range from 100 that AddEnvelopeParameters fills
    // with 60 parameters, so the two sets cannot collide.
    uint32_t id = 1000;
    for (int n = 0; n < 128; ++n)
    {
        model.Add(id++, "Note_" + std::to_string(n));
    }
    model.AddData(id++, "Curve", StoredNoteCurve());
    model.AddData(id++, "Table", std::vector<uint8_t>(WidgetModels::kNoteTableSize, 0));
    const std::vector<std::string> five{"1", "2", "3", "4", "5"};
    AddSegments(model, id, "M", {0.0f, 0.15f, 0.4f, 0.7f, 1.0f}, {0.0f, 1.0f, 0.6f, 0.6f, 0.0f},
                {0.2f, 0.5f, 0.5f, 0.8f});
    // List parameters store a normalised position: index divided by the number of entries less
    // one. 1.0 over five entries is index 4, the entry "5", so the editor must show five points.
    model.Add(id++, "M Count", five, 1.0f);
    model.Add(id++, "M Snap To Grid", {}, 1.0f);
    model.Add(id++, "M Feedback Current Phase", five, 0.5f);
    model.Add(id++, "M Current Phase Position", {}, 0.4f);
    AddSegments(model, id, "L", {0.0f, 0.2f, 0.45f, 0.7f, 1.0f}, {0.0f, 0.9f, 0.7f, 0.7f, 0.0f},
                {0.3f, 0.5f, 0.5f, 0.7f});
    model.Add(id++, "L Count", five, 1.0f);
    // 3/4 over five entries is index 3 and the loop start's 1/4 is index 1. The test later reads
    // back exactly these as GetSustain and GetLoopStart, so both count points from 0.
    model.Add(id++, "L Sustain Point", five, 3.0f / 4.0f);
    model.Add(id++, "L Loop Start", five, 1.0f / 4.0f);
    model.Add(id++, "L Display Sust Point", {}, 1.0f);
}

// The curve editors' parameters go in first, then the plain envelope values and a 16-point
// envelope of which four points are in use.
void AddEnvelopeParameters(FakeParamModel& model)
{
    AddCurveEditorParameters(model);
    const std::pair<const char*, float> params[] = {
        {"AmpDelay", 0.2f},    {"AmpAttack", 0.4f},     {"AmpDecay", 0.5f},      {"AmpSustain", 0.6f},
        {"AmpRelease", 0.7f},  {"AmpAttCurve", 0.3f},   {"AmpInitial", 0.2f},    {"FilterAttack", 0.1f},
        {"FilterDecay", 0.6f}, {"FilterSustain", 0.3f}, {"FilterRelease", 0.8f}, {"FilterPeak", 0.9f},
    };
    uint32_t id = 100;
    for (const auto& [name, value] : params)
    {
        model.Add(id++, name, {}, value);
    }
    // A four-point multi-segment envelope of at most 16 points.
    const float xs[] = {0.0f, 0.2f, 0.6f, 1.0f};
    const float ys[] = {0.0f, 1.0f, 0.5f, 0.0f};
    for (int i = 0; i < 16; ++i)
    {
        // Points beyond the fourth are parked at the end of the envelope, X 1 and Y 0, so the
        // parameters exist for all 16 even though the count leaves them out.
        model.Add(id++, "MsegX" + std::to_string(i), {}, i < 4 ? xs[i] : 1.0f);
        model.Add(id++, "MsegY" + std::to_string(i), {}, i < 4 ? ys[i] : 0.0f);
    }
    for (int k = 0; k < 15; ++k)
    {
        // One tension for each stretch between neighbouring points, so 15 for 16 points.
        model.Add(id++, "MsegT" + std::to_string(k), {}, 0.5f);
    }
    std::vector<std::string> counts;
    for (int n = 1; n <= 16; ++n)
    {
        counts.push_back(std::to_string(n));
    }
    // Index 3 of 0 to 15 is the entry "4", which makes four points active. Drawing a cell later
    // moves this to 7/15.
    model.Add(id++, "MsegCount", counts, 3.0f / 15.0f);
    // Hands each view update of the fake model straight to the view. The later writes to "L
    // Display Sust Point" are checked on the very next line and count on it.
    model.mOnViewUpdate = [](IViewControlled* view, uint32_t paramId) { view->UpdateViewFromModel(paramId); };
}

} // namespace

TEST(EnvelopesGallery, EveryKeywordBuildsWhereTheDescriptionPutsIt)
{
    FakeParamModel model;
    // The parameters are in the model before BuildUI runs, because the editors are later expected
    // to show these starting values.
    AddEnvelopeParameters(model);
    WidgetBuilder widgets(model);
    // Must be created before the UI is built, so that the 75% images are in place when the editors
    // load. It is declared after the builder whose folder it fills, so it is destroyed first.
    const GeneratedEnvelopeImages images(widgets);
    std::ifstream file(CORVANA_ENVELOPE_GALLERY);
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    const std::string path = widgets.Files().Write("envelopes_gui.xml", text.str());
    FakePresetManager presets;
    FakeMidiAssignmentManager midi;
    DeclarativeUI::SmartComponent root("View Component");
    root.setSize(800, 880);
    TestUIBuilder builder(model, presets, midi, &root);
    ASSERT_TRUE(builder.BuildUI(path, "", false)) << builder.GetLastError();

    // These bounds are relative to each envelope's parent, so both start at 0,0. In the root
    // picture below the same envelopes lie at 20,76 and 410,76.
    const std::pair<const char*, juce::Rectangle<int>> places[] = {
        {"AmpEnv", {0, 0, 370, 220}},
        {"FilterEnv", {0, 0, 370, 220}},
    };
    for (const auto& [name, bounds] : places)
    {
        auto* envelope = dynamic_cast<ADSREnvelope*>(builder.GetComponent(name));
        ASSERT_NE(envelope, nullptr) << name;
        EXPECT_EQ(envelope->getBounds(), bounds) << name;
        EXPECT_EQ(envelope->GetStatus(), 3) << name;
        EXPECT_GT(envelope->GetPointCentre(4).x, envelope->GetPointCentre(3).x) << name;
    }
    auto* amp = dynamic_cast<ADSREnvelope*>(builder.GetComponent("AmpEnv"));
    EXPECT_TRUE(amp->HasDelay());
    EXPECT_TRUE(amp->GetPoint(1)->isVisible());

    // The ruler asks the envelopes for their extent and zooms to it.
    auto* ruler = dynamic_cast<TimeRuler*>(builder.GetComponent("Ruler"));
    ASSERT_NE(ruler, nullptr);
    // Kept so that the check after the signal shows a real change of zoom, whatever value the
    // ruler starts with.
    const float zoom = ruler->GetModel().GetZoom();
    auto* reset = SignalOf<void()>(*ruler, "AutoZoomReset");
    ASSERT_NE(reset, nullptr);
    (*reset)();
    EXPECT_NE(ruler->GetModel().GetZoom(), zoom);

    // The curve editors show what their parameters hold.
    auto* notes = dynamic_cast<NoteCurveEditor*>(builder.GetComponent("NoteCurve"));
    auto* multi = dynamic_cast<BasicMultiPointEnvelopEditor*>(builder.GetComponent("Multi"));
    auto* loop = dynamic_cast<LoopableMultipointEnvelopEditor*>(builder.GetComponent("Loop"));
    ASSERT_NE(notes, nullptr);
    ASSERT_NE(multi, nullptr);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(notes->getBounds(), juce::Rectangle<int>(0, 0, 760, 130));
    EXPECT_EQ(multi->getBounds(), juce::Rectangle<int>(0, 0, 370, 130));
    EXPECT_EQ(loop->getBounds(), juce::Rectangle<int>(0, 0, 370, 130));
    EXPECT_EQ(notes->GetCount(), 4);
    EXPECT_EQ(multi->GetCount(), 5);
    EXPECT_EQ(loop->GetCount(), 5);
    EXPECT_TRUE(loop->ArePinsDisplayed());
    EXPECT_EQ(loop->GetSustain(), 3);
    EXPECT_EQ(loop->GetLoopStart(), 1);
    // Nothing writes these three values during the test, so the editor is told to read them by
    // hand. Snapping and the phase marker are checked right after.
    for (const char* name : {"M Snap To Grid", "M Feedback Current Phase", "M Current Phase Position"})
    {
        multi->UpdateViewFromModel(model.IdOf(name));
    }
    EXPECT_TRUE(multi->IsSnapping());
    EXPECT_FALSE(multi->GetPhaseMarkerBounds().isEmpty());
    for (const int note : {48, 60, 64, 67})
    {
        const uint32_t activity = model.IdOf("Note_" + std::to_string(note));
        // Setting mValue directly bypasses Write, so the editor has to be notified in the next
        // step.
        model.Find(activity)->mValue = 1.0f;
        notes->UpdateViewFromModel(activity);
    }
    DriveTimer(*notes, 6);
    // With the pins hidden the sustain handle shows its image instead.
    model.Write(model.IdOf("L Display Sust Point"), 0.0f);
    EXPECT_FALSE(loop->ArePinsDisplayed());
    EXPECT_TRUE(loop->GetPoint(3)->IsDisplayingImage());
    // The Loop editor's area in root coordinates, the same rectangle as in the area list further
    // down.
    SavePng(root.createComponentSnapshot({410, 456, 370, 130}),
            std::string(CORVANA_UI_OUTPUT) + "/loop_sustain_image.png");
    // Puts the pins back, so the full gallery picture at the end shows the pins and not the image.
    model.Write(model.IdOf("L Display Sust Point"), 1.0f);
    EXPECT_FALSE(loop->GetPoint(3)->IsDisplayingImage());

    // The shape drawer found its editor and tool; with Shift a drag draws a
    // cell of four points into the editor's parameters.
    auto* drawer = dynamic_cast<MsegShapeDrawer*>(builder.GetComponent("Drawer"));
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->getBounds(), juce::Rectangle<int>(20, 600, 760, 264));
    auto* mseg = dynamic_cast<BasicMultiPointEnvelopEditor*>(builder.GetComponent("Mseg"));
    ASSERT_NE(mseg, nullptr);
    EXPECT_EQ(drawer->GetEditor(), mseg);
    ASSERT_NE(drawer->GetTool(), nullptr);
    EXPECT_EQ(drawer->GetTool()->GetButtons().size(), 3u);
    EXPECT_FALSE(drawer->GetTool()->isVisible());
    ASSERT_EQ(mseg->GetCount(), 4);
    // Shift is reported before the mouse enters, and the tool is hidden until then. The press,
    // drag and release that follow draw with that modifier state.
    drawer->modifierKeysChanged(juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    drawer->mouseEnter(MouseEventAt(*drawer, 500.0f, 120.0f));
    EXPECT_TRUE(drawer->GetTool()->isVisible());
    drawer->mouseDown(MouseEventAt(*drawer, 500.0f, 120.0f, LeftButton()));
    // The drag is sent at the very position of the press, so a cell has to be drawn even when the
    // mouse has not travelled.
    drawer->mouseDrag(MouseEventFor(*drawer, {{500.0f, 120.0f}, LeftButton(), 1, {500.0f, 120.0f}, true}));
    drawer->mouseUp(MouseEventAt(*drawer, 500.0f, 120.0f, LeftButton()));
    EXPECT_NE(drawer->getMouseCursor(), juce::MouseCursor()); // the pen, from its predefined image
    // The four existing points plus the four of the new cell. MsegX7 is the eighth point, counted
    // from 0, so a write to it shows that the added points reached the parameters.
    EXPECT_EQ(mseg->GetCount(), 8);
    EXPECT_FALSE(model.ValuesWrittenTo(model.IdOf("MsegX7")).empty());
    EXPECT_NEAR(model.Find(model.IdOf("MsegCount"))->mValue, 7.0f / 15.0f, 1e-6f);
    // The tool shows in the picture, faded in under the mouse.
    drawer->mouseEnter(MouseEventAt(*drawer, 640.0f, 200.0f));
    // The tool is a component of its own and gets its own enter event, in its own coordinates. The
    // timer is then driven by hand until the fade has reached full alpha.
    drawer->GetTool()->mouseEnter(MouseEventAt(*drawer->GetTool(), 5.0f, 5.0f));
    DriveTimer(*drawer->GetTool(), 11);
    EXPECT_FLOAT_EQ(drawer->GetTool()->getAlpha(), 1.0f);

    const juce::Image shot = root.createComponentSnapshot(root.getLocalBounds());
    // This pixel lies between the widgets: below the note curve, which ends at y 442, above the
    // row starting at 456, and between the columns ending at 390 and starting at 410. It gives the
    // bare background to compare with.
    const juce::Colour gap = Pixel(shot, 400, 449);
    // An editor that painted nothing would leave its area close to the background colour and fail
    // here. The areas are in root coordinates: note curve, the two multi-segment editors, then the
    // shape drawer.
    for (const juce::Rectangle<int> area :
         {juce::Rectangle<int>(20, 312, 760, 130), juce::Rectangle<int>(20, 456, 370, 130),
          juce::Rectangle<int>(410, 456, 370, 130), juce::Rectangle<int>(20, 600, 760, 264)})
    {
        EXPECT_FALSE(Near(RegionColour(shot, area), gap, 4)) << area.toString();
    }
    // Each envelope's line shows over its area.
    int lit = 0;
    // Scans one pixel column through the middle of the first envelope, 185 being half its width of
    // 370, over its full height from 76 to 296. One pixel with green above 120 is enough, so the
    // exact course of the curve does not matter.
    for (int y = 76; y < 296; ++y)
    {
        lit += shot.getPixelAt(20 + 185, y).getGreen() > 120 ? 1 : 0;
    }
    EXPECT_GT(lit, 0);
    // The second envelope is compared with a strip ten pixels high just below it, since its colour
    // shows in red and not in green.
    EXPECT_GT(RegionColour(shot, {410, 76, 370, 220}).getRed(),
              RegionColour(shot, {410, 300, 370, 10}).getRed());
    SavePng(shot, std::string(CORVANA_UI_OUTPUT) + "/envelopes_gallery.png");
}
#endif
