/*
 * Checks the waveform display and the markers laid over it, both as values and as drawn pixels. A
 * path written to the model makes the viewer read the file on a worker; the result comes back
 * through the message loop and is announced by signals, which a marker can be connected to. Both
 * widgets draw from a snapshot, so a render thread can run beside the message thread. The markers
 * keep their positions in order and write corrected values back to the model. OpenGL output is
 * captured by a replaced call table that has to be taken out again after use.
 */
#include "widgets/SampleMarker.h"
#include "widgets/SampleWaveformViewer.h"

#include "SampleFiles.h"
#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "opengl/OpenGLCalls.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::WidgetModels;
using Vantrel::JuceVantrelLib::DeclarativeUI::IViewControlled;
namespace Ui = Vantrel::TestSupport::Ui;
namespace Files = Vantrel::TestSupport::SampleFiles;

constexpr uint32_t kPathId = 40;
enum : uint32_t
{
    kStartId = 50,
    kEndId,
    kLoopActiveId,
    kLoopStartId,
    kLoopEndId,
    kTuneId,
    kFeedbackId
};

// The title selects the marker's role and param names the parameter that fills it; a title the
// marker does not know makes the build fail.
const char* const kMarkerParams = R"(<multiple_params param="Sample Start" title="Sample Start"/>)"
                                  R"(<multiple_params param="Sample End" title="Sample End"/>)"
                                  R"(<multiple_params param="Loop Active" title="Loop Active"/>)"
                                  R"(<multiple_params param="Loop Start" title="Loop Start"/>)"
                                  R"(<multiple_params param="Loop End" title="Loop End"/>)"
                                  R"(<multiple_params param="Tune Position" title="Tune Position"/>)"
                                  R"(<multiple_params param="Feedback" title="Feedback"/>)";

// A path block of a fixed size, without a closing zero when the path fills it.
std::vector<uint8_t> PathBlock(const std::string& path, size_t size = 512)
{
    // A path longer than the block makes the block larger instead of being cut.
    std::vector<uint8_t> bytes(std::max(size, path.size()), 0);
    std::copy(path.begin(), path.end(), bytes.begin());
    return bytes;
}

// What a frame sends through the OpenGL call table, without a context.
struct SGLRecord
{
    std::vector<std::array<double, 6>> mOrtho;
    std::vector<uint32_t> mBegins;
    std::vector<juce::Point<float>> mVertices;
    std::vector<std::array<float, 4>> mColours;
};
// Global because the table's lambdas capture nothing. It has no lock, so the test with a render
// thread uses the no-op table instead.
SGLRecord gRecord;

GLCallTable RecordingTable()
{
    // Starts from a table whose calls do nothing and replaces four entries, so the remaining calls
    // of a frame pass without a context.
    GLCallTable table = NoOpGLCallTable();
    table.Ortho = [](double l, double r, double b, double t, double n, double f) {
        gRecord.mOrtho.push_back({l, r, b, t, n, f});
    };
    table.Begin = [](uint32_t mode) { gRecord.mBegins.push_back(mode); };
    table.Vertex2f = [](float x, float y) { gRecord.mVertices.emplace_back(x, y); };
    table.Color4f = [](float r, float g, float b, float a) { gRecord.mColours.push_back({r, g, b, a}); };
    return table;
}

class SampleViewTest : public ::testing::Test
{
protected:
    SampleViewTest()
    {
        Ui::UseUiResources();
        // Passes each update straight on to the widget, so a test can read a marker's position
        // right after writing the value.
        mModel.mOnViewUpdate = [](IViewControlled* view, uint32_t id) { view->UpdateViewFromModel(id); };
        mModel.AddData(kPathId, "Sample Path", PathBlock(""));
        mModel.Add(kStartId, "Sample Start", {}, 0.0f);
        // The two ends have the default 1, which is what a double click resets them to.
        mModel.Add(kEndId, "Sample End", {}, 1.0f).mDefault = 1.0f;
        mModel.Add(kLoopActiveId, "Loop Active", {}, 1.0f);
        mModel.Add(kLoopStartId, "Loop Start", {}, 0.0f);
        mModel.Add(kLoopEndId, "Loop End", {}, 1.0f).mDefault = 1.0f;
        mModel.Add(kTuneId, "Tune Position", {}, 0.5f);
        mModel.Add(kFeedbackId, "Feedback", {}, 0.0f);
        // 48000 frames at 48 kHz: exactly one second, so positions and frame numbers convert
        // easily.
        mMono = mFolder / "second.wav";
        Files::WriteTone(mMono, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, 48000);
    }

