/*
 * Builds a whole panel of effect widgets from a description file over one fake model, then checks
 * it as a user would see it. The parameters come first, then the image folder is put into the
 * description text, and the gallery is built from the result. The test looks widgets up by title,
 * swaps two stomps through the row, and renders the panel last, so the picture and the pixel
 * checks show the state after the swap.
 */
#include "widgets/EffectPedals.h"
#include "widgets/MatrixLine.h"
#include "widgets/ModuleManager.h"
#include "widgets/PartialSelector.h"
#include "widgets/Stomps.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

const juce::Colour kCable(0xFFD9963Au);
// The middle of band k of n: item 1 of 4 is 0.375, well away from both edges at 0.25 and 0.5.
float Item(int k, int n)
{
    return (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
}

// The gallery of effect widgets built by the real builder, its stomps
// swapped and the whole panel painted.
TEST(EffectWidgetsGallery, EveryWidgetBuildsAndTheStompsSwap)
{
    UseUiResources();
    FakeParamModel model;
    DeliverUpdatesToViews(model);
    const std::vector<std::string> slots = {"None", "Flanger", "Phaser", "Delay"};
    model.Add(1, "Board Routing", {"Direct", "Out"}, Item(1, 2));
    model.Add(2, "Board Pedal", {"Off", "Drive", "Wah"}, Item(1, 3));
    model.Add(3, "Board Slot 1", slots, Item(1, 4));
    model.Add(4, "Board Slot 2", slots, Item(0, 4));
    model.Add(5, "Board Slot 3", slots, Item(3, 4));
    const std::vector<std::string> stomps = {"None", "Flanger", "Chorus", "Delay"};
    for (uint32_t s = 0; s < 3; ++s)
    {
        // Slot s starts with item s + 1, giving Flanger, Chorus and Delay. All differ, and Delay
        // in slot 3 sets up the swap below.
        model.Add(10 + s, "FX in slot " + std::to_string(s + 1), stomps, Item(static_cast<int>(s) + 1, 4));
    }
    model.Add(20, "Screen Drive", {}, 0.5f);
    model.Add(21, "Room Size", {}, 0.6f);
    model.Add(22, "Room Mix", {}, 0.5f);
    const std::vector<std::string> modules = {"Empty", "EQ", "Gate", "Tape"};
    model.Add(30, "Rack Position 1", modules, Item(1, 4));
    model.Add(31, "Rack Position 2", modules, Item(0, 4));
    model.Add(32, "Rack Position 3", modules, Item(3, 4));
    // Each route holds a row of bits as a whole number, not a value from 0 to 1: 0b10010011 is
    // stored as 147, which a float holds exactly.
    const float routes[] = {0b10010011, 0b00100100, 0b01001000, 0b10000001};
    for (uint32_t r = 0; r < 4; ++r)
    {
        SFakeParam route;
        route.mId = 40 + r;
        route.mName = "Route " + std::to_string(r + 1);
        route.mValue = routes[r];
        model.Add(route);
    }

    // Here the value is index / (count - 1): 2 / 6 selects index 2, the entry "2". As "None" takes
    // index 0, that is selector item 1.
    model.Add(50, "Partial Edited", {"None", "1", "2", "3", "4", "5", "6"}, 2.0f / 6.0f);
    for (uint32_t p = 0; p < 6; ++p)
    {
        model.Add(51 + p, "Partial Selected " + std::to_string(p + 1), {}, 0.0f);
        // Only p = 4 is set, which disables partial 5, selector item 4. The ids 51 to 56 and 57 to
        // 62 must not overlap.
        model.Add(57 + p, "Partial Disabled " + std::to_string(p + 1), {}, p == 4 ? 1.0f : 0.0f);
    }

    // The generated pictures' folder is named in the description.
    const std::string folder = CORVANA_EFFECT_IMAGES;
    DescriptionFixture images;
    std::ifstream file(CORVANA_EFFECT_GALLERY);
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    std::string description = text.str();
    for (size_t at = description.find("__IMG__"); at != std::string::npos;
         at = description.find("__IMG__", at))
    {
        // 7 is the length of "__IMG__". The folder has no closing slash, since the picture paths
        // checked below start with one.
        description.replace(at, 7, folder);
    }
    GalleryBuild gallery(model);
    ASSERT_TRUE(gallery.Build(images.Write("effect_widgets_gui.xml", description))) << gallery.Error();
    TestUIBuilder& builder = gallery.Builder();
    SmartComponent& root = gallery.Root();

    // The cast gives null both for a missing title and for a widget of another type, so the
    // assertions below cover both.
    auto* board = dynamic_cast<EffectPedals*>(builder.GetComponent("Board"));
    auto* row = dynamic_cast<Stomps*>(builder.GetComponent("Stomp Row"));
    auto* rack = dynamic_cast<ModuleManager*>(builder.GetComponent("Rack"));
    ASSERT_NE(board, nullptr);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(rack, nullptr);
    ASSERT_NE(dynamic_cast<MatrixLine*>(builder.GetComponent("Matrix Row 1")), nullptr);
    ASSERT_NE(builder.GetComponent("Stomp Cable 1"), nullptr);
    // The chain Drive, Flanger, (empty), Delay: links 0 to 1 and 1 to 3.
    EXPECT_TRUE(board->GetLinkCables()[0][0]->isVisible());
    // The second index is the distance minus one, so [1][1] is the link from 1 to 3 that jumps the
    // empty position 2.
    EXPECT_TRUE(board->GetLinkCables()[1][1]->isVisible());
    EXPECT_FALSE(board->GetLinkCables()[0][1]->isVisible());
    EXPECT_TRUE(board->GetOutCables()[3]->isVisible());
    // The rack positions hold EQ, Empty and Tape, so module 3 is in use and module 2, Gate, is in
    // none.
    EXPECT_TRUE(rack->GetModules()[3]->isVisible());
    EXPECT_FALSE(rack->GetModules()[2]->isVisible());

    // Delay chosen by the player in slot 1 while slot 3 holds it: slot 3
    // takes Flanger.
    row->ChooseEffect(0, 3);
    // Id 12 is the parameter of slot 3. The row trades the two effects, unlike the pedalboard,
    // which empties the other slot.
    EXPECT_EQ(ItemIndexOf(model.Find(12)->mValue, 4), 1);
    EXPECT_TRUE(row->GetEffectsBySlot()[2][1]->isVisible());
    EXPECT_TRUE(row->GetEffectsBySlot()[0][3]->isVisible());

    // The edited partial and the disabled one show their generated looks.
    auto* partials = dynamic_cast<PartialSelector*>(builder.GetComponent("Partials"));
    ASSERT_NE(partials, nullptr);
    // Items count from 0 and pictures from 1. The three cover the edited partial, the disabled one
    // and one that is neither.
    for (const auto& [item, picture] :
         {std::make_pair(1, "/partials/2_a.png"), std::make_pair(4, "/partials/5_d.png"),
          std::make_pair(0, "/partials/1_n.png")})
    {
        const juce::String path(partials->GetItem(item)->GetBackgroundImagePath());
        EXPECT_TRUE(path.endsWith(folder + picture)) << path;
        EXPECT_TRUE(partials->GetItem(item)->GetBackgroundImage() != nullptr) << path;
    }

    const juce::Image image = Render(root);
    // Saved before the pixel checks, so the picture is there to look at when one of them fails.
    SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/effect-widgets-gallery.png");
    // A lit matrix cell, the stomp panel shown in slot 1 and the reverb fill.
    EXPECT_TRUE(Near(Pixel(image, 530 + 12, 380 + 12), kCable, 8));
    EXPECT_TRUE(Near(Pixel(image, 20 + 10 + 4, 244 + 5 + 4), juce::Colour(0xFF7A6A2Eu), 4));
    // The room's fill is translucent and mixes with what lies behind it, so only a minimum of
    // green is asked for, not an exact colour.
    EXPECT_GT(Pixel(image, 664 + 58, 244 + 60).getGreen(), 40);
}

} // namespace
