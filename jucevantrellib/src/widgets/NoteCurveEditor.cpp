/*
 * Edits a curve over 128 notes and mirrors it between handles on screen and data parameters.
 * Create builds the editor from XML, and InitFromXML fills mCurve from the stored block, which the
 * index getters then read. An edit runs the other way: SendAllFrom reads the live points, replaces
 * mCurve and writes the point block, then samples the note table. Parameter changes come in
 * through UpdateViewFromModel, which either reloads the curve or starts a flash at a note. The
 * timer counts the flashes down, and DrawContent paints grid, flashes and envelope.
 */
#include "widgets/NoteCurveEditor.h"

#include "WidgetModels/EnvelopeCurve.h"
#include "WidgetModels/FadeCounters.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SShared;
using DeclarativeUI::XmlNode;

namespace
{

// Names the source in log lines and exceptions.
constexpr const char* kUnit = "src/widgets/NoteCurveEditor";
constexpr size_t kGuiDataIndex = 128;
constexpr size_t kNoteTableIndex = 129;

// Throws for Create and InitFromXML alike; since __LINE__ is taken here, both report the same
// place.
[[noreturn]] void ThrowWrongCount()
{
    throw CException("Note curve editor - Wrong number of parameters", kUnit, __LINE__);
}

} // namespace

NoteCurveEditor* NoteCurveEditor::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    // At least 129 ids are needed before anything is built. InitFromXML checks again, because only
    // there is it known whether a 130th is required.
    const SParameterAttribute parameters = DeclarativeUI::GetParametersAttributes(node, name, shared);
    if (parameters.mParamIds.size() <= kGuiDataIndex)
    {
        ThrowWrongCount();
    }
    // Held by a unique_ptr so that an exception from InitFromXML frees the half-built editor. On
    // success the caller takes over ownership.
    auto editor =
        std::make_unique<NoteCurveEditor>(name, shared.mParameterControllerGenerator, parameters.mParamIds);
    editor->InitFromXML(parameters, node, shared);
    return editor.release();
}

NoteCurveEditor::NoteCurveEditor(const std::string& name,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<uint32_t>& paramIds)
    : IMultiPointEnvelopeEditor(name), IViewControlled(generator, paramIds, this)
{
    // An empty curve until InitFromXML has read the stored one.
    mCurve.mCount = 0;
    mBipolar = true;
    mConstrainedLastPoint = true;
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
}

NoteCurveEditor::~NoteCurveEditor()
{
    // Stopped while this object is still whole: the Timer base is destroyed only after the flash
    // arrays that timerCallback uses are gone.
    stopTimer();
}

void NoteCurveEditor::InitFromXML(const SParameterAttribute& parameters, const XmlNode* node, SShared& shared)
{
    IMultiPointEnvelopeEditor::InitFromXML(node, shared);
    if (GetMaxPoints() > WidgetModels::kBlockMaxPoints)
    {
        // The stored block has room for 32 points only.
        CLog::GetInstance()->Log("gui", 3, "Note curve editor ", getName().toStdString(), ": max-points ",
                                 GetMaxPoints(), " reduced to ", WidgetModels::kBlockMaxPoints);
        SetMaxPoints(WidgetModels::kBlockMaxPoints);
    }
    // The style node serves as the second place to look for "send-to-processor".
    const XmlNode* style = DeclarativeUI::GetPredefinedStyleNode(
        node->first_attribute("predefined-style"), shared.mPredefinedStyles, shared.mStringConstants);
    if (const auto send =
            DeclarativeUI::GetNumberAttribute("send-to-processor", node, style, shared.mNumericConstants);
        send.first)
    {
        // Without the attribute the member keeps its default, true; zero or a negative number
        // turns the table off.
        mSendToProcessor = send.second > 0.0;
    }
    const std::vector<uint32_t>& ids = parameters.mParamIds;
    // With sending on, index 129 must exist, so 130 ids are needed; without it 129 are enough.
    if (ids.size() < (mSendToProcessor ? kNoteTableIndex + 1 : kGuiDataIndex + 1))
    {
        ThrowWrongCount();
    }
    // The position in mNoteParamIds is the note number, which UpdateViewFromModel relies on when
    // it searches for an id.
    std::copy(ids.begin(), ids.begin() + static_cast<long>(WidgetModels::kNoteCount), mNoteParamIds.begin());
    mGuiDataParamId = ids[kGuiDataIndex];
    mNoteTableParamId = mSendToProcessor ? ids[kNoteTableIndex] : DeclarativeUI::kInvalidParamId;
    // The stored curve; the points are made after the children are built.
    const SDataBlock stored = GetParameterController(mGuiDataParamId).GetData();
    // The limit passed here is the one lowered above, so the reduction of the point maximum has to
    // come first.
    WidgetModels::ReadPointBlock(static_cast<const uint8_t*>(stored.mData), stored.mSize, GetMaxPoints(),
                                 mCurve);
}

