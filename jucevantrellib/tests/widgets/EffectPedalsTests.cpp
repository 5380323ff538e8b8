/*
 * Builds effect pedalboards from XML text over a fake parameter model and checks which pieces and
 * cables they show. SetUp registers the parameters and writes the cable images before a test
 * builds its board, because cable sizes come from those images. The tests then write item values
 * to the model and read visibility, position and stacking back from the board's children. The
 * chain runs through position 0, the pedal, and then one position per effect slot, with empty
 * positions skipped. Refused descriptions are created directly, so that their exceptions reach the
 * test.
 */
#include "widgets/EffectPedals.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

enum : uint32_t
{
    // Slot n has id n + 2. SetUp relies on this to name the slots, so the three slot ids must stay
    // consecutive and start at 3.
    kRouting = 1,
    kPedal = 2,
    kSlot1 = 3,
    kSlot2 = 4,
    kSlot3 = 5,
};

// The value that selects item k of n.
float Item(int k, int n)
{
    // Aims at the middle of the k-th of n equal bands, so rounding cannot tip it into a neighbour.
    // Item 1 of 2 is 0.75 and item 2 of 4 is 0.625.
    return (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
}

void WriteImage(const std::string& path, int w, int h, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    image.clear(image.getBounds(), colour);
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper:
    // SetUp carries on with the next image.
    ASSERT_TRUE(SavePng(image, path));
}

// A pedalboard of 800 px with slots of 160 px: routing, pedal and three
// effect slots (four positions) over the fixture's cable images.
class EffectPedalsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DeliverUpdatesToViews(model);
        // The opening chain: routing 0.75 is "Out", pedal 0.5 is "Drive", and every slot starts at
        // 0, which is "None".
        model.Add(kRouting, "Routing", {"Direct", "Out"}, Item(1, 2));
        model.Add(kPedal, "Pedal", {"Off", "Drive", "Wah"}, Item(1, 3));
        for (uint32_t id : {kSlot1, kSlot2, kSlot3})
        {
            model.Add(id, "Slot " + std::to_string(id - 2), {"None", "Flanger", "Phaser", "Delay"}, 0.0f);
        }
        const std::string folder = widgets.Files().Folder() + "/";
        // This is the only numbered in image, yet the in cable of position 1 also measures 20 x
        // 30: the in cables share one picture.
        WriteImage(folder + "in1.png", 20, 30, juce::Colours::orange);
        for (int n = 1; n <= 4; ++n)
        {
            // The width changes with n so that a cable's bounds tell which file it loaded:
            // out4.png is 34 px wide, direct4.png 44 px.
            WriteImage(folder + "out" + std::to_string(n) + ".png", 30 + n, 20, juce::Colours::red);
            WriteImage(folder + "direct" + std::to_string(n) + ".png", 40 + n, 20, juce::Colours::blue);
        }
        for (int n = 1; n <= 3; ++n)
        {
            // A link picture is as wide as the distance it spans: link2.png covers two slots of
            // 160 px, so 320 px.
            WriteImage(folder + "link" + std::to_string(n) + ".png", 160 * n, 10, juce::Colours::yellow);
        }
        WriteImage(folder + "nostomp.png", 50, 12, juce::Colours::green);
        WriteImage(folder + "nostompdirect.png", 60, 12, juce::Colours::cyan);
        // The values stop before the number and the extension, which the board adds itself. The
        // string opens with a space because it is appended straight after another attribute.
        prefixes = " cable-in-img-path=\"" + folder + "in\" cable-out-img-path=\"" + folder +
                   "out\" cable-direct-out-img-path=\"" + folder + "direct\" cable-link-img-path=\"" +
                   folder + "link\" cable-nostomp-img-path=\"" + folder +
                   "nostomp\" cable-nostomp-direct-img-path=\"" + folder + "nostompdirect\"";
    }

    // Attributes are joined directly to h="300", so a non-empty string must begin with a space.
    std::string Element(const std::string& attributes, const std::string& params, const std::string& children)
    {
        return "<effect-pedals title=\"Board\" x=\"0\" y=\"0\" w=\"800\" h=\"300\"" + attributes + ">" +
               params + children + "</effect-pedals>";
    }

    // The order of the names matters: routing first, pedal second, then one parameter for each
    // slot after the pedal.
    static std::string Params(std::initializer_list<const char*> names)
    {
        std::string text;
        for (const char* name : names)
        {
            text += std::string("<multiple_params param=\"") + name + "\"/>";
        }
        return text;
    }

    // The order here gives the indices used by the parameters: "Pedal Wah" is pedal 2 and "Effect
    // Delay" is effect 3. All the pieces start at x 0, so an effect seen elsewhere was moved by
    // the board.
    static std::string Children()
    {
        std::string text;
        for (const char* name : {"Pedal Off", "Pedal Drive", "Pedal Wah"})
        {
            text +=
                std::string("<smartcomponent title=\"") + name + "\" x=\"0\" y=\"100\" w=\"140\" h=\"120\"/>";
        }
        for (const char* name : {"Effect None", "Effect Flanger", "Effect Phaser", "Effect Delay"})
        {
            text +=
                std::string("<smartcomponent title=\"") + name + "\" x=\"0\" y=\"110\" w=\"120\" h=\"100\"/>";
        }
        return text;
    }

    // The slot width is written as a product to show that the attribute takes an expression: 80 *
    // 2 must act as 160 in the bounds checked later.
    EffectPedals* BuildBoard()
    {
        return widgets.BuildAs<EffectPedals>(
            Element(" nb-slots=\"4\" slot-width=\"80 * 2\"" + prefixes,
                    Params({"Routing", "Pedal", "Slot 1", "Slot 2", "Slot 3"}), Children()),
            "Board");
    }

    // Declared before the builder that is initialised with it, so it is constructed first and
    // destroyed last.
    FakeParamModel model;
    WidgetBuilder widgets{model};
    std::string prefixes;
};

