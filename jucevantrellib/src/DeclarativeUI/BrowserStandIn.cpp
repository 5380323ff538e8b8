#include "DeclarativeUI/BrowserStandIn.h"

#include "style/AFont.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{
const juce::Colour kUnset(0x00FFFFFFu);
// Light on a dark place, dark on a light one, in every skin.
const juce::Colour kLightHeadline(0xFFF2EDE4u);
const juce::Colour kLightDetail(0xFFC4BEB3u);
const juce::Colour kDarkHeadline(0xFF1E2024u);
const juce::Colour kDarkDetail(0xFF45474Cu);
// Places at most this high (as described) are bars: the headline and the
// reason run on together in two lines.
constexpr float kOneLineHeight = 40.0f;

juce::Font Named(const char* name, float height)
{
    return AFont::GetInstance()->GetFont(name).withHeight(height);
}
} // namespace

BrowserStandIn::BrowserStandIn(const std::string& name, const std::string& reason)
    : SmartComponent(name),
      mReason(reason.empty() ? std::string("The preset browser could not be made.") : reason)
{
    const std::string text = std::string(kHeadline) + ": " + mReason;
    SmartComponent::SetText(text);
    SetTooltip(text);
    setInterceptsMouseClicks(true, false);
}

void BrowserStandIn::DrawContent(juce::Graphics& g)
{
    DrawBackground(g, false, false, kUnset, GetBgGradient());
    DrawBorder(g);
    const juce::Colour background = GetBgColour();
    const bool light = background.getAlpha() > 0 && background.getPerceivedBrightness() > 0.5f;
    const juce::Colour headline = light ? kDarkHeadline : kLightHeadline;
    const juce::Colour detail = light ? kDarkDetail : kLightDetail;
    // The resolution's scale: the place as drawn against the place described.
    const float scale = mXmlBounds.getHeight() > 0
                            ? static_cast<float>(getHeight()) / static_cast<float>(mXmlBounds.getHeight())
                            : 1.0f;
    const bool oneLine = getHeight() <= kOneLineHeight * scale;
    const juce::Rectangle<int> area =
        getLocalBounds().reduced(static_cast<int>((oneLine ? 6.0f : 24.0f) * scale), oneLine ? 1 : 2);
    const float headlineSize = oneLine ? static_cast<float>(area.getHeight()) / 2.3f : 26.0f * scale;
    const float detailSize = oneLine ? headlineSize : 17.0f * scale;
    juce::AttributedString text;
    text.append(juce::String(kHeadline) + (oneLine ? ": " : "\n"),
                Named("RobotoCondensed-Bold.ttf", headlineSize), headline);
    if (!oneLine)
    {
        text.append("\n", Named("RobotoCondensed-Regular.ttf", detailSize / 2.0f), detail);
    }
    // A bar has room for the reason's first sentence, the page for all of it.
    const std::size_t end = oneLine ? mReason.find(". ") : std::string::npos;
    const std::string shownReason = end == std::string::npos ? mReason : mReason.substr(0, end + 1);
    text.append(juce::String::fromUTF8(shownReason.c_str()), Named("RobotoCondensed-Regular.ttf", detailSize),
                detail);
    text.setJustification(oneLine ? juce::Justification::centredLeft : juce::Justification::centred);
    text.setWordWrap(juce::AttributedString::byWord);
    const float width = oneLine ? static_cast<float>(area.getWidth())
                                : std::min(static_cast<float>(area.getWidth()), 600.0f * scale);
    juce::TextLayout layout;
    layout.createLayout(text, width);
    // Only whole lines: what does not fit is in the tooltip.
    float shown = 0.0f;
    for (int i = 0; i < layout.getNumLines(); ++i)
    {
        const float bottom = layout.getLine(i).getLineBoundsY().getEnd();
        if (bottom > static_cast<float>(area.getHeight()) + 0.5f)
        {
            break;
        }
        shown = bottom;
    }
    const juce::Rectangle<float> box =
        juce::Rectangle<float>(width, shown).withCentre(area.toFloat().getCentre());
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(box.getSmallestIntegerContainer());
    layout.draw(g, box.withHeight(layout.getHeight()));
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
