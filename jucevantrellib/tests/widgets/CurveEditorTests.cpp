// The curve view and the curve editor over the fake parameter model: curve
// lengths fixed at the build, steps, tracking, readers off the curve, the
// tools' strokes, the undo history and the pictures.
#include "widgets/CurveEditor.h"
#include "widgets/CurveSmallView.h"

#include "WidgetModels/CurveTools.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "../TestLog.h"
#include "FakeParamModel.h"
#include "PanelPicture.h"

#include "basictools/xml_tools/CException.h"

#include <boost/any.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
namespace Models = Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

constexpr uint32_t kCurveId = 300;
constexpr uint32_t kRemanenceId = 301;
constexpr uint32_t kQuantId = 302;
constexpr uint32_t kTrackId = 303;
constexpr uint32_t kActiveId = 304;
constexpr int kWidth = 480;
constexpr int kHeight = 200;

std::vector<float> Sine(size_t n)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
    {
        v[i] = 0.6f * std::sin(6.2831855f * static_cast<float>(i) / static_cast<float>(n));
    }
    return v;
}

std::vector<float> Floats(const std::vector<uint8_t>& bytes)
{
    return Models::CurveFromBytes(bytes.data(), bytes.size());
}

// The y of every vertex of a path, in order.
std::vector<float> VertexRows(const juce::Path& path)
{
    std::vector<float> rows;
    for (juce::Path::Iterator it(path); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::lineTo ||
            it.elementType == juce::Path::Iterator::startNewSubPath)
        {
            rows.push_back(it.y1);
        }
    }
    return rows;
}

struct CurveFixture
{
    FakeParamModel model;
    WidgetBuilder widgets{model};

    CurveFixture()
    {
        model.AddData(kCurveId, "Curve", Models::CurveToBytes(Sine(48)));
        model.AddData(kRemanenceId, "Trails", std::vector<uint8_t>(32 * 4 * 4, 0));
        model.Add(kQuantId, "Steps", {"Off", "16", "12", "8", "6", "4", "3", "2", "x"});
        model.Add(kTrackId, "Reader");
        model.Add(kActiveId, "Shown", {}, 1.0f);
        model.mOnViewUpdate = [](IViewControlled* view, uint32_t id) { view->UpdateViewFromModel(id); };
    }

    static std::string Xml(const std::string& element,
                           const std::vector<std::pair<std::string, std::string>>& params)
    {
        std::string xml = "<" + element + R"( title="C" color="FF60D0F0" glow-size="0.2">)";
        for (const auto& [name, title] : params)
        {
            xml += R"(<multiple_params param=")" + name + R"(" title=")" + title + R"("/>)";
        }
        return xml + "</" + element + ">";
    }

    template <typename T>
    std::unique_ptr<T> Make(const std::string& element,
                            const std::vector<std::pair<std::string, std::string>>& params)
    {
        auto view = widgets.Create<T>(Xml(element, params), "C", &T::Create);
        view->setSize(kWidth, kHeight);
        view->UpdateAfterChildrenLoading();
        view->UpdateViewFromModel(kCurveId);
        return view;
    }

    std::unique_ptr<CurveEditor> Editor()
    {
        return Make<CurveEditor>("curve-editor", {{"Curve", "Curve"}, {"Steps", "Quantization"}});
    }

    std::vector<float> Stored() { return Floats(model.Find(kCurveId)->mBytes); }
};

void Stroke(CurveEditor& editor, juce::Point<float> from, std::vector<juce::Point<float>> path)
{
    editor.mouseDown(MouseEventFor(editor, {from, LeftButton()}));
    for (const auto& p : path)
    {
        editor.mouseDrag(MouseEventFor(editor, {p, LeftButton(), 1, from, true}));
    }
    editor.mouseUp(MouseEventFor(editor, {path.empty() ? from : path.back(), LeftButton(), 1, from, true}));
}

template <typename Sig, typename... Args>
void CallSlot(SmartComponent& component, const std::string& name, Args... args)
{
    Vantrel::JuceVantrelLib::DeclarativeUI::SFunctionInfo info;
    ASSERT_TRUE(component.GetSlot(name, info)) << name;
    boost::any_cast<std::function<Sig>>(info.mFunction)(args...);
}

} // namespace

