/*
 * Walks the predefined image ids over the assembled resources and checks that each path leads to a
 * usable icon or bitmap.
 */
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using Vantrel::JuceVantrelLib::VantrelImageManager;

// Every predefined id resolves in the assembled resources: bitmaps decode at
// their size, icons give a drawable with a shape.
TEST(PredefinedImages, EveryIdResolvesInTheResources)
{
    FreshImageManager manager(CORVANA_UI_RESOURCES);
    int found = 0;
    // Starts below the first id and ends above the last, so unknown ids at both ends are tried
    // too.
    for (int id = -1; id <= 20; ++id)
    {
        const std::string path = manager->GetPredefinedImagePath(id);
        if (path.empty())
        {
            continue;
        }
        SCOPED_TRACE(path);
        ++found;
        std::string full;
        ASSERT_TRUE(manager->FindImageFile(path, full, false, true));
        if (VantrelImageManager::IsSvgFile(path))
        {
            juce::Drawable* const drawable = manager->GetDrawable(path);
            ASSERT_NE(drawable, nullptr);
            const juce::Rectangle<float> bounds = drawable->getDrawableBounds();
            EXPECT_FALSE(bounds.isEmpty());
            // Icons are drawn on a 24 x 24 grid, and a shape reaching outside it fails.
            EXPECT_TRUE(juce::Rectangle<float>(0, 0, 24, 24).contains(bounds)) << bounds.toString();
            continue;
        }
        // Bitmaps up to id 2 are 18 pixels square, later ones 32.
        const int side = id <= 2 ? 18 : 32;
        juce::Image* const image = manager->GetImage(id);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), side);
        EXPECT_EQ(image->getHeight(), side);
        EXPECT_FALSE(Vantrel::JuceVantrelLib::IsImageFullyTransparent(*image));
        int32_t width = 0;
        int32_t height = 0;
        EXPECT_TRUE(manager->GetImageFileSize(manager->GetFullPath(path), width, height));
        EXPECT_EQ(width, side);
    }
    // Of the 22 ids tried, -1, 10 and 20 have no path, which leaves 19. Without this count, ids
    // that lost their path would be skipped unnoticed.
    EXPECT_EQ(found, 19);
}
