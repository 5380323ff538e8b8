/*
 * Keeps an envelope drawn as points and segments in step with a flat list of parameters. The list
 * starts with an x and a y for each possible point, then the optional segment tensions; other
 * parameters are found by title while the XML is read. Edits store a value in the view and then
 * write its parameter, and UpdateViewFromModel brings parameter changes back the other way.
 * InitFromXML has to run after the constructor and before either path is used, because it fills
 * the index tables. Roles are indexes into the parameter list, and a negative one means not bound.
 */
#include "widgets/BasicMultiPointEnvelopEditor.h"

#include "WidgetModels/EnvelopeCurve.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SShared;
using DeclarativeUI::XmlNode;

namespace
{

constexpr const char* kUnit = "BasicMultiPointEnvelopEditor";

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The decimal number after a five-letter prefix; -1 when there is none.
int NumberAfterPrefix(const std::string& name)
{
    // The size test comes first so that name[5] exists; "RandX" alone or "RandXa" gives -1,
    // "RandX12" gives 12.
    if (name.size() <= 5 || !std::isdigit(static_cast<unsigned char>(name[5])))
    {
        return -1;
    }
    long k = 0;
    for (size_t at = 5; at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])); ++at)
    {
        // The cap is applied at each digit, so a long run of digits cannot overflow: it settles at
        // 1000000.
        k = std::min(k * 10 + (name[at] - '0'), 1000000L);
    }
    return static_cast<int>(k);
}

} // namespace

BasicMultiPointEnvelopEditor::NotBendableSegment::NotBendableSegment(const std::string& name,
                                                                     IMultiPointEnvelopeEditor* editor,
                                                                     int index)
    : BendableSegment(name, editor, index)
{
    // Neither the segment nor its children take clicks, so a press on the line reaches what lies
    // behind it instead of starting a bend.
    setInterceptsMouseClicks(false, false);
}

BasicMultiPointEnvelopEditor* BasicMultiPointEnvelopEditor::Create(const XmlNode* node,
                                                                   const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = DeclarativeUI::GetParametersAttributes(node, name, shared);
    // Held in a unique_ptr because InitFromXML can throw; the editor is then deleted on the way
    // out. On success the caller becomes the owner of the raw pointer.
    auto editor = std::make_unique<BasicMultiPointEnvelopEditor>(name, shared.mParameterControllerGenerator,
                                                                 parameters.mParamIds);
    editor->InitFromXML(parameters, node, shared);
    return editor.release();
}

BasicMultiPointEnvelopEditor::BasicMultiPointEnvelopEditor(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<uint32_t>& paramIds)
    : IMultiPointEnvelopeEditor(name), IViewControlled(generator, paramIds, this)
{
    mFillAlpha = 0.3f;
    RegisterSlot("ShowRandom", DeclarativeUI::e_void_int,
                 std::function<void(int)>(
                     [this](int v)
                     {
                         // Any nonzero value counts as on, and repeating the current state does
                         // not trigger a refresh.
                         if ((v != 0) != mShowRandom)
                         {
                             mShowRandom = v != 0;
                             Refresh(false);
                         }
                     }));
    RegisterSignal("SendLastPtPosition", DeclarativeUI::e_void_double, &mSendLastPtPosition);
    RegisterSlot("LastPtPositionAsked", DeclarativeUI::e_void_void,
                 std::function<void()>([this]() { SendLastPointPosition(); }));
    RegisterSlot("Status", DeclarativeUI::e_void_int_int,
                 std::function<void(int, int)>(
                     [this](int a, int s)
                     {
                         // The sender counts editors from 0 while mEditorIndex counts from 1: a =
                         // 0 addresses the editor whose index is 1. Other editors ignore the
                         // message.
                         if (a + 1 == mEditorIndex)
                         {
                             SetStatus(s);
                         }
                     }));
    RegisterSlot("SetGridSize", DeclarativeUI::e_void_double_double,
                 std::function<void(double, double)>(
                     [this](double g, double)
                     {
                         static constexpr int kSizes[] = {128, 64, 32};
                         // Splits 0 to 1 into three bands: 0.2 gives 0.6 and a grid of 128, 0.5
                         // gives 1.5 and 64, 1.0 gives 3.0 and 32. The product is rounded to
                         // float, so one third comes out as 1.0 and falls in the middle band.
                         const double step = static_cast<double>(static_cast<float>(g) * 3.0f);
                         const int at = step < 1.0 ? 0 : (step < 2.0 ? 1 : 2);
                         mGridSize = kSizes[at];
                     }));
    RegisterSlot("ResetEditedPoint", DeclarativeUI::e_void_void,
                 std::function<void()>([this]() { SetEditedPoint(1, true); }));
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
}

// ---- attributes and tables ----

std::vector<std::string> BasicMultiPointEnvelopEditor::ParamNames(const SParameterAttribute& parameters)
{
    std::vector<std::string> names;
    const size_t count = GetNbParams();
    for (size_t j = 0; j < count; ++j)
    {
        // Titles are used only when there is exactly one for each parameter. With any other number
        // the whole list falls back to the controllers' own names, so a title is not paired with
        // the wrong index.
        if (parameters.mParamTitles.size() == count)
        {
            names.push_back(parameters.mParamTitles[j]);
        }
        else
        {
            names.push_back(GetParameterController(GetParamIdFromIdx(j)).GetName());
        }
    }
    return names;
}

