/*
 * Shared by the slider view sources: thin attribute readers that pass the right constant table
 * from SShared, plus colour and rectangle helpers. StyleOf is called once per node, and its result
 * goes to the readers together with the node and the value to use as default.
 */
#pragma once

// What the files of the slider views share: attribute readers and colours.

#include "jucevantrellib/widgets/sliders/SliderViews.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"
#include "basictools/xml_tools/XmlRequire.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/style/ALookAndFeel.h"
#include "jucevantrellib/widgets/sliders/SliderFeatureLogic.h"
#include "jucevantrellib/widgets/sliders/SliderLogic.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

namespace SliderViewDetail
{

using namespace DeclarativeUI;
namespace SL = SliderLogic;

// White with zero alpha. It is compared with ==, so a colour such as 0x00000000 is just as
// transparent and yet does not count as unset.
inline const juce::Colour kUnset(0x00FFFFFFu);
inline constexpr int32_t kIntMax = 2147483647;

inline const XmlNode* StyleOf(const XmlNode* node, SShared& shared)
{
    // Yields the style node named by "predefined-style"; string constants are passed along for
    // resolving the name.
    return GetPredefinedStyleNode(node->first_attribute("predefined-style"), shared.mPredefinedStyles,
                                  shared.mStringConstants);
}

inline float FloatAttr(const char* name, const XmlNode* node, const XmlNode* style, float value,
                       SShared& shared)
{
    return GetBoundedAttribute<float>(name, node, style, value, shared.mNumericConstants, FLT_MAX);
}

inline bool BoolAttr(const char* name, const XmlNode* node, const XmlNode* style, bool value, SShared& shared)
{
    return GetBoolAttribute(name, node, style, value, shared.mNumericConstants);
}

inline juce::Colour ColourAttr(const char* name, const XmlNode* node, const XmlNode* style,
                               juce::Colour value, SShared& shared)
{
    return GetColourAttribute(name, node, style, value, shared);
}

inline juce::Colour WithDisabled(juce::Colour c, bool disabled, juce::Colour disable)
{
    // With a half transparent disable colour the original still shows through; an opaque one
    // replaces it.
    return disabled ? c.overlaidWith(disable) : c;
}

inline juce::Rectangle<float> ToRect(const SL::SRect& r)
{
    return {r.mX, r.mY, r.mW, r.mH};
}

} // namespace SliderViewDetail

} // namespace Vantrel::JuceVantrelLib
