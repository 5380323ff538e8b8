#include "widgets/PianoRoll.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/style/AColour.h"
#include "widgets/IModifierSource.h"

#include "basictools/MidiNoteTable.h"
#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
using WidgetModels::EPianoRollBlock;
using WidgetModels::PianoRollModel;
using WidgetModels::SPianoRollButtons;

namespace
{

constexpr const char* kUnit = "PianoRoll";

// Leading decimal digits, with an optional sign; text without a number is 0.
long ParseLeadingInt(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const long value = std::strtol(begin, &end, 10);
    return end == begin ? 0 : value;
}

// A leading decimal number in the C locale; text without a number is 0.
float ParseLeadingFloat(const std::string& text)
{
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    float value = 0.0f;
    if (!(stream >> value))
    {
        return 0.0f;
    }
    return value;
}

long IntAttribute(const char* name, const XmlNode* node, const XmlNode* style, long defaultValue)
{
    const XmlAttribute* attribute = GetAttribute(name, node, style);
    return attribute != nullptr ? ParseLeadingInt(attribute->value()) : defaultValue;
}

float FloatAttribute(const char* name, const XmlNode* node, const XmlNode* style, float defaultValue)
{
    const XmlAttribute* attribute = GetAttribute(name, node, style);
    return attribute != nullptr ? ParseLeadingFloat(attribute->value()) : defaultValue;
}

juce::MouseCursor CursorOf(PianoRoll::EditMode mode)
{
    switch (mode)
    {
    case PianoRoll::EditMode::kNoteStart:
        return juce::MouseCursor::LeftEdgeResizeCursor;
    case PianoRoll::EditMode::kNoteEnd:
        return juce::MouseCursor::RightEdgeResizeCursor;
    case PianoRoll::EditMode::kMove:
        return juce::MouseCursor::UpDownLeftRightResizeCursor;
    case PianoRoll::EditMode::kTrackLength:
        return juce::MouseCursor::LeftRightResizeCursor;
    case PianoRoll::EditMode::kParam1:
    case PianoRoll::EditMode::kParam2:
        return juce::MouseCursor::UpDownResizeCursor;
    case PianoRoll::EditMode::kNone:
    default:
        return juce::MouseCursor::NormalCursor;
    }
}

SPianoRollButtons ButtonsOf(const juce::MouseEvent& event)
{
    return {event.mods.isLeftButtonDown(), event.mods.isRightButtonDown(), event.mods.isAltDown()};
}

} // namespace

const std::vector<std::string>& PianoRoll::RoleNames()
{
    static const std::vector<std::string> names = {
        "IsRunning",      "PositionPointerCurrentStep", "PositionPointerInStep",
        "SequencerState", "SequencerParam1State",       "SequencerParam2State",
        "TrackLength",    "SequencerPolyrhythm",        "OnOff"};
    return names;
}