    // Extra widgets become siblings of the viewer, and actions can then connect its signals to
    // their slots.
    SampleWaveformViewer* BuildViewer(const std::string& extra = "", const std::string& actions = "")
    {
        return mWidgets.BuildAs<SampleWaveformViewer>(
            R"(<samplewaveformviewer title="Wave" x="0" y="0" w="500" h="120" param="Sample Path" )"
            R"(curve-color="FFE8B04A" glow-color="FFF0C060"/>)" +
                extra,
            "Wave", actions);
    }

    // The default minimum loop width is 4410 frames. It becomes a fraction once the marker is told
    // the sample's length, 0.1 for 44100 frames.
    SampleMarker* BuildMarker(const std::string& attributes = R"(min-loop-w="4410")")
    {
        return mWidgets.BuildAs<SampleMarker>(R"(<samplemarker title="Marker" x="0" y="0" w="500" h="120" )" +
                                                  attributes + ">" + kMarkerParams + "</samplemarker>",
                                              "Marker");
    }

    // Points the viewer at a file and waits for the worker's result.
    bool Load(SampleWaveformViewer& viewer, const std::string& path)
    {
        mModel.WriteData(kPathId, PathBlock(path));
        // The result arrives through the message loop, so the loop has to run here. Both
        // conditions are needed: a running load timer means that the new path is still to be
        // handled, even if no request is pending yet. False is returned when the wait runs out.
        return Ui::RunDispatchLoopUntil(
            [&] {
                return !viewer.isTimerRunning(SampleWaveformViewer::kLoadTimer) &&
                       viewer.GetPendingRequest() == 0;
            },
            5000);
    }

    Vantrel::TestSupport::TempFolder mFolder;
    Ui::FakeParamModel mModel;
    // Comes after mModel, which it refers to, and is therefore destroyed before it.
    Ui::WidgetBuilder mWidgets{mModel};
    std::string mMono;
};

// Records what the viewer announces from the moment it is connected; signals sent during the build
// are not in the lists.
struct SViewerSignals
{
    std::vector<std::pair<double, double>> mZooms;
    std::vector<double> mLengths;
    std::vector<int> mFrames;
    std::vector<int> mEmpty;

    // The connected lambdas keep a pointer to this object, so it must neither be copied nor moved
    // and has to exist while the viewer sends signals.
    explicit SViewerSignals(SampleWaveformViewer& viewer)
    {
        Ui::SignalOf<void(double, double)>(viewer, "ZoomChanged")
            ->connect([this](double l, double s) { mZooms.emplace_back(l, s); });
        Ui::SignalOf<void(double)>(viewer, "LengthChanged")
            ->connect([this](double s) { mLengths.push_back(s); });
        Ui::SignalOf<void(int)>(viewer, "SampleLength")->connect([this](int n) { mFrames.push_back(n); });
        Ui::SignalOf<void(int)>(viewer, "EmptySample")->connect([this](int e) { mEmpty.push_back(e); });
    }
};

