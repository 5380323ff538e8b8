#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace Vantrel::JuceVantrelLib
{

// The look of a result list (colours, fonts, sizes, the icon of items that
// cannot be clicked), read from one element so that every widget of the
// result-list family takes the same vocabulary. Copied by value.
struct SResultListInfos
{
    juce::Colour titleColor;
    juce::Colour headerColor;
    juce::Colour barColor;
    std::string fontTitle;
    std::string font;
    float fontSizeTitle = 0.0f;
    float fontSize = 0.0f;
    float scrollbarWidth = 0.0f;
    float rowHeight = 0.0f;
    float paddingX = 0.0f;
    juce::Colour bgHoverColor;
    juce::Colour bgActiveColor;
    juce::Colour textHoverColor;
    juce::Colour textActiveColor;
    juce::Colour textColorGrey;
    std::string nonClickableIcon;
};

// The record from the element's attributes, then its predefined style's;
// throws CException for the first missing required attribute.
SResultListInfos GetResultListInfos(const DeclarativeUI::XmlNode* node, const std::string& name,
                                    const DeclarativeUI::SShared& shared);

} // namespace Vantrel::JuceVantrelLib