PianoRoll::PianoRoll(const std::string& name, IParameterControllerGenerator* generator,
                     const std::vector<uint32_t>& paramIds, const std::vector<std::string>& paramTitles,
                     int rows, int steps, const SOptions& options)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, kRoleCount, RoleNames(), paramIds, paramTitles),
      mModel(rows, steps)
{
    mModel.Options().mEdit = options.mEdit;
    if (!IsBound(kIsRunning) || !IsBound(kCurrentStep) || !IsBound(kPositionInStep) ||
        !IsBound(kSequencerState))
    {
        throw CException("Piano Roll : unable to find mandatory parameter(s) : IsRunning, "
                         "PositionPointerCurrentStep, PositionPointerInStep, SequencerState",
                         kUnit, __LINE__);
    }
    for (size_t role : {kSequencerState, kParam1State, kParam2State})
    {
        if (IsBound(role) && Role(role).GetData().mSize != mModel.GridBytes())
        {
            throw CException("Piano Roll : Parameter " + RoleNames()[role] + " expected size is " +
                                 std::to_string(mModel.GridBytes()),
                             kUnit, __LINE__);
        }
    }
    if (IsBound(kPolyrhythm))
    {
        if (!IsBound(kTrackLength))
        {
            throw CException("Piano Roll Polyrhythm : Parameter TrackLength mandatory", kUnit, __LINE__);
        }
        for (size_t role : {kTrackLength, kCurrentStep, kPositionInStep})
        {
            if (Role(role).GetData().mSize != mModel.RowBytes())
            {
                throw CException("Piano Roll : Parameter " + RoleNames()[role] + " expected size is " +
                                     std::to_string(mModel.RowBytes()),
                                 kUnit, __LINE__);
            }
        }
    }
    WidgetModels::SPianoRollOptions& modelOptions = mModel.Options();
    modelOptions.mParam1Bound = IsBound(kParam1State);
    modelOptions.mParam2Bound = IsBound(kParam2State);
    modelOptions.mTrackLengthBound = IsBound(kTrackLength);

    RegisterSignal("CurrentEditedNoteOn", e_void_int, &mEditedNoteOn);
    RegisterSignal("CurrentEditedLength", e_void_double, &mEditedLength);
    RegisterSignal("CurrentEditedParam1", e_void_double, &mEditedParam1);
    RegisterSignal("CurrentEditedParam2", e_void_double, &mEditedParam2);
    RegisterSignal("CurrentEditedStepInfo", e_void_string, &mEditedStepInfo);
    RegisterSignal("CurrentStepChanged", e_void_int, &mCurrentStepChanged);
    RegisterSlot(
        "CurrentEditedLengthChanged", e_void_int_float,
        std::function<void(int, float)>([this](int, float v) { SetCurrentNoteValue(Grid::kLength, v); }));
    RegisterSlot(
        "CurrentEditedParam1Changed", e_void_int_float,
        std::function<void(int, float)>([this](int, float v) { SetCurrentNoteValue(Grid::kParam1, v); }));
    RegisterSlot(
        "CurrentEditedParam2Changed", e_void_int_float,
        std::function<void(int, float)>([this](int, float v) { SetCurrentNoteValue(Grid::kParam2, v); }));
    RegisterSlot("Param1TrackChanged", e_void_double_int,
                 std::function<void(double, int)>([this](double v, int row)
                                                  { SetRowValue(row, static_cast<float>(v)); }));
}

PianoRoll* PianoRoll::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const long rows = IntAttribute("rows-count", node, style, 4);
    const long steps = IntAttribute("steps-count", node, style, 32);
    // The blocks hold rows x steps floats: bounded so that they stay small.
    if (rows < 0 || rows > PianoRollModel::kMaxRows || steps < 0 || steps > PianoRollModel::kMaxSteps)
    {
        throw CException("Piano Roll : rows-count must be 0..128 and steps-count 0..1024", kUnit, __LINE__);
    }
    const auto& numbers = shared.mNumericConstants;
    SOptions options;
    options.mEdit = GetBoolAttribute("edit", node, style, false, numbers);
    std::vector<uint32_t> ids = parameters.mParamIds;
    if (ids.empty() && parameters.mParamId != kInvalidParamId)
    {
        ids.push_back(parameters.mParamId);
    }
    auto roll =
        std::make_unique<PianoRoll>(name, shared.mParameterControllerGenerator, ids, parameters.mParamTitles,
                                    static_cast<int>(rows), static_cast<int>(steps), options);
    SetViewControlledAttributes(node, name, shared, parameters, *roll, false);

    roll->mBgDark = GetColourAttribute("bg-dark", node, style, roll->mBgDark, shared);
    roll->mBgLight = GetColourAttribute("bg-light", node, style, roll->mBgLight, shared);
    roll->mInactive = GetColourAttribute("col-inactive-color", node, style, roll->mInactive, shared);
    roll->mLines = GetColourAttribute("lines-color", node, style, roll->mLines, shared);
    roll->mSteps = GetColourAttribute("steps-color", node, style, roll->mSteps, shared);
    roll->mEditedNote = GetColourAttribute("edited-note-color", node, style, roll->mEditedNote, shared);
    roll->mTrackEnd = GetColourAttribute("track-length-color", node, style, roll->mTrackEnd, shared);
    roll->mPlayback = GetColourAttribute("playback-line-color", node, style, roll->mPlayback, shared);
    WidgetModels::SPianoRollOptions& o = roll->mModel.Options();
    o.mEnableStepEdit = GetBoolAttribute("enable-step-edit", node, style, true, numbers);
    o.mShowParamInStep = GetBoolAttribute("show-param-in-step", node, style, false, numbers);
    o.mShowSelectedStep = GetBoolAttribute("show-selected-step", node, style, true, numbers);
    o.mShowParam1AsNote = GetBoolAttribute("show-param1-as-note", node, style, false, numbers);
    o.mShowParam2AsVelocity = GetBoolAttribute("show-param2-as-velocity", node, style, false, numbers);
    o.mColorKeyRows = GetBoolAttribute("color-key-rows", node, style, false, numbers);
    o.mParam1Default = FloatAttribute("param1-default-val", node, style, 0.0f);
    o.mParam2Default = FloatAttribute("param2-default-val", node, style, 0.0f);
    o.mParam1Sensitivity = FloatAttribute("param1-sensitivity", node, style, 0.004f);
    o.mParam2Sensitivity = FloatAttribute("param2-sensitivity", node, style, 0.004f);
    return roll.release();
}

