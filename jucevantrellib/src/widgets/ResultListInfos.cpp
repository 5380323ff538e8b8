/*
 * Gathers the look of a result list from an XML node and the predefined style it may name, and
 * returns it as one SResultListInfos. Colours, sizes and the main font must be given, while the
 * title font, horizontal padding and icon have fallbacks. Two local helpers bind the shared
 * constants and the widget name, so the body reduces to one read per setting.
 */
#include "jucevantrellib/widgets/ResultListInfos.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"

#include <limits>

namespace Vantrel::JuceVantrelLib
{

SResultListInfos GetResultListInfos(const DeclarativeUI::XmlNode* node, const std::string& name,
                                    const DeclarativeUI::SShared& shared)
{
    using DeclarativeUI::GetRequiredBoundedAttribute;
    // The style name is taken as written, without constants.
    const DeclarativeUI::XmlNode* style =
        DeclarativeUI::GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                              shared.mPredefinedStyles, DeclarativeUI::StringConstants());
    const auto& numbers = shared.mNumericConstants;
    const auto& strings = shared.mStringConstants;
    // Float's largest finite value goes in as the limit, so no tighter bound on a size is set
    // here.
    constexpr float largest = std::numeric_limits<float>::max();
    const auto colour = [&](const char* attribute)
    { return GetRequiredColourAttribute(attribute, node, style, shared, name); };
    const auto size = [&](const char* attribute)
    { return GetRequiredBoundedAttribute<float>(attribute, node, style, numbers, name, largest); };

    SResultListInfos infos;
    infos.titleColor = colour("title-color");
    infos.headerColor = colour("header-color");
    infos.barColor = colour("bar-color");
    // Must be read before the title font, which falls back to it: with font "Body" and no
    // font-title, both members hold "Body".
    infos.font = DeclarativeUI::GetRequiredStringAttribute("font", node, style, strings, name);
    infos.fontTitle = DeclarativeUI::GetStringAttribute("font-title", node, style, infos.font, strings);
    infos.fontSizeTitle = size("fontsize-title");
    infos.fontSize = size("fontsize");
    infos.scrollbarWidth = size("scrollbar-width");
    infos.rowHeight = size("row-height");
    infos.bgHoverColor = colour("bg-hover-color");
    infos.bgActiveColor = colour("bg-active-color");
    infos.textHoverColor = colour("text-hover-color");
    infos.textActiveColor = colour("text-active-color");
    infos.textColorGrey = colour("text-color-grey");
    // The last two settings may be left out, giving a padding of 0 and an empty icon name.
    infos.paddingX =
        DeclarativeUI::GetBoundedAttribute<float>("padding-x", node, style, 0.0f, numbers, largest);
    infos.nonClickableIcon =
        DeclarativeUI::GetStringAttribute("non-clickable-icon", node, style, "", strings);
    return infos;
}

} // namespace Vantrel::JuceVantrelLib