TEST_F(SampleViewTest, ALoadAnnouncesItsLengthAndTheZoomShowsPointsOrColumns)
{
    SampleWaveformViewer* viewer = BuildViewer();
    ASSERT_NE(viewer, nullptr) << mWidgets.LastError();
    SViewerSignals signals(*viewer);

    ASSERT_TRUE(Load(*viewer, mMono));
    EXPECT_EQ(signals.mEmpty, std::vector<int>{0});
    EXPECT_EQ(signals.mLengths, std::vector<double>{1.0});
    EXPECT_EQ(signals.mFrames, std::vector<int>{48000});
    ASSERT_FALSE(signals.mZooms.empty());
    // A zoom is given as length and start, both as fractions of the sample: 1 and 0 show all of
    // it.
    EXPECT_EQ(signals.mZooms.front(), std::make_pair(1.0, 0.0));
    EXPECT_EQ(signals.mZooms.back(), std::make_pair(1.0, 0.0));
    std::shared_ptr<const SampleWaveformViewer::SFrame> frame = viewer->TakeFrame();
    // 48000 samples on 500 pixels are 96 to a pixel, too many for single points, so the frame
    // holds an upper and a lower bound per column.
    ASSERT_TRUE(frame->mReduction->mEnvelope);
    EXPECT_EQ(frame->mReduction->mUpper.size(), 499u);

    // Zoomed to 48 samples from the middle: one point per sample.
    Ui::SlotOf<void(double, double)>(*viewer, "NewZoom")(0.001, 0.5);
    frame = viewer->TakeFrame();
    ASSERT_FALSE(frame->mReduction->mEnvelope);
    const auto& points = frame->mReduction->mPoints;
    // 48 samples and the one reaching the edge (one more when rounding
    // leaves the 49th a hair short of it).
    ASSERT_NEAR(static_cast<double>(points.size()), 49.0, 1.0);
    EXPECT_GE(points.back().x, 500.0);
    EXPECT_NEAR(points[0].x, 0.0, 1e-9);
    // 500 pixels / 48 samples = 10.4167 pixels from one sample to the next.
    EXPECT_NEAR(points[1].x - points[0].x, 10.4167, 1e-3);
    // The sign is turned round because y grows downwards on the screen while a positive sample
    // points up.
    EXPECT_FLOAT_EQ(static_cast<float>(points[0].y), -viewer->GetSamples()[24000]);
    // The two entries both come from the load. If a zoom set from outside were sent out again,
    // connected widgets could pass it back and forth.
    EXPECT_EQ(signals.mZooms.size(), 2u) << "a zoom from outside is not reported back";

    // The same path again reads nothing; an empty one clears the display.
    ASSERT_TRUE(Load(*viewer, mMono));
    EXPECT_EQ(signals.mLengths.size(), 1u);
    ASSERT_TRUE(Load(*viewer, ""));
    EXPECT_EQ(signals.mEmpty.back(), 1);
    EXPECT_TRUE(viewer->GetSamples().empty());
    EXPECT_TRUE(viewer->TakeFrame()->mReduction->IsEmpty());

    // A stereo file shows its second channel; the block fills its size
    // without a closing zero.
    const std::string stereo = mFolder / "stereo.aiff";
    Files::WriteTone(stereo, SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, 44100, 22050);
    ASSERT_TRUE(Load(*viewer, stereo));
    ASSERT_EQ(viewer->GetSamples().size(), 22050u);
    // The second channel carries 660 Hz at half amplitude. The tolerance leaves room for rounding
    // to 24 bits.
    EXPECT_NEAR(viewer->GetSamples()[7], 0.5 * std::sin(2.0 * M_PI * 660.0 * 7 / 44100), 1e-4);
    EXPECT_DOUBLE_EQ(signals.mLengths.back(), 0.5);
    // The block is exactly as long as the path, so the path must be taken by the block's size and
    // not by looking for a zero.
    mModel.WriteData(kPathId, std::vector<uint8_t>(stereo.begin(), stereo.end()));
    EXPECT_EQ(viewer->GetSamplePath(), stereo);
}

TEST_F(SampleViewTest, RefusedFilesAreLoggedAndLeaveAnEmptyDisplay)
{
    const std::string four = mFolder / "four.wav";
    Files::WriteTone(four, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4, 48000, 480);
    const std::string fifo = mFolder / "pipe.wav";
    // A read from a pipe without a writer would block the worker, so it has to be refused by its
    // type before it is opened.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string text = mFolder.WriteFile("text.wav", "no audio in here");
    const struct
    {
        std::string path;
        std::string error; // empty: libsndfile's own text
    } cases[] = {
        {four, "4 channels, a display shows one or two"},
        {fifo, "not a regular file"},
        {mFolder.Path(), "not a regular file"},
        {"relative.wav", "relative path"},
        {text, ""},
    };
    SampleWaveformViewer* viewer = BuildViewer();
    ASSERT_NE(viewer, nullptr) << mWidgets.LastError();
    SViewerSignals signals(*viewer);
    for (const auto& c : cases)
    {
        // A good file is loaded before each refused one, so the empty display at the end is the
        // work of the refusal and not left over from the start.
        ASSERT_TRUE(Load(*viewer, mMono));
        ASSERT_FALSE(viewer->GetSamples().empty());
        // Counted after the good load, which adds an entry of its own.
        const size_t lengths = signals.mLengths.size();
        Ui::Log().Clear();
        ASSERT_TRUE(Load(*viewer, c.path)) << c.path;
        // With an empty error the line ends after "error: ", so the check holds for any text that
        // libsndfile gives.
        const std::string line = "Failed to read file " + c.path + " with error: " + c.error;
        EXPECT_TRUE(Ui::Log().Contains(line)) << Ui::Log().Text();
        EXPECT_EQ(signals.mLengths.size(), lengths) << "no signals for " << c.path;
        EXPECT_TRUE(viewer->GetSamples().empty());
        EXPECT_TRUE(viewer->TakeFrame()->mReduction->IsEmpty()) << c.path;
    }
}

