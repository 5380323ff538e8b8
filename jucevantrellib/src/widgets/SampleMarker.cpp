/*
 * Draws the start and end markers of a sample and its loop, and lets the mouse move them.
 * Parameter updates, drags and slots change mModel, whose rules may push other markers; ApplyMoves
 * then rebuilds the handles and writes the moved positions back to the parameters. Publish copies
 * the result into a new SFrame, and DrawContent and DrawOpenGL paint from such a frame through the
 * shared DrawMarkerFrame. Any change to what is drawn must therefore end in Publish or Changed.
 * mUpdateLock keeps the marker rules from running during updates from the parameters.
 */
#include "widgets/SampleMarker.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"
#include "opengl/OpenGLCalls.h"
#include "opengl/OpenGLGraphicalUtility.h"
#include "widgets/SnapshotPainting.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
using namespace WidgetModels;

namespace
{

constexpr uint32_t kQuads = 0x0007;
constexpr uint32_t kTriangles = 0x0004;

const juce::Colour kSampleColour(0xFF00FFE6u);
const juce::Colour kLoopColour(0xFF6551D0u);

juce::Colour MarkerColour(const SampleMarker::SFrame& frame, int32_t marker)
{
    juce::Colour colour = frame.mColours[static_cast<size_t>(marker)];
    if (marker == frame.mHovered)
    {
        colour = colour.interpolatedWith(juce::Colours::white, 0.5f);
    }
    // Applied after the hover tint on purpose: blending a 0.4 alpha with opaque white would lift
    // it to about 0.7, and a hovered marker of an inactive loop would no longer look faded.
    if ((marker == kLoopStartMarker || marker == kLoopEndMarker) && !frame.mLoopActive)
    {
        colour = colour.withAlpha(0.4f);
    }
    return colour;
}

// Turns a position in the sample into a pixel column of the zoomed view. With width 200, zoom
// start 0.25 and length 0.5, position 0.5 gives 200 * 0.25 / 0.5 = 100. Positions outside the zoom
// give columns below 0 or beyond the width, and the zoom length must not be 0.
float Column(const SampleMarker::SFrame& frame, float position)
{
    return static_cast<float>(frame.mWidth) * (position - frame.mZoomStart) / frame.mZoomLength;
}

// Calls line (x, colour) and, for the handles, triangle (t, colour) in
// drawing order; rect (x0, x1, colour) for the dimmed areas.
template <typename Rect, typename Line, typename Tri>
void DrawMarkerFrame(const SampleMarker::SFrame& frame, Rect rect, Line line, Tri triangle)
{
    const juce::Colour dim = juce::Colours::lightgrey.withAlpha(0.2f);
    const float start = Column(frame, frame.mPositions[kSampleStartMarker]);
    const float end = Column(frame, frame.mPositions[kSampleEndMarker]);
    const auto width = static_cast<float>(frame.mWidth);
    // The areas outside the sample markers are dimmed and cut to the view: with width 200, a start
    // column of 250 dims everything from 0 to 200. They are painted first so that the marker lines
    // stay on top.
    if (start > 0.0f)
        rect(0.0f, std::min(start, width), dim);
    if (end < width)
        rect(std::max(end, 0.0f), width, dim);
    for (int32_t marker = 0; marker < 4; ++marker)
    {
        const juce::Colour colour = MarkerColour(frame, marker);
        line(Column(frame, frame.mPositions[static_cast<size_t>(marker)]), colour);
        if (frame.mHasHandle[static_cast<size_t>(marker)])
        {
            triangle(frame.mHandles[static_cast<size_t>(marker)], colour);
        }
    }
    if (frame.mTuneBound)
    {
        line(Column(frame, frame.mTune), juce::Colours::white.withAlpha(0.4f));
    }
    // At exactly 0 or 1 the feedback line is left out.
    if (frame.mFeedback != 0.0f && frame.mFeedback != 1.0f)
    {
        line(Column(frame, frame.mFeedback), juce::Colours::white.withAlpha(0.8f));
    }
}

} // namespace

