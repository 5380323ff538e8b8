/*
 * Draws small shapes and textured quads through the call table, and supplies the GLSL sources for
 * blurring and plain texturing. The geometry functions work in two stages: AddArc and
 * RoundedRectanglePoints only compute points, and DrawRing and DrawBand join two equally long
 * point lists into a strip of quads. RenderToTexture prepares a target texture and framebuffer,
 * then leaves the quad to DrawTexture. Nothing here selects a shader program, so the textured quad
 * is drawn with whichever one the caller has made current. TrianglesContain is pure arithmetic and
 * makes no OpenGL call.
 */
#include "opengl/OpenGLGraphicalUtility.h"

#include "opengl/OpenGLCalls.h"
#include "opengl/OpenGLNames.h"

#include <cmath>

namespace Vantrel::JuceVantrelLib
{

using namespace GLNames;

namespace
{

// GLSL 1.20: the compatibility context's fixed-function built-ins (the
// matrices and texture coordinate 0) are read directly.
const char* const kPassThroughVertex = R"(#version 120
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_ProjectionMatrix * gl_ModelViewMatrix * gl_Vertex;
}
)";

// Builds one axis of the blur; both axes need one pass each. The size uniform takes the name
// passed in, so the caller sets "width" for x and "height" for y. With blurSize 16, steps =
// floor(min(11.2, 12.57)) = 11, the taps lie 16 / 11 = 1.45 texels apart, and bloom is shared over
// 2 * 11 + 1 = 23 taps. The square root limits the cost of large radii: 100 gives 31 steps, not
// 70. With blurSize 0 there are no steps, and r is set to 0 instead of dividing by zero.
std::string BlurFragment(const char* sizeName, const char* axis)
{
    return std::string(R"(#version 120
uniform sampler2D texture0;
uniform float )") +
           sizeName + R"(;
uniform float blurSize;
uniform float bloom;
void main()
{
    const float pi = 3.141592653589793;
    vec2 tc = gl_TexCoord[0].xy;
    float e = 1.0 / )" +
           sizeName + R"(;
    float radius = max(blurSize, 0.0);
    float steps = floor(min(radius * 0.7, sqrt(radius) * pi));
    float r = steps > 0.0 ? radius / steps : 0.0;
    float t = bloom / (2.0 * steps + 1.0);
    vec4 sum = texture2D(texture0, tc) * t;
    for (float i = 1.0; i <= steps; i += 1.0)
    {
        float v = (cos(i / (steps + 1.0) / pi) + 1.0) * 0.5;
        vec2 offset = )" +
           axis + R"( * (i * e * r);
        sum += texture2D(texture0, tc + offset) * v * t + texture2D(texture0, tc - offset) * v * t;
    }
    gl_FragColor = sum;
}
)";
}

// Builds one axis of a Gaussian blur, reaching two sigmas to each side: sigma 3 gives k = 6, so 13
// samples. Dividing by the summed weights makes them add up to 1, so cutting off the tails does
// not darken the image. The size uniform turns a whole-texel offset into texture coordinates and
// must hold the texture's extent along the axis. sigma must be above 0, since it is a divisor.
std::string GaussianFragment(const char* sizeName, const char* axis)
{
    return std::string(R"(#version 120
uniform sampler2D sourceTexture;
uniform float sigma;
uniform float glowMultiplier;
uniform float )") +
           sizeName + R"(;
void main()
{
    vec2 tc = gl_TexCoord[0].xy;
    float glow = glowMultiplier / (sigma * sigma * 2.0 * 3.14159);
    int k = 2 * int(sigma);
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int d = -k; d <= k; ++d)
    {
        float fd = float(d);
        float w = glow * exp(-fd * fd / (2.0 * sigma * sigma));
        sum += texture2D(sourceTexture, tc + )" +
           axis + R"( * (fd / )" + sizeName + R"()) * w;
        weights += w;
    }
    gl_FragColor = sum / weights;
}
)";
}

} // namespace

const std::array<ShaderEntry, OpenGLGraphicalUtility::kShaderCount>& OpenGLGraphicalUtility::GetShaderTable()
{
    // Built once, on the first call, and shared from then on. The position of an entry is its
    // number, so inserting or reordering entries renumbers the shaders for callers. The sources of
    // entry 0 are not GLSL and must not be compiled.
    static const std::array<ShaderEntry, kShaderCount> table{{
        {"Default Useless Shader", "nothing", "nothing"},
        {"Blur Shader X", kPassThroughVertex, BlurFragment("width", "vec2(1.0, 0.0)")},
        {"Blur Shader Y", kPassThroughVertex, BlurFragment("height", "vec2(0.0, 1.0)")},
        {"Texture Shader", kPassThroughVertex, R"(#version 120
uniform sampler2D texture0;
void main()
{
    gl_FragColor = texture2D(texture0, gl_TexCoord[0].xy);
}
)"},
        {"Convo Blur X", kPassThroughVertex, GaussianFragment("width", "vec2(1.0, 0.0)")},
        {"Convo Blur Y", kPassThroughVertex, GaussianFragment("height", "vec2(0.0, 1.0)")},
    }};
    return table;
}

