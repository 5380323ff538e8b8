/*
 * Turns mouse drags into edits of a sampled curve held by a parameter, and draws the result. A
 * drag is mapped to curve coordinates and passed to the selected tool: freehand and flatten change
 * the parameter's curve at once, while the shaping tools fill mBuffer, which mouseUp copies into
 * the curve. BuildPaths splits the picture at the selection, taking the middle stretch from
 * mBuffer while a preview is active. View updates also feed the undo history, and two flags,
 * mStrokePending and mHistoryEcho, hold that back during a freehand stroke and after an undo or
 * redo.
 */
#include "widgets/CurveEditor.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/style/ALookAndFeel.h"
#include "widgets/CurveStroke.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SShared;
using DeclarativeUI::XmlNode;
namespace Models = WidgetModels;

CurveEditor* CurveEditor::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = DeclarativeUI::GetParametersAttributes(node, name, shared);
    const XmlNode* style = DeclarativeUI::GetPredefinedStyleNode(
        node->first_attribute("predefined-style"), shared.mPredefinedStyles, shared.mStringConstants);
    SCurveEditorAttribute attribute;
    if (const auto* colour = DeclarativeUI::GetAttribute("color", node, style))
    {
        attribute.mColourText = colour->value();
        attribute.mLineColour = GetColourFromAttribute(colour, shared);
    }
    if (const auto* glow = DeclarativeUI::GetAttribute("glow-size", node, style))
    {
        // Text that is not a number reads as 0, whereas a missing attribute keeps the default of
        // 1.
        attribute.mGlowSize = std::strtof(glow->value(), nullptr);
    }
    if (const auto* alpha = DeclarativeUI::GetAttribute("alpha-value", node, style))
    {
        attribute.mAlphaValue = std::strtof(alpha->value(), nullptr);
    }
    return std::make_unique<CurveEditor>(name, parameters.mParamIds, parameters.mParamTitles, attribute,
                                         shared.mParameterControllerGenerator)
        .release();
}

CurveEditor::CurveEditor(const std::string& name, const std::vector<uint32_t>& paramIds,
                         const std::vector<std::string>& titles, const SCurveEditorAttribute& attribute,
                         DeclarativeUI::IParameterControllerGenerator* generator)
    : CurveSmallView(name, paramIds, titles, attribute.mLineColour, generator),
      mGlowSize(attribute.mGlowSize), mAlphaValue(attribute.mAlphaValue)
{
    RegisterSlot("SetActive", DeclarativeUI::e_void_int,
                 std::function<void(int)>([this](int tool) { mTool = tool; }));
    RegisterSlot("Undo", DeclarativeUI::e_void_void, std::function<void()>([this] { Undo(); }));
    RegisterSlot("Redo", DeclarativeUI::e_void_void, std::function<void()>([this] { Redo(); }));
}

// Maps pixels to -1..1 on both axes with y pointing up: in a 200 x 100 view the pixel (150, 25)
// becomes (0.5, 0.5). Positions outside the view are held at its border, and the minimum size of 1
// avoids a division by zero.
juce::Point<float> CurveEditor::ToCurve(juce::Point<float> position) const
{
    const float w = static_cast<float>(std::max(getWidth(), 1));
    const float h = static_cast<float>(std::max(getHeight(), 1));
    return {std::clamp(2.0f * position.x / w - 1.0f, -1.0f, 1.0f),
            std::clamp(1.0f - 2.0f * position.y / h, -1.0f, 1.0f)};
}

int CurveEditor::SelectionStart() const
{
    return Models::CurvePositionToSample(mSelection.mXStart, mHalf);
}

int CurveEditor::SelectionEnd() const
{
    return Models::CurvePositionToSample(mSelection.mXEnd, mHalf);
}

void CurveEditor::HandOver(const std::vector<float>& curve, bool notify)
{
    // The block merely points into this local vector, so the bytes have to live until SetDataOf
    // returns.
    const std::vector<uint8_t> bytes = Models::CurveToBytes(curve);
    SetDataOf(GetParamIdFromIdx(0), SDataBlock{bytes.data(), bytes.size()}, notify);
}

void CurveEditor::mouseDown(const juce::MouseEvent& event)
{
    // With mLast set as well, the first freehand stretch starts at the press itself.
    mPress = mLast = ToCurve(event.position);
    if (mTool == kExponentialDone)
    {
        mTool = kExponential;
    }
}

void CurveEditor::mouseDrag(const juce::MouseEvent& event)
{
    if (!IsDrawingAllowed() || !IsCurveParamDataValid())
    {
        return;
    }
    const juce::Point<float> p = ToCurve(event.position);
    mSelection = {mPress.x, p.x, mPress.y, p.y};
    // The tools expect the start left of the end. Each height is swapped along with its position:
    // a press at x 0.5 dragged to -0.2 gives a selection from -0.2 to 0.5, with the press height
    // at the end.
    if (mPress.x > p.x)
    {
        std::swap(mSelection.mXStart, mSelection.mXEnd);
        std::swap(mSelection.mYStart, mSelection.mYEnd);
    }
    ApplyTool(p.x, p.y);
    UpdateViewFromModel(kInvalidId);
    repaint();
}