TEST_F(EffectPedalsTest, FourPositionsMakeTheirCablesInOrder)
{
    EffectPedals* board = BuildBoard();
    ASSERT_NE(board, nullptr) << widgets.LastError();
    // It opens on the current chain: the pedal alone, joined in and out.
    for (const auto& entry : board->GetChildEntries())
    {
        const SmartComponent* c = entry.mComponent.get();
        const std::string name = c->getName().toStdString();
        // Cables are compared by pointer because the name "Out Cable 0" also belongs to a direct
        // out cable, which must be hidden here.
        const bool expected = name == "Pedal Drive" || name == "Effect None" ||
                              c == board->GetInCables()[0] || c == board->GetOutCables()[0];
        EXPECT_EQ(c->isVisible(), expected) << name;
    }
    EXPECT_EQ(board->GetPositionCount(), 4);
    ASSERT_EQ(board->GetPedals().size(), 3u);
    ASSERT_EQ(board->GetEffects().size(), 4u);
    ASSERT_EQ(board->GetInCables().size(), 4u);
    ASSERT_EQ(board->GetOutCables().size(), 4u);
    ASSERT_EQ(board->GetDirectOutCables().size(), 4u);
    std::vector<std::string> links;
    // The first index is the start position, the second the distance minus one, so [1][0] joins 1
    // to 2. Four positions give 3 + 2 + 1 = 6 links, and the picture number is the distance.
    for (const auto& from : board->GetLinkCables())
    {
        for (SmartComponent* link : from)
        {
            links.push_back(link->getName().toStdString() + " " +
                            juce::File(link->GetBackgroundImagePath()).getFileName().toStdString());
        }
    }
    EXPECT_EQ(links,
              (std::vector<std::string>{"Link Cable 0 to 1 link1.png", "Link Cable 0 to 2 link2.png",
                                        "Link Cable 0 to 3 link3.png", "Link Cable 1 to 2 link1.png",
                                        "Link Cable 1 to 3 link2.png", "Link Cable 2 to 3 link1.png"}));
    // Out and direct out cables share a name; geometry from the first pedal
    // (x 0, y 100, right 140) and the 160 px slot.
    EXPECT_EQ(board->GetOutCables()[2]->getName(), "Out Cable 2");
    EXPECT_EQ(board->GetDirectOutCables()[2]->getName(), "Out Cable 2");
    EXPECT_EQ(board->GetInCables()[1]->getBounds(), juce::Rectangle<int>(160, 96, 20, 30));
    EXPECT_EQ(board->GetLinkCables()[1][0]->getBounds(), juce::Rectangle<int>(220, 60, 160, 10));
    // The width of 54 shows that position 3 uses out4.png: 34 x 20 grown by 20 and 10. The
    // no-stomp cables grow alike, from 50 x 12 to 70 x 22 and from 60 x 12 to 80 x 22.
    EXPECT_EQ(board->GetOutCables()[3]->getBounds(), juce::Rectangle<int>(60, 35, 54, 30));
    EXPECT_EQ(board->GetNoStompCable()->getBounds(), juce::Rectangle<int>(53 + 320 + 128, 72, 70, 22));
    EXPECT_EQ(board->GetNoStompDirectCable()->getBounds(), juce::Rectangle<int>(350 + 128, 72, 80, 22));
    // The pictures stay above every cable.
    const auto& children = board->getChildren();
    // JUCE paints children in list order, so a higher index lies further in front. The cast is
    // needed because indexOf takes a non-const pointer.
    const auto z = [&children](const juce::Component* c)
    { return children.indexOf(const_cast<juce::Component*>(c)); };
    EXPECT_GT(z(board->GetEffects()[0]), z(board->GetOutCables()[0]));
    EXPECT_LT(z(board->GetDirectOutCables()[0]), z(board->GetInCables()[0]));
}