void OpenGLGraphicalUtility::SetColour(juce::Colour colour)
{
    GL().Color4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
}

void OpenGLGraphicalUtility::SetColour(float r, float g, float b, float a)
{
    GL().Color4f(r, g, b, a);
}

// Appends to the list, so several arcs can be chained into one outline. Angles are in radians;
// with y pointing down, growing angles run clockwise.
void OpenGLGraphicalUtility::AddArc(PointList& points, juce::Point<float> centre, int32_t segments,
                                    float radius, float startAngle, float endAngle)
{
    // An empty or reversed range adds nothing, and this also keeps the division below from seeing
    // zero segments.
    if (startAngle >= endAngle || segments < 1)
    {
        return;
    }
    const float step = (endAngle - startAngle) / static_cast<float>(segments);
    points.reserve(points.size() + static_cast<size_t>(segments) + 1);
    // Both ends are included, so n segments give n + 1 points: 4 segments from 0 to pi / 2 step by
    // 0.3927 and add 5 points.
    for (int32_t i = 0; i <= segments; ++i)
    {
        const float a = static_cast<float>(i) * step + startAngle;
        points.emplace_back(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    }
}

// Chains four quarter arcs clockwise from the left edge (y down); the straight sides come from
// joining the end of one arc to the start of the next. A 100 x 50 rectangle at the origin with
// radius 10 starts at (0, 10), reaches (10, 0), and goes on at (90, 0). The result has 4 *
// (segments + 1) + 1 points, 21 for 4 segments, so two outlines with the same segment count can be
// paired in DrawBand. The radius is not limited to half the side.
OpenGLGraphicalUtility::PointList
OpenGLGraphicalUtility::RoundedRectanglePoints(juce::Rectangle<float> rect, int32_t segments, float radius)
{
    const float x = rect.getX();
    const float y = rect.getY();
    const float w = rect.getWidth();
    const float h = rect.getHeight();
    const float r = radius;
    PointList points;
    AddArc(points, {x + r, y + r}, segments, r, 3.1415927f, 4.712389f);
    AddArc(points, {x + w - r, y + r}, segments, r, 4.712389f, 6.2831855f);
    AddArc(points, {x + w - r, y + h - r}, segments, r, 0.0f, 1.5707964f);
    AddArc(points, {x + r, y + h - r}, segments, r, 1.5707964f, 3.1415927f);
    // Repeats the starting point so that the outline closes, because DrawBand does not join the
    // last point to the first.
    points.emplace_back(x, y + r);
    return points;
}

// Colour is set per vertex, so it blends from colourA at radiusA to colourB at radiusB. An empty
// angle range gives an empty Begin/End pair.
void OpenGLGraphicalUtility::DrawRing(int32_t segments, juce::Point<float> centre, juce::Colour colourA,
                                      juce::Colour colourB, float radiusA, float radiusB, float startAngle,
                                      float endAngle)
{
    const GLCallTable& gl = GL();
    gl.Begin(kQuads);
    PointList a;
    PointList b;
    AddArc(a, centre, segments, radiusA, startAngle, endAngle);
    AddArc(b, centre, segments, radiusB, startAngle, endAngle);
    if (a.size() >= 2 && b.size() == a.size())
    {
        for (size_t i = 0; i + 1 < a.size(); ++i)
        {
            SetColour(colourA);
            gl.Vertex2f(a[i].x, a[i].y);
            gl.Vertex2f(a[i + 1].x, a[i + 1].y);
            SetColour(colourB);
            // The second edge runs backwards so that the four corners go round the quad; in
            // forward order its sides would cross.
            gl.Vertex2f(b[i + 1].x, b[i + 1].y);
            gl.Vertex2f(b[i].x, b[i].y);
        }
    }
    gl.End();
}

// Joins point i of one list to point i of the other, which is why the lengths must match; n points
// make n - 1 quads. A mismatch returns before Begin, so no primitive is left open.
void OpenGLGraphicalUtility::DrawBand(const PointList& pointsA, juce::Colour colourA,
                                      const PointList& pointsB, juce::Colour colourB)
{
    if (pointsA.empty() || pointsA.size() != pointsB.size())
    {
        return;
    }
    const GLCallTable& gl = GL();
    gl.Begin(kQuads);
    for (size_t i = 0; i + 1 < pointsA.size(); ++i)
    {
        SetColour(colourA);
        gl.Vertex2f(pointsA[i].x, pointsA[i].y);
        gl.Vertex2f(pointsA[i + 1].x, pointsA[i + 1].y);
        SetColour(colourB);
        gl.Vertex2f(pointsB[i + 1].x, pointsB[i + 1].y);
        gl.Vertex2f(pointsB[i].x, pointsB[i].y);
    }
    gl.End();
}

// Only the size of rect counts; its position is ignored and the quad starts at (0, 0). Texture 0
// is bound at the end, not the texture bound before the call.
void OpenGLGraphicalUtility::DrawTexture(uint32_t texture, juce::Rectangle<int> rect, bool flip, bool clear)
{
    const GLCallTable& gl = GL();
    const auto w = static_cast<float>(rect.getWidth());
    const auto h = static_cast<float>(rect.getHeight());
    // glOrtho multiplies the current matrix instead of replacing it. The caller has to start from
    // an identity matrix and restore it afterwards, as RenderToTexture does, or repeated calls
    // would accumulate.
    gl.Ortho(0.0, w, 0.0, h, -1.0, 1.0);
    gl.Enable(kTexture2D);
    gl.BindTexture(kTexture2D, texture);
    if (clear)
    {
        gl.Clear(kColourBufferBit);
    }
    // Flipping swaps both axes: corner (0, 0) samples (1, 1) and corner (w, h) samples (0, 0),
    // which is a half turn, not a mirror image.
    const float p = flip ? 1.0f : 0.0f;
    const float q = flip ? 0.0f : 1.0f;
    gl.Begin(kQuads);
    gl.TexCoord2f(p, p);
    gl.Vertex2f(0.0f, 0.0f);
    gl.TexCoord2f(p, q);
    gl.Vertex2f(0.0f, h);
    gl.TexCoord2f(q, q);
    gl.Vertex2f(w, h);
    gl.TexCoord2f(q, p);
    gl.Vertex2f(w, 0.0f);
    gl.End();
    gl.Disable(kTexture2D);
    gl.BindTexture(kTexture2D, 0);
}

// source and target must be different textures, as the target's storage is replaced before the
// source is drawn. The viewport is not set here, so the caller has to match it to rect.
void OpenGLGraphicalUtility::RenderToTexture(uint32_t source, uint32_t target, uint32_t framebuffer,
                                             juce::Rectangle<int> rect, bool flip, bool clear)
{
    const GLCallTable& gl = GL();
    gl.ActiveTexture(kTexture0);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.BindFramebuffer(kFramebuffer, framebuffer);
    gl.BindTexture(kTexture2D, target);
    // The default minifying filter expects mipmaps. With only level 0 present the texture would
    // count as incomplete, so a filter without mipmaps is needed.
    gl.TexParameteri(kTexture2D, kMinFilter, kLinear);
    gl.TexParameteri(kTexture2D, kMagFilter, kLinear);
    // Null pixels allocate storage without filling it. This happens on every call, so the target
    // always fits rect and keeps nothing of its earlier content.
    gl.TexImage2D(kTexture2D, 0, kRgba, rect.getWidth(), rect.getHeight(), 0, static_cast<uint32_t>(kRgba),
                  kUnsignedByte, nullptr);
    gl.BindTexture(kTexture2D, 0);
    gl.FramebufferTexture2D(kFramebuffer, kColourAttachment0, kTexture2D, target, 0);
    DrawTexture(source, rect, flip, clear);
    // Goes back to framebuffer 0, not to the one bound before the call.
    gl.BindFramebuffer(kFramebuffer, 0);
    gl.PopMatrix();
}

void OpenGLGraphicalUtility::DrawTriangles(const TriangleList& triangles)
{
    const GLCallTable& gl = GL();
    gl.Begin(kTriangles);
    for (const Triangle& t : triangles)
    {
        gl.Vertex2f(t.ax, t.ay);
        gl.Vertex2f(t.bx, t.by);
        gl.Vertex2f(t.cx, t.cy);
    }
    gl.End();
}

// Solves for the point as corner a plus u times edge ab plus v times edge ac. For (0,0), (4,0),
// (0,4) and point (1,1), d11 = d22 = 16, d12 = 0 and p1 = p2 = 4, so u = v = 64 / 256 = 0.25:
// inside. Point (4,4) gives u + v = 2: outside. Points on an edge count as inside, and the winding
// of the corners does not matter.
bool OpenGLGraphicalUtility::TrianglesContain(const TriangleList& triangles, juce::Point<float> point)
{
    for (const Triangle& t : triangles)
    {
        const float e1x = t.bx - t.ax;
        const float e1y = t.by - t.ay;
        const float e2x = t.cx - t.ax;
        const float e2y = t.cy - t.ay;
        const float dx = point.x - t.ax;
        const float dy = point.y - t.ay;
        const float d11 = e1x * e1x + e1y * e1y;
        const float d22 = e2x * e2x + e2y * e2y;
        const float d12 = e1x * e2x + e1y * e2y;
        const float p1 = dx * e1x + dy * e1y;
        const float p2 = dx * e2x + dy * e2y;
        // A degenerate triangle (two equal corners, or all on one line)
        // has no area and contains nothing.
        const float denominator = d11 * d22 - d12 * d12;
        if (denominator == 0.0f)
        {
            continue;
        }
        const float k = 1.0f / denominator;
        const float u = (d22 * p1 - d12 * p2) * k;
        const float v = (d11 * p2 - d12 * p1) * k;
        if (u >= 0.0f && v >= 0.0f && u + v <= 1.0f)
        {
            return true;
        }
    }
    return false;
}

} // namespace Vantrel::JuceVantrelLib