void BasicMultiPointEnvelopEditor::InitFromXML(const SParameterAttribute& parameters, const XmlNode* node,
                                               SShared& shared)
{
    IMultiPointEnvelopeEditor::InitFromXML(node, shared);
    const std::string name = getName().toStdString();
    // Two points are the least that make a segment, and the rules for the first and last point
    // assume two distinct ends.
    if (GetMinPoints() < 2)
    {
        throw CException(name + ": min-points must be at least 2", kUnit, __LINE__);
    }
    const int maxPoints = GetMaxPoints();
    const std::vector<std::string> names = ParamNames(parameters);
    for (size_t j = 0; j < names.size(); ++j)
    {
        const std::string& title = names[j];
        const int at = static_cast<int>(j);
        // This title must match as a whole, the roles below match anywhere in the title, and the
        // random parameters match by prefix.
        if (title == "EnvelopLastActivePointIndex")
        {
            mCountRole = at;
            continue;
        }
        // The first entry whose word occurs in the title wins, so order matters for a title that
        // holds two of the words. If two parameters match the same word, the later one in the list
        // replaces the earlier.
        const std::pair<const char*, int*> roles[] = {
            {"Edited Point", &mEditedPointRole},
            {"Edited X", &mEditedXRole},
            {"Edited Y", &mEditedYRole},
            {"Feedback Current Phase", &mPhaseSegmentRole},
            {"Current Phase Position", &mPhasePositionRole},
            {"Bipolar", &mBipolarRole},
            {"Added Point", &mAddedRole},
            {"Removed Point", &mRemovedRole},
            {"LinkFirstAndLast", &mLinkRole},
            {"Snap To Grid", &mSnapRole},
        };
        bool matched = false;
        for (const auto& [word, role] : roles)
        {
            if (Contains(title, word))
            {
                *role = at;
                matched = true;
                break;
            }
        }
        if (matched)
        {
            continue;
        }
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        const bool randX = title.rfind("RandX", 0) == 0;
        if (randX || title.rfind("RandY", 0) == 0)
        {
            const int k = NumberAfterPrefix(title);
            if (k < 0)
            {
                CLog::GetInstance()->Log("gui", 3, name, ": random parameter '", title,
                                         "' has no point number; it is not bound");
                continue;
            }
            // The table is made only when a numbered random parameter turns up. Otherwise it stays
            // empty, the random getters return 0 and SendRandomness does nothing.
            if (mRandomParams.empty())
            {
                mRandomParams.assign(static_cast<size_t>(2 * maxPoints), -1);
            }
            if (k >= 1 && k <= maxPoints)
            {
                // Point numbers in titles start at 1 and entries alternate x and y: RandX1 goes to
                // entry 0, RandY1 to 1, RandX3 to 4 and RandY3 to 5.
                mRandomParams[static_cast<size_t>(2 * k - (randX ? 2 : 1))] = at;
            }
        }
    }
    const XmlNode* style = DeclarativeUI::GetPredefinedStyleNode(
        node->first_attribute("predefined-style"), shared.mPredefinedStyles, shared.mStringConstants);
    const auto& numeric = shared.mNumericConstants;
    if (const auto index = DeclarativeUI::GetNumberAttribute("index", node, style, numeric); index.first)
    {
        mEditorIndex = static_cast<int>(index.second);
    }
    mHasTension = DeclarativeUI::GetBoolAttribute("has-tension", node, style, true, numeric);
    mDisplayColour =
        GetColourAttribute("display-color", node, style, juce::Colours::transparentBlack, shared);
    mHighlightColour = GetColourAttribute("hl-color", node, style, juce::Colours::transparentBlack, shared);
    // Kept apart because SetStatus overwrites the segment colour; status 3 puts this one back.
    mOwnSegmentColour = GetSegmentColour();
    mLinkFirstAndLast = DeclarativeUI::GetBoolAttribute("link-first-last", node, style, false, numeric);
    mZeroFirstAndLast = DeclarativeUI::GetBoolAttribute("zero-first-last", node, style, false, numeric);
    mZeroLastY = DeclarativeUI::GetBoolAttribute("zero-last-y", node, style, false, numeric);
    mShowRandom = DeclarativeUI::GetBoolAttribute("show-random", node, style, false, numeric);
    mDisplayGrid = DeclarativeUI::GetBoolAttribute("display-grid", node, style, true, numeric);
    // A value outside 0 to 0.5 is ignored and the member keeps what it had.
    if (const auto magnetism = DeclarativeUI::GetNumberAttribute("magnetism", node, style, numeric);
        magnetism.first && magnetism.second >= 0.0 && magnetism.second <= 0.5)
    {
        mMagnetism = static_cast<float>(magnetism.second);
    }
    // A size of -1 means no grid: nothing is drawn and nothing snaps until SetGridSize sets one.
    // Only an editor with a bound snap parameter reads the attribute, and there it is mandatory.
    mGridSize = -1;
    if (mSnapRole >= 0)
    {
        const auto grid = DeclarativeUI::GetNumberAttribute("grid-size", node, style, numeric);
        if (!grid.first)
        {
            throw CException("Attribute (grid-size) required not defined", kUnit, __LINE__);
        }
        mGridSize = static_cast<int>(grid.second);
    }
    mInvertLink = DeclarativeUI::GetBoolAttribute("invert-link-param", node, style, false, numeric);
    // Must come after has-tension is read, since that decides whether the tension table is filled.
    BuildParameterTables();
}

