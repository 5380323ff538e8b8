/*
 * Dims the overlay with a translucent veil, leaves holes over the components in focus, rims them
 * with a glow and relays the mouse to the text box buttons. A focus change, a scroll or a layout
 * leads to UpdateFocusGeometry, which turns component bounds into overlay coordinates and has
 * ComputeTutoFocusGeometry build holes, outlines and veil. The result is kept twice: mGeometry
 * serves hit tests and software painting, while mPublished, guarded by a mutex, is copied by
 * DrawOpenGL. UpdateAfterChildrenLoading has to find the buttons before hovering or clicks can
 * reach them. Clicks end up in onSmartComponentClicked, which drives mAction.
 */
#include "jucevantrellib/actions/TutoFocusComp.h"

#include "jucevantrellib/DeclarativeUI/FunctionType.h"
#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/widgets/ZoomableComponent.h"
#include "opengl/OpenGLCalls.h"
#include "opengl/OpenGLGraphicalUtility.h"

#include "basictools/xml_tools/CException.h"

#include <cmath>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

constexpr const char* kUnit = "jucevantrellib/src/actions/TutorialAction";
constexpr int kSegments = 15;
constexpr uint32_t kScissorTest = 0x0C11;
constexpr uint32_t kProjection = 0x1701;
constexpr uint32_t kModelView = 0x1700;
// The painters replace the alpha: 0.9 on the inner outline, fading to 0 on the outer one.
const juce::Colour kGlow(0xFFFFFF00u);

juce::Colour VeilColour()
{
    return juce::Colours::black.withAlpha(TutoFocusComp::kVeilAlpha);
}

// Keeps the three vectors parallel: outline i belongs to hole i, and both painters index them
// together. The outer outline grows by 5 on every side, so a 100x40 hole at (10, 10) gets a 110x50
// outline at (5, 5). Its corner radius grows by the same 5, which keeps the glow equally wide
// around the corners. Both outlines use kSegments because the band pairs their points by index.
void AddHole(STutoFocusGeometry& geometry, juce::Rectangle<int> r)
{
    // An empty rectangle adds nothing, so a focus without area leaves the veil closed.
    if (r.getWidth() <= 0 || r.getHeight() <= 0)
    {
        return;
    }
    geometry.mInnerOutlines.push_back(
        OpenGLGraphicalUtility::RoundedRectanglePoints(r.toFloat(), kSegments, 5.0f));
    geometry.mOuterOutlines.push_back(
        OpenGLGraphicalUtility::RoundedRectanglePoints(r.expanded(5).toFloat(), kSegments, 10.0f));
    geometry.mHoles.push_back(r);
}

std::vector<juce::Rectangle<int>> ToVector(const juce::RectangleList<int>& list)
{
    return std::vector<juce::Rectangle<int>>(list.begin(), list.end());
}

// Paints one quad for each pair of neighbouring points, with its own gradient running from the
// middle of the inner edge to the middle of the outer edge. No quad joins the last point to the
// first, so the ring closes only if the outlines end where they began.
void FillSoftwareBand(juce::Graphics& g, const std::vector<juce::Point<float>>& inner,
                      const std::vector<juce::Point<float>>& outer)
{
    if (inner.size() != outer.size() || inner.size() < 2)
    {
        return;
    }
    for (size_t k = 0; k + 1 < inner.size(); ++k)
    {
        juce::Path quad;
        quad.startNewSubPath(inner[k]);
        quad.lineTo(inner[k + 1]);
        quad.lineTo(outer[k + 1]);
        quad.lineTo(outer[k]);
        quad.closeSubPath();
        const juce::Point<float> from = (inner[k] + inner[k + 1]) * 0.5f;
        const juce::Point<float> to = (outer[k] + outer[k + 1]) * 0.5f;
        g.setGradientFill(
            juce::ColourGradient(kGlow.withAlpha(0.9f), from, kGlow.withAlpha(0.0f), to, false));
        g.fillPath(quad);
    }
}