TEST(CurveSmallView, FixesTheLengthAtTheBuildAndRefusesOtherSizes)
{
    CurveFixture f;
    // Without a "Curve" role the build is refused; an unknown title is only logged.
    auto bare = f.widgets.Create<CurveSmallView>(CurveFixture::Xml("curve-small-view", {{"Steps", "Other"}}),
                                                 "C", &CurveSmallView::Create);
    EXPECT_THROW(bare->UpdateAfterChildrenLoading(), Vantrel::CException);

    auto view = f.Make<CurveSmallView>("curve-small-view", {{"Curve", "Curve"}, {"Steps", "Quantization"}});
    EXPECT_EQ(view->GetSampleCount(), 48);
    ASSERT_FALSE(view->GetCurvePath().isEmpty());
    EXPECT_NEAR(view->GetCurvePath().getBounds().getRight(), static_cast<float>(kWidth) * 47.0f / 48.0f,
                0.5f);
    LogCapture log("parameters debug\n");
    f.model.WriteData(kCurveId, std::vector<uint8_t>(188, 0));
    EXPECT_TRUE(view->GetCurvePath().isEmpty());
    EXPECT_NE(log.Text().find("Data number incorrect"), std::string::npos) << log.Text();
    f.model.WriteData(kCurveId, Models::CurveToBytes(Sine(48)));
    EXPECT_FALSE(view->GetCurvePath().isEmpty());

    // Index 1: 16 flat steps of 3 samples; 0 and 8 show every sample.
    f.model.Find(kQuantId)->mValue = 1.0f / 8.0f;
    f.model.Write(kQuantId, 1.0f / 8.0f);
    EXPECT_EQ(view->GetStepCount(), 16);
    const std::vector<float> stepped = VertexRows(view->GetCurvePath());
    ASSERT_EQ(stepped.size(), 49u);
    for (size_t i = 1; i < stepped.size(); ++i)
    {
        EXPECT_EQ(stepped[i], stepped[1 + ((i - 1) / 3) * 3]) << i;
    }
    for (const float index : {0.0f, 1.0f})
    {
        f.model.Write(kQuantId, index);
        EXPECT_EQ(view->GetStepCount(), 0);
        const std::vector<float> rows = VertexRows(view->GetCurvePath());
        EXPECT_NE(rows[2], rows[3]);
    }
}

TEST(CurveSmallView, TracksTheReaderAndSkipsReadersOffTheCurve)
{
    CurveFixture f;
    auto view = f.Make<CurveSmallView>(
        "curve-small-view",
        {{"Curve", "Curve"}, {"Trails", "Remanence"}, {"Reader", "Tracking"}, {"Shown", "Active"}});
    EXPECT_EQ(view->GetColumnCount(), 4);
    // Standing still at 0.5 lights the whole curve.
    f.model.Write(kTrackId, 0.5f);
    for (const int32_t age : view->GetAges())
    {
        EXPECT_EQ(age, 0);
    }
    f.model.Write(kTrackId, 100.5f); // forward to 0.5
    EXPECT_EQ(view->GetTrackedIndex(), 35);
    f.model.Write(kTrackId, -100.5f); // backward to -0.5
    EXPECT_EQ(view->GetTrackedIndex(), 12);

    // Reader rows: one on the curve at 20 ← 24 ← 30, one at -5 and one at
    // N + 3 (both dropped), one empty (0).
    std::vector<float> trails(32 * 4, 0.0f);
    const float rows[][4] = {{20, 24, 30, 10}, {-5, 3, 2, 1}, {51, 40, 30, 20}, {6, -5, 51, 3}};
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            trails[static_cast<size_t>(r * 4 + c)] = rows[r][c];
        }
    }
    f.model.WriteData(kRemanenceId, Models::CurveToBytes(trails));
    ASSERT_EQ(view->GetRemanencePaths().size(), 4u);
    // Two dots (rows 0 and 3), each 16 pixels wide.
    EXPECT_NEAR(view->GetDotPath().getBounds().getWidth(), static_cast<float>(kWidth) * 14.0f / 48.0f + 16.0f,
                0.5f);
    // Columns 1 and 2 only start new pieces (24 > 20, 30 > 24); column 3
    // follows the curve back from 30 to 10.
    const juce::Rectangle<float> back = view->GetRemanencePaths()[3].getBounds();
    EXPECT_NEAR(back.getX(), 10.0f * kWidth / 48.0f, 0.5f);
    EXPECT_NEAR(back.getRight(), 30.0f * kWidth / 48.0f, 0.5f);
    EXPECT_TRUE(view->GetRemanencePaths()[1].getBounds().getWidth() < 1.0f);

    // "Active" at 0: the curve is not drawn, only the trails.
    f.model.Write(kActiveId, 0.0f);
    EXPECT_FALSE(view->IsActive());
    const juce::Image image = Render(*view);
    const int x = 5 * kWidth / 48;
    EXPECT_EQ(InkBounds(image.getClippedImage({0, 0, x, kHeight})).getWidth(), 0);
    EXPECT_GT(InkBounds(image).getWidth(), 0);
}