// Lays out the fixed head of the parameter list. With 8 points and tension, indexes 0 to 15 are
// the x and y pairs and 16 to 22 the seven segment tensions, so at least 23 parameters are needed.
void BasicMultiPointEnvelopEditor::BuildParameterTables()
{
    const int maxPoints = GetMaxPoints();
    mPointParams.clear();
    mTensionParams.clear();
    for (int j = 0; j < 2 * maxPoints; ++j)
    {
        mPointParams.push_back(j);
    }
    if (mPointParams.size() < 4)
    {
        throw std::logic_error("BasicMultiPointEnvelopEditor needs at least 2 points");
    }
    if (mHasTension)
    {
        for (int k = 0; k + 1 < maxPoints; ++k)
        {
            mTensionParams.push_back(2 * maxPoints + k);
        }
        if (mTensionParams.empty())
        {
            throw std::logic_error("BasicMultiPointEnvelopEditor needs at least 1 segment");
        }
    }
    // Reading past the list would bind the tables to other parameters.
    const size_t needed = mPointParams.size() + mTensionParams.size();
    if (GetNbParams() < needed)
    {
        throw CException(getName().toStdString() +
                             ": parameter list shorter than the point and tension tables",
                         kUnit, __LINE__);
    }
}

// ---- parameter access ----

uint32_t BasicMultiPointEnvelopEditor::IdAt(int index) const
{
    // The sign is tested before the cast, as a negative index would otherwise become a huge
    // unsigned one. Unbound roles thus end up as the invalid id.
    return index >= 0 && static_cast<size_t>(index) < GetNbParams()
               ? GetParamIdFromIdx(index)
               : DeclarativeUI::IViewControlled::kInvalidId;
}

// Does nothing for an unbound role, which lets callers write optional parameters such as Edited X
// without checking them first.
void BasicMultiPointEnvelopEditor::WriteAt(int index, float value)
{
    if (const uint32_t id = IdAt(index); id != kInvalidId)
    {
        SetValueOf(id, false, value);
    }
}

float BasicMultiPointEnvelopEditor::ReadAt(int index)
{
    const uint32_t id = IdAt(index);
    return id != kInvalidId ? GetParameterController(id).GetValue() : 0.0f;
}

// An unbound role reads as item 0, the same as a bound parameter on its first item, so callers
// that need to tell them apart test the role itself.
int BasicMultiPointEnvelopEditor::ReadItemAt(int index)
{
    const uint32_t id = IdAt(index);
    return id != kInvalidId ? GetParameterController(id).GetItemIndex() : 0;
}

// Scales an item index to 0 to 1 by the parameter's own item count: item 2 of 5 gives 0.5. With
// one item or none the result is 0, which avoids dividing by zero.
float BasicMultiPointEnvelopEditor::ItemValue(int index, int i)
{
    const uint32_t id = IdAt(index);
    const int m = id != kInvalidId ? GetParameterController(id).GetNbItems() : 0;
    return m > 1 ? static_cast<float>(i) / static_cast<float>(m - 1) : 0.0f;
}

// Scales by the largest possible number of points, not the active one, so a given index maps to
// the same value however many points are in use.
float BasicMultiPointEnvelopEditor::PointIndexValue(int i) const
{
    const int n = GetMaxPoints();
    return n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
}

float BasicMultiPointEnvelopEditor::ReadXParameter(uint32_t id)
{
    return GetParameterController(id).GetValue();
}

float BasicMultiPointEnvelopEditor::ReadYParameter(uint32_t id)
{
    return GetParameterController(id).GetValue();
}

// ---- model reads ----

int BasicMultiPointEnvelopEditor::GetActivePointCount()
{
    // Without a count parameter the envelope always has all its points.
    return mCountRole >= 0 ? ReadItemAt(mCountRole) + 1 : GetMaxPoints();
}

// Reads the parameter, not the value stored in the view. Entry 2 * i is the x of point i and the
// entry after it the y; an index outside the table gives 0.
float BasicMultiPointEnvelopEditor::GetPointXValue(int i)
{
    return i >= 0 && 2 * i < static_cast<int>(mPointParams.size())
               ? ReadAt(mPointParams[static_cast<size_t>(2 * i)])
               : 0.0f;
}

float BasicMultiPointEnvelopEditor::GetPointYValue(int i)
{
    return i >= 0 && 2 * i + 1 < static_cast<int>(mPointParams.size())
               ? ReadAt(mPointParams[static_cast<size_t>(2 * i + 1)])
               : 0.0f;
}

