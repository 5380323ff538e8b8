#include "WidgetModels/OrganDrawerMaths.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

TEST(OrganDrawerMaths, RestingSpreadAndPlacedPositions)
{
    // Nine sliders over 500 pixels.
    std::vector<int> resting;
    for (int i = 0; i < 9; ++i)
    {
        resting.push_back(DrawerRestingX(500, i, 9));
    }
    EXPECT_EQ(resting, (std::vector<int>{0, 54, 109, 163, 218, 272, 327, 381, 436}));
    EXPECT_EQ(DrawerRestingX(500, 3, 0), 0);

    // At 0 a slider sits 1.5 % further out and at the bottom; at 1 at rest and at the top.
    struct SCase
    {
        float mValue;
        int mX, mY;
    };
    for (const SCase& c : {SCase{0.0f, 442, 60}, SCase{1.0f, 436, 0}, SCase{0.5f, 439, 30}})
    {
        EXPECT_EQ(DrawerPlacedX(436, c.mValue), c.mX) << c.mValue;
        EXPECT_EQ(DrawerPlacedY(c.mValue, 200, 1.0f, 140), c.mY) << c.mValue;
    }
    // Twice the reference width: positions are in reference pixels, the height counts half.
    EXPECT_EQ(DrawerPlacedY(0.0f, 400, 2.0f, 140), 60);
    EXPECT_EQ(DrawerPlacedY(0.0f, 400, 0.0f, 140), 0);
}

TEST(OrganDrawerMaths, NearestSliderValueAndHeldSlider)
{
    const std::vector<int> resting = {0, 54, 109, 163, 218, 272, 327, 381, 436};
    struct SCase
    {
        double mX, mY;
        float mScale;
        int mNearest;
    };
    for (const SCase& c :
         {SCase{0, 0, 1.0f, 0}, SCase{27, 0, 1.0f, 0}, SCase{28, 0, 1.0f, 1}, SCase{120, 50, 1.0f, 2},
          SCase{900, 0, 1.0f, 8}, SCase{-40, 0, 1.0f, 0}, SCase{220, 0, 2.0f, 2},
          // The spread at the bottom moves the slider at 436 to 442.
          SCase{441, 200, 1.0f, 8}})
    {
        EXPECT_EQ(DrawerNearestSlider(resting, c.mX, c.mY, 200, c.mScale), c.mNearest) << c.mX << "," << c.mY;
    }
    EXPECT_EQ(DrawerNearestSlider({}, 10, 10, 200, 1.0f), 0);

    EXPECT_FLOAT_EQ(DrawerValueAt(0, 200), 1.0f);
    EXPECT_FLOAT_EQ(DrawerValueAt(50, 200), 0.75f);
    EXPECT_FLOAT_EQ(DrawerValueAt(-10, 200), 1.0f);
    EXPECT_FLOAT_EQ(DrawerValueAt(500, 200), 0.0f);

    // With the command key the first slider is held while the mouse passes others; without it, released.
    int held = -1;
    EXPECT_EQ(DrawerChooseSlider(held, 9, 3, true), 3);
    EXPECT_EQ(held, 3);
    EXPECT_EQ(DrawerChooseSlider(held, 9, 5, true), 3);
    EXPECT_EQ(DrawerChooseSlider(held, 9, 5, false), 5);
    EXPECT_EQ(held, -1);
    EXPECT_EQ(DrawerChooseSlider(held, 9, 6, false), 6);
    EXPECT_EQ(held, -1);
    held = 12; // out of range: not held
    EXPECT_EQ(DrawerChooseSlider(held, 9, 2, false), 2);
}