int NoteCurveEditor::HandleSize()
{
    return GetPointSize();
}

// ---- model ----

float NoteCurveEditor::GetPointXValue(int i)
{
    // The check is against the array's room, not the point count; it keeps a stray index from
    // reading outside mX.
    return i >= 0 && i < WidgetModels::kBlockMaxPoints ? mCurve.mX[static_cast<size_t>(i)] : 0.0f;
}

float NoteCurveEditor::GetPointYValue(int i)
{
    return i >= 0 && i < WidgetModels::kBlockMaxPoints ? mCurve.mY[static_cast<size_t>(i)] : 0.0f;
}

float NoteCurveEditor::GetSegmentTension(int k)
{
    // There is one bend fewer than there are points: 32 points have 31 segments. The curve stores
    // bends while the editor works with tensions; WritePointData converts the other way.
    const float bend =
        k >= 0 && k < WidgetModels::kBlockMaxPoints - 1 ? mCurve.mBend[static_cast<size_t>(k)] : 0.0f;
    return WidgetModels::BendToTension(bend, GetMaxTension());
}

float NoteCurveEditor::XPixelToValue(int x, int)
{
    // Gives 0 while the component has no width, instead of dividing by zero. With a width of 300,
    // x = 75 gives 0.25; the result is not clamped here.
    return getWidth() > 0 ? static_cast<float>(x) / static_cast<float>(getWidth()) : 0.0f;
}

float NoteCurveEditor::YPixelToValue(int y)
{
    // The range is shortened by one handle, half at each edge, so a handle at either end stays
    // fully visible. With height 110 and handle size 10, y = 5 gives 0, y = 55 gives 0.5 and y =
    // 105 gives 1. Value 0 is therefore at the top.
    const int u = HandleSize();
    const int span = getHeight() - u;
    return span > 0 ? static_cast<float>(y - u / 2) / static_cast<float>(span) : 0.0f;
}

int NoteCurveEditor::XValueToPixel(int i)
{
    // Limited by the live point count and read through GetXValue, not from mCurve. The cast cuts
    // off the fraction, so going to pixels and back can lose a little.
    return i >= 0 && i < GetCount() ? static_cast<int>(static_cast<float>(getWidth()) * GetXValue(i)) : 0;
}

int NoteCurveEditor::YValueToPixel(int i)
{
    const int u = HandleSize();
    // The reverse of YPixelToValue: with height 110 and handle size 10, a value of 0.5 gives 100 *
    // 0.5 + 5 = 55.
    return i >= 0 && i < GetCount() ? static_cast<int>(static_cast<float>(getHeight() - u) * GetYValue(i) +
                                                       static_cast<float>(u / 2))
                                    : 0;
}

// The index is ignored: the curve is stored as one block, so a change to one point rewrites
// everything.
void NoteCurveEditor::SendPointValues(int)
{
    SendAllFrom(0);
}

void NoteCurveEditor::SendTension(int)
{
    SendAllFrom(0);
}

void NoteCurveEditor::SendAllFrom(int)
{
    // The point block goes first, which also brings mCurve up to date; the table is then sampled
    // from the live points.
    WritePointData();
    WriteNoteTable();
}

void NoteCurveEditor::PointDragged(DraggablePoint* point, int i, juce::Point<int> centre,
                                   const juce::MouseEvent& event)
{
    // The base handles the drag first, so the write below reads the state that the drag left
    // behind.
    IMultiPointEnvelopeEditor::PointDragged(point, i, centre, event);
    // Every drag step writes the curve, whatever "set-value-on-mouse-up" says.
    SendAllFrom(0);
}

void NoteCurveEditor::EmitPointMoved(int i)
{
    // Moving point 0 refreshes every segment; another point refreshes just the two it touches.
    // With 5 points, point 2 updates segments 1 and 2, while point 4 updates only segment 3, since
    // segment 4 does not exist.
    const int segments = GetCount() - 1;
    if (i == 0)
    {
        for (int k = 0; k < segments; ++k)
        {
            UpdateSegment(k);
        }
    }
    else
    {
        for (int k = i - 1; k <= i; ++k)
        {
            if (k >= 0 && k < segments)
            {
                UpdateSegment(k);
            }
        }
    }
    IMultiPointEnvelopeEditor::EmitPointMoved(i);
}