TEST(CurveEditor, ToolsWriteTheirStrokesThroughTheParameter)
{
    CurveFixture f;
    auto editor = f.Editor();
    const std::vector<float> initial = f.Stored();
    ASSERT_EQ(editor->GetHistory().HistorySize(), 1u); // the first report
    f.model.mWrites.clear();

    // A press and a release without a drag: nothing changes, no step.
    Stroke(*editor, {100.0f, 50.0f}, {});
    EXPECT_EQ(f.Stored(), initial);
    EXPECT_EQ(editor->GetHistory().HistorySize(), 1u);

    // A line from the left edge at -1 to the right edge at 1 previews a ramp
    // over 0..47 and writes 1..47; sample 0 keeps its value.
    CallSlot<void(int)>(*editor, "SetActive", 1);
    editor->mouseDown(MouseEventFor(*editor, {{0.0f, 200.0f}, LeftButton()}));
    editor->mouseDrag(MouseEventFor(*editor, {{480.0f, 0.0f}, LeftButton(), 1, {0.0f, 200.0f}, true}));
    EXPECT_TRUE(editor->IsPreviewActive());
    EXPECT_FALSE(editor->GetPreviewPath().isEmpty());
    EXPECT_EQ(f.Stored(), initial); // only previewed
    editor->mouseUp(MouseEventFor(*editor, {{480.0f, 0.0f}, LeftButton(), 1, {0.0f, 200.0f}, true}));
    std::vector<float> ramp = f.Stored();
    EXPECT_EQ(ramp[0], initial[0]);
    for (size_t i = 1; i < 48; ++i)
    {
        EXPECT_NEAR(ramp[i], -1.0f + static_cast<float>(i) / 23.5f, 1e-5f) << i;
    }
    EXPECT_EQ(editor->GetHistory().HistorySize(), 2u);

    // Exponential: the tool reads 7 after a stroke and draws again at the next.
    CallSlot<void(int)>(*editor, "SetActive", 2);
    Stroke(*editor, {240.0f, 100.0f}, {{480.0f, 20.0f}});
    EXPECT_EQ(editor->GetTool(), CurveEditor::kExponentialDone);
    Stroke(*editor, {0.0f, 100.0f}, {{240.0f, 60.0f}});
    EXPECT_EQ(editor->GetTool(), CurveEditor::kExponentialDone);
    const std::vector<float> shaped = f.Stored();
    EXPECT_NEAR(shaped[24], 0.4f, 1e-5f); // the stroke's end at its amplitude (y = 1 - 2 × 60 / 200)
    EXPECT_EQ(editor->GetHistory().HistorySize(), 4u);

    // Freehand writes as the mouse moves (never notifying), one step at release.
    CallSlot<void(int)>(*editor, "SetActive", 0);
    f.model.mWrites.clear();
    editor->mouseDown(MouseEventFor(*editor, {{0.0f, 100.0f}, LeftButton()}));
    editor->mouseDrag(MouseEventFor(*editor, {{240.0f, 0.0f}, LeftButton(), 1, {0.0f, 100.0f}, true}));
    EXPECT_NEAR(f.Stored()[12], 0.5f, 0.03f);
    EXPECT_EQ(editor->GetHistory().HistorySize(), 4u);
    editor->mouseUp(MouseEventFor(*editor, {{240.0f, 0.0f}, LeftButton(), 1, {0.0f, 100.0f}, true}));
    EXPECT_EQ(editor->GetHistory().HistorySize(), 5u);
    const auto writes = f.model.WritesOf(kCurveId);
    ASSERT_EQ(writes.size(), 2u); // the drag step and the release
    for (const auto& write : writes)
    {
        EXPECT_FALSE(write.mNotify);
        EXPECT_EQ(write.mBytes.size(), 192u);
    }
    EXPECT_EQ(Floats(writes.back().mBytes), f.Stored());

    // Flatten: each drag step that changes the curve is a step of its own.
    CallSlot<void(int)>(*editor, "SetActive", 6);
    Stroke(*editor, {0.0f, 50.0f}, {{100.0f, 50.0f}, {200.0f, 50.0f}});
    EXPECT_EQ(editor->GetHistory().HistorySize(), 7u);
    for (size_t i = 0; i <= 20; ++i)
    {
        EXPECT_EQ(f.Stored()[i], 0.0f) << i;
    }

    // Sine, noise and square: each a full stretch written at release.
    for (const int tool : {3, 4, 5})
    {
        CallSlot<void(int)>(*editor, "SetActive", tool);
        const std::vector<float> before = f.Stored();
        Stroke(*editor, {240.0f, 100.0f}, {{470.0f, 40.0f}});
        const std::vector<float> after = f.Stored();
        EXPECT_NE(after, before) << tool;
        EXPECT_EQ(after[24], before[24]) << tool; // the start keeps its value
        for (size_t i = 0; i < 24; ++i)
        {
            EXPECT_EQ(after[i], before[i]) << tool << " " << i;
        }
    }
    EXPECT_NEAR(f.Stored()[46], 0.6f, 1e-5f); // the square's upper half at +y

    // Tool 9 draws nothing, but the release copies the working buffer over the stretch.
    CallSlot<void(int)>(*editor, "SetActive", 9);
    std::vector<float> expected = f.Stored();
    Stroke(*editor, {0.0f, 100.0f}, {{100.0f, 10.0f}});
    const int iE = Models::CurvePositionToSample(2.0f * 100.0f / 480.0f - 1.0f, 23.5f);
    for (int i = 1; i <= iE; ++i)
    {
        expected[static_cast<size_t>(i)] = editor->GetBuffer()[static_cast<size_t>(i)];
    }
    EXPECT_EQ(f.Stored(), expected);

    // While another widget holds the mouse the editor draws nothing.
    CallSlot<void(int)>(*editor, "SetActive", 0);
    editor->SetDrawingAllowed(false);
    const std::vector<float> held = f.Stored();
    Stroke(*editor, {0.0f, 0.0f}, {{480.0f, 200.0f}});
    EXPECT_EQ(f.Stored(), held);
    editor->SetDrawingAllowed(true);
}