IParameterController& PianoRoll::Role(size_t role)
{
    return GetParameterController(GetRoleParamId(role));
}

bool PianoRoll::CheckBlock(size_t role, EPianoRollBlock result, size_t received, size_t expected)
{
    if (result != EPianoRollBlock::kWrongSize)
    {
        return true;
    }
    // Copying a block of another size would run past the grid: it is dropped.
    UILog("parameters", 4, "Piano Roll : Parameter ", RoleNames()[role], " received ", received,
          " bytes, expected ", expected);
    return false;
}

void PianoRoll::UpdateViewFromModel(uint32_t paramId)
{
    size_t role = kRoleCount;
    for (size_t r = 0; r < kRoleCount; ++r)
    {
        if (GetRoleParamId(r) == paramId)
        {
            role = r;
            break;
        }
    }
    if (role == kRoleCount)
    {
        return;
    }
    IParameterController& controller = Role(role);
    const bool data = controller.IsDataParameter();
    const SDataBlock block = controller.GetData();
    switch (role)
    {
    case kIsRunning:
        mModel.SetRunning(controller.GetValue() >= 0.5f);
        break;
    case kCurrentStep:
    {
        if (data)
        {
            const EPianoRollBlock result = mModel.ApplyCurrentStepBlock(block.mData, block.mSize);
            if (!CheckBlock(role, result, block.mSize, mModel.RowBytes()) ||
                result == EPianoRollBlock::kUnchanged)
            {
                return;
            }
        }
        else if (!mModel.ApplyCurrentStepValue(controller.GetValue()))
        {
            return;
        }
        if (!mModel.CurrentSteps().empty())
        {
            mCurrentStepChanged(WidgetModels::TruncToInt(mModel.CurrentSteps()[0]));
        }
        break;
    }
    case kPositionInStep:
        if (data)
        {
            const EPianoRollBlock result = mModel.ApplyPositionBlock(block.mData, block.mSize);
            if (!CheckBlock(role, result, block.mSize, mModel.RowBytes()) ||
                result == EPianoRollBlock::kUnchanged)
            {
                return;
            }
        }
        else if (!mModel.ApplyPositionValue(controller.GetValue()))
        {
            return;
        }
        break;
    case kSequencerState:
    case kParam1State:
    case kParam2State:
    {
        if (!data)
        {
            break;
        }
        const Grid grid = role == kSequencerState ? Grid::kLength
                          : role == kParam1State  ? Grid::kParam1
                                                  : Grid::kParam2;
        if (!CheckBlock(role, mModel.ApplyGridBlock(grid, block.mData, block.mSize), block.mSize,
                        mModel.GridBytes()))
        {
            return;
        }
        break;
    }
    case kTrackLength:
        if (data)
        {
            if (!CheckBlock(role, mModel.ApplyTrackLengthBlock(block.mData, block.mSize), block.mSize,
                            mModel.RowBytes()))
            {
                return;
            }
        }
        else if (!mModel.ApplyTrackLengthIndex(controller.GetItemIndex()))
        {
            return;
        }
        break;
    case kPolyrhythm:
        mModel.ApplyPolyrhythm(controller.GetValue() >= 0.5f);
        SendGridToParams();
        break;
    case kOnOff:
        mModel.SetOn(controller.GetValue() >= 0.5f);
        break;
    default:
        break;
    }
    repaint();
}