// Reports 0.5 for a segment without a tension parameter, whether tension is off altogether or k
// lies outside the table.
float BasicMultiPointEnvelopEditor::GetSegmentTension(int k)
{
    if (!mHasTension)
    {
        return 0.5f;
    }
    return k >= 0 && k < static_cast<int>(mTensionParams.size())
               ? ReadAt(mTensionParams[static_cast<size_t>(k)])
               : 0.5f;
}

float BasicMultiPointEnvelopEditor::GetRandomXValue(int i)
{
    const size_t at = static_cast<size_t>(2 * i);
    // A negative i has wrapped to a huge value in the line above, so it is tested before that
    // value is used. An entry of -1 marks a point whose random parameter was not found.
    return i >= 0 && at < mRandomParams.size() && mRandomParams[at] >= 0 ? ReadAt(mRandomParams[at]) : 0.0f;
}

float BasicMultiPointEnvelopEditor::GetRandomYValue(int i)
{
    const size_t at = static_cast<size_t>(2 * i + 1);
    return i >= 0 && at < mRandomParams.size() && mRandomParams[at] >= 0 ? ReadAt(mRandomParams[at]) : 0.0f;
}

// ---- pixels ----

float BasicMultiPointEnvelopEditor::XPixelToValue(int x, int)
{
    const int w = getWidth();
    if (w <= 0)
    {
        return 0.0f;
    }
    if (mSnap && mGridSize > 0)
    {
        // ConstrainX snaps with the same width, grid and magnetism and takes the pixel from the
        // result, so the stored value and the drawn position follow the same grid line.
        return static_cast<float>(WidgetModels::SnapToGrid(x, w, mGridSize, mMagnetism).mValue);
    }
    return static_cast<float>(x) / static_cast<float>(w);
}

// A handle's centre travels from half its size below the top to half its size above the bottom,
// and y grows downwards. With height 120 and point size 20 the span is 100: y = 10 gives 1.0, y =
// 60 gives 0.5 and y = 110 gives 0.0.
float BasicMultiPointEnvelopEditor::YPixelToValue(int y)
{
    const int h = GetPointSize();
    const int span = getHeight() - h;
    return span > 0 ? 1.0f - static_cast<float>(y - h / 2) / static_cast<float>(span) : 0.0f;
}

// The full width is used with no margin for the handle, unlike the y axis, and the fraction of a
// pixel is dropped.
int BasicMultiPointEnvelopEditor::XValueToPixel(int i)
{
    return static_cast<int>(static_cast<float>(getWidth()) * GetXValue(i));
}

int BasicMultiPointEnvelopEditor::YValueToPixel(int i)
{
    const int h = GetPointSize();
    return static_cast<int>(static_cast<float>(getHeight() - h) * (1.0f - GetYValue(i)) +
                            static_cast<float>(h / 2));
}

int BasicMultiPointEnvelopEditor::ConstrainX(int i, int x, bool push)
{
    // Snapping happens before the base limits, so those limits have the last word and a grid line
    // cannot carry a point past them.
    if (mSnap && mGridSize > 0 && getWidth() > 0)
    {
        x = WidgetModels::SnapToGrid(x, getWidth(), mGridSize, mMagnetism).mPixel;
    }
    return IMultiPointEnvelopeEditor::ConstrainX(i, x, push);
}

// ---- model writes ----

void BasicMultiPointEnvelopEditor::SendPointValues(int i)
{
    if (i < 0 || 2 * i + 1 >= static_cast<int>(mPointParams.size()))
    {
        return;
    }
    WriteAt(mPointParams[static_cast<size_t>(2 * i)], GetXValue(i));
    WriteAt(mPointParams[static_cast<size_t>(2 * i + 1)], GetYValue(i));
    // The edited point has a second pair of parameters that mirrors it, and these must follow each
    // change to its own pair.
    if (i == mEditedPoint)
    {
        WriteAt(mEditedXRole, GetXValue(i));
        WriteAt(mEditedYRole, GetYValue(i));
    }
}

// Sends the index of the last active point, not the count: 5 active points out of 9 send 4 / 8 =
// 0.5. GetActivePointCount adds the one back.
void BasicMultiPointEnvelopEditor::SendPointCount()
{
    WriteAt(mCountRole, PointIndexValue(GetCount() - 1));
}

void BasicMultiPointEnvelopEditor::SendTension(int k)
{
    if (k < 0 || k >= static_cast<int>(mTensions.size()))
    {
        return;
    }
    // The stored tension is updated even when has-tension is off; only the parameter write depends
    // on it.
    mTensions[static_cast<size_t>(k)] = WidgetModels::BendToTension(GetSegmentBend(k), GetMaxTension());
    if (mHasTension && k < static_cast<int>(mTensionParams.size()))
    {
        WriteAt(mTensionParams[static_cast<size_t>(k)], mTensions[static_cast<size_t>(k)]);
    }
}

void BasicMultiPointEnvelopEditor::SendRandomness(int i)
{
    const size_t at = static_cast<size_t>(2 * i);
    // Both halves of the pair must exist before either is written. A half with no parameter holds
    // -1, which WriteAt skips.
    if (i < 0 || at + 1 >= mRandomParams.size())
    {
        return;
    }
    WriteAt(mRandomParams[at], GetRandomX(i));
    WriteAt(mRandomParams[at + 1], GetRandomY(i));
}

