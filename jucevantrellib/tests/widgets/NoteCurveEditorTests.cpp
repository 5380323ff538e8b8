// The note curve editor over the fake parameter model: its parameter list,
// the stored point block (repaired or refused), the blocks every drag step
// writes, the note activity bars and its picture.
#include "widgets/NoteCurveEditor.h"

#include "jucevantrellib/WidgetModels/NoteCurveBlock.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "FakeParamModel.h"
#include "PanelPicture.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
namespace Models = Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

constexpr uint32_t kCurveId = 200;
constexpr uint32_t kTableId = 201;

std::vector<uint8_t> PointBlock(int32_t count, std::vector<float> xs, std::vector<float> ys,
                                std::vector<float> bends = {})
{
    Models::SNoteCurve curve;
    curve.mCount = count;
    std::copy(xs.begin(), xs.end(), curve.mX.begin());
    std::copy(ys.begin(), ys.end(), curve.mY.begin());
    std::copy(bends.begin(), bends.end(), curve.mBend.begin());
    std::array<uint8_t, Models::kPointBlockSize> block{};
    Models::WritePointBlock(curve, block);
    std::vector<uint8_t> bytes(block.begin(), block.end());
    std::memcpy(bytes.data(), &count, 4); // any count, as a preset may hold it
    return bytes;
}

int32_t CountOf(const std::vector<uint8_t>& block)
{
    int32_t count = 0;
    std::memcpy(&count, block.data(), 4);
    return count;
}

float FloatAt(const std::vector<uint8_t>& block, size_t offset)
{
    float v = 0.0f;
    std::memcpy(&v, block.data() + offset, 4);
    return v;
}

struct NoteCurveFixture
{
    FakeParamModel model;
    WidgetBuilder widgets{model};

    explicit NoteCurveFixture(std::vector<uint8_t> stored = PointBlock(3, {0.0f, 0.5f, 1.0f},
                                                                       {0.9f, 0.1f, 0.5f}))
    {
        for (uint32_t n = 0; n < 128; ++n)
        {
            model.Add(n, "Note" + std::to_string(n));
        }
        model.AddData(kCurveId, "Curve", std::move(stored));
        model.AddData(kTableId, "Table", std::vector<uint8_t>(512, 0));
        // Parameter changes reach the views, as the editor's controller delivers them.
        model.mOnViewUpdate = [](IViewControlled* view, uint32_t id) { view->UpdateViewFromModel(id); };
    }

    static std::string Xml(const std::string& attributes, int params, int maxPoints = 8)
    {
        std::string xml = R"(<notecurveeditor title="N" segment-color="FF40C0A0" max-points=")" +
                          std::to_string(maxPoints) + R"(" )" + attributes + ">";
        for (int i = 0; i < params; ++i)
        {
            const std::string name = i < 128 ? "Note" + std::to_string(i) : (i == 128 ? "Curve" : "Table");
            xml += R"(<multiple_params param=")" + name + R"("/>)";
        }
        return xml + "</notecurveeditor>";
    }

    std::unique_ptr<NoteCurveEditor> Make(const std::string& attributes = "", int params = 130,
                                          int maxPoints = 8)
    {
        auto editor = widgets.Create<NoteCurveEditor>(Xml(attributes, params, maxPoints), "N",
                                                      &NoteCurveEditor::Create);
        editor->setSize(508, 200);
        editor->UpdateAfterChildrenLoading();
        return editor;
    }
};

} // namespace