void PianoRoll::SendGrid(size_t role, Grid grid)
{
    const std::vector<float>& cells = mModel.Grid(grid);
    SetDataOf(GetRoleParamId(role), SDataBlock{cells.data(), cells.size() * sizeof(float)}, false);
}

void PianoRoll::SendGridToParams()
{
    if (mModel.GridBytes() == 0)
    {
        return;
    }
    SendGrid(kSequencerState, Grid::kLength);
    if (IsBound(kParam1State))
    {
        SendGrid(kParam1State, Grid::kParam1);
    }
    if (IsBound(kParam2State))
    {
        SendGrid(kParam2State, Grid::kParam2);
    }
    if (IsBound(kTrackLength))
    {
        if (Role(kTrackLength).IsDataParameter())
        {
            const std::vector<float>& lengths = mModel.TrackLengths();
            SetDataOf(GetRoleParamId(kTrackLength),
                      SDataBlock{lengths.data(), lengths.size() * sizeof(float)}, false);
        }
        else
        {
            SetValueOf(GetRoleParamId(kTrackLength), false, mModel.TrackLengthValue());
        }
    }
}

void PianoRoll::UpdatePositionText()
{
    const WidgetModels::SPianoRollReport report = mModel.Report();
    if (!report.mHasCell)
    {
        mEditedNoteOn(0);
        return;
    }
    mEditedStepInfo(report.StepInfo());
    if (!report.mNoteOn)
    {
        mEditedNoteOn(0);
        return;
    }
    mEditedNoteOn(1);
    mEditedLength(report.mLength);
    if (report.mHasParam1)
    {
        mEditedParam1(report.mParam1);
    }
    if (report.mHasParam2)
    {
        mEditedParam2(report.mParam2);
    }
}

void PianoRoll::SetCurrentNoteValue(Grid grid, float value)
{
    if (!mModel.SetCurrentNoteValue(grid, value))
    {
        return;
    }
    if (grid == Grid::kLength)
    {
        SendGrid(kSequencerState, Grid::kLength);
    }
    else if (grid == Grid::kParam1 && IsBound(kParam1State))
    {
        SendGrid(kParam1State, Grid::kParam1);
    }
    else if (grid == Grid::kParam2 && IsBound(kParam2State))
    {
        SendGrid(kParam2State, Grid::kParam2);
    }
    repaint();
}

void PianoRoll::SetRowValue(int row, float value)
{
    // A row outside the grid is ignored.
    if (mModel.SetRowValue(row, value))
    {
        SendGrid(kParam1State, Grid::kParam1);
    }
}

void PianoRoll::OpenComponent(const std::string& argument)
{
    SmartComponent::OpenComponent(argument);
    UpdatePositionText();
}

void PianoRoll::mouseMove(const juce::MouseEvent& event)
{
    SmartComponent::mouseMove(event);
    const WidgetModels::SPianoRollCell before = mModel.mHovered;
    const juce::Point<int> at = event.getPosition();
    mModel.UpdateHover(at.x, at.y, getWidth(), getHeight(), IModifierSource::Current().Get().isShiftDown());
    setMouseCursor(CursorOf(mModel.mMode));
    if (mModel.mMode != EditMode::kNone && mModel.mHovered != before)
    {
        UpdatePositionText();
    }
}

void PianoRoll::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    const juce::Point<int> at = event.getMouseDownPosition();
    mModel.Press(at.x, at.y, getWidth(), getHeight());
}