TEST_F(EffectPedalsTest, TheChainShowsTheChosenPiecesAndTheirCables)
{
    EffectPedals* board = BuildBoard();
    ASSERT_NE(board, nullptr) << widgets.LastError();
    const auto visible = [](const SmartComponent* c) { return c->isVisible(); };
    const auto shown = [board]()
    {
        // A set of names cannot tell an out cable from the direct out cable of the same position,
        // so the checks after the table compare those two by pointer.
        std::set<std::string> names;
        for (const auto& entry : board->GetChildEntries())
        {
            if (entry.mComponent->isVisible())
            {
                names.insert(entry.mComponent->getName().toStdString());
            }
        }
        return names;
    };
    struct SCase
    {
        // These are item indices, turned into parameter values by Item when the case is written.
        int mRouting, mPedal, mSlot1, mSlot2, mSlot3;
        std::set<std::string> mShown;
    };
    // In the first case only slot 2 is filled, so the chain is positions 0 and 2: one link of
    // distance 2, leaving at position 2. With the pedal off, "Pedal Off" is still shown but
    // position 0 drops out, so the last case enters and leaves at position 1.
    const std::vector<SCase> cases = {
        {0,
         2,
         0,
         3,
         0,
         {"Pedal Wah", "Effect None", "Effect Delay", "In Cable 0", "Link Cable 0 to 2", "Out Cable 2"}},
        {1, 0, 0, 0, 0, {"Pedal Off", "Effect None", "No Stomp Cable"}},
        {0, 0, 0, 0, 0, {"Pedal Off", "Effect None", "No Stomp Direct Cable"}},
        {1,
         1,
         1,
         2,
         3,
         {"Pedal Drive", "Effect Flanger", "Effect Phaser", "Effect Delay", "In Cable 0", "Link Cable 0 to 1",
          "Link Cable 1 to 2", "Link Cable 2 to 3", "Out Cable 3"}},
        {1, 0, 2, 0, 0, {"Pedal Off", "Effect None", "Effect Phaser", "In Cable 1", "Out Cable 1"}},
    };
    // The cases share one board, each starting from the state the previous one left. No case puts
    // the same effect in two slots, as the later write would empty the earlier slot.
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const SCase& c = cases[i];
        model.Write(kRouting, Item(c.mRouting, 2));
        model.Write(kPedal, Item(c.mPedal, 3));
        model.Write(kSlot1, Item(c.mSlot1, 4));
        model.Write(kSlot2, Item(c.mSlot2, 4));
        model.Write(kSlot3, Item(c.mSlot3, 4));
        EXPECT_EQ(shown(), c.mShown) << i;
    }
    // An empty slot shows effect 0; direct routing shows the direct out
    // cable of the last position in place of its out cable.
    model.Write(kRouting, Item(0, 2));
    EXPECT_TRUE(visible(board->GetDirectOutCables()[1]));
    EXPECT_FALSE(visible(board->GetOutCables()[1]));
    // Effects move into their slots: slot i at (i + 1) x 160 + 10.
    EXPECT_EQ(board->GetEffects()[3]->getPosition(), juce::Point<int>(490, 110));
    // The last case hides both effects, yet they keep the places from the case before: Delay in
    // slot 3 at 3 x 160 + 10 = 490, Flanger in slot 1 at 170.
    EXPECT_EQ(board->GetEffects()[1]->getPosition(), juce::Point<int>(170, 110));
}

TEST_F(EffectPedalsTest, AnEffectStandsInOneSlotOnly)
{
    EffectPedals* board = BuildBoard();
    ASSERT_NE(board, nullptr) << widgets.LastError();
    model.Write(kSlot1, Item(1, 4));
    model.Write(kSlot3, Item(2, 4));
    // Forgets the setup writes, so the log holds only what the next choice causes.
    model.mWrites.clear();
    // Slot 1 chooses what slot 3 shows: slot 3 is emptied and leaves the chain.
    model.Write(kSlot1, Item(2, 4));
    // One write of exactly 0, not the middle of the band for "None", which would be 0.125.
    EXPECT_EQ(model.ValuesWrittenTo(kSlot3), (std::vector<float>{0.0f}));
    EXPECT_TRUE(model.ValuesWrittenTo(kSlot2).empty());
    EXPECT_TRUE(board->GetEffects()[2]->isVisible());
    // The single Phaser component moved from slot 3, at 490, to slot 1. The last position in use
    // falls from 3 to 1, and the out cable with it.
    EXPECT_EQ(board->GetEffects()[2]->getX(), 170);
    EXPECT_TRUE(board->GetOutCables()[1]->isVisible());
    EXPECT_FALSE(board->GetOutCables()[3]->isVisible());
    // A layout only refreshes: no parameter is written.
    model.mWrites.clear();
    board->LayoutChildren();
    EXPECT_TRUE(model.mWrites.empty());
}

