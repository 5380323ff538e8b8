/*
 * Covers its area with the background colour and leaves holes over highlighted containers and
 * named leds. Create splits the led names, InitAfterAllGUILoaded turns them into components, and
 * containers are handed in through AddHighlightContainer. At each paint DrawContent starts from
 * the full bounds, lets ExcludeHighlights cut out what is showing, and fills the rest through the
 * clip.
 */
#include "jucevantrellib/widgets/HighlightOverlay.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/widgets/HighlightContainer.h"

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

// Pieces are neither trimmed nor dropped: "a, b" gives "a" and " b", and "a,,b" has an empty name
// in the middle. Empty text gives no names at all, where the loop would give one empty name.
std::vector<std::string> SplitNames(const std::string& text)
{
    std::vector<std::string> names;
    if (text.empty())
    {
        return names;
    }
    size_t start = 0;
    // For "led1,led2" the first comma is at 4, so "led1" is stored and start becomes 5. The next
    // search finds none, the rest is stored and the loop breaks.
    for (size_t comma = text.find(',');; comma = text.find(',', start))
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
        leds != nullptr
            ? DeclarativeUI::ReplaceAliases(DeclarativeUI::AttributeText(leds), shared.mStringConstants)
            : "";
    return new HighlightOverlay(name, SplitNames(text));
}

HighlightOverlay::HighlightOverlay(const std::string& name, std::vector<std::string> ledNames)
    : OpenGLRenderedSmartComponent(name), mLedNames(std::move(ledNames))
{
    // A head start and not a limit: the vector still grows past this count.
    mContainers.reserve(kReservedContainers);
}

void HighlightOverlay::AddHighlightContainer(HighlightContainer* container)
{
    // Null is dropped, but duplicates are kept; cutting the same hole twice changes nothing.
    if (container != nullptr)
    {
        mContainers.emplace_back(container);
    }
}

void HighlightOverlay::InitAfterAllGUILoaded(SmartComponent* root)
{
    OpenGLRenderedSmartComponent::InitAfterAllGUILoaded(root);
    // Starting from an empty list lets a repeated call rebuild it without doubling the leds.
    mLeds.clear();
    for (const std::string& name : mLedNames)
    {
        // A null root counts as not found, so it throws as soon as one led is named and passes
        // when there are none.
        SmartComponent* led = root != nullptr ? root->GetChildByName(name, true, 1) : nullptr;
        if (led == nullptr)
        {
            throw CException("highlight_overlay: component " + name + " not found.", kUnit, __LINE__);
        }
        mLeds.emplace_back(led);
    }
}

namespace
{

// Showing as isShowing () answers, asking the window system about the
// top-level window once per paint rather than once per component.
class ShowingTest
{
public:
    // The answer is taken once and kept, so an instance is good for a single paint only.
    explicit ShowingTest(juce::Component& overlay)
        : mTop(overlay.getTopLevelComponent()), mTopShowing(mTop->isShowing())
    {
    }
    // Walks up from the component and stops at the first hidden ancestor. The top-level component
    // is left out of the loop and answered by the stored flag; a component under another top-level
    // window asks that window itself.
    bool operator()(juce::Component& component) const
    {
        juce::Component* c = &component;
        for (; c->getParentComponent() != nullptr; c = c->getParentComponent())
        {
            if (!c->isVisible())
            {
                return false;
            }
        }
        return c == mTop ? mTopShowing : c->isShowing();
    }

private:
    // Must stay declared before mTopShowing, whose initialiser reads it.
    juce::Component* mTop;
    bool mTopShowing;
};

} // namespace

void HighlightOverlay::ExcludeHighlights(juce::RectangleList<int>& area)
{
    const ShowingTest showing(*this);
    for (const auto& container : mContainers)
    {
        // The cheap tests come first, so the walk up the parents is made only for containers that
        // have a highlighted region.
        if (container != nullptr && container->HasHighlightedRegion() && showing(*container))
        {
            // Bounds are converted to the overlay's coordinates: a container at (40, 10) in a
            // parent at (100, 50) cuts its hole at (140, 60) when the overlay sits at the window's
            // origin.
            area.subtract(getLocalArea(container.getComponent(), container->getLocalBounds()));
        }
    }
    for (const auto& led : mLeds)
    {
        if (led != nullptr && showing(*led))
        {
            area.subtract(getLocalArea(led.getComponent(), led->getLocalBounds()));
        }
    }
}

void HighlightOverlay::DrawContent(juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
    {
        return;
    }
    // The holes cut out of the clip, then one fill: subtracting hundreds of
    // holes from a rectangle list and filling its pieces costs far more.
    juce::RectangleList<int> kept(getLocalBounds());
    ExcludeHighlights(kept);
    // Restores the clip on leaving, so the holes do not affect what is drawn afterwards with the
    // same context.
    const juce::Graphics::ScopedSaveState state(g);
    // False means nothing is left to paint, as when a single hole covers the whole overlay.
    if (g.reduceClipRegion(kept))
    {
        g.setColour(GetBgColour());
        g.fillRect(getLocalBounds());
    }
}

void HighlightOverlay::OpenComponent(const std::string& argument)
{
    // Keeps the overlay above its siblings while it is open; CloseComponent takes the flag back.
    setAlwaysOnTop(true);
    OpenGLRenderedSmartComponent::OpenComponent(argument);
}

void HighlightOverlay::CloseComponent(const std::string& argument)
{
    setAlwaysOnTop(false);
    OpenGLRenderedSmartComponent::CloseComponent(argument);
}

} // namespace Vantrel::JuceVantrelLib
