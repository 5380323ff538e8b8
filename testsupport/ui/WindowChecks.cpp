/*
 * Drives a product window into a known state and judges pictures of it with GoogleTest
 * expectations. Options prepare the window, a simulated click and a load value bring up the states
 * worth picturing, and the picture is then checked either against the live component tree or
 * against a reference image. Component bounds are mapped into window coordinates and used directly
 * as pixel coordinates, so a picture must have exactly the size of the window's base component.
 */
#include "testsupport/ui/WindowChecks.h"

#include "jucevantrellib/DeclarativeUI/CpuMeter.h"
#include "testsupport/ui/GuiEnvironment.h"
#include "testsupport/ui/ImageProbes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace Vantrel::TestSupport::Ui::WindowChecks
{

namespace
{

using JuceVantrelLib::DeclarativeUI::CpuMeter;

// Mean of the squares minus the square of the mean, on brightness from 0 to 1. A flat picture
// gives about 0; half black and half white gives 0.5 - 0.25 = 0.25. An empty image divides 0 by 0,
// and the resulting NaN fails the caller's greater-than check.
double LumaVariance(const juce::Image& image)
{
    double sum = 0.0;
    double squares = 0.0;
    const double n = static_cast<double>(image.getWidth()) * image.getHeight();
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const double v = image.getPixelAt(x, y).getBrightness();
            sum += v;
            squares += v * v;
        }
    }
    const double mean = sum / n;
    return squares / n - mean * mean;
}

// The largest single channel gap, with alpha ignored: (10, 20, 30) against (10, 50, 25) gives 30.
int ChannelDistance(juce::Colour a, juce::Colour b)
{
    return std::max({std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                     std::abs(a.getBlue() - b.getBlue())});
}

// Pixels of the area that differ from the colour by more than 12.
int Differing(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    // Outside the image getPixelAt answers transparent black, which would count as differing; an
    // area wholly outside yields 0.
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            count += ChannelDistance(image.getPixelAt(x, y), colour) > 12;
        }
    }
    return count;
}

juce::Rectangle<int> InWindow(ProductWindow& window, juce::Component& component)
{
    return window.Base().getLocalArea(&component, component.getLocalBounds());
}

// Runs of bright pixels along the middle row of the area: the lit bars,
// whatever veil lies over them.
int Bars(const juce::Image& image, juce::Rectangle<int> area)
{
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int x = area.getX(); x < area.getRight(); ++x)
    {
        const float v = image.getPixelAt(x, area.getCentreY()).getBrightness();
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    int bars = 0;
    bool inBar = false;
    for (int x = area.getX(); x < area.getRight(); ++x)
    {
        // The threshold lies midway between the row's own extremes, so dimming moves it along: 0.2
        // and 0.6 give 0.4.
        const bool on = image.getPixelAt(x, area.getCentreY()).getBrightness() > (lowest + highest) / 2;
        // Counts only the step from dark to lit, so a wide bar counts once and one touching the
        // left edge still counts.
        bars += on && !inBar ? 1 : 0;
        inBar = on;
    }
    // A nearly even row has no meaningful midpoint, so it reports no bars; an empty area ends here
    // too, with a contrast of -1.
    return highest - lowest > 0.1f ? bars : 0;
}

} // namespace

ProductWindowOptions Options(const std::string& content, const std::string& resolution,
                             const std::string& skin, bool openGL)
{
    ProductWindowOptions options;
    options.mResources = UiResourcesFolder();
    options.mContent = content;
    options.mResolution = resolution;
    options.mSkin = skin;
    options.mOpenGL = openGL;
    return options;
}