// The index is sent shifted by one: with at most 9 points, adding point 3 sends 4 / 8 = 0.5.
void BasicMultiPointEnvelopEditor::SendAddedPoint(int i)
{
    WriteAt(mAddedRole, PointIndexValue(i + 1));
}

void BasicMultiPointEnvelopEditor::SendRemovedPoint(int i)
{
    WriteAt(mRemovedRole, PointIndexValue(i + 1));
}

// ---- edit rules ----

bool BasicMultiPointEnvelopEditor::CanRemoveLastPoint(int, bool)
{
    // Each of these rules ties the last point to a fixed place or height. Removing it would make
    // its neighbour the new end, with a position that need not obey the rule.
    return !mConstrainedLastPoint && !mLinkFirstAndLast && !mZeroFirstAndLast && !mZeroLastY;
}

// The height is stored first because the calls after it send and draw the stored value. The caller
// must pass a valid index; it is not checked here.
void BasicMultiPointEnvelopEditor::SetYAndSend(int i, float y)
{
    mY[static_cast<size_t>(i)] = y;
    SendPointValues(i);
    UpdatePointComponent(i);
    EmitPointMoved(i);
}

void BasicMultiPointEnvelopEditor::PointDoubleClicked(DraggablePoint*, int i, const juce::MouseEvent&)
{
    const int n = GetCount();
    if (i < 0 || i >= n)
    {
        return;
    }
    // The resting height is the middle of a bipolar envelope and the bottom of a unipolar one.
    const float y = mBipolar ? 0.5f : 0.0f;
    SetYAndSend(i, y);
    if (mLinkFirstAndLast && (i == 0 || i == n - 1))
    {
        SetYAndSend(i == 0 ? n - 1 : 0, y);
    }
}

void BasicMultiPointEnvelopEditor::MovePoint(int x, int y, int i, bool send, bool push)
{
    const int n = GetCount();
    // Ends held at the resting height refuse the whole move, sideways as well as up and down.
    if (mZeroFirstAndLast && (i == 0 || i == n - 1))
    {
        return;
    }
    IMultiPointEnvelopeEditor::MovePoint(x, y, i, send, push);
    // Runs after the base move so that it copies the final, limited height. Only y is shared: the
    // other end keeps its own x.
    if (mLinkFirstAndLast && n >= 2 && (i == 0 || i == n - 1))
    {
        const int other = i == 0 ? n - 1 : 0;
        mY[static_cast<size_t>(other)] = mY[static_cast<size_t>(i)];
        WriteAt(mPointParams[static_cast<size_t>(2 * other + 1)], mY[static_cast<size_t>(other)]);
        UpdatePointComponent(other);
    }
    // Undoes the vertical part of the move only, so the last point can still be dragged sideways
    // if the base allows it.
    if (mZeroLastY && i == n - 1)
    {
        mY[static_cast<size_t>(i)] = 0.0f;
        WriteAt(mPointParams[static_cast<size_t>(2 * i + 1)], 0.0f);
        UpdatePointComponent(i);
    }
}

void BasicMultiPointEnvelopEditor::SetBipolar(bool bipolar)
{
    IMultiPointEnvelopeEditor::SetBipolar(bipolar);
    const int n = GetCount();
    // The resting height has just changed, so ends held there must move with it. The base call
    // comes first because mBipolar is read here.
    if (mZeroFirstAndLast && n >= 1)
    {
        const float y = mBipolar ? 0.5f : 0.0f;
        SetYAndSend(0, y);
        SetYAndSend(n - 1, y);
    }
}

void BasicMultiPointEnvelopEditor::WriteEditedXY()
{
    WriteAt(mEditedXRole, GetXValue(mEditedPoint));
    WriteAt(mEditedYRole, GetYValue(mEditedPoint));
}

void BasicMultiPointEnvelopEditor::SetEditedPoint(int i, bool send)
{
    IMultiPointEnvelopeEditor::SetEditedPoint(i, send);
    if (send && mEditedPointRole >= 0)
    {
        // Uses mEditedPoint rather than i, so what is sent is the selection the base call settled
        // on.
        WriteAt(mEditedPointRole, ItemValue(mEditedPointRole, mEditedPoint));
        EmitDiscreteParameterValueChanged(mEditedPoint);
    }
    // An editor that is not showing leaves the edited coordinates alone here, just as it ignores
    // their changes in OnEditedXChanged and OnEditedYChanged.
    if (isShowing())
    {
        WriteEditedXY();
    }
}

std::unique_ptr<IMultiPointEnvelopeEditor::BendableSegment>
BasicMultiPointEnvelopEditor::CreateSegment(const std::string& name, int k)
{
    if (mHasTension)
    {
        return IMultiPointEnvelopeEditor::CreateSegment(name, k);
    }
    return std::make_unique<NotBendableSegment>(name, this, k);
}

// Segment k starts at point k, so bending a segment also selects the point at its left end and
// sends that selection.
void BasicMultiPointEnvelopEditor::UpdateTensionFromSegment(int k)
{
    IMultiPointEnvelopeEditor::UpdateTensionFromSegment(k);
    mRememberedPoint = k;
    SetEditedPoint(k, true);
}