// Splits each rectangle along the diagonal from its top left to its bottom right corner; an empty
// list draws nothing.
void FillTriangles(const std::vector<juce::Rectangle<int>>& rects)
{
    OpenGLGraphicalUtility::TriangleList triangles;
    for (const juce::Rectangle<int>& r : rects)
    {
        const float x = static_cast<float>(r.getX());
        const float y = static_cast<float>(r.getY());
        const float right = static_cast<float>(r.getRight());
        const float bottom = static_cast<float>(r.getBottom());
        triangles.push_back({x, y, right, y, right, bottom});
        triangles.push_back({x, y, right, bottom, x, bottom});
    }
    if (!triangles.empty())
    {
        OpenGLGraphicalUtility::DrawTriangles(triangles);
    }
}

} // namespace

// Works on plain rectangles in overlay coordinates and touches no component. Without split the
// holes merge into one bounding box: focus areas (0, 0, 10, 10) and (30, 0, 10, 10) give the
// single hole (0, 0, 40, 10), gap included. With split they stay two holes.
STutoFocusGeometry ComputeTutoFocusGeometry(juce::Rectangle<int> overlay,
                                            const std::vector<juce::Rectangle<int>>& focus, bool split,
                                            juce::Rectangle<int> viewportArea)
{
    STutoFocusGeometry geometry;
    juce::RectangleList<int> area;
    for (const juce::Rectangle<int>& r : focus)
    {
        // A RectangleList keeps its rectangles disjoint, so overlapping zones are cut into pieces
        // that do not overlap, and with split each piece becomes its own hole.
        area.add(r);
    }
    if (split)
    {
        for (const juce::Rectangle<int>& r : area)
        {
            AddHole(geometry, r);
        }
    }
    else
    {
        AddHole(geometry, area.getBounds());
    }
    juce::RectangleList<int> veil;
    if (!overlay.isEmpty())
    {
        veil.add(overlay);
    }
    // Cuts the holes out of the veil, which stays a list of disjoint rectangles, so no spot is
    // darkened twice. A 100x100 overlay with a 10x10 hole in its middle keeps an area of 9900.
    for (auto hole = geometry.mHoles.rbegin(); hole != geometry.mHoles.rend() && !veil.isEmpty(); ++hole)
    {
        veil.subtract(*hole);
    }
    geometry.mVeil = ToVector(veil);
    // Passed on as it is: the holes are not clipped to it here, so hitTest and both painters have
    // to apply the limit themselves.
    geometry.mViewportArea = viewportArea;
    return geometry;
}

TutoFocusComp::TutoFocusComp(const std::string& name) : SmartComponent(name), ISmartComponentListener(name)
{
    SetOpenGLRendered(true);
    // The int is ignored, since the update reads the current bounds of the focus components again.
    RegisterSlot<void(int)>("ViewportScrolled", e_void_int,
                            std::function<void(int)>([this](int) { UpdateFocusGeometry(); }));
}

// Cancels the pending update so that handleAsyncUpdate can't run on a destroyed object. The
// buttons must still be alive here, and those that loading never found are null.
TutoFocusComp::~TutoFocusComp()
{
    cancelPendingUpdate();
    for (SmartComponent* button : {mRestartButton, mCloseButton, mNextButton})
    {
        if (button != nullptr)
        {
            button->RemoveListener(this);
        }
    }
}

// The viewport is looked up among the components already in shared, so it has to be built before
// this overlay. An empty attribute means no viewport. The caller owns the returned object; until
// the release, the unique_ptr frees it if a check throws.
TutoFocusComp* TutoFocusComp::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    auto overlay = std::make_unique<TutoFocusComp>(name);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const std::string viewport =
        GetStringAttribute("viewport", node, style, std::string(), shared.mStringConstants);
    if (!viewport.empty())
    {
        const auto found = shared.mComponents.find(viewport);
        if (found == shared.mComponents.end() || found->second == nullptr)
        {
            throw CException(name + ": viewport comp " + viewport + " not found.", kUnit, __LINE__);
        }
        auto* zoomable = dynamic_cast<ZoomableComponent*>(found->second);
        if (zoomable == nullptr)
        {
            throw CException(name + ": viewport comp " + viewport + " is not a ZoomableComponent.", kUnit,
                             __LINE__);
        }
        overlay->SetViewport(zoomable);
    }
    return overlay.release();
}

