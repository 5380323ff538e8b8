#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// One program of the shader table: its number is its index.
struct ShaderEntry
{
    std::string mName;
    std::string mVertexSource;
    std::string mFragmentSource;
};

// Stateless drawing over OpenGL's fixed-function pipeline in immediate mode,
// for the small geometry of the OpenGL-rendered components. Every call needs
// a current context on the calling thread and goes through GL().
class OpenGLGraphicalUtility
{
public:
    using PointList = std::vector<juce::Point<float>>;
    struct Triangle
    {
        float ax, ay, bx, by, cx, cy;
    };
    using TriangleList = std::vector<Triangle>;

    static constexpr int32_t kShaderCount = 6;
    // 0: no program; 1, 2: blur x / y; 3: texture; 4, 5: Gaussian x / y.
    static const std::array<ShaderEntry, kShaderCount>& GetShaderTable();

    static void SetColour(juce::Colour colour);
    static void SetColour(float r, float g, float b, float a);
    static void AddArc(PointList& points, juce::Point<float> centre, int32_t segments, float radius,
                       float startAngle, float endAngle);
    static PointList RoundedRectanglePoints(juce::Rectangle<float> rect, int32_t segments, float radius);
    static void DrawRing(int32_t segments, juce::Point<float> centre, juce::Colour colourA,
                         juce::Colour colourB, float radiusA, float radiusB, float startAngle,
                         float endAngle);
    static void DrawBand(const PointList& pointsA, juce::Colour colourA, const PointList& pointsB,
                         juce::Colour colourB);
    static void DrawTexture(uint32_t texture, juce::Rectangle<int> rect, bool flip, bool clear);
    static void RenderToTexture(uint32_t source, uint32_t target, uint32_t framebuffer,
                                juce::Rectangle<int> rect, bool flip, bool clear);
    static void DrawTriangles(const TriangleList& triangles);
    static bool TrianglesContain(const TriangleList& triangles, juce::Point<float> point);
};

} // namespace Vantrel::JuceVantrelLib