TEST_F(SampleViewTest, TheWaveformGrowsInOverElevenTicks)
{
    SampleWaveformViewer* viewer = BuildViewer();
    ASSERT_NE(viewer, nullptr) << mWidgets.LastError();
    ASSERT_TRUE(Load(*viewer, mMono));
    viewer->StartGrowIn();
    // The timer is stopped so that the calls below are the only ticks and the count stays exact.
    viewer->stopTimer(SampleWaveformViewer::kAnimationTimer);
    // The first tick still shows nothing, the eighth goes slightly above full height, and the
    // eleventh ends on 1.
    const std::pair<int, float> expected[] = {{1, 0.0f}, {6, 0.958f}, {8, 1.013f}, {11, 1.0f}};
    int ticks = 0;
    for (const auto& [at, factor] : expected)
    {
        // The ticks add up over the rows: going from row 6 to row 8 takes two more calls, not
        // eight.
        while (ticks < at)
        {
            viewer->timerCallback(SampleWaveformViewer::kAnimationTimer);
            ++ticks;
        }
        EXPECT_NEAR(viewer->GetAmplitudeFactor(), factor, 1e-3) << at;
        EXPECT_FLOAT_EQ(viewer->TakeFrame()->mAmplitude, viewer->GetAmplitudeFactor());
    }
    // Compared exactly, since the animation must end on 1 and not merely near it.
    EXPECT_EQ(viewer->GetAmplitudeFactor(), 1.0f);
    // Here the timer is left on, to show that the eleventh tick stops it.
    viewer->StartGrowIn();
    EXPECT_TRUE(viewer->isTimerRunning(SampleWaveformViewer::kAnimationTimer));
    for (int i = 0; i < 11; ++i)
    {
        viewer->timerCallback(SampleWaveformViewer::kAnimationTimer);
    }
    EXPECT_FALSE(viewer->isTimerRunning(SampleWaveformViewer::kAnimationTimer));
}

TEST_F(SampleViewTest, MarkerDragsAndValuesKeepTheOrderAndWriteBack)
{
    SampleMarker* marker = BuildMarker();
    ASSERT_NE(marker, nullptr) << mWidgets.LastError();
    // Without the length in frames the minimum loop width cannot be turned into a fraction.
    Ui::SlotOf<void(int)>(*marker, "SampleLength")(44100);

    // Sample start dragged past both loops pushes them and writes all three.
    mModel.Write(kLoopStartId, 0.2f);
    mModel.Write(kLoopEndId, 0.4f);
    mModel.mWrites.clear();
    // The move picks the marker and the drag then acts on the one picked, so the order matters.
    marker->mouseMove(Ui::MouseEventAt(*marker, 1.0f, 5.0f));
    ASSERT_EQ(marker->GetHovered(), kSampleStartMarker);
    marker->mouseDrag(Ui::MouseEventAt(*marker, 300.0f, 5.0f, Ui::LeftButton()));
    // 300 of 500 pixels is 0.6. One drag event gives exactly one write per marker, the two pushed
    // ones included.
    for (const uint32_t id : {kLoopStartId, kLoopEndId, kStartId})
    {
        ASSERT_EQ(mModel.ValuesWrittenTo(id).size(), 1u) << id;
        EXPECT_FLOAT_EQ(mModel.ValuesWrittenTo(id)[0], 0.6f) << id;
    }

    // "min-loop-w" 4410 of 44100 frames: the loop end stays 0.1 after its start.
    mModel.Write(kStartId, 0.0f);
    mModel.Write(kLoopStartId, 0.2f);
    mModel.Write(kLoopEndId, 0.9f);
    marker->mouseMove(Ui::MouseEventAt(*marker, 450.0f, 118.0f));
    ASSERT_EQ(marker->GetHovered(), kLoopEndMarker);
    // 110 pixels would be 0.22, but the loop start at 0.2 plus the width of 0.1 is the lowest
    // place allowed, so the marker stops at 0.3.
    marker->mouseDrag(Ui::MouseEventAt(*marker, 110.0f, 118.0f, Ui::LeftButton()));
    EXPECT_NEAR(marker->GetMarkerPosition(kLoopEndMarker), 0.3f, 1e-6);

    // A value below the trim is corrected and written back; under the lock
    // it only moves the marker.
    mModel.Write(kStartId, 0.3f);
    // The write before this one already pushes the loop start, so the list is emptied to leave
    // that out.
    mModel.mWrites.clear();
    mModel.Write(kLoopStartId, 0.1f);
    EXPECT_FLOAT_EQ(marker->GetMarkerPosition(kLoopStartMarker), 0.3f);
    EXPECT_FLOAT_EQ(mModel.Find(kLoopStartId)->mValue, 0.3f);
    // While locked, the marker takes the value as it is, although 0.1 lies before the sample start
    // at 0.3.
    Ui::SlotOf<void(int)>(*marker, "LockUpdate")(1);
    mModel.mWrites.clear();
    mModel.Write(kLoopStartId, 0.1f);
    EXPECT_FLOAT_EQ(marker->GetMarkerPosition(kLoopStartMarker), 0.1f);
    EXPECT_FLOAT_EQ(mModel.Find(kLoopStartId)->mValue, 0.1f) << "not written back";
    Ui::SlotOf<void(int)>(*marker, "LockUpdate")(0);

    // A double click on the hovered loop end resets it to its default,
    // corrected by the trim, and writes it.
    mModel.Write(kEndId, 0.8f);
    mModel.Write(kLoopEndId, 0.5f);
    // The slot sets the hovered marker without a mouse move, and the double click acts on
    // whichever marker is hovered.
    Ui::SlotOf<void()>(*marker, "LoopEndHover")();
    mModel.mWrites.clear();
    marker->mouseDoubleClick(Ui::MouseEventAt(*marker, 250.0f, 118.0f, Ui::LeftButton()));
    // The default is 1, but the sample ends at 0.8, so both the marker and the written value stop
    // there.
    EXPECT_FLOAT_EQ(marker->GetMarkerPosition(kLoopEndMarker), 0.8f);
    ASSERT_FALSE(mModel.ValuesWrittenTo(kLoopEndId).empty());
    EXPECT_FLOAT_EQ(mModel.ValuesWrittenTo(kLoopEndId).back(), 0.8f);

    // Zoomed to [0.25, 0.75]: the middle column is 0.5.
    Ui::SlotOf<void(double, double)>(*marker, "NewZoom")(0.5, 0.25);
    // The trim is opened to the full range first; otherwise the loop values that follow could be
    // corrected on the way in.
    mModel.Write(kStartId, 0.0f);
    mModel.Write(kEndId, 1.0f);
    mModel.Write(kLoopEndId, 0.8f);
    mModel.Write(kLoopStartId, 0.1f);
    // At 0.1 the loop start lies left of the visible part, where a mouse move could not reach it,
    // so it is picked through the slot.
    Ui::SlotOf<void()>(*marker, "LoopStartHover")();
    // The pointer is halfway across: 0.25 + 0.5 x 250 / 500 = 0.5. Ignoring the zoom start would
    // give 0.25.
    marker->mouseDrag(Ui::MouseEventAt(*marker, 250.0f, 118.0f, Ui::LeftButton()));
    EXPECT_FLOAT_EQ(marker->GetMarkerPosition(kLoopStartMarker), 0.5f);
    marker->mouseExit(Ui::MouseEventAt(*marker, 600.0f, 50.0f));
    EXPECT_EQ(marker->GetHovered(), kNoMarker);
}