SampleMarker* SampleMarker::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    if (parameters.mParamIds.empty())
    {
        throw CException("Missing parameters for component '" + name + "' ", "widgets/SampleMarker", 464);
    }
    Roles roles;
    // Each role holds an index into the parameter list, with -1 for a role that no parameter
    // takes.
    roles.fill(-1);
    for (size_t i = 0; i < parameters.mParamIds.size(); ++i)
    {
        const std::string title = i < parameters.mParamTitles.size() ? parameters.mParamTitles[i] : "";
        const int32_t role = SampleMarkerRoleOf(title);
        if (role < 0)
        {
            throw CException("Unknown parameter for component '" + name + "' ", "widgets/SampleMarker", 499);
        }
        // When a title appears twice the later parameter takes the role.
        roles[static_cast<size_t>(role)] = static_cast<int>(i);
    }
    // Kept in a unique_ptr because reading the remaining attributes may throw.
    auto marker = std::make_unique<SampleMarker>(name, shared.mParameterControllerGenerator,
                                                 parameters.mParamIds, roles);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const double maximum = std::numeric_limits<double>::max();
    // The clamp is done in double before the cast, as converting a double beyond the int32_t range
    // is undefined behaviour.
    marker->SetMinimumLoopFrames(static_cast<int32_t>(std::clamp(
        GetBoundedAttribute<double>("min-loop-w", node, style, 0.0, shared.mNumericConstants, maximum), 0.0,
        static_cast<double>(std::numeric_limits<int32_t>::max()))));
    marker->SetMarkerHeightRatio(static_cast<float>(GetBoundedAttribute<double>(
        "marker-height-ratio", node, style, 0.15, shared.mNumericConstants, maximum)));
    marker->SetColours(GetColourAttribute("sample-marker-color", node, style, kSampleColour, shared),
                       GetColourAttribute("loop-marker-color", node, style, kLoopColour, shared));
    return marker.release();
}

SampleMarker::SampleMarker(const std::string& name, IParameterControllerGenerator* generator,
                           const std::vector<uint32_t>& paramIds, const Roles& roles)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mColours{kSampleColour, kSampleColour,
                                                                                 kLoopColour, kLoopColour},
      mRoles(roles)
{
    SetOpenGLRendered(true);
    setInterceptsMouseClicks(true, false);
    // Every stored value is placed before any rule runs: a marker read first
    // must not push the others from their initial places and write those
    // back over the values the preset holds.
    mUpdateLock = true;
    // The call reaches this class's own UpdateViewFromModel, since virtual calls in a constructor
    // do not go to a derived class.
    for (const uint32_t id : paramIds)
    {
        UpdateViewFromModel(id);
    }
    mUpdateLock = false;
    // With all positions known, the rules now run once for each bound marker. The value passed in
    // is the one the model holds, so a parameter is written only if a rule corrects it or pushes
    // it.
    for (const int32_t role : {kRoleSampleStart, kRoleSampleEnd, kRoleLoopStart, kRoleLoopEnd})
    {
        const uint32_t id = RoleParam(role);
        if (id != kInvalidId)
        {
            SetMarkerFromParameter(id, false, mModel.GetPosition(MarkerOfRole(role)));
        }
    }
    // Makes sure there is a frame to paint even when no marker role is bound.
    Publish();
}

void SampleMarker::SetColours(juce::Colour sample, juce::Colour loop)
{
    // One colour serves both sample markers and the other both loop markers, in marker order.
    mColours = {sample, sample, loop, loop};
    Changed();
}

// Goes from role to list index to parameter id. A role out of range and a role without a parameter
// both give kInvalidId, so callers need a single test.
uint32_t SampleMarker::RoleParam(int32_t role) const
{
    if (role < 0 || role >= kSampleMarkerRoleCount)
    {
        return kInvalidId;
    }
    const int index = mRoles[static_cast<size_t>(role)];
    return index < 0 ? kInvalidId : GetParamIdFromIdx(index);
}

