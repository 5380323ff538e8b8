#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The line through a point curve's centres and the area under it. With cut,
// each segment stops gap pixels short of both its points; when no pair of
// points is apart then nothing changes and false is returned.
inline bool BuildPointCurvePaths(const std::vector<juce::Point<int>>& centres, bool cut, double gap,
                                 float width, float height, juce::Path& line, juce::Path& fill)
{
    if (centres.empty())
    {
        line.clear();
        fill.clear();
        return true;
    }
    if (!cut)
    {
        line.clear();
        line.startNewSubPath(centres[0].toFloat());
        for (size_t i = 1; i < centres.size(); ++i)
        {
            line.lineTo(centres[i].toFloat());
        }
    }
    else
    {
        std::vector<std::pair<juce::Point<int>, juce::Point<int>>> pieces;
        for (size_t k = 0; k + 1 < centres.size(); ++k)
        {
            const double dx = centres[k + 1].x - centres[k].x;
            const double dy = centres[k + 1].y - centres[k].y;
            const double length = std::sqrt(dx * dx + dy * dy);
            if (length == 0.0)
            {
                continue;
            }
            const double ox = dx * gap / length;
            const double oy = dy * gap / length;
            pieces.push_back(
                {{static_cast<int>(centres[k].x + ox), static_cast<int>(centres[k].y + oy)},
                 {static_cast<int>(centres[k + 1].x - ox), static_cast<int>(centres[k + 1].y - oy)}});
        }
        if (pieces.empty())
        {
            return false;
        }
        line.clear();
        for (const auto& [from, to] : pieces)
        {
            line.startNewSubPath(from.toFloat());
            line.lineTo(to.toFloat());
        }
    }
    fill.clear();
    fill.startNewSubPath(0.0f, height);
    fill.lineTo(0.0f, static_cast<float>(centres.front().y));
    for (const auto& c : centres)
    {
        fill.lineTo(c.toFloat());
    }
    fill.lineTo(width, static_cast<float>(centres.back().y));
    fill.lineTo(width, height);
    return true;
}

} // namespace Vantrel::JuceVantrelLib