void PianoRoll::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    const juce::Point<int> at = event.getPosition();
    const juce::Point<int> down = event.getMouseDownPosition();
    const WidgetModels::SPianoRollDragOutcome outcome =
        mModel.Drag(at.x, at.y, down.x, down.y, getWidth(), getHeight(), ButtonsOf(event));
    if (outcome.mTrackLengthSet)
    {
        UILog("gui", 0, "[PianoRoll Row ", outcome.mTrackLengthRow, "]: Moving Track Length to ",
              outcome.mTrackLength);
    }
    if (outcome.mReport)
    {
        UpdatePositionText();
    }
    if (outcome.mRepaint)
    {
        repaint();
    }
}

void PianoRoll::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    const bool changed = mModel.Release(ButtonsOf(event));
    SendGridToParams();
    UpdatePositionText();
    if (changed || !mModel.Options().mEnableStepEdit)
    {
        repaint();
    }
}

bool PianoRoll::NoteText(float value, std::string& text, juce::Justification& justification)
{
    const WidgetModels::SPianoRollOptions& options = mModel.Options();
    if (options.mShowParam1AsNote)
    {
        // Values outside 0..1 show the lowest or highest note.
        text = GetNoteName(WidgetModels::Param1Note(value));
        justification = juce::Justification::topLeft;
        return true;
    }
    const MappingTools::Mapping& mapping = Role(kParam1State).GetMapping();
    float shown = std::clamp(value, 0.0f, 1.0f);
    if (const MappingTools::IPotardMapping* curve = mapping.GetPotardMapping())
    {
        shown = curve->Map(shown);
        if (!curve->IsOutputNotNormalised())
        {
            shown = mapping.GetMinimum() + (mapping.GetMaximum() - mapping.GetMinimum()) * shown;
        }
    }
    const int rounded = WidgetModels::RoundHalfAway(shown);
    if (rounded == 0)
    {
        return false;
    }
    text = std::to_string(rounded);
    justification = juce::Justification::centred;
    return true;
}

void PianoRoll::DrawNote(juce::Graphics& g, float x, float y, float length, const std::string& text,
                         juce::Justification justification, float opacity)
{
    const WidgetModels::SPianoRollOptions& options = mModel.Options();
    const float stepW = static_cast<float>(getWidth()) / static_cast<float>(mModel.Steps());
    const float rowH = static_cast<float>(getHeight()) / static_cast<float>(mModel.Rows());
    juce::Colour colour = mSteps;
    if (options.mShowParam2AsVelocity)
    {
        colour = colour.withAlpha(WidgetModels::NoteAlpha(opacity));
    }
    g.setColour(colour);
    g.fillRect(juce::Rectangle<float>(x, y + rowH * 0.025f, (length - 0.05f) * stepW, rowH * 0.95f));
    if (options.mShowParamInStep && IsBound(kParam1State) && !text.empty())
    {
        g.setColour(GetTextColour());
        g.setFont(GetFont());
        const juce::Rectangle<int> box(WidgetModels::TruncToInt(x + stepW * 0.1f),
                                       WidgetModels::TruncToInt(y + rowH * 0.025f),
                                       WidgetModels::TruncToInt((length - 0.05f) * stepW * 0.8f),
                                       WidgetModels::TruncToInt(rowH * 0.95f));
        g.drawText(juce::String(text), box, justification, true);
    }
    g.setColour(mSteps);
}