TEST_F(SampleViewTest, AMarkerOpensOnTheStoredValuesAndCorrectsOnlyWhatBreaksTheRules)
{
    // Read one by one against the initial places, sample start 0.05 would
    // push loop start from 0 and write 0.05 over its stored 0.3.
    const std::pair<uint32_t, float> stored[] = {
        {kStartId, 0.05f}, {kEndId, 0.95f}, {kLoopStartId, 0.3f}, {kLoopEndId, 0.7f}};
    for (const auto& [id, value] : stored)
    {
        // Set directly in the model instead of through Write, so the list of writes stays empty
        // and what appears there later comes from the marker.
        mModel.Find(id)->mValue = value;
    }
    SampleMarker* marker = BuildMarker("");
    ASSERT_NE(marker, nullptr) << mWidgets.LastError();
    for (const auto& [id, value] : stored)
    {
        EXPECT_TRUE(mModel.ValuesWrittenTo(id).empty()) << id;
        EXPECT_FLOAT_EQ(mModel.Find(id)->mValue, value) << id;
    }
    // All four values already obey the order, so opening the marker changes nothing.
    EXPECT_FLOAT_EQ(marker->GetMarkerPosition(kLoopStartMarker), 0.3f);
    EXPECT_FLOAT_EQ(marker->GetMarkerPosition(kSampleEndMarker), 0.95f);
    // Whatever was held back while the values were read must be released again, or later
    // corrections would not be written.
    EXPECT_FALSE(marker->IsUpdateLocked());

    // A stored loop end beyond the stored sample end is corrected and written.
    mModel.Find(kLoopEndId)->mValue = 0.99f;
    marker = BuildMarker("");
    ASSERT_NE(marker, nullptr) << mWidgets.LastError();
    EXPECT_FLOAT_EQ(marker->GetMarkerPosition(kLoopEndMarker), 0.95f);
    ASSERT_FALSE(mModel.ValuesWrittenTo(kLoopEndId).empty());
    EXPECT_FLOAT_EQ(mModel.ValuesWrittenTo(kLoopEndId).back(), 0.95f);
    // The correction moves the loop end alone; the loop start was valid and keeps its value.
    EXPECT_FLOAT_EQ(mModel.Find(kLoopStartId)->mValue, 0.3f);
}

