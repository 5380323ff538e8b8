#include "widgets/HighlightOverlay.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "DeclarativeUI/UIBuilderUtils.h"
#include "widgets/HighlightContainer.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::XmlAttribute;
using DeclarativeUI::XmlNode;

namespace
{

constexpr const char* kUnit = "widgets/HighlightOverlay";
// Room for every tipped control of a panel without reallocating.
constexpr size_t kReservedContainers = 300;

std::vector<std::string> SplitNames(const std::string& text)
{
    std::vector<std::string> names;
    if (text.empty())
    {
        return names;
    }
    size_t start = 0;
    for (size_t comma = text.find(','); ; comma = text.find(',', start))
    {
        names.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
        {
            break;
        }
        start = comma + 1;
    }
    return names;
}

} // namespace

HighlightOverlay* HighlightOverlay::Create(const XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    if (name != kName)
    {
        throw CException("highlight_overlay: must be named Highlight Overlay", kUnit, __LINE__);
    }
    const XmlAttribute* leds = node->first_attribute("leds");
    const std::string text =
        leds != nullptr ? DeclarativeUI::ReplaceAliases(DeclarativeUI::AttributeText(leds), shared.mStringConstants)
                        : "";
    return new HighlightOverlay(name, SplitNames(text));
}

HighlightOverlay::HighlightOverlay(const std::string& name, std::vector<std::string> ledNames)
    : OpenGLRenderedSmartComponent(name), mLedNames(std::move(ledNames))
{
    mContainers.reserve(kReservedContainers);
}

void HighlightOverlay::AddHighlightContainer(HighlightContainer* container)
{
    if (container != nullptr)
    {
        mContainers.emplace_back(container);
    }
}

void HighlightOverlay::InitAfterAllGUILoaded(SmartComponent* root)
{
    OpenGLRenderedSmartComponent::InitAfterAllGUILoaded(root);
    mLeds.clear();
    for (const std::string& name : mLedNames)
    {
        SmartComponent* led = root != nullptr ? root->GetChildByName(name, true, 1) : nullptr;
        if (led == nullptr)
        {
            throw CException("highlight_overlay: component " + name + " not found.", kUnit, __LINE__);
        }
        mLeds.emplace_back(led);
    }
}

void HighlightOverlay::ExcludeHighlights(juce::RectangleList<int>& area)
{
    for (const auto& container : mContainers)
    {
        if (container != nullptr && container->HasHighlightedRegion() && container->isShowing())
        {
            area.subtract(getLocalArea(container.getComponent(), container->getLocalBounds()));
        }
    }
    for (const auto& led : mLeds)
    {
        if (led != nullptr && led->isShowing())
        {
            area.subtract(getLocalArea(led.getComponent(), led->getLocalBounds()));
        }
    }
}

void HighlightOverlay::DrawContent(juce::Graphics& g)
{
    juce::RectangleList<int> area;
    if (getWidth() > 0 && getHeight() > 0)
    {
        area.add(getLocalBounds());
    }
    ExcludeHighlights(area);
    g.setColour(GetBgColour());
    g.fillRectList(area);
}

void HighlightOverlay::OpenComponent(const std::string& argument)
{
    setAlwaysOnTop(true);
    OpenGLRenderedSmartComponent::OpenComponent(argument);
}

void HighlightOverlay::CloseComponent(const std::string& argument)
{
    setAlwaysOnTop(false);
    OpenGLRenderedSmartComponent::CloseComponent(argument);
}

} // namespace Vantrel::JuceVantrelLib
