/*
 * Renders components into memory images and measures the result, so tests can judge a picture by
 * numbers instead of by eye. Render supplies the image; the other functions read its pixels one by
 * one for colours, differences, painted bounds or variety. The comparisons come with tolerances,
 * averaged over a whole image or applied to each channel of one colour.
 */
#include "testsupport/ui/ImageProbes.h"

#include <set>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Vantrel::TestSupport::Ui
{

juce::Image BlankImage(int width, int height)
{
    // At least 1 by 1, because JUCE treats an image without area as invalid. It starts cleared to
    // transparent, and the software type keeps the pixels in ordinary memory.
    return juce::Image(juce::Image::ARGB, std::max(1, width), std::max(1, height), true,
                       juce::SoftwareImageType());
}

juce::Image Render(juce::Component& component, float scale)
{
    // Rounded up so a partly covered last column or row is kept: a width of 101 at scale 1.5 gives
    // 152 pixels.
    const int w = static_cast<int>(std::ceil(static_cast<float>(component.getWidth()) * scale));
    const int h = static_cast<int>(std::ceil(static_cast<float>(component.getHeight()) * scale));
    juce::Image image = BlankImage(w, h);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    // The true makes JUCE ignore the component's own alpha level.
    component.paintEntireComponent(g, true);
    return image;
}

juce::Colour Pixel(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y);
}

juce::Colour RegionColour(const juce::Image& image, juce::Rectangle<int> area)
{
    // Parts outside the image are cut off and do not weigh on the mean; with nothing left the
    // answer is transparent black.
    area = area.getIntersection(image.getBounds());
    if (area.isEmpty())
    {
        return {};
    }
    double sum[4] = {0.0, 0.0, 0.0, 0.0};
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            sum[0] += c.getAlpha();
            sum[1] += c.getRed();
            sum[2] += c.getGreen();
            sum[3] += c.getBlue();
        }
    }
    // Each channel is averaged by itself, transparent pixels included: one opaque white and one
    // clear pixel give 127.5, rounded to 128, in all four.
    const double n = static_cast<double>(area.getWidth()) * area.getHeight();
    const auto channel = [n](double total) { return static_cast<juce::uint8>(std::lround(total / n)); };
    return juce::Colour(channel(sum[1]), channel(sum[2]), channel(sum[3]), channel(sum[0]));
}

double MeanDifference(const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight() || !a.isValid())
    {
        // The largest possible difference, so images of unequal size or without pixels fail any
        // tolerance below 255.
        return 255.0;
    }
    double total = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const juce::Colour p = a.getPixelAt(x, y);
            const juce::Colour q = b.getPixelAt(x, y);
            total += std::abs(p.getAlpha() - q.getAlpha()) + std::abs(p.getRed() - q.getRed()) +
                     std::abs(p.getGreen() - q.getGreen()) + std::abs(p.getBlue() - q.getBlue());
        }
    }
    // The mean runs over the four channels too: images differing by 40 in red alone score 10.
    return total / (4.0 * a.getWidth() * a.getHeight());
}

bool ImagesMatch(const juce::Image& a, const juce::Image& b, double tolerance)
{
    return MeanDifference(a, b) <= tolerance;
}

bool Near(juce::Colour actual, juce::Colour expected, int tolerance)
{
    // Every channel must be close on its own; a large error in one is not evened out by the
    // others.
    const auto close = [tolerance](int p, int q) { return std::abs(p - q) <= tolerance; };
    return close(actual.getAlpha(), expected.getAlpha()) && close(actual.getRed(), expected.getRed()) &&
           close(actual.getGreen(), expected.getGreen()) && close(actual.getBlue(), expected.getBlue());
}

std::string Hex(juce::Colour colour)
{
    char text[16];
    // Alpha comes first, so opaque red reads 0xFFFF0000.
    std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(colour.getARGB()));
    return text;
}

juce::Rectangle<int> InkBounds(const juce::Image& image, int alphaThreshold)
{
    juce::Rectangle<int> ink;
    bool any = false;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Strictly above the threshold: with 0, any pixel that is not fully transparent
            // counts. Without such a pixel the result is an empty rectangle.
            if (image.getPixelAt(x, y).getAlpha() > alphaThreshold)
            {
                ink = any ? ink.getUnion({x, y, 1, 1}) : juce::Rectangle<int>(x, y, 1, 1);
                any = true;
            }
        }
    }
    return ink;
}

int DistinctColours(const juce::Image& image, int cap)
{
    std::set<juce::uint32> seen;
    // Looks at every third pixel in both directions, about a ninth of the image, so finer detail
    // can go unseen. A result equal to cap means that many or more.
    for (int y = 0; y < image.getHeight(); y += 3)
    {
        for (int x = 0; x < image.getWidth(); x += 3)
        {
            seen.insert(image.getPixelAt(x, y).getARGB());
            if (static_cast<int>(seen.size()) >= cap)
            {
                return cap;
            }
        }
    }
    return static_cast<int>(seen.size());
}

bool SavePng(const juce::Image& image, const std::string& path)
{
    const juce::File file(path);
    // Each run's picture folder may not exist yet in a fresh build tree.
    file.getParentDirectory().createDirectory();
    // A JUCE file stream opened on an existing file appends to it, which would leave the old
    // picture in front.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream(image, stream);
}

} // namespace Vantrel::TestSupport::Ui