TEST_F(SampleViewTest, MarkerHoverAndRefusedDescriptions)
{
    SampleMarker* marker = BuildMarker("");
    ASSERT_NE(marker, nullptr) << mWidgets.LastError();
    mModel.Write(kLoopStartId, 0.3f);
    mModel.Write(kLoopEndId, 0.6f);
    // Between two markers the nearer one; far from all, none.
    marker->mouseMove(Ui::MouseEventAt(*marker, 180.0f, 60.0f));
    EXPECT_EQ(marker->GetHovered(), kLoopStartMarker);
    marker->mouseMove(Ui::MouseEventAt(*marker, 280.0f, 60.0f));
    EXPECT_EQ(marker->GetHovered(), kLoopEndMarker);
    // 75 pixels from both, which is out of reach. The reach thus lies between 30 and 75 pixels.
    marker->mouseMove(Ui::MouseEventAt(*marker, 225.0f, 60.0f));
    EXPECT_EQ(marker->GetHovered(), kNoMarker);

    // One description leaves the parameters out, the other gives a title that is no known role.
    const std::pair<std::string, std::string> refused[] = {
        {R"(<samplemarker title="Bare" x="0" y="0" w="50" h="50"/>)",
         "Missing parameters for component 'Bare' "},
        {R"(<samplemarker title="Odd" x="0" y="0" w="50" h="50"><multiple_params param="Feedback" title="Pitch"/>)"
         R"(</samplemarker>)",
         "Unknown parameter for component 'Odd' "},
    };
    for (const auto& [xml, error] : refused)
    {
        EXPECT_EQ(mWidgets.Build(xml, "x"), nullptr);
        EXPECT_NE(mWidgets.LastError().find(error), std::string::npos) << mWidgets.LastError();
    }
}

TEST_F(SampleViewTest, TheViewerDrivesTheMarkerOnTheMessageThreadWhileFramesAreDrawn)
{
    const std::string marker = R"(<samplemarker title="Marker" x="0" y="0" w="500" h="120">)" +
                               std::string(kMarkerParams) + "</samplemarker>";
    SampleWaveformViewer* viewer = BuildViewer(
        marker,
        R"(<connect title="zoom" src="Wave" signal="ZoomChanged" dest="Marker" slot="NewZoom"/>)"
        R"(<connect title="len" src="Wave" signal="SampleLength" dest="Marker" slot="SampleLength"/>)");
    ASSERT_NE(viewer, nullptr) << mWidgets.LastError();
    auto* overlay = dynamic_cast<SampleMarker*>(mWidgets.Root().GetChildByName("Marker", true, 1));
    ASSERT_NE(overlay, nullptr);
    const std::thread::id messageThread = std::this_thread::get_id();
    // Atomic because the handler would run on another thread in just the case it is meant to
    // catch.
    std::atomic<int> elsewhere{0};
    Ui::SignalOf<void(double, double)>(*viewer, "ZoomChanged")
        ->connect([&](double, double) { elsewhere += std::this_thread::get_id() != messageThread ? 1 : 0; });

    // A render thread draws both from their snapshots all along.
    SetGLCallTable(&NoOpGLCallTable());
    std::atomic<bool> stop{false};
    std::thread render(
        [&]
        {
            while (!stop)
            {
                viewer->DrawOpenGL();
                overlay->DrawOpenGL();
            }
        });
    const std::string other = mFolder / "other.wav";
    Files::WriteTone(other, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 9600);
    for (int i = 0; i < 10; ++i)
    {
        // The two files take turns, because loading the same path twice in a row would read
        // nothing.
        ASSERT_TRUE(Load(*viewer, i % 2 == 0 ? mMono : other));
        // Zoom, size and marker change while the other thread draws. A frame taken in between must
        // be complete, either from before a change or from after it.
        Ui::SlotOf<void(double, double)>(*viewer, "NewZoom")(0.25, 0.5);
        viewer->setSize(400 + 10 * i, 120);
        mModel.Write(kLoopStartId, 0.1f * static_cast<float>(i % 5));
    }
    stop = true;
    render.join();
    SetGLCallTable(nullptr);
    // The file is read on a worker, but its signals have to arrive on the thread that owns the
    // widgets.
    EXPECT_EQ(elsewhere.load(), 0);
    // The last load reset the zoom and the marker followed.
    EXPECT_FLOAT_EQ(overlay->TakeFrame()->mZoomLength, 1.0f);
    EXPECT_FLOAT_EQ(overlay->GetModel().GetZoomStart(), 0.0f);
}