// Doesn't recompute the geometry; the next focus change, scroll or layout does.
void TutoFocusComp::SetViewport(ZoomableComponent* zoomable)
{
    mViewport = zoomable;
    if (zoomable != nullptr)
    {
        SignalConnector connector(zoomable, this);
        if (!connector.Connect("IsScrolling", "ViewportScrolled"))
        {
            throw CException(GetName() + ": can't connect to signal IsScrolling of zoomable " +
                                 zoomable->GetName(),
                             kUnit, __LINE__);
        }
    }
}

// The pointer is kept, not owned, and is read again at later scrolls and layouts, so the component
// must live until the focus is changed or reset. Null gives a veil without holes.
void TutoFocusComp::SetFocusComponent(juce::Component* component, bool clip)
{
    mFocusComponent = component;
    mZoneComponents.clear();
    mClipToViewport = clip;
    mSplitZones = false;
    UpdateFocusGeometry();
}

void TutoFocusComp::SetFocusZones(const std::vector<juce::Component*>& components, bool clip, bool split)
{
    // Has to be null, because UpdateFocusGeometry prefers the single component and would ignore
    // the zones. The entries themselves must not be null, as their bounds are read unchecked.
    mFocusComponent = nullptr;
    mZoneComponents = components;
    mClipToViewport = clip;
    mSplitZones = split;
    UpdateFocusGeometry();
}

// Drops the component pointers and closes the veil over the whole overlay; it doesn't hide the
// overlay.
void TutoFocusComp::ResetFocus()
{
    mFocusComponent = nullptr;
    mZoneComponents.clear();
    mClipToViewport = false;
    mSplitZones = false;
    UpdateFocusGeometry();
}

void TutoFocusComp::SetNextButtonText(bool last)
{
    if (mNextButton != nullptr)
    {
        // Restores the label saved at loading, so going back from the last step undoes "Close".
        mNextButton->SetText(last ? std::string("Close") : mNextButtonText);
    }
}

void TutoFocusComp::UpdateFocusGeometry()
{
    // Cleared first, so an asynchronous update still pending from a layout finds nothing left to
    // do.
    mGeometryDirty = false;
    std::vector<juce::Rectangle<int>> focus;
    // Bounds are relative to a component's parent, hence the conversion from the parent's space
    // and not from the component's own.
    auto areaOf = [this](juce::Component* component)
    { return getLocalArea(component->getParentComponent(), component->getBounds()); };
    if (mFocusComponent != nullptr)
    {
        focus.push_back(areaOf(mFocusComponent));
    }
    else
    {
        for (juce::Component* zone : mZoneComponents)
        {
            focus.push_back(areaOf(zone));
        }
    }
    juce::Rectangle<int> viewportArea;
    if (mClipToViewport && mViewport != nullptr)
    {
        viewportArea = getLocalArea(mViewport->getParentComponent(), mViewport->getBounds());
    }
    mGeometry = ComputeTutoFocusGeometry(getLocalBounds(), focus, mSplitZones, viewportArea);
    {
        // The lock covers just the copy for the renderer. mGeometry needs none as long as it is
        // used on the message thread alone, so other threads must go through GetPublishedGeometry.
        const std::lock_guard<std::mutex> lock(mPublishedMutex);
        mPublished = mGeometry;
    }
    repaint();
}

STutoFocusGeometry TutoFocusComp::GetPublishedGeometry() const
{
    const std::lock_guard<std::mutex> lock(mPublishedMutex);
    return mPublished;
}