void BasicMultiPointEnvelopEditor::UpdatePointComponent(int i)
{
    IMultiPointEnvelopeEditor::UpdatePointComponent(i);
    const int n = GetCount();
    // With one point there is no segment to place.
    if (n < 2 || i < 0 || i >= n)
    {
        return;
    }
    const int segments = n - 1;
    // A point touches the segment on each side, and the ends wrap round. With 5 points there are 4
    // segments: point 2 updates 1 and 2, while point 0 and point 4 both update 3 and 0. Adding the
    // segment count before the second remainder is needed because -1 % 4 is -1 in C++.
    for (const int k : {((i - 1) % segments + segments) % segments, i % segments})
    {
        // Segments still being made are placed once they exist.
        if (GetSegment(k) != nullptr)
        {
            UpdateSegment(k);
        }
    }
}

void BasicMultiPointEnvelopEditor::EmitPointMoved(int i)
{
    if (i < GetCount())
    {
        IMultiPointEnvelopeEditor::EmitPointMoved(i);
    }
}

// ---- parameter changes ----

void BasicMultiPointEnvelopEditor::UpdateViewFromModel(uint32_t id)
{
    const int n = GetCount();
    const int e = mEditedPoint;
    // The sign test keeps an unbound role from matching: IdAt would give it the invalid id, which
    // could equal the id passed in.
    const auto is = [&](int role) { return role >= 0 && IdAt(role) == id; };
    if (is(mCountRole))
    {
        SetNumberOfPoints(GetActivePointCount());
        repaint();
        return;
    }
    if (is(mEditedPointRole))
    {
        const int k = ReadItemAt(mEditedPointRole);
        // With 5 active points, item 6 names no point: the current selection is kept and written
        // back, so the parameter does not stay on a missing point.
        if (k >= 0 && k < n)
        {
            // Passing false keeps the selection from being written back to the parameter it has
            // just come from.
            SetEditedPoint(k, false);
            mRememberedPoint = k;
        }
        else
        {
            WriteAt(mEditedPointRole, ItemValue(mEditedPointRole, e));
            EmitDiscreteParameterValueChanged(e);
        }
        return;
    }
    if (is(mEditedXRole))
    {
        OnEditedXChanged(id);
        return;
    }
    if (is(mEditedYRole))
    {
        OnEditedYChanged(id);
        return;
    }
    if (is(mPhaseSegmentRole) || is(mPhasePositionRole))
    {
        OnPhaseChanged(is(mPhaseSegmentRole));
        return;
    }
    if (is(mBipolarRole))
    {
        SetBipolar(ReadAt(mBipolarRole) > 0.0f);
        return;
    }
    if (is(mLinkRole))
    {
        OnLinkChanged();
        return;
    }
    if (is(mSnapRole))
    {
        mSnap = ReadAt(mSnapRole) > 0.0f;
        repaint();
        return;
    }
    // What is left is told apart by its position in the list, with the same tables that
    // BuildParameterTables and InitFromXML filled.
    const int index = GetParamIdxFromId(id);
    if (index < 0)
    {
        return;
    }
    const auto tension = std::find(mTensionParams.begin(), mTensionParams.end(), index);
    if (mHasTension && tension != mTensionParams.end())
    {
        const int k = static_cast<int>(tension - mTensionParams.begin());
        // Five active points have segments 0 to 3, so a change to tension 4 is dropped here;
        // mTensions need not have an entry for it.
        if (k < n - 1)
        {
            mTensions[static_cast<size_t>(k)] = std::clamp(ReadAt(index), 0.0f, 1.0f);
            UpdateSegment(k);
            RebuildPath();
        }
        return;
    }
    if (index < static_cast<int>(mPointParams.size()))
    {
        OnPointParamChanged(index);
        return;
    }
    const auto random = std::find(mRandomParams.begin(), mRandomParams.end(), index);
    if (random != mRandomParams.end())
    {
        // The distance into the table encodes both the point and the axis, which
        // OnRandomParamChanged takes apart again.
        OnRandomParamChanged(static_cast<int>(random - mRandomParams.begin()));
    }
}

void BasicMultiPointEnvelopEditor::OnEditedXChanged(uint32_t id)
{
    const int n = GetCount();
    const int e = mEditedPoint;
    if (!isShowing() || e < 0 || e >= n)
    {
        return;
    }
    const float v = ReadXParameter(id);
    float x = v;
    // The first point stays at the left edge and a constrained last point at the right, whatever
    // value arrives.
    if (e == 0)
    {
        x = 0.0f;
    }
    else if (e == n - 1 && mConstrainedLastPoint)
    {
        x = 1.0f;
    }
    else
    {
        const float upper = e == n - 1 ? 1.0f : GetXValue(e + 1);
        // The max keeps the upper limit from falling below the lower one, which std::clamp does
        // not allow. If the previous point is at 0.6 and the next reads 0.5, both limits become
        // 0.6. Index e - 1 is valid because e = 0 was handled above.
        x = std::clamp(v, GetXValue(e - 1), std::max(upper, GetXValue(e - 1)));
    }
    mX[static_cast<size_t>(e)] = x;
    // Written back only when the value was changed, so that the parameter shows the position
    // actually used.
    if (x != v)
    {
        WriteAt(mEditedXRole, x);
    }
    UpdatePointComponent(e);
    EmitPointMoved(e);
    // Carries the new position over to the point's own parameters; until now only the Edited X
    // parameter had it.
    SendPointValues(e);
}

