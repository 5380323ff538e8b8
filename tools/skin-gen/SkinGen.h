#pragma once

#include <juce_graphics/juce_graphics.h>

#include <rapidxml/rapidxml.hpp>

#include <map>
#include <string>
#include <vector>

// Renders the skin images from their vector sources. A source holds one
// "image" element (size in reference pixels, an optional frame count for a
// strip, an optional fixed output path) whose children are drawn in order;
// numbers are expressions over W, H and T (the strip parameter, 0..1),
// colours are skin variables or ARGB hexadecimal.
namespace Vantrel::SkinGen
{

struct SSkin
{
    std::string mName;
    std::map<std::string, juce::Colour> mColours;
};

struct SSize
{
    std::string mName;
    float mScale = 1.0f;
};

struct SSkinSet
{
    std::vector<SSkin> mSkins;
    std::vector<SSize> mSizes;
};

// Reads skins and sizes; throws std::runtime_error on a malformed file.
SSkinSet ReadSkinSet(const std::string& path);

// One frame of the image element at the given scale; throws
// std::runtime_error on a malformed source.
// t runs from 0 to 1 across a strip; frame is the number its file carries.
juce::Image RenderImage(const rapidxml::xml_node<char>& image, const SSkin& skin, float scale, double t,
                        int frame = 1);

// Renders every source for every skin and size under outputRoot (or once to
// its fixed path). Returns the files written.
std::vector<std::string> RenderSources(const SSkinSet& skins, const std::vector<std::string>& sources,
                                       const std::string& outputRoot);

} // namespace Vantrel::SkinGen