void NoteCurveEditor::WritePointData()
{
    WidgetModels::SNoteCurve curve;
    // Capped at the block's room so that the loops below stay inside the arrays.
    curve.mCount = std::min(GetCount(), WidgetModels::kBlockMaxPoints);
    const float maxTension = GetMaxTension();
    for (int i = 0; i < curve.mCount; ++i)
    {
        curve.mX[static_cast<size_t>(i)] = GetXValue(i);
        curve.mY[static_cast<size_t>(i)] = GetYValue(i);
    }
    for (int k = 0; k + 1 < curve.mCount; ++k)
    {
        // Spreads a tension of 0..1 over -maxTension..maxTension. With a maximum of 4, tension 0
        // gives -4, 0.5 gives 0 (no bend) and 1 gives 4.
        curve.mBend[static_cast<size_t>(k)] = GetTension(k) * 2.0f * maxTension - maxTension;
    }
    // Replaced before the parameter is written, so code called back during that write finds the
    // new curve.
    mCurve = curve;
    std::array<uint8_t, WidgetModels::kPointBlockSize> block{};
    WidgetModels::WritePointBlock(curve, block);
    SetDataOf(mGuiDataParamId, SDataBlock{block.data(), block.size()}, false);
}

void NoteCurveEditor::WriteNoteTable()
{
    const int count = std::min(GetCount(), WidgetModels::kBlockMaxPoints);
    // Fewer than two points make no segment to sample, so the parameter keeps the table it had.
    if (!mSendToProcessor || count < 2)
    {
        return;
    }
    std::array<int32_t, WidgetModels::kBlockMaxPoints> xs{};
    std::array<int32_t, WidgetModels::kBlockMaxPoints> ys{};
    std::array<float, WidgetModels::kBlockMaxPoints - 1> bends{};
    for (int i = 0; i < count; ++i)
    {
        // The sampler works in pixels: it gets the handle centres together with the component's
        // width and height, not the 0..1 values.
        const juce::Point<int> centre = GetPointCentre(i);
        xs[static_cast<size_t>(i)] = centre.x;
        ys[static_cast<size_t>(i)] = centre.y;
    }
    for (int k = 0; k + 1 < count; ++k)
    {
        bends[static_cast<size_t>(k)] = GetSegmentBend(k);
    }
    std::array<float, WidgetModels::kNoteCount> table{};
    WidgetModels::SampleNoteTable(xs.data(), ys.data(), bends.data(), count, getWidth(), getHeight(), table);
    std::array<uint8_t, WidgetModels::kNoteTableSize> block{};
    WidgetModels::WriteNoteTable(table, block);
    SetDataOf(mNoteTableParamId, SDataBlock{block.data(), block.size()}, false);
}

// ---- parameters ----

bool NoteCurveEditor::ConsumeGuiData(const SDataBlock& block)
{
    // Read into a copy, so that mCurve stays untouched if the block turns out too short.
    WidgetModels::SNoteCurve curve = mCurve;
    const WidgetModels::EBlockRead read = WidgetModels::ReadPointBlock(
        static_cast<const uint8_t*>(block.mData), block.mSize, GetMaxPoints(), curve);
    // A repaired block is logged as corrupted as well, although its curve is used below.
    if (read != WidgetModels::EBlockRead::kOk)
    {
        CLog::GetInstance()->Log("preset", 4, kUnit,
                                 " ConsumeGuiData: Note curve editor : corrupted preset data");
    }
    if (read == WidgetModels::EBlockRead::kTooShort)
    {
        return false;
    }
    mCurve = curve;
    if (read == WidgetModels::EBlockRead::kRepaired)
    {
        // The parameter keeps the repaired count, as the editor shows it.
        std::array<uint8_t, WidgetModels::kPointBlockSize> repaired{};
        WidgetModels::WritePointBlock(mCurve, repaired);
        SetDataOf(mGuiDataParamId, SDataBlock{repaired.data(), repaired.size()}, false);
    }
    Refresh(false);
    return read == WidgetModels::EBlockRead::kOk;
}