void CurveEditor::ApplyTool(float x, float y)
{
    const int iS = SelectionStart();
    const int iE = SelectionEnd();
    switch (mTool)
    {
    case kFreehand:
        // An empty selection makes start and end the same sample, so BuildPaths draws the whole
        // curve from the parameter and mouseUp copies nothing from mBuffer.
        mSelection.mXStart = mSelection.mXEnd = 0.0f;
        DrawFreehand(x, y);
        mStrokePending = true;
        break;
    case kLine:
        mPreviewActive = true;
        Models::WriteLineTool(mBuffer, mSelection, mHalf);
        break;
    case kExponential:
        mPreviewActive = true;
        Models::WriteExponentialTool(mBuffer, iS, iE, y);
        break;
    case kSine:
        mPreviewActive = true;
        Models::WriteSineTool(mBuffer, iS, iE, y);
        break;
    case kNoise:
        mPreviewActive = true;
        // The state returned by one call is the input of the next, so it carries on from drag to
        // drag.
        mNoiseState = Models::WriteNoiseTool(mBuffer, ReadCurve(), iS, iE, y, mNoiseState);
        break;
    case kSquare:
        mPreviewActive = true;
        Models::WriteSquareTool(mBuffer, iS, iE, y);
        break;
    case kFlatten:
        mSelection.mXStart = mSelection.mXEnd = 0.0f;
        // Without horizontal movement there is no stretch to work on.
        if (x != mLast.x)
        {
            std::vector<float> curve = ReadCurve();
            Models::FlattenStretch(curve, x, mLast.x, mHalf);
            mLast = {x, y};
            HandOver(curve, false);
        }
        break;
    default:
        break;
    }
}

void CurveEditor::DrawFreehand(float x, float y)
{
    // A purely vertical move is dropped and mLast keeps its old height: after (0.1, 0.2), a move
    // to (0.1, 0.8) is ignored and the next stretch still starts at 0.2.
    if (x == mLast.x)
    {
        return;
    }
    std::vector<float> curve = ReadCurve();
    Models::WriteStraightStretch(curve, mLast.x, mLast.y, x, y, mHalf);
    mLast = {x, y};
    HandOver(curve, false);
}

void CurveEditor::mouseUp(const juce::MouseEvent&)
{
    if (!IsDrawingAllowed() || !IsCurveParamDataValid())
    {
        return;
    }
    std::vector<float> curve = ReadCurve();
    const int iS = SelectionStart();
    const int iE = SelectionEnd();
    // The first sample keeps the curve's own value: the preview starts there.
    for (int i = std::max(iS + 1, 0);
         i <= iE && i < static_cast<int>(curve.size()) && i < static_cast<int>(mBuffer.size()); ++i)
    {
        curve[static_cast<size_t>(i)] = mBuffer[static_cast<size_t>(i)];
    }
    if (mTool == kExponential)
    {
        // ApplyTool does nothing for this value; the next press turns it back into kExponential.
        mTool = kExponentialDone;
    }
    mSelection.mXStart = mSelection.mXEnd = 0.0f;
    mPress = {};
    mPreviewActive = false;
    HandOver(curve, false);
    RecordHistory();
    // Cleared after the recording, so that a view update during the hand-over cannot add a step of
    // its own to a freehand stroke.
    mStrokePending = false;
}

void CurveEditor::RecordHistory()
{
    const std::vector<float> curve = ReadCurve();
    if (!curve.empty())
    {
        mHistory.Record(curve);
    }
}

void CurveEditor::Undo()
{
    // The newest entry is the current curve, so going back takes at least two.
    if (mHistory.HistorySize() < 2)
    {
        return;
    }
    // Must be set before the hand-over: the view update it notifies would otherwise record the
    // restored curve as a new step.
    mHistoryEcho = true;
    // Copied out of the history, which may change while the curve is handed over.
    const std::vector<float> snapshot = *mHistory.Undo();
    HandOver(snapshot, true);
}

void CurveEditor::Redo()
{
    if (mHistory.RedoSize() == 0)
    {
        return;
    }
    mHistoryEcho = true;
    const std::vector<float> snapshot = *mHistory.Redo();
    HandOver(snapshot, true);
}

void CurveEditor::UpdateViewFromModel(uint32_t)
{
    // Refreshes mStepCount, which both BuildPaths and UpdateRemanence rely on.
    ReadStepWidth();
    if (IsBound(kCurve))
    {
        BuildPaths();
    }
    UpdateRemanence();
    if (!mStrokePending && !mHistoryEcho)
    {
        RecordHistory();
    }
    // The flag covers a single update; later outside changes are recorded again.
    mHistoryEcho = false;
    repaint();
}