TEST_F(EffectPedalsTest, NamesSortTheChildrenAndMissingImagesLeaveTheirCablesOut)
{
    // "Effect Pedal" holds both words and must count as a pedal, while "Stray" holds neither and
    // joins no list.
    const std::string children =
        "<smartcomponent title=\"Effect Pedal\" x=\"0\" y=\"100\" w=\"140\" h=\"120\"/>"
        "<smartcomponent title=\"Stray\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
        "<smartcomponent title=\"Effect A\" x=\"0\" y=\"110\" w=\"120\" h=\"100\"/>"
        "<smartcomponent title=\"Effect B\" x=\"0\" y=\"110\" w=\"120\" h=\"100\"/>";
    const std::string folder = widgets.Files().Folder() + "/";
    // Only in and out images: no link, direct out or no-stomp cable.
    EffectPedals* board =
        widgets.BuildAs<EffectPedals>(Element(" nb-slots=\"2\" slot-width=\"160\" cable-in-img-path=\"" +
                                                  folder + "in\" cable-out-img-path=\"" + folder + "out\"",
                                              Params({"Routing", "Pedal", "Slot 1"}), children),
                                      "Board");
    ASSERT_NE(board, nullptr) << widgets.LastError();
    ASSERT_EQ(board->GetPedals().size(), 1u);
    EXPECT_EQ(board->GetPedals()[0]->getName(), "Effect Pedal");
    EXPECT_EQ(board->GetEffects().size(), 2u);
    ASSERT_EQ(board->GetLinkCables().size(), 1u);
    ASSERT_EQ(board->GetLinkCables()[0].size(), 1u);
    // A link without a picture keeps its place in the list, so the indices stay valid, but it is
    // never added to the board.
    EXPECT_EQ(board->GetLinkCables()[0][0]->getParentComponent(), nullptr);
    // Pedal 2 and effect 3 lie beyond their lists: nothing shows for them.
    model.Write(kRouting, Item(0, 2));
    model.Write(kPedal, Item(2, 3));
    model.Write(kSlot1, Item(3, 4));
    for (const auto& entry : board->GetChildEntries())
    {
        const std::string name = entry.mComponent->getName().toStdString();
        // Pedal item 2 is not "off", so position 0 still opens the chain and its in cable shows
        // although no pedal does. Direct routing rules out the plain out cable.
        EXPECT_EQ(entry.mComponent->isVisible(), name == "In Cable 0") << name;
    }
    EXPECT_EQ(board->GetChildByName("Stray", false, 1)->isVisible(), false);
}

TEST_F(EffectPedalsTest, RefusedDescriptions)
{
    // Two slots plus the pedal make 3 positions, the smallest nb-slots these parameters accept;
    // the fourth case gives 2.
    const std::string params = Params({"Routing", "Pedal", "Slot 1", "Slot 2"});
    struct SCase
    {
        std::string mAttributes;
        std::string mParams;
        std::string mError;
    };
    const std::vector<SCase> cases = {
        {" slot-width=\"160\"", params, "Attribute (nb-slots) required not defined"},
        {" nb-slots=\"3\"", params, "Attribute (slot-width) required not defined"},
        {" nb-slots=\"three\" slot-width=\"160\"", params, "is not a number"},
        {" nb-slots=\"2\" slot-width=\"160\"", params, "below the 3 positions"},
        {" nb-slots=\"3\" slot-width=\"160\"", Params({"Routing"}), "needs a routing and a pedal parameter"},
    };
    for (const SCase& c : cases)
    {
        try
        {
            // Create lets the exception through, whereas the board tests use BuildAs and read
            // LastError. Getting past this call means the description was accepted, which is a
            // failure.
            widgets.Create<EffectPedals>(Element(c.mAttributes, c.mParams, ""), "Board",
                                         &EffectPedals::Create);
            ADD_FAILURE() << c.mAttributes;
        }
        catch (const Vantrel::CException& error)
        {
            EXPECT_NE(std::string(error.what()).find(c.mError), std::string::npos) << error.what();
        }
    }
}

} // namespace
