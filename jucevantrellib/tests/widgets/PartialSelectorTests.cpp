/*
 * Builds a selector of four partials from a description against a fake parameter model and checks
 * which look each partial gets, reading item colours, image paths and a status signal. One
 * discrete parameter picks the edited partial; a select, a disable and an exclusive parameter per
 * partial shape the others' looks. Each test builds through the fixture, then acts from the widget
 * side (clicks and slots) or the host side (model writes) and compares the looks. Parameter values
 * outlive a build, so a later build in the same test starts from what the earlier steps left.
 */
#include "widgets/PartialSelector.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "widgets/ComponentFlasher.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

// These four must stay equal to the hex strings in Colours(), which the widget parses; the tests
// compare the items' colours with these.
const juce::Colour kNormal(0xFF202428u);
const juce::Colour kHover(0xFF303840u);
const juce::Colour kSelected(0xFF4080C0u);
const juce::Colour kActive(0xFFE0A040u);

// Ids run in blocks of four, so base + i is the parameter of partial i + 1. A fifth partial would
// make the blocks overlap: kSelection + 4 is already kDisable.
constexpr uint32_t kCurrent = 10;
constexpr uint32_t kSelection = 11; // .. 14
constexpr uint32_t kDisable = 15;   // .. 18
constexpr uint32_t kExclusive = 19; // .. 22

// Four partials with every parameter group bound; the clicks reach the
// selector through the list's own signal, as a description connects them.
class PartialSelectorTest : public ::testing::Test
{
protected:
    PartialSelectorTest()
    {
        DeliverUpdatesToViews(model);
        // Five items spread over 0..1 in steps of 0.25, with "None" at 0. The start value 0.5 is
        // therefore index 2, partial 2, which is item 1 in the zero-based item calls.
        model.Add(kCurrent, "Partial", {"None", "1", "2", "3", "4"}, 0.5f);
        for (uint32_t i = 0; i < 4; ++i)
        {
            // The names must match those Build() composes, a group word, a space and a number from
            // 1, because the description binds parameters by name.
            model.Add(kSelection + i, "Sel " + std::to_string(i + 1), {}, 0.0f);
            model.Add(kDisable + i, "Dis " + std::to_string(i + 1), {}, 0.0f);
            model.Add(kExclusive + i, "Exc " + std::to_string(i + 1), {}, 0.0f);
        }
    }

    // Binds all 13 parameters, adds the four items and connects the list's click signal back to
    // the selector itself. Returns null when the description is refused; widgets.LastError() then
    // holds the reason.
    PartialSelector* Build(const std::string& attributes, const std::string& itemAttributes = "")
    {
        std::string children;
        for (const char* group : {"Partial", "Sel", "Dis", "Exc"})
        {
            // "Partial" is a single parameter without a number; the other groups have one
            // parameter per partial.
            for (int i = 1; i <= (std::string(group) == "Partial" ? 1 : 4); ++i)
            {
                const std::string name =
                    std::string(group) == "Partial" ? group : group + (" " + std::to_string(i));
                children += "<multiple_params param=\"" + name + "\"/>";
            }
        }
        for (int i = 1; i <= 4; ++i)
        {
            children += "<smartcomponent title=\"Partials_Item_" + std::to_string(i) + "\" x=\"" +
                        std::to_string((i - 1) * 40) + "\" y=\"0\" w=\"36\" h=\"24\" " + itemAttributes +
                        "/>";
        }
        auto* selector = widgets.BuildAs<PartialSelector>(
            "<partialselector title=\"Partials\" x=\"0\" y=\"0\" w=\"160\" h=\"24\" nb-partial=\"4\" " +
                attributes + ">" + children + "</partialselector>",
            "Partials",
            R"(<connect title="pick" src="Partials" signal="SCList_LastActive" dest="Partials"
                        slot="PartialSelect_LastActive"/>)");
        if (selector != nullptr)
        {
            // The listener is attached once the widget exists, so looks reported during the build
            // are not recorded. A test that needs the opening state has to ask for it through
            // PartialSelect_SendAllStatus.
            if (auto* signal = SignalOf<void(int, int)>(*selector, "PartialSelect_ItemStatus"))
            {
                signal->connect([this](int item, int status) { statuses[item] = status; });
            }
        }
        return selector;
    }