void TutoFocusComp::handleAsyncUpdate()
{
    if (mGeometryDirty)
    {
        UpdateFocusGeometry();
    }
}

// Returning false lets the mouse through to what lies below, which is how the component in focus
// stays usable. The viewport test comes first because holes may reach past the viewport: with a
// viewport area from y 0 to 100 and a hole from y 80 to 120, a click at 90 passes through but one
// at 110 is kept.
bool TutoFocusComp::hitTest(int x, int y)
{
    const juce::Point<int> p(x, y);
    if (!mGeometry.mViewportArea.isEmpty() && !mGeometry.mViewportArea.contains(p))
    {
        return true;
    }
    for (const juce::Rectangle<int>& hole : mGeometry.mHoles)
    {
        if (hole.contains(p))
        {
            return false;
        }
    }
    // A visible vertical scroll bar stays usable through the veil.
    if (mViewport != nullptr)
    {
        juce::ScrollBar& bar = mViewport->GetVerticalScrollBar();
        if (bar.isVisible() && getLocalArea(bar.getParentComponent(), bar.getBounds()).contains(p))
        {
            return false;
        }
    }
    return true;
}

// Acts on changes alone: for moves that are outside, inside, inside, outside, the button gets one
// enter at the second and one exit at the fourth. The caller's flag holds the state between moves
// and later decides where presses go.
void TutoFocusComp::TrackHover(SmartComponent* button, bool& hovered, bool inside,
                               const juce::MouseEvent& event)
{
    if (button == nullptr || inside == hovered)
    {
        return;
    }
    const juce::MouseEvent relative = event.getEventRelativeTo(button);
    if (inside)
    {
        button->mouseEnter(relative);
    }
    else
    {
        button->mouseExit(relative);
    }
    button->SetForcedHover(inside);
    button->repaint();
    hovered = inside;
}

void TutoFocusComp::mouseMove(const juce::MouseEvent& event)
{
    auto inside = [this, &event](SmartComponent* button)
    {
        return button != nullptr && getLocalArea(button->getParentComponent(), button->getBounds())
                                        .contains(event.getEventRelativeTo(this).getPosition());
    };
    // A Next button that isn't showing counts as outside, so one hidden while hovered gets its
    // exit at the next move.
    TrackHover(mCloseButton, mCloseHovered, inside(mCloseButton), event);
    TrackHover(mNextButton, mNextHovered,
               mNextButton != nullptr && mNextButton->isShowing() && inside(mNextButton), event);
    if (mRestartButton != nullptr)
    {
        // TrackHover changes the flag through its reference, so the old value is saved to detect a
        // change and repaint the text panel too.
        const bool before = mRestartHovered;
        TrackHover(mRestartButton, mRestartHovered, inside(mRestartButton), event);
        if (before != mRestartHovered && mTextPanel != nullptr)
        {
            mTextPanel->repaint();
        }
    }
    if (mAction != nullptr)
    {
        mAction->KeepFocusComponentVisible();
    }
}

// Relies on the flags from the last mouseMove instead of testing the position again, with the
// event converted to the button's coordinates.
void TutoFocusComp::mouseDown(const juce::MouseEvent& event)
{
    if (mCloseHovered && mCloseButton != nullptr)
    {
        mCloseButton->mouseDown(event.getEventRelativeTo(mCloseButton));
    }
    if (mRestartButton != nullptr && mRestartHovered)
    {
        mRestartButton->mouseDown(event.getEventRelativeTo(mRestartButton));
    }
    if (mNextHovered && mNextButton != nullptr)
    {
        mNextButton->mouseDown(event.getEventRelativeTo(mNextButton));
    }
}

// JUCE reports a drag through mouseDrag, not mouseMove, so the flags stay as they were at the
// press and the release reaches the same button.
void TutoFocusComp::mouseUp(const juce::MouseEvent& event)
{
    // A button may end the tutorial; the overlay stays, the buttons too.
    if (mCloseHovered && mCloseButton != nullptr)
    {
        mCloseButton->mouseUp(event.getEventRelativeTo(mCloseButton));
    }
    if (mRestartButton != nullptr && mRestartHovered)
    {
        mRestartButton->mouseUp(event.getEventRelativeTo(mRestartButton));
    }
    if (mNextHovered && mNextButton != nullptr)
    {
        mNextButton->mouseUp(event.getEventRelativeTo(mNextButton));
    }
}