void NoteCurveEditor::UpdateViewFromModel(uint32_t paramId)
{
    if (paramId == mGuiDataParamId)
    {
        ConsumeGuiData(GetParameterController(paramId).GetData());
        return;
    }
    // This editor writes the table itself, so a change of it brings nothing to show.
    if (paramId == mNoteTableParamId)
    {
        return;
    }
    const auto found = std::find(mNoteParamIds.begin(), mNoteParamIds.end(), paramId);
    if (found == mNoteParamIds.end())
    {
        return;
    }
    const auto note = static_cast<size_t>(found - mNoteParamIds.begin());
    const float v = GetParameterController(paramId).GetValue();
    // Zero starts no flash and leaves a running one to fade out. NaN and infinity are dropped
    // because converting them to int is undefined.
    if (v == 0.0f || !std::isfinite(v))
    {
        return;
    }
    // Fixed in pixels when the value arrives: a value of 1 in an editor 200 pixels high stores
    // 200, a bar up to the top edge.
    mFlashHeights[note] = static_cast<int>(std::trunc(v)) * getHeight();
    // A new value during a fade starts it again from full strength: 20 steps of 60 ms, about 1.2
    // seconds.
    mFlashCounters[note] = kFlashSteps;
    // Calling startTimer on a running timer would restart its interval, and a dense stream of
    // notes could then hold up the fading.
    if (!isTimerRunning())
    {
        startTimer(kTimerMs);
    }
    repaint();
}

void NoteCurveEditor::timerCallback()
{
    // The repaint below also follows the step that stops the timer; otherwise the last bar would
    // stay on screen.
    if (!WidgetModels::CountDown(mFlashCounters))
    {
        stopTimer();
    }
    repaint();
}

// ---- drawing ----

void NoteCurveEditor::DrawContent(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const juce::Colour colour = GetSegmentColour();
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // One mark per octave, at notes 0, 12 and so on up to 120.
    for (int n = 0; n <= 120; n += 12)
    {
        // Divided by 127, not 128, so that note 127 falls on the right edge. At a width of 508,
        // note 60 is at x = 240.
        const int x = static_cast<int>(fw * static_cast<float>(n) / 127.0f);
        // Note 0 gets its label but no line, as it lies on the left edge.
        if (n != 0)
        {
            g.setColour(colour.withMultipliedAlpha(0.5f));
            // Every second pixel is filled, which makes a dotted line.
            for (int y = 0; y < h; y += 2)
            {
                g.fillRect(x, y, 1, 1);
            }
        }
        g.setColour(GetTextColour());
        g.setFont(GetFont().withHeight(0.05f * fh));
        const int side = static_cast<int>(0.083f * fh);
        // Note 0 is labelled C-2, note 60 C3 and note 120 C8. Label size and position follow the
        // component's size.
        g.drawText("C" + juce::String(n / 12 - 2), static_cast<int>(0.01f * fw + static_cast<float>(x)),
                   static_cast<int>(0.87f * fh), side, side, juce::Justification::bottomLeft, false);
    }
    for (size_t k = 0; k < WidgetModels::kNoteCount; ++k)
    {
        const int counter = mFlashCounters[k];
        if (counter <= 0)
        {
            continue;
        }
        const int xc = static_cast<int>(fw * static_cast<float>(k) / 127.0f);
        // Counted from the bottom up, since y grows downwards.
        const float top = static_cast<float>(h - mFlashHeights[k]) + 0.5f;
        for (int x = xc - 4; x <= xc + 4; ++x)
        {
            const float d = static_cast<float>(std::abs(x - xc));
            // Fades both sideways and with time, and is squared below. At counter 20 the middle
            // column has alpha 1 and the outermost, at d = 4, 0.2 squared = 0.04; at counter 10
            // the middle has 0.25.
            const float a = (5.0f - d) * (static_cast<float>(counter) / kFlashSteps) / 5.0f;
            const juce::Colour bar = colour.withAlpha(a * a);
            const float fx = static_cast<float>(x);
            g.setColour(bar);
            // Even colour from the bar's top down to the lower edge. The max guards against a
            // negative height when the editor has been resized since the flash height was stored.
            g.fillRect(juce::Rectangle<float>(fx, top, 1.0f, std::max(0.0f, fh - top)));
            // Above the bar the colour thins out to nothing at the upper edge.
            g.setGradientFill(juce::ColourGradient(bar, fx, top, bar.withAlpha(0.0f), fx, 0.0f, false));
            g.fillRect(juce::Rectangle<float>(fx, 0.0f, 1.0f, std::max(0.0f, top)));
        }
    }
    // Drawn last, so the envelope lies over the grid and the flashes.
    DrawEnvelope(g);
}

} // namespace Vantrel::JuceVantrelLib