// The reverse of RoleParam. It searches the roles for the parameter's index and returns -1 for a
// parameter that is not bound here.
int32_t SampleMarker::RoleOfParam(uint32_t paramId) const
{
    const int index = GetParamIdxFromId(paramId);
    if (index < 0)
    {
        return -1;
    }
    for (int32_t role = 0; role < kSampleMarkerRoleCount; ++role)
    {
        if (mRoles[static_cast<size_t>(role)] == index)
        {
            return role;
        }
    }
    return -1; // a name given twice leaves its first parameter without a role
}

// Handles are stored in pixels, so they depend on size, zoom and position, and whoever changes one
// of these has to call this again. The range test also drops kNoMarker, which is no array index.
void SampleMarker::RebuildHandle(int32_t marker)
{
    if (marker < 0 || marker >= 4)
    {
        return;
    }
    const float x = static_cast<float>(getWidth()) * mModel.Displayed(mModel.GetPosition(marker));
    mHandles[static_cast<size_t>(marker)] =
        MarkerHandle(marker, x, static_cast<float>(getHeight()), mHeightRatio);
    mHasHandle[static_cast<size_t>(marker)] = true;
}

// The last move is the marker that was asked to move; those before it are markers it pushed, and
// they are always written if bound. With three moves and writeLast false, the first two are
// written and the third only gets a new handle, because its parameter already holds the value.
void SampleMarker::ApplyMoves(const std::vector<SampleMarkerModel::SMove>& moves, bool writeLast)
{
    for (size_t k = 0; k < moves.size(); ++k)
    {
        RebuildHandle(moves[k].mMarker);
        const uint32_t id = RoleParam(RoleOfMarker(moves[k].mMarker));
        if (id != kInvalidId && (writeLast || k + 1 < moves.size()))
        {
            SetValueOf(id, false, moves[k].mPosition);
        }
    }
}

void SampleMarker::SetMarkerFromParameter(uint32_t paramId, bool forced, float value)
{
    const int32_t marker = MarkerOfRole(RoleOfParam(paramId));
    if (marker == kNoMarker)
    {
        return;
    }
    const std::vector<SampleMarkerModel::SMove> moves = mModel.ApplyValue(marker, value);
    // If 0.7 is set and the rules allow only 0.6, the two differ and 0.6 is written back. If 0.7
    // stands, the parameter is left alone unless forced. ApplyValue must return at least one move
    // for this to work.
    const float corrected = moves.back().mPosition;
    ApplyMoves(moves, corrected != value || forced);
    Changed();
}

// Loop state, feedback and tune are only stored and drawn. Any other role is a marker: its
// position enters the model at once, and the rules follow only when updates are not locked.
void SampleMarker::UpdateViewFromModel(uint32_t paramId)
{
    const int32_t role = RoleOfParam(paramId);
    if (role < 0)
    {
        return;
    }
    const float value = GetParameterController(paramId).GetValue();
    switch (role)
    {
    case kRoleLoopActive:
        mLoopActive = value > 0.0f;
        Changed();
        return;
    case kRoleFeedback:
        mFeedback = value;
        Changed();
        return;
    case kRoleTunePosition:
        mTune = value;
        Changed();
        return;
    default:
        break;
    }
    const int32_t marker = MarkerOfRole(role);
    // Done before the lock is tested, so a locked update still moves the marker to its new value.
    mModel.SetPosition(marker, value);
    RebuildHandle(marker);
    if (mUpdateLock)
    {
        Publish();
        return;
    }
    // Writes made by the rules may come back here for the pushed markers; the lock makes them stop
    // at the branch above instead of starting the rules again. It is known to be off at this
    // point, so clearing it afterwards cannot undo a lock set by the LockUpdate slot.
    mUpdateLock = true;
    SetMarkerFromParameter(paramId, false, value);
    mUpdateLock = false;
    Changed();
}

void SampleMarker::SetHovered(int32_t marker)
{
    mHovered = marker;
    setMouseCursor(marker == kNoMarker ? juce::MouseCursor::NormalCursor
                                       : juce::MouseCursor::LeftRightResizeCursor);
}