    std::string Colours() const
    {
        return "partial-default-color=\"FF202428\" partial-hover-color=\"FF303840\" "
               "partial-selected-color=\"FF4080C0\" partial-active-color=\"FFE0A040\"";
    }

    // Writes one PNG per partial and look into the fixture's folder.
    std::string WriteImages()
    {
        const std::string folder = widgets.Files().Folder() + "/partials";
        juce::File(folder).createDirectory();
        for (int i = 1; i <= 4; ++i)
        {
            // The suffix letter is what SuffixOf() reads back, so the looks are told apart by file
            // name; the four images of one partial have the same pixels.
            for (const char* suffix : {"_n", "_s", "_d", "_a"})
            {
                juce::Image image(juce::Image::ARGB, 36, 24, true);
                image.clear(image.getBounds(), juce::Colour(0xFF101010u + static_cast<uint32_t>(i)));
                SavePng(image, folder + "/" + std::to_string(i) + suffix + ".png");
            }
        }
        return folder;
    }

    // Cuts the look's letter out of a path such as ".../2_a.png": slash + 3 skips the slash, the
    // digit and the underscore, and the 7 characters of "2_a.png" leave a length of 1. It holds
    // only for one-digit partials and a three-letter extension, and the item must already have an
    // image path.
    static std::string SuffixOf(PartialSelector& selector, int item)
    {
        const std::string path = selector.GetItem(item)->GetBackgroundImagePath();
        const size_t slash = path.find_last_of('/');
        return path.substr(slash + 3, path.size() - slash - 7);
    }

    FakeParamModel model;
    WidgetBuilder widgets{model};
    std::map<int, int> statuses;
};

TEST_F(PartialSelectorTest, TheEditedPartialFollowsClicksAndEveryItemReportsItsLook)
{
    PartialSelector* selector = Build(Colours());
    ASSERT_NE(selector, nullptr) << widgets.LastError();
    EXPECT_FALSE(selector->getWantsKeyboardFocus());
    EXPECT_EQ(selector->GetPartialCount(), 4u);
    // Opened on partial 2: item 1 is the list's active item and the selection.
    EXPECT_EQ(selector->GetLastActive(), 1);
    SlotOf<void()>(*selector, "PartialSelect_SendAllStatus")();
    // Status 0 is the default look, 1 selected and 3 active, as the colour checks in this test
    // confirm.
    EXPECT_EQ(statuses, (std::map<int, int>{{0, 0}, {1, 3}, {2, 0}, {3, 0}}));
    // This parameter was added with 0, so opening on partial 2 has itself written the selection.
    EXPECT_EQ(model.Find(kSelection + 1)->mValue, 1.0f);
    EXPECT_TRUE(Near(selector->GetItem(1)->GetBgColour(), kActive));
    EXPECT_TRUE(Near(selector->GetItem(0)->GetBgColour(), kNormal));

    // A click on the fourth item makes partial 4 the edited one.
    selector->onSmartComponentClicked(selector->GetItem(3), MouseEventFor(*selector->GetItem(3)));
    // Item 3 is partial 4, the last of indexes 0..4, hence 4 / 4 = 1.
    EXPECT_FLOAT_EQ(model.Find(kCurrent)->mValue, 1.0f);
    EXPECT_EQ(model.Find(kSelection + 3)->mValue, 1.0f);
    // A click moves the selection: the partial selected before is cleared in the model as well as
    // in its look.
    EXPECT_EQ(model.Find(kSelection + 1)->mValue, 0.0f);
    EXPECT_EQ(statuses, (std::map<int, int>{{0, 0}, {1, 0}, {2, 0}, {3, 3}}));
    EXPECT_TRUE(Near(selector->GetItem(1)->GetBgColour(), kNormal));
    EXPECT_TRUE(Near(selector->GetItem(3)->GetBgColour(), kActive));

    // Selected but not edited: the selected colour.
    model.Write(kSelection + 2, 1.0f);
    EXPECT_EQ(statuses[2], 1);
    EXPECT_TRUE(Near(selector->GetItem(2)->GetBgColour(), kSelected));

    // The host moves the edited partial: the item that was active lets go
    // and shows that it stays selected.
    model.Write(kCurrent, 0.25f);
    // 0.25 is index 1, partial 1, so item 0 turns active. Unlike a click, a move by the host
    // leaves item 3's selection in place, which is why it reports 1 and not 0.
    EXPECT_EQ(statuses[0], 3);
    EXPECT_EQ(statuses[3], 1);

    // -1 writes "none"; indexes outside the partials change nothing.
    std::vector<int> announced;
    SignalOf<void(int)>(*selector, "PartialSelect_LastActiveSignal")
        ->connect([&](int i) { announced.push_back(i); });
    auto select = SlotOf<void(const std::string&, int)>(*selector, "PartialSelect_LastActive");
    ASSERT_TRUE(select);
    select("Partials", -1);
    EXPECT_FLOAT_EQ(model.Find(kCurrent)->mValue, 0.0f);
    // Counted after the accepted -1, so that only writes caused by the two refused indexes would
    // show. The announced list likewise holds just the -1.
    const size_t writes = model.mWrites.size();
    select("Partials", 4);
    select("Partials", -2);
    EXPECT_EQ(model.mWrites.size(), writes);
    EXPECT_EQ(announced, (std::vector<int>{-1}));
}