TEST_F(SampleViewTest, PaintedWaveAndMarkers)
{
    const std::string overlay = R"(<samplemarker title="Marker" x="20" y="20" w="500" h="120">)" +
                                std::string(kMarkerParams) + "</samplemarker>";
    const std::string panel =
        R"(<smartcomponent title="Panel" x="0" y="0" w="540" h="160" bg-color="FF1E2024">)"
        R"(<samplewaveformviewer title="Wave" x="20" y="20" w="500" h="120" param="Sample Path" bg-color="FF16181B" )"
        R"(curve-color="FFE8B04A" glow-color="FFF0C060"/>)" +
        overlay + "</smartcomponent>";
    // The marker comes after the viewer in the panel and has the same bounds, so it is painted
    // over the waveform.
    auto* root = mWidgets.Build(panel, "Panel");
    ASSERT_NE(root, nullptr) << mWidgets.LastError();
    auto* viewer = dynamic_cast<SampleWaveformViewer*>(root->GetChildByName("Wave", true, 1));
    auto* marker = dynamic_cast<SampleMarker*>(root->GetChildByName("Marker", true, 1));
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(marker, nullptr);
    const std::string tone = mFolder / "slow.wav";
    Files::WriteTone(tone, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, 480); // 440 Hz: about 4 periods
    ASSERT_TRUE(Load(*viewer, tone));
    viewer->stopTimer(SampleWaveformViewer::kAnimationTimer);
    // Eleven ticks finish the growing in; before that the wave would be painted too low or not at
    // all.
    for (int i = 0; i < 11; ++i)
        viewer->timerCallback(SampleWaveformViewer::kAnimationTimer);
    mModel.Write(kStartId, 0.1f);
    mModel.Write(kEndId, 0.9f);
    mModel.Write(kLoopStartId, 0.3f);
    mModel.Write(kLoopEndId, 0.7f);
    // Not 0, because the feedback line is left out at 0.
    mModel.Write(kFeedbackId, 0.45f);
    Ui::SlotOf<void()>(*marker, "LoopEndHover")();

    juce::Image image = Ui::Render(*root);
    Ui::SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/sample_viewer.png");
    // The trim's outside is dimmed: lighter than the inside at the centre line.
    const juce::Colour outside = Ui::RegionColour(image, {22, 30, 20, 10});
    const juce::Colour inside = Ui::RegionColour(image, {300, 30, 20, 10});
    EXPECT_GT(outside.getBrightness(), inside.getBrightness() + 0.02f);
    // The trace: curve-coloured pixels above and below the middle.
    int above = 0;
    int below = 0;
    // One period takes about 500 / 4.4 = 114 pixels. These columns are 80 to 119 in the widget, so
    // the trace crosses the middle within them and shows on both sides.
    for (int x = 100; x < 140; ++x)
    {
        for (int y = 20; y < 140; ++y)
        {
            const juce::Colour c = Ui::Pixel(image, x, y);
            // The curve colour has red E8 and blue 4A, that is 232 and 74, well within both
            // limits.
            if (c.getRed() > 180 && c.getBlue() < 140)
            {
                (y < 80 ? above : below) += 1;
            }
        }
    }
    EXPECT_GT(above, 10);
    EXPECT_GT(below, 10);
    // Loop markers in their colour, the trim markers in theirs.
    EXPECT_GT(Ui::Pixel(image, 20 + 150, 80).getBlue(), 150);
    EXPECT_GT(Ui::Pixel(image, 20 + 50, 80).getGreen(), 200);

    // Envelope mode: 48,000 samples over 500 columns fill the band of the tone.
    ASSERT_TRUE(Load(*viewer, mMono));
    ASSERT_TRUE(viewer->TakeFrame()->mReduction->mEnvelope);
    // The growing in has to be completed for the new file too, or the column would be shorter than
    // the tone's range.
    for (int i = 0; i < 11; ++i)
        viewer->timerCallback(SampleWaveformViewer::kAnimationTimer);
    image = Ui::Render(*root);
    Ui::SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/sample_viewer_columns.png");
    int filled = 0;
    for (int y = 20; y < 140; ++y)
    {
        // Column 380 of the widget, away from the markers at 50, 150, 350 and 450 and from the
        // tune position at 250.
        const juce::Colour c = Ui::Pixel(image, 400, y);
        filled += c.getRed() > 180 && c.getBlue() < 140 ? 1 : 0;
    }
    EXPECT_GT(filled, 30) << "a column spans the tone's range";
}