void BasicMultiPointEnvelopEditor::OnEditedYChanged(uint32_t id)
{
    const int n = GetCount();
    const int e = mEditedPoint;
    if (!isShowing() || e < 0 || e >= n)
    {
        return;
    }
    const float v = ReadYParameter(id);
    float y = v;
    // An end held at the resting height ignores the value, and the write below puts the parameter
    // back to that height.
    if (mZeroFirstAndLast && (e == 0 || e == n - 1))
    {
        y = mBipolar ? 0.5f : 0.0f;
    }
    mY[static_cast<size_t>(e)] = y;
    WriteAt(mEditedYRole, y);
    UpdatePointComponent(e);
    EmitPointMoved(e);
    SendPointValues(e);
}

void BasicMultiPointEnvelopEditor::OnPhaseChanged(bool segment)
{
    // Taken before the state changes: the old area must be repainted to wipe the marker, and the
    // new one to draw it. Repainting just these two spares the rest of the envelope during
    // playback.
    const juce::Rectangle<float> before = GetPhaseMarkerBounds();
    if (segment)
    {
        // Negative items are raised to 0 before the unsigned cast; 0 means that no marker is
        // shown.
        mPhaseSegment = static_cast<uint64_t>(std::max(0, ReadItemAt(mPhaseSegmentRole)));
    }
    else
    {
        mPhasePosition = ReadAt(mPhasePositionRole);
    }
    const juce::Rectangle<float> after = GetPhaseMarkerBounds();
    for (const juce::Rectangle<float>& area : {before, after})
    {
        if (!area.isEmpty())
        {
            repaint(area.getSmallestIntegerContainer());
        }
    }
}

void BasicMultiPointEnvelopEditor::OnLinkChanged()
{
    const int n = GetCount();
    // With invert-link-param set, the meaning flips: a parameter at 0 links the ends and one above
    // 0 frees them.
    const bool on = (ReadAt(mLinkRole) > 0.0f) != mInvertLink;
    // Heights are matched only on the change from free to linked, with the first point as the
    // source. The flag is set at the end of the method, so the old state is still there to compare
    // with.
    if (on && !mLinkFirstAndLast && n >= 2)
    {
        const int last = n - 1;
        if (GetRandomY(last) != GetRandomY(0))
        {
            mRandomY[static_cast<size_t>(last)] = GetRandomY(0);
            SendRandomness(last);
        }
        if (GetYValue(last) != GetYValue(0))
        {
            mY[static_cast<size_t>(last)] = GetYValue(0);
            SendPointValues(last);
            UpdatePointComponent(last);
            EmitPointMoved(last);
        }
    }
    mLinkFirstAndLast = on;
}

void BasicMultiPointEnvelopEditor::OnPointParamChanged(int index)
{
    const int n = GetCount();
    // Entries come in x and y pairs: index 7 is the y of point 3. Points past the active count are
    // ignored.
    const int i = index / 2;
    if (i >= n)
    {
        return;
    }
    // Both coordinates are read again, whichever of the two has changed.
    mX[static_cast<size_t>(i)] = ReadXParameter(IdAt(mPointParams[static_cast<size_t>(2 * i)]));
    mY[static_cast<size_t>(i)] = ReadYParameter(IdAt(mPointParams[static_cast<size_t>(2 * i + 1)]));
    if (i == n - 1 && mZeroLastY && GetYValue(i) != 0.0f)
    {
        mY[static_cast<size_t>(i)] = 0.0f;
        WriteAt(mPointParams[static_cast<size_t>(2 * i + 1)], 0.0f);
    }
    if (index % 2 == 1 && mLinkFirstAndLast && n >= 2 && (i == 0 || i == n - 1))
    {
        const int other = i == 0 ? n - 1 : 0;
        // The comparison ends the exchange between linked ends: once the heights are equal, a
        // change reported for the other end sends nothing more.
        if (GetYValue(other) != GetYValue(i))
        {
            mY[static_cast<size_t>(other)] = GetYValue(i);
            SendPointValues(other);
            UpdatePointComponent(other);
            EmitPointMoved(other);
        }
    }
    UpdatePointComponent(i);
    EmitPointMoved(i);
    repaint();
}

void BasicMultiPointEnvelopEditor::OnRandomParamChanged(int entry)
{
    const int n = GetCount();
    const int i = entry / 2;
    if (i >= n)
    {
        return;
    }
    if (entry % 2 == 0)
    {
        mRandomX[static_cast<size_t>(i)] = GetRandomXValue(i);
        // A point whose x is fixed cannot have a random x either, so the value is set to 0 and
        // written back.
        if (i == 0 || (i == n - 1 && mConstrainedLastPoint))
        {
            mRandomX[static_cast<size_t>(i)] = 0.0f;
            SendRandomness(i);
        }
    }
    else
    {
        mRandomY[static_cast<size_t>(i)] = GetRandomYValue(i);
        if (mLinkFirstAndLast && n >= 2 && (i == 0 || i == n - 1))
        {
            const int other = i == 0 ? n - 1 : 0;
            // As with the heights, sending only on a difference stops the two linked ends from
            // answering each other.
            if (GetRandomY(other) != GetRandomY(i))
            {
                mRandomY[static_cast<size_t>(other)] = GetRandomY(i);
                SendRandomness(other);
                UpdatePointComponent(other);
            }
        }
    }
    UpdatePointComponent(i);
}