TEST_F(PartialSelectorTest, AnExclusivePartialDisablesEveryPartialThatIsNot)
{
    const std::string folder = WriteImages();
    PartialSelector* selector = Build("partial-img-path=\"" + folder +
                                      "\" partial-default-img=\"_n\" partial-selected-img=\"_s\" "
                                      "partial-disabled-img=\"_d\" partial-active-img=\"_a\"");
    ASSERT_NE(selector, nullptr) << widgets.LastError();
    ASSERT_TRUE(selector->IsImageMode());
    const auto suffixes = [&]
    {
        std::vector<std::string> out;
        for (int i = 0; i < 4; ++i)
        {
            out.push_back(SuffixOf(*selector, i));
        }
        return out;
    };
    // Item 1 is both selected and edited; the active image wins over the selected one.
    EXPECT_EQ(suffixes(), (std::vector<std::string>{"n", "a", "n", "n"}));
    EXPECT_EQ(selector->GetItem(0)->getWidth(), 36);

    // A value of 0.5 is already enough to disable a partial.
    model.Write(kDisable + 2, 0.5f);
    EXPECT_EQ(suffixes(), (std::vector<std::string>{"n", "a", "d", "n"}));
    // Partial 3 is exclusive: its own disable value no longer counts, and
    // every partial without an exclusive value shows disabled.
    model.Write(kExclusive + 2, 1.0f);
    EXPECT_TRUE(selector->GetAnyExclusive());
    // 0.5 frees partial 1 from being disabled while partial 3 is exclusive, so only item 3 shows
    // "d". The edited item 1 has no exclusive value either but keeps its active image.
    model.Write(kExclusive + 0, 0.5f);
    EXPECT_EQ(suffixes(), (std::vector<std::string>{"n", "a", "n", "d"}));
    // Partial 1 still holds 0.5, yet that alone does not count as exclusive, so the mode ends.
    // Item 2 falls back to "d" because its own disable value of 0.5 was never cleared.
    model.Write(kExclusive + 2, 0.0f);
    EXPECT_FALSE(selector->GetAnyExclusive());
    EXPECT_EQ(suffixes(), (std::vector<std::string>{"n", "a", "d", "n"}));
}