// Hands the wheel to the viewport's content, which can thus scroll under the veil; the base class
// gets it only when there is no such content.
void TutoFocusComp::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (mViewport != nullptr && mViewport->GetAttachedComponent() != nullptr)
    {
        juce::Component* attached = mViewport->GetAttachedComponent();
        attached->mouseWheelMove(event.getEventRelativeTo(attached), wheel);
        return;
    }
    SmartComponent::mouseWheelMove(event, wheel);
}

// Throws CException when a mandatory child is missing. Each button field is set before its
// AddListener call, so the destructor can undo the registrations made before a throw.
void TutoFocusComp::UpdateAfterChildrenLoading()
{
    mTextBox = GetChildByName("tuto_TextBox", true);
    if (mTextBox == nullptr)
    {
        throw CException("Missing mandatory tuto_TextBox in TutoFocusComp", kUnit, __LINE__);
    }
    auto require = [this](const char* name)
    {
        SmartComponent* child = mTextBox->GetChildByName(name, true);
        if (child == nullptr)
        {
            throw CException(std::string("Missing mandatory ") + name + " in TutoFocusComp", kUnit, __LINE__);
        }
        return child;
    };
    // Optional, unlike the others: when absent the field stays null, and hovering, presses and
    // releases skip it.
    mRestartButton = mTextBox->GetChildByName("tuto_TextBox_Restart", true, 1);
    if (mRestartButton != nullptr)
    {
        mRestartButton->AddListener(this);
    }
    mStepsText = require("tuto_TextBox_Steps");
    mCloseButton = require("tuto_TextBox_Close");
    mCloseButton->AddListener(this);
    mNextButton = require("tuto_TextBox_Next");
    mNextButton->AddListener(this);
    // Saved now, before SetNextButtonText can replace the label.
    mNextButtonText = mNextButton->GetText();
    mTitleText = require("tuto_TextBox_Title");
    mTextText = require("tuto_TextBox_Text");
    mTextPanel = GetChildByName("tuto_OpenGLSmartComp", true);
    if (mTextPanel == nullptr)
    {
        throw CException("Missing mandatory tuto_OpenGLSmartComp in TutoFocusComp", kUnit, __LINE__);
    }
}

void TutoFocusComp::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Defers the computation to handleAsyncUpdate, so several layouts in a row cost one update.
    // The repaint below may still show the old geometry; the update repaints again.
    mGeometryDirty = true;
    triggerAsyncUpdate();
    repaint();
}

void TutoFocusComp::DrawContent(juce::Graphics& g)
{
    // With a live context the OpenGL pass draws the veil; painting it here
    // too would darken the view twice. A render state without one (the
    // editor painting in software) leaves the veil to this painting.
    const OpenGLRenderState* renderState = GetRenderState();
    if (renderState != nullptr && renderState->GetContext() != nullptr && !IsSnapshotMode())
    {
        return;
    }
    const STutoFocusGeometry& geometry = mGeometry;
    juce::Graphics::ScopedSaveState state(g);
    g.setColour(VeilColour());
    if (!geometry.mViewportArea.isEmpty())
    {
        // Everything outside the viewport is veiled without holes. The clip then confines the rest
        // to the viewport, which cuts holes and glow at its edge and keeps the outside from being
        // darkened a second time.
        juce::RectangleList<int> outside(getLocalBounds());
        outside.subtract(geometry.mViewportArea);
        for (const juce::Rectangle<int>& r : outside)
        {
            g.fillRect(r);
        }
        g.reduceClipRegion(geometry.mViewportArea);
    }
    g.setColour(VeilColour());
    for (const juce::Rectangle<int>& r : geometry.mVeil)
    {
        g.fillRect(r);
    }
    for (size_t i = 0; i < geometry.mHoles.size(); ++i)
    {
        FillSoftwareBand(g, geometry.mInnerOutlines[i], geometry.mOuterOutlines[i]);
    }
}

