#include "widgets/EffectPedals.h"
#include "widgets/MatrixLine.h"
#include "widgets/ModuleManager.h"
#include "widgets/Stomps.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

const juce::Colour kCable(0xFFD9963Au);
const juce::Colour kDirect(0xFF40C0A0u);

void Draw(const std::string& path, int w, int h, const std::function<void(juce::Graphics&)>& paint)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    juce::Graphics g(image);
    paint(g);
    ASSERT_TRUE(SavePng(image, path));
}

// An arched cable from one point to another with a plug at the end.
void Cable(juce::Graphics& g, juce::Colour colour, juce::Point<float> from, juce::Point<float> to, float lift)
{
    juce::Path path;
    path.startNewSubPath(from);
    path.cubicTo(from.translated(0.0f, -lift), to.translated(0.0f, -lift), to);
    g.setColour(colour.darker(0.6f));
    g.strokePath(path, juce::PathStrokeType(6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(juce::Colour(0xFFB8B2A7u));
    g.fillEllipse(to.x - 4.0f, to.y - 4.0f, 8.0f, 8.0f);
}

// The cable and cell pictures of the gallery, drawn for the pedalboard's
// geometry (150 px slots, pieces 80 px down).
void DrawImages(const std::string& folder)
{
    Draw(folder + "/in1.png", 16, 50, [](juce::Graphics& g) { Cable(g, kCable, {8.0f, 0.0f}, {8.0f, 44.0f}, 0.0f); });
    for (int k = 1; k <= 3; ++k)
    {
        const int w = 150 * k;
        Draw(folder + "/link" + std::to_string(k) + ".png", w, 34,
             [w](juce::Graphics& g)
             { Cable(g, kCable, {6.0f, 32.0f}, {static_cast<float>(w) - 6.0f, 32.0f}, 26.0f); });
    }
    for (int n = 1; n <= 4; ++n)
    {
        const int start = 150 * (n - 1) + 10;
        const int w = start + 150;
        for (const auto& [name, colour] : {std::make_pair("/out", kCable), std::make_pair("/direct", kDirect)})
        {
            Draw(folder + name + std::to_string(n) + ".png", w, 40,
                 [start, w, colour = colour](juce::Graphics& g)
                 {
                     Cable(g, colour, {static_cast<float>(start), 38.0f}, {static_cast<float>(w) - 6.0f, 8.0f},
                           20.0f);
                 });
        }
    }
    Draw(folder + "/nostomp.png", 220, 20,
         [](juce::Graphics& g) { Cable(g, kCable, {4.0f, 10.0f}, {214.0f, 10.0f}, 0.0f); });
    Draw(folder + "/nostompdirect.png", 220, 20,
         [](juce::Graphics& g) { Cable(g, kDirect, {4.0f, 10.0f}, {214.0f, 10.0f}, 0.0f); });
    Draw(folder + "/cellOn.png", 24, 24,
         [](juce::Graphics& g)
         {
             g.setColour(kCable);
             g.fillRoundedRectangle(3.0f, 3.0f, 18.0f, 18.0f, 4.0f);
         });
    Draw(folder + "/cellOff.png", 24, 24,
         [](juce::Graphics& g)
         {
             g.setColour(juce::Colour(0xFF24272Du));
             g.fillRoundedRectangle(3.0f, 3.0f, 18.0f, 18.0f, 4.0f);
             g.setColour(juce::Colour(0xFF4A505A));
             g.drawRoundedRectangle(3.5f, 3.5f, 17.0f, 17.0f, 4.0f, 1.0f);
         });
}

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
        model.Add(10 + s, "FX in slot " + std::to_string(s + 1), stomps, Item(static_cast<int>(s) + 1, 4));
    }
    model.Add(20, "Screen Drive", {}, 0.5f);
    model.Add(21, "Room Size", {}, 0.6f);
    model.Add(22, "Room Mix", {}, 0.5f);
    const std::vector<std::string> modules = {"Empty", "EQ", "Gate", "Tape"};
    model.Add(30, "Rack Position 1", modules, Item(1, 4));
    model.Add(31, "Rack Position 2", modules, Item(0, 4));
    model.Add(32, "Rack Position 3", modules, Item(3, 4));
    const float routes[] = {0b10010011, 0b00100100, 0b01001000, 0b10000001};
    for (uint32_t r = 0; r < 4; ++r)
    {
        SFakeParam route;
        route.mId = 40 + r;
        route.mName = "Route " + std::to_string(r + 1);
        route.mValue = routes[r];
        model.Add(route);
    }

    // The images go to their own folder, named in the description.
    DescriptionFixture images;
    DrawImages(images.Folder());
    std::ifstream file(CORVANA_EFFECT_GALLERY);
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    std::string description = text.str();
    for (size_t at = description.find("__IMG__"); at != std::string::npos; at = description.find("__IMG__", at))
    {
        description.replace(at, 7, images.Folder());
    }
    GalleryBuild gallery(model);
    ASSERT_TRUE(gallery.Build(images.Write("effect_widgets_gui.xml", description))) << gallery.Error();
    TestUIBuilder& builder = gallery.Builder();
    SmartComponent& root = gallery.Root();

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
    EXPECT_TRUE(board->GetLinkCables()[1][1]->isVisible());
    EXPECT_FALSE(board->GetLinkCables()[0][1]->isVisible());
    EXPECT_TRUE(board->GetOutCables()[3]->isVisible());
    EXPECT_TRUE(rack->GetModules()[3]->isVisible());
    EXPECT_FALSE(rack->GetModules()[2]->isVisible());

    // Delay chosen in slot 1 while slot 3 holds it: slot 3 takes Flanger.
    model.Write(10, Item(3, 4));
    EXPECT_EQ(ItemIndexOf(model.Find(12)->mValue, 4), 1);
    EXPECT_TRUE(row->GetEffectsBySlot()[2][1]->isVisible());
    EXPECT_TRUE(row->GetEffectsBySlot()[0][3]->isVisible());

    const juce::Image image = Render(root);
    SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/effect-widgets-gallery.png");
    // A lit matrix cell, the stomp panel shown in slot 1 and the reverb fill.
    EXPECT_TRUE(Near(Pixel(image, 530 + 12, 380 + 12), kCable, 8));
    EXPECT_TRUE(Near(Pixel(image, 20 + 10 + 4, 244 + 5 + 4), juce::Colour(0xFF7A6A2Eu), 4));
    EXPECT_GT(Pixel(image, 664 + 58, 244 + 60).getGreen(), 40);
}

} // namespace