TEST_F(SampleViewTest, OpenGLFramesDrawTheSnapshotInTheWidgetsPixels)
{
    const std::string overlay = R"(<samplemarker title="Marker" x="0" y="0" w="500" h="120">)" +
                                std::string(kMarkerParams) + "</samplemarker>";
    SampleWaveformViewer* viewer = BuildViewer(overlay);
    ASSERT_NE(viewer, nullptr) << mWidgets.LastError();
    auto* marker = dynamic_cast<SampleMarker*>(mWidgets.Root().GetChildByName("Marker", true, 1));
    ASSERT_NE(marker, nullptr);
    const std::string tone = mFolder / "short.wav";
    Files::WriteTone(tone, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, 480);
    ASSERT_TRUE(Load(*viewer, tone));
    for (int i = 0; i < 11; ++i)
        viewer->timerCallback(SampleWaveformViewer::kAnimationTimer);

    const GLCallTable table = RecordingTable();
    SetGLCallTable(&table);
    // The lists are added to by each draw, so they are emptied before a frame whose first vertices
    // or counts matter.
    gRecord = {};
    viewer->DrawOpenGL();
    // Taken out right after the frame, since the table is a local variable and must not be used
    // once the test ends.
    SetGLCallTable(nullptr);
    // Top-left origin over the widget; everything finite and on the widget
    // (the last point reaches one pixel past the edge, the glow g = 6 pixels).
    ASSERT_EQ(gRecord.mOrtho.size(), 1u);
    // Left and right are followed by bottom and top. Bottom 120 and top 0 make y grow downwards as
    // in the widget.
    EXPECT_EQ(gRecord.mOrtho[0][1], 499.0);
    EXPECT_EQ(gRecord.mOrtho[0][2], 120.0);
    EXPECT_EQ(gRecord.mOrtho[0][3], 0.0);
    // Each of the 480 samples contributes at least four vertices on average.
    ASSERT_GT(gRecord.mVertices.size(), 480u * 4u);
    for (const auto& v : gRecord.mVertices)
    {
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        EXPECT_GE(v.x, -2.0f);
        EXPECT_LE(v.x, 503.0f);
        // 60 is the middle of the 120 pixels, 48 the height of the wave to either side, and 8
        // leaves room for the glow and the line width.
        EXPECT_GE(v.y, 60.0f - 48.0f - 8.0f);
        EXPECT_LE(v.y, 60.0f + 48.0f + 8.0f);
    }
    // The centre line first: half the line width around the middle, in the
    // curve colour at half its alpha.
    EXPECT_FLOAT_EQ(gRecord.mVertices[0].y, 60.5f);
    EXPECT_FLOAT_EQ(gRecord.mVertices[2].y, 59.5f);
    EXPECT_NEAR(gRecord.mColours[0][3], 0.5f, 0.01f);

    // 0.2 x 500 gives the column 100 checked below. The sample end stays at 1, so nothing is
    // dimmed on the right.
    mModel.Write(kStartId, 0.2f);
    gRecord = {};
    SetGLCallTable(&table);
    marker->DrawOpenGL();
    SetGLCallTable(nullptr);
    // The dimmed area from 0 to sample start's column, four marker lines and
    // handles, the tune line; no feedback line at 0.
    ASSERT_GE(gRecord.mVertices.size(), 4u);
    EXPECT_FLOAT_EQ(gRecord.mVertices[0].x, 0.0f);
    EXPECT_FLOAT_EQ(gRecord.mVertices[1].x, 100.0f);
    // Four of this kind are the handles. The sum in the next check stands for the dimmed area, the
    // four marker lines and the tune line.
    EXPECT_EQ(std::count(gRecord.mBegins.begin(), gRecord.mBegins.end(), 0x0004u), 4);
    EXPECT_EQ(std::count(gRecord.mBegins.begin(), gRecord.mBegins.end(), 0x0007u), 1 + 4 + 1);
}

// The viewer's lines are as many pixels wider as the display scale: the
// centre line is half the trace's width, the trace 2 x scale.
TEST_F(SampleViewTest, OpenGLLinesWidenWithTheDisplayScale)
{
    SampleWaveformViewer* viewer = BuildViewer();
    ASSERT_NE(viewer, nullptr) << mWidgets.LastError();
    const std::string tone = mFolder / "short.wav";
    Files::WriteTone(tone, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, 480);
    ASSERT_TRUE(Load(*viewer, tone));
    for (int i = 0; i < 11; ++i)
        viewer->timerCallback(SampleWaveformViewer::kAnimationTimer);
    DeclarativeUI::OpenGLRenderState state;
    // The viewer keeps the pointer and takes the scale from it when it draws.
    viewer->SetRenderState(&state);
    const GLCallTable table = RecordingTable();
    // The scale goes up and then down again, so a width kept from an earlier frame would be
    // noticed.
    for (const float scale : {1.0f, 2.0f, 1.5f})
    {
        state.SetScale(scale);
        gRecord = {};
        SetGLCallTable(&table);
        viewer->DrawOpenGL();
        SetGLCallTable(nullptr);
        ASSERT_GT(gRecord.mVertices.size(), 8u) << scale;
        const auto& v = gRecord.mVertices;
        // The first four vertices are the centre line, which is level, so the difference in y is
        // its width.
        EXPECT_NEAR(v[0].y - v[3].y, scale, 1e-4f) << "centre line at scale " << scale;
        // The next four belong to the first piece of the trace. It can be slanted, so the width is
        // the distance between two corners and not a difference in y.
        EXPECT_NEAR(v[4].getDistanceFrom(v[7]), 2.0f * scale, 1e-4f) << "trace at scale " << scale;
    }
    // The viewer belongs to the fixture and outlives the local state, so the pointer is removed
    // before the state goes away.
    viewer->SetRenderState(nullptr);
}

} // namespace