TEST(NoteCurveEditor, NeedsTheTableParameterOnlyWhenItSendsTheTable)
{
    struct SCase
    {
        std::string mAttributes;
        int mParams;
        bool mThrows;
    };
    const SCase cases[] = {
        {"", 129, true},
        {"", 130, false},
        {R"(send-to-processor="1")", 129, true},
        {R"(send-to-processor="0")", 129, false},
        {R"(send-to-processor="2 - 2")", 129, false},
        {"", 128, true},
    };
    for (const SCase& c : cases)
    {
        NoteCurveFixture f;
        try
        {
            auto editor = f.Make(c.mAttributes, c.mParams);
            EXPECT_FALSE(c.mThrows) << c.mAttributes << " " << c.mParams;
            EXPECT_EQ(editor->IsSendingToProcessor(), c.mParams == 130);
            EXPECT_EQ(editor->GetGuiDataParamId(), kCurveId);
            // The stored curve is shown; an edit writes the table only when sending.
            EXPECT_EQ(editor->GetCount(), 3);
            editor->SendAllFrom(0);
            EXPECT_EQ(f.model.WritesOf(kTableId).size(), c.mParams == 130 ? 1u : 0u);
            EXPECT_EQ(f.model.WritesOf(kCurveId).size(), 1u);
        }
        catch (const Vantrel::CException& e)
        {
            EXPECT_TRUE(c.mThrows) << c.mAttributes << " " << c.mParams;
            EXPECT_NE(std::string(e.what()).find("Note curve editor - Wrong number of parameters"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(NoteCurveEditor, RepairsStoredCountsAndRefusesShortBlocks)
{
    struct SCase
    {
        int32_t mStored;
        int mShown;
        bool mCorrupted;
    };
    const SCase cases[] = {{0, 2, true}, {1, 2, true}, {2, 2, false}, {5, 5, false}, {33, 8, true}};
    for (const SCase& c : cases)
    {
        NoteCurveFixture f;
        auto editor = f.Make();
        Log().Clear();
        f.model.mWrites.clear();
        const std::vector<float> xs{0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.85f, 0.9f, 1.0f};
        f.model.WriteData(kCurveId, PointBlock(c.mStored, xs, std::vector<float>(8, 0.5f)));
        EXPECT_EQ(editor->GetCount(), c.mShown) << c.mStored;
        EXPECT_EQ(editor->GetCurve().mCount, c.mShown);
        EXPECT_EQ(Log().Count("Note curve editor : corrupted preset data"), c.mCorrupted ? 1 : 0)
            << c.mStored;
        // A repaired count goes back into the parameter, without notification
        // (the first write is the preset's).
        const auto writes = f.model.WritesOf(kCurveId);
        ASSERT_EQ(writes.size(), c.mCorrupted ? 2u : 1u) << c.mStored;
        if (c.mCorrupted)
        {
            EXPECT_EQ(CountOf(writes[1].mBytes), c.mShown);
            EXPECT_FALSE(writes[1].mNotify);
            EXPECT_EQ(CountOf(f.model.Find(kCurveId)->mBytes), c.mShown);
        }
    }

    // The block holds 32 points at the most: a larger "max-points" is reduced.
    {
        NoteCurveFixture f;
        Log().Clear();
        auto editor = f.Make("", 130, 40);
        EXPECT_EQ(editor->GetMaxPoints(), 32);
        EXPECT_EQ(Log().Count("max-points 40 reduced to 32"), 1);
    }

    // A block too short for the format keeps the current curve.
    NoteCurveFixture f;
    auto editor = f.Make();
    Log().Clear();
    f.model.mWrites.clear();
    f.model.WriteData(kCurveId, std::vector<uint8_t>(100, 0x7f));
    EXPECT_EQ(Log().Count("Note curve editor : corrupted preset data"), 1);
    EXPECT_EQ(editor->GetCount(), 3);
    EXPECT_FLOAT_EQ(editor->GetYValue(1), 0.1f);
    EXPECT_EQ(f.model.mWrites.size(), 1u);
    EXPECT_FALSE(editor->ConsumeGuiData({nullptr, 0}));
}

TEST(NoteCurveEditor, EveryDragStepWritesBothBlocks)
{
    NoteCurveFixture f;
    // Only bend-handle drags wait for the mouse to go up.
    auto editor = f.Make(R"(set-value-on-mouse-up="1" max-tension="10")");
    ASSERT_EQ(editor->GetCount(), 3);
    f.model.mWrites.clear();
    DraggablePoint* point = editor->GetPoint(1);
    const int u = editor->GetPointSize();
    for (int step = 0; step < 3; ++step)
    {
        const juce::Point<int> centre(300 + 20 * step, 100);
        editor->PointDragged(point, 1, centre, MouseEventFor(*point, {{0.0f, 0.0f}, LeftButton()}));
        const auto curves = f.model.WritesOf(kCurveId);
        const auto tables = f.model.WritesOf(kTableId);
        ASSERT_EQ(curves.size(), static_cast<size_t>(step + 1));
        ASSERT_EQ(tables.size(), static_cast<size_t>(step + 1));
        const std::vector<uint8_t>& block = curves.back().mBytes;
        ASSERT_EQ(block.size(), Models::kPointBlockSize);
        EXPECT_EQ(CountOf(block), 3);
        EXPECT_FLOAT_EQ(FloatAt(block, 4 + 4), static_cast<float>(centre.x) / 508.0f); // x[1]
        EXPECT_FLOAT_EQ(FloatAt(block, 132 + 4),
                        static_cast<float>(centre.y - u / 2) / static_cast<float>(200 - u)); // y[1]
        EXPECT_FLOAT_EQ(FloatAt(block, 4 + 8), 1.0f); // the last point pinned right
        EXPECT_EQ(FloatAt(block, 4 + 12), 0.0f);      // nothing past the count
        EXPECT_EQ(FloatAt(block, 260 + 8), 0.0f);     // nor past the last segment

        // The table samples the drawn curve: note 127 takes the last point's
        // value, a note on point 1's column its value.
        const std::vector<uint8_t>& table = tables.back().mBytes;
        ASSERT_EQ(table.size(), Models::kNoteTableSize);
        const juce::Point<int> last = editor->GetPointCentre(2);
        EXPECT_FLOAT_EQ(FloatAt(table, 4 * 127), 1.0f - static_cast<float>(last.y) / 200.0f);
        EXPECT_FLOAT_EQ(FloatAt(table, 0), 1.0f - static_cast<float>(editor->GetPointCentre(0).y) / 200.0f);
        EXPECT_FALSE(tables.back().mNotify);
    }
    // A real gesture on the handle: each drag event writes both blocks once.
    f.model.mWrites.clear();
    point->mouseDown(MouseEventFor(*point, {{32.0f, 32.0f}, LeftButton()}));
    for (const float dx : {-10.0f, -20.0f})
    {
        point->mouseDrag(MouseEventFor(*point, {{32.0f + dx, 32.0f}, LeftButton(), 1, {32.0f, 32.0f}, true}));
    }
    EXPECT_EQ(f.model.WritesOf(kCurveId).size(), 2u);
    EXPECT_EQ(f.model.WritesOf(kTableId).size(), 2u);
    EXPECT_EQ(editor->GetPointCentre(1).x, 340 - 20);
    // The release writes them once more, as "set-value-on-mouse-up" asks.
    point->mouseUp(MouseEventFor(*point, {{12.0f, 32.0f}, LeftButton(), 1, {32.0f, 32.0f}, true}));
    EXPECT_EQ(f.model.WritesOf(kCurveId).size(), 3u);

    // Bent segments land in the block in tension units and in the table.
    f.model.mWrites.clear();
    editor->GetSegment(0)->SetBend(4.0f);
    editor->UpdateTensionFromSegment(0);
    editor->SendTension(0);
    const auto curves = f.model.WritesOf(kCurveId);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_NEAR(FloatAt(curves[0].mBytes, 260), 4.0f, 1e-5f);
    std::array<float, Models::kNoteCount> expected{};
    const int32_t xs[] = {editor->GetPointCentre(0).x, editor->GetPointCentre(1).x,
                          editor->GetPointCentre(2).x};
    const int32_t ys[] = {editor->GetPointCentre(0).y, editor->GetPointCentre(1).y,
                          editor->GetPointCentre(2).y};
    const float bends[] = {4.0f, 0.0f};
    Models::SampleNoteTable(xs, ys, bends, 3, 508, 200, expected);
    const auto table = f.model.WritesOf(kTableId).back().mBytes;
    for (size_t n = 0; n < Models::kNoteCount; ++n)
    {
        EXPECT_EQ(FloatAt(table, 4 * n), expected[n]) << n;
    }
}

TEST(NoteCurveEditor, NoteActivityBarsFadeOverTwentyTicks)
{
    NoteCurveFixture f;
    auto editor = f.Make();
    f.model.Write(60, 0.0f); // no bar
    EXPECT_EQ(editor->GetFlashCounter(60), 0);
    EXPECT_FALSE(editor->isTimerRunning());
    f.model.Write(60, 1.0f);
    f.model.Write(61, 0.5f);
    EXPECT_EQ(editor->GetFlashCounter(60), 20);
    EXPECT_EQ(editor->GetFlashHeight(60), 200);
    EXPECT_EQ(editor->GetFlashCounter(61), 20);
    EXPECT_EQ(editor->GetFlashHeight(61), 0); // the integer part of the value sets the height
    EXPECT_TRUE(editor->isTimerRunning());
    EXPECT_EQ(editor->getTimerInterval(), 60);
    DriveTimer(*editor, 19);
    EXPECT_EQ(editor->GetFlashCounter(60), 1);
    EXPECT_TRUE(editor->isTimerRunning());
    DriveTimer(*editor, 1);
    EXPECT_EQ(editor->GetFlashCounter(60), 0);
    EXPECT_FALSE(editor->isTimerRunning());
}

TEST(NoteCurveEditor, PaintsOctaveLinesBarsAndTheCurve)
{
    NoteCurveFixture f;
    auto editor = f.Make();
    editor->SetPointsVisible(false);
    f.model.Write(64, 1.0f);
    const juce::Image image = Render(*editor);
    // A full bar at note 64's column, strongest in its middle.
    const int xc = static_cast<int>(508.0f * 64.0f / 127.0f);
    EXPECT_GT(Pixel(image, xc, 20).getAlpha(), 150) << Hex(Pixel(image, xc, 20));
    EXPECT_LT(Pixel(image, xc + 4, 20).getAlpha(), Pixel(image, xc + 1, 20).getAlpha());
    // The dotted octave line at C0 (note 24): dots on even rows only, above the curve.
    const int x24 = static_cast<int>(508.0f * 24.0f / 127.0f);
    EXPECT_GT(Pixel(image, x24, 0).getAlpha(), 0);
    EXPECT_EQ(Pixel(image, x24, 1).getAlpha(), 0);
    // The curve's fill between the high point 1 and the centre line of a
    // bipolar editor; nothing under the centre line there.
    EXPECT_GT(Pixel(image, 230, 70).getAlpha(), 0);
    EXPECT_EQ(Pixel(image, 230, 150).getAlpha(), 0);
    editor->SetPointsVisible(true);
    editor->SetTextColour(juce::Colour(0xffb8c0c8));
    EXPECT_TRUE(SaveOnDarkPanel(*editor, "note_curve_editor.png"));
}