// Must run on the message thread. False means a missing parameter or component, or a panel not
// fully opaque within three seconds.
bool OpenAboutAndSetCpu(ProductWindow& window)
{
    const uint32_t cpu = window.Model().IdOf("CPU");
    SmartComponent* mark = window.Builder().GetComponent("Header_Mark");
    SmartComponent* panel = window.Builder().GetComponent("AboutPanel");
    if (cpu == kInvalidId || mark == nullptr || panel == nullptr)
    {
        return false;
    }
    {
        // The processor's load report.
        std::unique_ptr<JuceVantrelLib::IParameterController> processor(
            window.Model().CreateParameterController(cpu, nullptr, nullptr));
        processor->SetValue(false, 0.42f);
    }
    mark->SimulateMouseDown();
    const juce::uint32 end = juce::Time::getMillisecondCounter() + 3000;
    // Alpha can only progress while messages are dispatched, hence short loop slices instead of a
    // sleep.
    while (panel->getAlpha() < 1.0f && juce::Time::getMillisecondCounter() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return panel->isVisible() && panel->getAlpha() >= 1.0f;
}

void ExpectComplete(ProductWindow& window, const juce::Image& picture, bool xmlBounds)
{
    ASSERT_EQ(picture.getBounds(), window.Base().getLocalBounds());
    EXPECT_GT(LumaVariance(picture), 0.001);
    UIBuilder& builder = window.Builder();
    // Taken at the left edge, halfway down, so that spot has to show plain background.
    const juce::Colour background = picture.getPixelAt(1, picture.getHeight() / 2);
    for (const char* name : {"Header", "Section_Engine", "Section_Effects", "Section_Output", "Footer"})
    {
        SmartComponent* component = builder.GetComponent(name);
        ASSERT_NE(component, nullptr) << name;
        const juce::Rectangle<int> area = InWindow(window, *component);
        EXPECT_TRUE(picture.getBounds().contains(area)) << name << " " << area.toString();
        // More than a fiftieth of the area must differ from the background: over 400 pixels for a
        // 200 by 100 section.
        EXPECT_GT(Differing(picture, area, background), area.getWidth() * area.getHeight() / 50) << name;
    }
    // The cast gives null for a missing component as well as for one of another type; both end in
    // the failure below.
    if (auto* meter = dynamic_cast<CpuMeter*>(builder.GetComponent("Footer_CpuMeter")); meter != nullptr)
    {
        if (meter->GetLevel() == 4)
        {
            EXPECT_EQ(Bars(picture, InWindow(window, *meter)), 5);
        }
    }
    else
    {
        ADD_FAILURE() << "no footer meter";
    }
    SmartComponent* panel = builder.GetComponent("AboutPanel");
    SmartComponent* version = builder.GetComponent("AboutPanel_Version");
    if (panel != nullptr && version != nullptr && panel->isVisible())
    {
        const juce::Rectangle<int> area = InWindow(window, *version);
        // The area's own corner serves as background, so the text must leave that pixel free.
        EXPECT_GT(Differing(picture, area, picture.getPixelAt(area.getX() + 1, area.getY() + 1)), 20);
    }
    for (const auto& entry : builder.GetShared().mComponents)
    {
        SmartComponent* component = entry.second;
        if (component == nullptr || !component->isShowing() || component->getWidth() <= 0)
        {
            continue;
        }
        const juce::Rectangle<int> area = InWindow(window, *component);
        EXPECT_TRUE(window.Base().getLocalBounds().contains(area)) << entry.first << " " << area.toString();
        // The base view places the root view (below the toolbar).
        if (xmlBounds && component != &window.View() && !component->GetXmlBounds().isEmpty())
        {
            EXPECT_EQ(component->getBounds(), component->GetXmlBounds()) << entry.first;
        }
    }
}

void ExpectAlike(const juce::Image& picture, const juce::Image& reference)
{
    ASSERT_EQ(picture.getBounds(), reference.getBounds());
    // The mean catches a broad shift but hardly a local fault: 100 pixels off by 100 in an 800 by
    // 600 picture add about 0.02. The pixel loop below covers those.
    EXPECT_LE(MeanDifference(picture, reference), 2.0);
    // Edges: where the reference changes by more than 24 within a pixel.
    int far = 0;
    juce::Point<int> first;
    for (int y = 0; y < reference.getHeight(); ++y)
    {
        for (int x = 0; x < reference.getWidth(); ++x)
        {
            const juce::Colour expected = reference.getPixelAt(x, y);
            if (ChannelDistance(picture.getPixelAt(x, y), expected) < 64)
            {
                continue;
            }
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy)
            {
                for (int dx = -1; dx <= 1 && !edge; ++dx)
                {
                    // Clamping keeps neighbours inside the image, where a border pixel at worst
                    // meets itself at distance 0 and creates no false edge.
                    const int nx = std::clamp(x + dx, 0, reference.getWidth() - 1);
                    const int ny = std::clamp(y + dy, 0, reference.getHeight() - 1);
                    edge = ChannelDistance(reference.getPixelAt(nx, ny), expected) > 24;
                }
            }
            // The increment runs only for pixels off an edge, and the old value 0 marks the first
            // of them, in row order.
            if (!edge && far++ == 0)
            {
                first = {x, y};
            }
        }
    }
    EXPECT_EQ(far, 0) << "first at " << first.toString() << ": " << Hex(picture.getPixelAt(first.x, first.y))
                      << " for " << Hex(reference.getPixelAt(first.x, first.y));
}

} // namespace Vantrel::TestSupport::Ui::WindowChecks