TEST(CurveEditor, UndoRedoWalkTheStrokesAndOutsideChanges)
{
    CurveFixture f;
    auto editor = f.Editor();
    const std::vector<float> initial = f.Stored();
    // Right after loading: one snapshot, nothing to redo; neither slot writes.
    f.model.mWrites.clear();
    CallSlot<void()>(*editor, "Undo");
    CallSlot<void()>(*editor, "Redo");
    EXPECT_TRUE(f.model.WritesOf(kCurveId).empty());
    CallSlot<void(int)>(*editor, "SetActive", 1);
    std::vector<std::vector<float>> states{initial};
    for (int stroke = 0; stroke < 3; ++stroke)
    {
        Stroke(*editor, {0.0f, 40.0f * static_cast<float>(stroke)}, {{480.0f, 150.0f}});
        states.push_back(f.Stored());
    }
    for (int undo = 2; undo >= 0; --undo)
    {
        CallSlot<void()>(*editor, "Undo");
        EXPECT_EQ(f.Stored(), states[static_cast<size_t>(undo)]) << undo;
        EXPECT_TRUE(f.model.WritesOf(kCurveId).back().mNotify);
    }
    const size_t writes = f.model.WritesOf(kCurveId).size();
    CallSlot<void()>(*editor, "Undo"); // nothing left to take back
    EXPECT_EQ(f.model.WritesOf(kCurveId).size(), writes);
    for (size_t redo = 1; redo <= 3; ++redo)
    {
        CallSlot<void()>(*editor, "Redo");
        EXPECT_EQ(f.Stored(), states[redo]) << redo;
    }
    EXPECT_EQ(editor->GetHistory().RedoSize(), 0u);
    CallSlot<void()>(*editor, "Undo");
    Stroke(*editor, {0.0f, 0.0f}, {{240.0f, 100.0f}}); // a new stroke empties the redo list
    EXPECT_EQ(editor->GetHistory().RedoSize(), 0u);

    // A preset's curve becomes a step that undo takes back.
    const std::vector<float> before = f.Stored();
    f.model.WriteData(kCurveId, Models::CurveToBytes(std::vector<float>(48, 0.25f)));
    CallSlot<void()>(*editor, "Undo");
    EXPECT_EQ(f.Stored(), before);
}

TEST(CurveEditor, PaintsTheCurveItsFillAndFaintWhenDisabled)
{
    CurveFixture f;
    auto editor = f.Make<CurveEditor>("curve-editor", {{"Curve", "Curve"}, {"Trails", "Remanence"}});
    std::vector<float> trails(32 * 4, 0.0f);
    const float row[] = {30, 26, 22, 18};
    std::copy(std::begin(row), std::end(row), trails.begin());
    f.model.WriteData(kRemanenceId, Models::CurveToBytes(trails));
    const juce::Image image = Render(*editor);
    // The fill between the curve's crest (sample 12, +0.6) and the middle line.
    EXPECT_GT(Pixel(image, 120, 80).getAlpha(), 30) << Hex(Pixel(image, 120, 80));
    EXPECT_EQ(Pixel(image, 120, 150).getAlpha(), 0) << Hex(Pixel(image, 120, 150));
    EXPECT_TRUE(SaveOnDarkPanel(*editor, "curve_editor.png"));
    editor->setEnabled(false);
    const juce::Image faint = Render(*editor);
    EXPECT_LT(Pixel(faint, 120, 80).getAlpha(), 30);
    EXPECT_GT(Pixel(faint, 120, 80).getAlpha(), 0);
}