// ---- display states ----

void BasicMultiPointEnvelopEditor::SetStatus(int status)
{
    mStatus = status;
    if (status != 0)
    {
        // False brings the editor forward without taking the keyboard focus.
        toFront(false);
    }
    else
    {
        toBack();
    }
    // Status 3 is the one editable state: only then are the handles shown, the glow drawn and,
    // further down, clicks accepted.
    SetPointsVisible(status == 3);
    mDrawGlow = status == 3;
    mDrawAlpha = status != 0;
    switch (status)
    {
    case 0:
        SetSegmentColour(mHighlightColour.withAlpha(0.2f));
        break;
    case 1:
        SetSegmentColour(mDisplayColour);
        mFillAlpha = 0.2f;
        break;
    case 2:
        SetSegmentColour(mHighlightColour);
        mFillAlpha = 0.2f;
        break;
    case 3:
        SetSegmentColour(mOwnSegmentColour);
        mFillAlpha = 0.1f;
        // On becoming editable, this editor publishes its own selected point, so the edited
        // coordinates no longer show those of another editor.
        WriteEditedXY();
        break;
    default:
        break;
    }
    // Applies to the editor and its children alike, so in the other states clicks pass through to
    // whatever is behind.
    setInterceptsMouseClicks(status == 3, status == 3);
    repaint();
}

void BasicMultiPointEnvelopEditor::SendLastPointPosition()
{
    const int n = GetCount();
    const int w = getWidth();
    if ((mStatus != 2 && mStatus != 3) || !isVisible() || n < 1 || w <= 0)
    {
        return;
    }
    const DraggablePoint* last = GetPoint(n - 1);
    // Sends the right edge of the last handle as a fraction of the width: a handle at x = 380, 20
    // wide, in an editor 400 wide gives 1.0.
    mSendLastPtPosition(static_cast<double>(last->getX() + last->getWidth()) / static_cast<double>(w));
}

// ---- drawing ----

juce::Rectangle<float> BasicMultiPointEnvelopEditor::GetPhaseMarkerBounds()
{
    const int n = GetCount();
    // Phase segments count from 1: with 5 points, 1 to 4 are valid and segment 1 joins points 0
    // and 1. Anything else gives an empty rectangle, which callers take as no marker. Point 0 must
    // exist because its handle sets the marker size.
    if (mPhaseSegment == 0 || mPhaseSegment >= static_cast<uint64_t>(n) || GetPoint(0) == nullptr)
    {
        return {};
    }
    const int k = static_cast<int>(mPhaseSegment);
    const juce::Point<float> a = GetPointCentre(k - 1).toFloat();
    const juce::Point<float> b = GetPointCentre(k).toFloat();
    const float x = a.x + mPhasePosition * (b.x - a.x);
    float y = 0.0f;
    // Catches a vertical segment before the division by b.x - a.x below, and gives the exact
    // handle height at either end.
    if (b.x == a.x || x == b.x)
    {
        y = b.y;
    }
    else if (x == a.x)
    {
        y = a.y;
    }
    else
    {
        // The bend is limited to the range in use, and a bend of 0 is drawn as a plain straight
        // line without calling BendCurve.
        const float c = std::clamp(GetSegmentBend(k - 1), -GetMaxTension(), GetMaxTension());
        const float t = (x - a.x) / (b.x - a.x);
        y = c == 0.0f ? a.y + (b.y - a.y) * t : WidgetModels::BendCurve(a.y, b.y, c, t);
    }
    const float d = 0.4f * static_cast<float>(GetPoint(0)->getHeight());
    return {x - d / 2.0f, y - d / 2.0f, d, d};
}

void BasicMultiPointEnvelopEditor::DrawContent(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // The grid is drawn first and the marker last, so the envelope covers the grid lines and the
    // marker stays on top.
    if (mGridSize > 0 && mDisplayGrid)
    {
        g.setColour(GetBorderColour().withMultipliedAlpha(mSnap ? 0.2f : 0.08f));
        for (int i = 0; i <= mGridSize; ++i)
        {
            const int x = static_cast<int>(static_cast<int64_t>(i) * w / mGridSize);
            g.drawVerticalLine(x, 0.0f, static_cast<float>(h));
        }
    }
    DrawEnvelope(g);
    const juce::Rectangle<float> marker = GetPhaseMarkerBounds();
    if (!marker.isEmpty())
    {
        g.setColour(GetSegmentColour().withAlpha(mDrawGlow ? 1.0f : 0.4f));
        g.fillEllipse(marker);
    }
}

} // namespace Vantrel::JuceVantrelLib