void TutoFocusComp::DrawOpenGL()
{
    // The renderer never computes: it draws what the message thread published.
    const STutoFocusGeometry geometry = GetPublishedGeometry();
    const GLCallTable& gl = GL();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    gl.MatrixMode(kProjection);
    gl.LoadIdentity();
    // Puts the origin at the top left with y pointing down, so component coordinates can be drawn
    // unchanged.
    gl.Ortho(0.0, w, h, 0.0, -1.0, 1.0);
    gl.MatrixMode(kModelView);
    gl.LoadIdentity();
    bool scissored = false;
    OpenGLRenderState* state = GetRenderState();
    if (!geometry.mViewportArea.isEmpty() && state != nullptr)
    {
        // Has to be drawn before the scissor is enabled, which would cut it away.
        juce::RectangleList<int> outside(getLocalBounds());
        outside.subtract(geometry.mViewportArea);
        OpenGLGraphicalUtility::SetColour(VeilColour());
        FillTriangles(ToVector(outside));
        const float s = state->GetScale();
        const juce::Rectangle<int>& v = geometry.mViewportArea;
        // The scissor box counts scaled pixels from the bottom, so y is flipped. With h 300, scale
        // 1.5 and a viewport from y 50 to 200, bottom is (300 - 200) * 1.5 = 150 and top is (300 -
        // 50) * 1.5 = 375. Fractions round outwards, so that no edge pixel is lost: x from 11 to
        // 111 becomes 16 to 167.
        const int left = static_cast<int>(std::floor(static_cast<float>(v.getX()) * s));
        const int bottom = static_cast<int>(std::floor((h - static_cast<float>(v.getBottom())) * s));
        const int right = static_cast<int>(std::ceil(static_cast<float>(v.getRight()) * s));
        const int top = static_cast<int>(std::ceil((h - static_cast<float>(v.getY())) * s));
        juce::Rectangle<int> scissor = juce::Rectangle<int>::leftTopRightBottom(left, bottom, right, top);
        if (!state->GetViewportStack().empty())
        {
            // Stays within the clip already in force, so the overlay can't draw outside it;
            // without any overlap the scissor is empty.
            scissor = scissor.getIntersection(state->GetViewportStack().back());
        }
        gl.Enable(kScissorTest);
        gl.Scissor(scissor.getX(), scissor.getY(), scissor.getWidth(), scissor.getHeight());
        scissored = true;
    }
    OpenGLGraphicalUtility::SetColour(VeilColour());
    FillTriangles(geometry.mVeil);
    for (size_t i = 0; i < geometry.mHoles.size(); ++i)
    {
        OpenGLGraphicalUtility::DrawBand(geometry.mInnerOutlines[i], kGlow.withAlpha(0.9f),
                                         geometry.mOuterOutlines[i], kGlow.withAlpha(0.0f));
    }
    // Puts back the clip that was in force before: none if the stack is empty, otherwise its
    // current one. scissored implies that state isn't null.
    if (scissored)
    {
        if (state->GetViewportStack().empty())
        {
            gl.Disable(kScissorTest);
        }
        else
        {
            state->ReapplyClip();
        }
    }
}

void TutoFocusComp::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The null check on component matters, since a null would match an absent restart button.
    if (mAction == nullptr || component == nullptr)
    {
        return;
    }
    if (component == mRestartButton)
    {
        mAction->RestartTutorial();
    }
    else if (component == mCloseButton)
    {
        mAction->EndTutorial();
    }
    else if (component == mNextButton)
    {
        // Also runs when the label reads "Close" on the last step, so finishing there is up to
        // CompleteStep.
        mAction->CompleteStep();
    }
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