TEST_F(PartialSelectorTest, BlinksAlternateTheirImagesThenRestoreTheLook)
{
    const std::string folder = WriteImages();
    PartialSelector* selector = Build("partial-img-path=\"" + folder +
                                      "\" partial-default-img=\"_n\" partial-disabled-img=\"_d\" "
                                      "partial-active-img=\"_a\" flash-partial=\"1\"");
    ASSERT_NE(selector, nullptr) << widgets.LastError();
    ASSERT_NE(selector->GetFlasher(), nullptr);
    EXPECT_EQ(selector->GetFlasher()->GetEntries().size(), 4u);
    EXPECT_EQ(selector->GetFlasher()->GetAttributes().mFadeOutSteps, 4u);

    struct SCase
    {
        const char* mSlot;
        int mItem;
        int mPeriod;
        // One image letter per timer tick. The last frame is the restored look, and the timer must
        // have stopped by then.
        std::vector<std::string> mFrames;
    };
    const std::vector<SCase> cases = {
        {"PartialSelect_Blink", 2, 200, {"d", "a", "d", "a", "n"}},
        // The edited partial's blink ends in its active look.
        {"PartialSelect_BlinkActive", 1, 300, {"a", "d", "a", "a"}},
    };
    for (const SCase& c : cases)
    {
        // The two slots differ in signature: one takes the item to blink, the other acts on the
        // edited partial, so mItem then only says which item to watch.
        if (std::string(c.mSlot) == "PartialSelect_Blink")
        {
            SlotOf<void(int)>(*selector, c.mSlot)(c.mItem);
        }
        else
        {
            SlotOf<void()>(*selector, c.mSlot)();
        }
        ASSERT_TRUE(selector->isTimerRunning()) << c.mSlot;
        EXPECT_EQ(selector->getTimerInterval(), c.mPeriod) << c.mSlot;
        std::vector<std::string> frames;
        for (size_t tick = 0; tick < c.mFrames.size(); ++tick)
        {
            DriveTimer(*selector, 1);
            frames.push_back(SuffixOf(*selector, c.mItem));
        }
        EXPECT_EQ(frames, c.mFrames) << c.mSlot;
        EXPECT_FALSE(selector->isTimerRunning()) << c.mSlot;
    }
    // An index outside the four items starts no timer.
    SlotOf<void(int)>(*selector, "PartialSelect_Blink")(12);
    EXPECT_FALSE(selector->isTimerRunning());
}

TEST_F(PartialSelectorTest, OwnColoursAndRefusedDescriptions)
{
    // With alphas each item keeps its own colours: the edited one shows its
    // foreground with a gradient, the others a transparent one.
    PartialSelector* selector =
        Build(Colours() + " uses-alphas=\"1\"", "fg-color=\"FF80C0E0\" bg-color=\"FF406080\"");
    ASSERT_NE(selector, nullptr) << widgets.LastError();
    SmartComponent* active = selector->GetItem(1);
    EXPECT_TRUE(Near(active->GetFgColour(), juce::Colour(0xFF80C0E0u)));
    EXPECT_TRUE(active->GetFgGradient());
    EXPECT_EQ(active->GetGradientDirection(), ADrawable::kGradientDown);
    // 191 is three quarters of full alpha: 255 x 0.75 = 191.25, cut to a whole number.
    EXPECT_EQ(active->GetGradientColour().getAlpha(), 191);
    EXPECT_EQ(selector->GetItem(0)->GetFgColour(), juce::Colour(0x00FFFFFFu));
    model.Write(kSelection + 2, 1.0f);
    // Selected, but painted in its own background colour instead of the shared selected colour
    // passed by Colours().
    EXPECT_TRUE(Near(selector->GetItem(2)->GetBgColour(), juce::Colour(0xFF406080u)));

    const std::string folder = WriteImages();
    struct SCase
    {
        std::string mAttributes;
        std::string mError;
    };
    for (const SCase& c : std::vector<SCase>{
             {"partial-img-path=\"" + folder + "\"", "Partial Editor - Missing default image suffix"},
             {"flash-partial=\"yes\"", "flash-partial"},
         })
    {
        EXPECT_EQ(Build(c.mAttributes), nullptr) << c.mAttributes;
        EXPECT_NE(widgets.LastError().find(c.mError), std::string::npos) << widgets.LastError();
    }
    // Only the default suffix: every look uses it.
    selector = Build("partial-img-path=\"" + folder + "\" partial-default-img=\"_n\"");
    ASSERT_NE(selector, nullptr) << widgets.LastError();
    // Item 1 is the edited partial, so "n" shows the active look falling back to the default
    // image.
    EXPECT_EQ(SuffixOf(*selector, 1), "n");

    // Opened with a partial already exclusive: the others show disabled at once.
    model.Find(kExclusive + 3)->mValue = 1.0f;
    selector =
        Build("partial-img-path=\"" + folder + "\" partial-default-img=\"_n\" partial-disabled-img=\"_d\"");
    ASSERT_NE(selector, nullptr) << widgets.LastError();
    EXPECT_TRUE(selector->GetAnyExclusive());
    EXPECT_EQ(SuffixOf(*selector, 0), "d");
    // The exclusive partial itself keeps the default image.
    EXPECT_EQ(SuffixOf(*selector, 3), "n");
}

} // namespace