void SampleMarker::mouseMove(const juce::MouseEvent& event)
{
    SmartComponent::mouseMove(event);
    const juce::Point<float> p = event.position;
    int32_t found = kNoMarker;
    // The triangles are tested first, and where two overlap the lower marker number wins because
    // the loop stops at the first hit.
    for (int32_t marker = 0; marker < 4 && found == kNoMarker; ++marker)
    {
        if (mHasHandle[static_cast<size_t>(marker)] &&
            TriangleContains(mHandles[static_cast<size_t>(marker)], p.x, p.y))
        {
            found = marker;
        }
    }
    // Off the handles, the model picks a marker from the horizontal fraction alone. The width test
    // avoids a division by zero before the first layout.
    if (found == kNoMarker && getWidth() > 0)
    {
        found = mModel.NearestMarker(p.x / static_cast<float>(getWidth()), mHeightRatio);
    }
    SetHovered(found);
    Changed();
}

void SampleMarker::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    SetHovered(kNoMarker);
    Changed();
}

void SampleMarker::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    // JUCE sends no mouseMove while a button is held, so the marker found by the last move stays
    // the dragged one even when the pointer runs past another.
    if (mHovered == kNoMarker || getWidth() <= 0)
    {
        return;
    }
    // The pointer can leave the component during a drag; the clamp keeps the position within the
    // sample.
    const float p =
        std::clamp(mModel.PositionAtColumn(event.position.x, static_cast<float>(getWidth())), 0.0f, 1.0f);
    // The new position comes from the mouse and no parameter holds it yet, so the dragged marker
    // is written as well as the pushed ones.
    ApplyMoves(mModel.Drag(mHovered, p), true);
    Changed();
}

void SampleMarker::mouseDoubleClick(const juce::MouseEvent& event)
{
    SmartComponent::mouseDoubleClick(event);
    const uint32_t id = RoleParam(RoleOfMarker(mHovered));
    if (id != kInvalidId)
    {
        // Forced, because the parameter still holds the old value: the default has to be written
        // even if the rules leave it as it is.
        SetMarkerFromParameter(id, true, GetParamDefaultValue(id));
    }
}

void SampleMarker::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // The stored handles still match the old size, so all four are rebuilt before the frame is
    // published.
    for (int32_t marker = 0; marker < 4; ++marker)
    {
        RebuildHandle(marker);
    }
    Changed();
}

bool SampleMarker::RegisterSlotImpl(const std::string& name)
{
    using Void = std::function<void()>;
    // Indexed by marker number, so the names must keep the order of the markers, with "NoHover" at
    // kNoMarker.
    static const char* const kHovers[] = {"TrimStartHover", "TrimEndHover", "LoopStartHover", "LoopEndHover",
                                          "NoHover"};
    for (int32_t marker = 0; marker <= kNoMarker; ++marker)
    {
        if (name == kHovers[marker])
        {
            RegisterSlot(name, e_void_void,
                         Void(
                             [this, marker]
                             {
                                 // The cursor is left alone here, unlike in SetHovered, because
                                 // the hover does not come from a mouse move over this component.
                                 mHovered = marker;
                                 Changed();
                             }));
            return true;
        }
    }
    if (name == "NewZoom")
    {
        RegisterSlot(name, e_void_double_double,
                     std::function<void(double, double)>(
                         [this](double length, double start)
                         {
                             mModel.SetZoom(static_cast<float>(length), static_cast<float>(start));
                             for (int32_t marker = 0; marker < 4; ++marker)
                             {
                                 RebuildHandle(marker);
                             }
                             Changed();
                         }));
        return true;
    }
    if (name == "MarkerChanged")
    {
        // Goes straight to the marker rules without looking at mUpdateLock, so it also works while
        // updates are locked.
        RegisterSlot(name, e_void_int_float,
                     std::function<void(int, float)>(
                         [this](int id, float value)
                         { SetMarkerFromParameter(static_cast<uint32_t>(id), false, value); }));
        return true;
    }
    if (name == "LockUpdate")
    {
        // While this is non-zero, marker updates from the parameters only store and publish the
        // new position. Drags and double clicks still apply the rules.
        RegisterSlot(name, e_void_int,
                     std::function<void(int)>([this](int value) { mUpdateLock = value != 0; }));
        return true;
    }
    if (name == "SampleLength")
    {
        // Nothing is published, as the frame does not contain the sample length.
        RegisterSlot(name, e_void_int,
                     std::function<void(int)>([this](int frames) { mModel.SetSampleLength(frames); }));
        return true;
    }
    return SmartComponent::RegisterSlotImpl(name);
}