void CurveEditor::BuildPaths()
{
    mCurvePath.clear();
    mFillPath.clear();
    mPreviewPath.clear();
    const std::vector<float> v = ReadCurve();
    if (v.empty())
    {
        // Past this point there is at least one sample, so the division by n is sound.
        return;
    }
    const int n = mSampleCount;
    mBuffer.resize(static_cast<size_t>(n), 0.0f);
    const int w = Models::CurveStepWidth(mStepCount);
    // Pixels per sample: 400 pixels and 100 samples give 4, which puts sample 50 at x 200.
    const float t = static_cast<float>(getWidth()) / static_cast<float>(n);
    const auto curveRow = [&](int i)
    { return static_cast<float>(RowOf(v[static_cast<size_t>(Models::QuantisedSample(i, w))])); };
    const auto bufferRow = [&](int i)
    { return static_cast<float>(RowOf(mBuffer[static_cast<size_t>(Models::QuantisedSample(i, w))])); };
    const int iS = SelectionStart();
    const int iE = SelectionEnd();
    float lastY = curveRow(0);
    mCurvePath.startNewSubPath(0.0f, lastY);
    mFillPath.startNewSubPath(0.0f, static_cast<float>(getHeight() / 2));
    for (int j = 0; j <= iS && j < n; ++j)
    {
        lastY = curveRow(j);
        mCurvePath.lineTo(static_cast<float>(j) * t, lastY);
        mFillPath.lineTo(static_cast<float>(j) * t, lastY);
    }
    // The preview starts at the curve's own point at iS, matching mouseUp, which leaves that
    // sample untouched.
    mPreviewPath.startNewSubPath(static_cast<float>(iS) * t, lastY);
    if (mPreviewActive)
    {
        for (int i = std::max(iS + 1, 0); i <= iE && i < n; ++i)
        {
            lastY = bufferRow(i);
            mPreviewPath.lineTo(static_cast<float>(i) * t, lastY);
            mFillPath.lineTo(static_cast<float>(i) * t, lastY);
        }
    }
    // Begins at the last height drawn, so the right part joins the end of the preview without a
    // gap.
    mCurvePath.startNewSubPath(static_cast<float>(iE) * t, lastY);
    for (int k = std::max(iE + 1, 0); k < n; ++k)
    {
        const float y = curveRow(k);
        mCurvePath.lineTo(static_cast<float>(k) * t, y);
        mFillPath.lineTo(static_cast<float>(k) * t, y);
    }
    // The area closes along the middle row, so it fills between the curve and value zero's side of
    // the view rather than down to the bottom.
    mFillPath.lineTo(static_cast<float>(getWidth()), static_cast<float>(getHeight() / 2));
    mFillPath.closeSubPath();
}

void CurveEditor::DrawContent(juce::Graphics& g)
{
    const float s = ReferenceScale();
    const float glow = mGlowSize * 50.0f * s;
    const auto glowing = [&](const juce::Path& path, juce::Colour colour)
    { StrokeCurve(g, *this, path, colour, 3.0f * s, glow, true); };
    if (!isEnabled())
    {
        const juce::Colour faint = mLineColour.withAlpha(0.05f);
        g.setColour(faint);
        g.strokePath(mCurvePath, juce::PathStrokeType(6.0f * s));
        g.fillPath(mFillPath);
        return;
    }
    glowing(mCurvePath, mLineColour);
    g.setColour(mLineColour.withAlpha(mAlphaValue * 0.3f));
    g.fillPath(mFillPath);
    glowing(mPreviewPath, mHighlightColour);
    g.setColour(mTrailColour);
    g.fillPath(mDotPath);
    glowing(mDotPath, mTrailColour);
    juce::Colour trail = mTrailColour.withAlpha(1.0f);
    // Opacity falls by a fifth per path: 1, 0.8, 0.64. Path 0 is never filled by UpdateRemanence,
    // so the first visible trail has 0.8.
    for (const juce::Path& path : mRemanencePaths)
    {
        g.setColour(trail);
        g.strokePath(path, juce::PathStrokeType(6.0f * s));
        trail = trail.withMultipliedAlpha(0.8f);
    }
}

void CurveEditor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Layouts can come before the sample count has been read. Afterwards the paths, being in
    // pixels, must follow every new size; no history step is recorded here.
    if (mBuilt)
    {
        ReadStepWidth();
        UpdateRemanence();
        BuildPaths();
    }
}

void CurveEditor::UpdateAfterChildrenLoading()
{
    CurveSmallView::UpdateAfterChildrenLoading();
    mBuilt = true;
}

} // namespace Vantrel::JuceVantrelLib