void PianoRoll::DrawContent(juce::Graphics& g)
{
    const int rows = mModel.Rows();
    const int steps = mModel.Steps();
    const int w = getWidth();
    const int h = getHeight();
    if (rows == 0 || steps == 0 || w <= 0 || h <= 0)
    {
        if (!mModel.IsOn())
        {
            g.setColour(mInactive);
            g.fillRect(0, 0, w, h);
        }
        return;
    }
    const WidgetModels::SPianoRollOptions& options = mModel.Options();
    const float stepW = static_cast<float>(w) / static_cast<float>(steps);
    const float rowH = static_cast<float>(h) / static_cast<float>(rows);

    // Beat groups of four steps in alternating shades; black-key rows darker.
    const int bands = steps / 4;
    if (bands > 0)
    {
        const float bandW = static_cast<float>(w) / static_cast<float>(bands);
        for (int band = 0; band < bands; ++band)
        {
            for (int r = 0; r < rows; ++r)
            {
                juce::Colour colour = band % 2 == 1 ? mBgLight : mBgDark;
                if (options.mColorKeyRows && WidgetModels::IsBlackKeyRow(r))
                {
                    const float k = 1.0f / 1.2f;
                    colour =
                        juce::Colour::fromRGBA(static_cast<uint8_t>(colour.getRed() * k),
                                               static_cast<uint8_t>(colour.getGreen() * k),
                                               static_cast<uint8_t>(colour.getBlue() * k), colour.getAlpha());
                }
                g.setColour(colour);
                g.fillRect(juce::Rectangle<float>(band * bandW, r * rowH, bandW, rowH));
            }
        }
    }

    g.setColour(mLines);
    for (int s = 0; s < steps; ++s)
    {
        const int x = WidgetModels::TruncToInt(stepW * s + 0.5f);
        g.drawVerticalLine(x, 0.0f, static_cast<float>(h));
    }
    for (int r = 0; r < rows; ++r)
    {
        const int y = WidgetModels::TruncToInt(rowH * r + 0.5f);
        g.drawHorizontalLine(y, 0.0f, static_cast<float>(w));
    }

    g.setColour(mSteps);
    const bool withText = options.mShowParamInStep && IsBound(kParam1State);
    for (int r = 0; r < rows; ++r)
    {
        for (int s = 0; s < steps; ++s)
        {
            const float length = mModel.Cell(Grid::kLength, r, s);
            if (!(length > 0.0f))
            {
                continue;
            }
            std::string text;
            juce::Justification justification = juce::Justification::centred;
            float opacity = 1.0f;
            if (withText)
            {
                if (!NoteText(mModel.Cell(Grid::kParam1, r, s), text, justification))
                {
                    continue;
                }
                if (IsBound(kParam2State))
                {
                    opacity = mModel.Cell(Grid::kParam2, r, s);
                }
            }
            // A length from a block may reach past the grid; the drawing stops at its edge.
            DrawNote(g, stepW * s, rowH * r, std::min(length, static_cast<float>(steps - s) + 0.05f), text,
                     justification, opacity);
        }
    }

    if (options.mEnableStepEdit && mModel.mCurrentLength > 0.0f)
    {
        const int row = std::clamp(mModel.mEdited.mRow + mModel.mRowOffset, 0, rows - 1);
        const int step = std::clamp(mModel.mEdited.mStep + mModel.mStepOffset, 0, steps - 1);
        const float length = std::min(mModel.mCurrentLength, static_cast<float>(steps - step) + 0.05f);
        g.setColour(mEditedNote);
        g.drawRect(juce::Rectangle<float>(step * stepW, row * rowH + rowH * 0.025f, (length - 0.05f) * stepW,
                                          rowH * 0.95f),
                   1.0f);
    }

    for (int r = 0; r < rows; ++r)
    {
        const float top = r * rowH;
        const float bottom = (r + 1) * rowH;
        const float trackLength =
            std::clamp(mModel.TrackLengths()[static_cast<size_t>(r)], 0.0f, static_cast<float>(steps));
        int t = WidgetModels::TruncToInt(trackLength * stepW);
        if (t == w)
        {
            --t;
        }
        g.setColour(mTrackEnd);
        g.drawVerticalLine(t, top, bottom);
        g.setColour(mInactive);
        g.fillRect(
            juce::Rectangle<float>(static_cast<float>(t + 1), top, static_cast<float>(w - t - 1), rowH));
        if (mModel.IsRunning())
        {
            const float position = mModel.PositionsInStep()[static_cast<size_t>(r)];
            const float current = mModel.CurrentSteps()[static_cast<size_t>(r)];
            const int x =
                WidgetModels::TruncToInt(position * stepW) + WidgetModels::TruncToInt(stepW * current + 0.5f);
            g.setColour(mPlayback);
            g.drawVerticalLine(x, top, bottom);
        }
    }

    if (!mModel.IsOn())
    {
        g.setColour(mInactive);
        g.fillRect(0, 0, w, h);
    }
}

} // namespace Vantrel::JuceVantrelLib