void SampleMarker::Changed()
{
    Publish();
    repaint();
}

// A new frame is filled each time instead of changing the last one, so a painter that still holds
// the old frame keeps a consistent picture. Whatever the drawing needs has to be copied here.
void SampleMarker::Publish()
{
    auto frame = std::make_shared<SFrame>();
    for (int32_t marker = 0; marker < 4; ++marker)
    {
        frame->mPositions[static_cast<size_t>(marker)] = mModel.GetPosition(marker);
    }
    frame->mHandles = mHandles;
    frame->mHasHandle = mHasHandle;
    frame->mColours = mColours;
    frame->mHovered = mHovered;
    frame->mLoopActive = mLoopActive;
    // Recorded in the frame so that the painter need not look up roles in the component.
    frame->mTuneBound = RoleParam(kRoleTunePosition) != kInvalidId;
    frame->mTune = mTune;
    frame->mFeedback = mFeedback;
    frame->mZoomStart = mModel.GetZoomStart();
    frame->mZoomLength = mModel.GetZoomLength();
    frame->mWidth = getWidth();
    frame->mHeight = getHeight();
    mFrames.Publish(std::move(frame));
}

void SampleMarker::DrawContent(juce::Graphics& g)
{
    SmartComponent::DrawContent(g);
    // The height comes from the frame too, so that it matches the handles published with it.
    const std::shared_ptr<const SFrame> frame = SnapshotToPaint(*this, mFrames);
    if (frame == nullptr)
    {
        return;
    }
    const auto height = static_cast<float>(frame->mHeight);
    DrawMarkerFrame(
        *frame,
        [&](float x0, float x1, juce::Colour c)
        {
            g.setColour(c);
            g.fillRect(x0, 0.0f, x1 - x0, height);
        },
        [&](float x, juce::Colour c)
        {
            g.setColour(c);
            // Two pixels wide, so the line stays crisp on whole columns.
            g.fillRect(std::round(x) - 1.0f, 0.0f, 2.0f, height);
        },
        [&](const SMarkerTriangle& t, juce::Colour c)
        {
            g.setColour(c);
            juce::Path path;
            path.addTriangle(t.ax, t.ay, t.bx, t.by, t.cx, t.cy);
            g.fillPath(path);
        });
}

void SampleMarker::DrawOpenGL()
{
    const std::shared_ptr<const SFrame> frame = mFrames.Take();
    if (frame == nullptr)
    {
        return;
    }
    const GLCallTable& gl = GL();
    const auto height = static_cast<float>(frame->mHeight);
    // Makes one unit one pixel with y growing downwards from the top left corner, so the columns
    // and handles worked out for DrawContent serve here unchanged.
    gl.Ortho(0.0, frame->mWidth, frame->mHeight, 0.0, -10.0, 10.0);
    const auto quad = [&](float x0, float x1, juce::Colour c)
    {
        gl.Begin(kQuads);
        OpenGLGraphicalUtility::SetColour(c);
        gl.Vertex2f(x0, 0.0f);
        gl.Vertex2f(x1, 0.0f);
        gl.Vertex2f(x1, height);
        gl.Vertex2f(x0, height);
        gl.End();
    };
    // A line is a quad one pixel wide around its column: x = 100 covers 99.5 to 100.5.
    DrawMarkerFrame(
        *frame, quad, [&](float x, juce::Colour c) { quad(x - 0.5f, x + 0.5f, c); },
        [&](const SMarkerTriangle& t, juce::Colour c)
        {
            gl.Begin(kTriangles);
            OpenGLGraphicalUtility::SetColour(c);
            gl.Vertex2f(t.ax, t.ay);
            gl.Vertex2f(t.bx, t.by);
            gl.Vertex2f(t.cx, t.cy);
            gl.End();
        });
}

} // namespace Vantrel::JuceVantrelLib
