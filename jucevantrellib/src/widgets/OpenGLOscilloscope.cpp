/*
 * Draws the oscilloscope trace through OpenGL, with a software trace as fallback. Publish packs
 * points, size and zoom into a new frame whenever one of the hooks here reports new points or a
 * layout. DrawOpenGL takes the latest frame and DrawFrame turns it into strips of quads, so
 * drawing never reads the model or the component's size. DrawContent paints the plain trace when
 * the OpenGL path is not in use.
 */
#include "widgets/OpenGLOscilloscope.h"

#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "opengl/OpenGLCalls.h"
#include "opengl/OpenGLGraphicalUtility.h"

#include "basictools/xml_tools/CException.h"

#include <cstdlib>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr uint32_t kQuads = 0x0007;

// Red 70, green 255, blue 198.
constexpr float kRed = 70.0f / 255.0f;
constexpr float kGreen = 1.0f;
constexpr float kBlue = 198.0f / 255.0f;

// Fills the band between two lines, the alpha running from alphaA on one to alphaB on the other.
void Strip(const GLCallTable& gl, const std::vector<WidgetModels::SPoint2>& a, float alphaA,
           const std::vector<WidgetModels::SPoint2>& b, float alphaB)
{
    // Points are paired by index, so lists of unequal length draw nothing; a single point spans no
    // quad.
    if (a.size() != b.size() || a.size() < 2)
    {
        return;
    }
    gl.Begin(kQuads);
    // Three points per line make two quads. The corners go round each quad, out along a and back
    // along b, so that its edges do not cross.
    for (size_t k = 0; k + 1 < a.size(); ++k)
    {
        OpenGLGraphicalUtility::SetColour(kRed, kGreen, kBlue, alphaA);
        gl.Vertex2f(a[k + 1].x, a[k + 1].y);
        gl.Vertex2f(a[k].x, a[k].y);
        OpenGLGraphicalUtility::SetColour(kRed, kGreen, kBlue, alphaB);
        gl.Vertex2f(b[k].x, b[k].y);
        gl.Vertex2f(b[k + 1].x, b[k + 1].y);
    }
    gl.End();
}

} // namespace

OpenGLOscilloscope* OpenGLOscilloscope::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute attributes = GetParametersAttributes(node, name, shared);
    if (attributes.mParamIds.size() < 2)
    {
        throw CException("[Oscilloscope] needs a stream parameter and a frequencies parameter",
                         "OpenGLOscilloscope", __LINE__);
    }
    auto scope = std::make_unique<OpenGLOscilloscope>(name, shared.mParameterControllerGenerator,
                                                      attributes.mParamIds);
    if (const XmlAttribute* zoom = node->first_attribute("zoom"))
    {
        // Copied into a string first because strtof needs a terminating zero, while the attribute
        // gives its length separately.
        scope->SetZoom(std::strtof(std::string(zoom->value(), zoom->value_size()).c_str(), nullptr));
    }
    return scope.release();
}

OpenGLOscilloscope::OpenGLOscilloscope(const std::string& name, IParameterControllerGenerator* generator,
                                       const std::vector<uint32_t>& paramIds, const ISteadyClock& clock)
    : Oscilloscope(name, generator, paramIds, clock)
{
    SetOpenGLRendered(true);
    // Gives the render thread a frame to take even before the first layout.
    Publish();
}

bool OpenGLOscilloscope::DrawnWithOpenGL() const
{
    return GetRenderState() != nullptr && !IsSnapshotMode();
}

void OpenGLOscilloscope::DrawContent(juce::Graphics& g)
{
    // Calls the SmartComponent version directly and so skips what Oscilloscope itself would draw.
    SmartComponent::DrawContent(g);
    if (!DrawnWithOpenGL())
    {
        DrawTrace(g, mModel.GetPoints());
    }
}

void OpenGLOscilloscope::LayoutChildren()
{
    // The base lays out first; the frame then carries the resulting size.
    Oscilloscope::LayoutChildren();
    Publish();
}

void OpenGLOscilloscope::PointsChanged()
{
    Publish();
}

void OpenGLOscilloscope::Publish()
{
    // A new frame each time, not a changed old one: a drawing in progress may still hold the
    // previous frame, which its shared_ptr keeps alive.
    auto frame = std::make_shared<SFrame>();
    frame->mPoints = mModel.GetPoints();
    frame->mWidth = getWidth();
    frame->mHeight = getHeight();
    frame->mZoom = GetZoom();
    mFrames.Publish(std::move(frame));
}

void OpenGLOscilloscope::DrawOpenGL()
{
    const std::shared_ptr<const SFrame> frame = mFrames.Take();
    if (frame != nullptr)
    {
        DrawFrame(*frame);
    }
}

void OpenGLOscilloscope::DrawFrame(const SFrame& frame)
{
    const GLCallTable& gl = GL();
    // Puts y = 0 at the bottom edge, with y growing upwards.
    gl.Ortho(0.0, frame.mWidth, 0.0, frame.mHeight, -10.0, 10.0);
    const OpenGLRenderState* state = GetRenderState();
    // Without a render state, a stroke width of 3.4 at scale 1 is assumed.
    const float d = state != nullptr
                        ? WidgetModels::ScopeHalfThickness(state->GetStrokeWidth(), state->GetScale())
                        : WidgetModels::ScopeHalfThickness(3.4f, 1.0f);
    WidgetModels::BuildScopeGeometry(frame.mPoints, frame.mWidth, frame.mHeight, frame.mZoom, d, mGeometry);
    const WidgetModels::SScopeGeometry& g = mGeometry;
    // Painted from back to front: the faint envelope, the glow, then the line. Each pair shares
    // its middle line and fades outwards, so the trace is opaque at its centre and drops to 0.05
    // at the line's edges.
    Strip(gl, g.mEnvelopeTop, 0.0f, g.mEnvelopeCentre, 0.08f);
    Strip(gl, g.mEnvelopeBottom, 0.0f, g.mEnvelopeCentre, 0.08f);
    Strip(gl, g.mGlowUpper, 0.0f, g.mTrace, 0.2f);
    Strip(gl, g.mGlowLower, 0.0f, g.mTrace, 0.2f);
    Strip(gl, g.mLineUpper, 0.05f, g.mTrace, 1.0f);
    Strip(gl, g.mLineLower, 0.05f, g.mTrace, 1.0f);
}

} // namespace Vantrel::JuceVantrelLib
