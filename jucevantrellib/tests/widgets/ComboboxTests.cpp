#include "widgets/Combobox.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

class ComboboxFixture : public ::testing::Test
{
protected:
    ComboboxFixture()
    {
        Ui::UseUiResources();
        mModel.Add(1, "Pick", {"A", "B", "C"});
        mModel.Add(2, "Four", {"W", "X", "Y", "Z"});
        mModel.Add(3, "Single", {"only"});
        mModel.Add(4, "Word",
                   {"Hello", "B\xC3\xA9"
                             "b\xC3\xA9"});
        mModel.Add(5, "Level");
        Ui::DeliverUpdatesToViews(mModel);
    }

    Combobox* Build(const std::string& attributes, const std::string& children = "")
    {
        const std::string title = "Combo" + std::to_string(mCount++);
        return mWidgets.BuildAs<Combobox>(
            R"(<combobox title=")" + title +
                R"(" x="10" y="10" w="120" h="24" bg-color="FF202228" text-color="FFE0E0E0" )" + attributes +
                ">" + children + "</combobox>",
            title);
    }

    std::string BuildError(const std::string& attributes, const std::string& children = "")
    {
        EXPECT_EQ(Build(attributes, children), nullptr) << attributes;
        return mWidgets.LastError();
    }

    std::vector<float> ValuesWritten(uint32_t id) const
    {
        std::vector<float> values;
        for (const Ui::SFakeWrite& write : mModel.WritesOf(id))
        {
            if (write.mGesture == Ui::EFakeGesture::kNone)
            {
                values.push_back(write.mValue);
            }
        }
        return values;
    }

    static void Press(Combobox& combo, juce::ModifierKeys mods = Ui::LeftButton())
    {
        combo.mouseDown(Ui::MouseEventAt(combo, 5, 5, mods));
        combo.mouseUp(Ui::MouseEventAt(combo, 5, 5, mods));
    }

    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
    Ui::ScriptedMenuRunner mMenus;
    int mCount = 0;
};

TEST_F(ComboboxFixture, PicksStepsAndFollowsTheParameter)
{
    mModel.Write(1, 0.5f);
    Combobox* combo = Build(R"(param="Pick")");
    ASSERT_NE(combo, nullptr) << mWidgets.LastError();
    EXPECT_EQ(combo->GetText(), "B");
    EXPECT_EQ(combo->GetParamIdxDisplayed(), 1);
    mModel.mWrites.clear();

    // The drop-down: header, every item, the current one ticked; C picked.
    mMenus.Choose("C");
    Press(*combo);
    EXPECT_EQ(mMenus.LastText(), (std::vector<std::string>{"# Pick", "1 A", "2 B [ticked]", "3 C"}));
    ASSERT_EQ(mMenus.mOptions.size(), 1u);
    EXPECT_EQ(mMenus.mOptions[0].getTargetComponent(), combo);
    EXPECT_EQ(mMenus.mOptions[0].getMaximumNumColumns(), 0);
    EXPECT_EQ(combo->GetText(), "C");
    // From C the next item wraps to A; a dismissed menu changes nothing.
    combo->SetNextItem();
    EXPECT_EQ(combo->GetText(), "A");
    Press(*combo);
    combo->SetPreviousItem();
    EXPECT_EQ(ValuesWritten(1), (std::vector<float>{1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(mModel.CheckGestures(), "");

    // A host value above 1 is logged and shown as the last item.
    Ui::Log().Clear();
    mModel.Write(1, 1.2f);
    EXPECT_EQ(combo->GetText(), "C");
    EXPECT_TRUE(Ui::Log().Contains("Combobox updated to a > 1 value"));
}

TEST_F(ComboboxFixture, OrderTablesReachTheDropDown)
{
    struct Case
    {
        const char* label;
        uint32_t param;
        float value;
        std::string attributes;
        std::string children;
        std::vector<std::string> menu;
        int displayValue;
        std::string pick; // item chosen, empty for none
        float written;
        int clicked;
    };
    const Case cases[] = {
        {"2_0 with B current", 1, 0.5f, R"(display-order="2_0")", "", {"# Pick", "1 C", "2 A"}, -1, "", 0, 0},
        {"exclude B",
         1,
         0.0f,
         R"(exclude-elements="B" header-name="Choose")",
         "",
         {"# Choose", "1 A [ticked]", "2 C"},
         0,
         "C",
         1.0f,
         1},
        {"sub-menu",
         2,
         0.0f,
         R"(display-order="0_1" header="0")",
         R"(<submenu title="More" display-order="2_3"/>)",
         {"1 W [ticked]", "2 X", "0 More", "  3 Y", "  4 Z"},
         0,
         "Z",
         1.0f,
         3},
        {"disabled unless current",
         1,
         0.5f,
         R"(disable-elements="B,C")",
         "",
         {"# Pick", "1 A", "2 B [ticked]", "3 C [disabled]"},
         1,
         "A",
         0.0f,
         0},
    };
    for (const Case& c : cases)
    {
        mModel.Write(c.param, c.value);
        const std::string param = c.param == 1 ? "Pick" : "Four";
        Combobox* combo = Build(R"(param=")" + param + "\" " + c.attributes, c.children);
        ASSERT_NE(combo, nullptr) << c.label << ": " << mWidgets.LastError();
        EXPECT_EQ(combo->GetDisplayValue(), c.displayValue) << c.label;
        int clicked = -1;
        Ui::SignalOf<void(int)>(*combo, "ClickOnItem")->connect([&](int i) { clicked = i; });
        mModel.mWrites.clear();
        if (!c.pick.empty())
        {
            mMenus.Choose(c.pick);
        }
        combo->OpenDropDown();
        EXPECT_EQ(mMenus.LastText(), c.menu) << c.label;
        if (!c.pick.empty())
        {
            EXPECT_EQ(ValuesWritten(c.param), (std::vector<float>{c.written})) << c.label;
            EXPECT_EQ(clicked, c.clicked) << c.label;
            EXPECT_EQ(mModel.CheckGestures(), "") << c.label;
        }
    }

    // 2_0 at B: both directions step onto C.
    mModel.Write(1, 0.5f);
    Combobox* combo = Build(R"(param="Pick" display-order="2_0")");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetText(), "B");
    EXPECT_EQ(combo->GetParamIdxDisplayed(), -1);
    combo->SetNextItem();
    EXPECT_EQ(combo->GetText(), "C");
    mModel.Write(1, 0.5f);
    combo->SetPreviousItem();
    EXPECT_EQ(combo->GetText(), "C");

    // The sub-menu's positions take part in stepping: 0, 1, 2, 3, 0.
    mModel.Write(2, 0.0f);
    Combobox* four =
        Build(R"(param="Four" display-order="0_1")", R"(<submenu title="More" display-order="2_3"/>)");
    ASSERT_NE(four, nullptr);
    std::string walk;
    for (int i = 0; i < 4; ++i)
    {
        four->SetNextItem();
        walk += four->GetText();
    }
    EXPECT_EQ(walk, "XYZW");
}

TEST_F(ComboboxFixture, TextsSlotsAndSignals)
{
    Combobox* cut = Build(R"(param="Word" nb-char-max="3")");
    ASSERT_NE(cut, nullptr) << mWidgets.LastError();
    EXPECT_EQ(cut->GetText(), "Hel");
    EXPECT_EQ(Build(R"(param="Word" nb-char-max="abc")")->GetText(), "");
    // A cut inside a two-byte letter keeps the letters before it.
    mModel.Write(4, 1.0f);
    EXPECT_EQ(Build(R"(param="Word" nb-char-max="4")")->GetText(), "B\xC3\xA9"
                                                                   "b");
    EXPECT_EQ(Build(R"(param="Word" nb-char-max="2")")->GetText(), "B");

    // With a default text the box always shows it; TextChanged carries the item.
    mModel.Write(1, 0.0f);
    Combobox* fixed = Build(R"(param="Pick" default-text="Choose...")");
    ASSERT_NE(fixed, nullptr);
    std::vector<std::string> texts;
    std::vector<int> switched;
    Ui::SignalOf<void(const std::string&)>(*fixed, "TextChanged")
        ->connect([&](const std::string& t) { texts.push_back(t); });
    Ui::SignalOf<void(int)>(*fixed, "SwitchIdx")->connect([&](int i) { switched.push_back(i); });
    mModel.Write(1, 1.0f);
    EXPECT_EQ(fixed->GetText(), "Choose...");
    EXPECT_EQ(texts, (std::vector<std::string>{"C"}));
    EXPECT_EQ(switched, (std::vector<int>{2}));

    // Slots: a custom text for item 1, disabled items, out-of-range indices.
    Combobox* combo = Build(R"(param="Pick")");
    Ui::SlotOf<void(const std::string&, int)>(*combo, "SetItemText")("X", 1);
    Ui::SlotOf<void(int, int)>(*combo, "SetItemDisabled")(2, 1);
    Ui::SlotOf<void(int, int)>(*combo, "SetItemDisabled")(7, 1);
    EXPECT_EQ(combo->GetDisabledItems(), (std::vector<bool>{false, false, true}));
    combo->OpenDropDown();
    EXPECT_EQ(mMenus.LastText(), (std::vector<std::string>{"# Pick", "1 A", "2 X", "3 C [ticked]"}));
    mModel.mWrites.clear();
    Ui::SlotOf<void(int)>(*combo, "SwitchToIdx")(1);
    EXPECT_EQ(combo->GetText(), "X");
    Ui::Log().Clear();
    Ui::SlotOf<void(int)>(*combo, "SwitchToIdx")(3);
    combo->SelectParamIndex(-1);
    EXPECT_EQ(ValuesWritten(1), (std::vector<float>{0.5f}));
    EXPECT_EQ(mModel.CheckGestures(), "");
    EXPECT_EQ(Ui::Log().Count("outside the parameter's 3 items, ignored"), 2);

    // One item: every write is 0 and 1.0 still reads as the item.
    mModel.Write(3, 1.0f);
    Combobox* single = Build(R"(param="Single")");
    EXPECT_EQ(single->GetText(), "only");
    mModel.mWrites.clear();
    single->SelectParamIndex(0);
    EXPECT_EQ(ValuesWritten(3), (std::vector<float>{0.0f}));
}

TEST_F(ComboboxFixture, PressesAndLearnMode)
{
    Combobox* combo = Build(R"(param="Pick" item-height="30")");
    ASSERT_NE(combo, nullptr);
    combo->UpdateAfterChildrenLoading();
    Press(*combo);
    ASSERT_EQ(mMenus.Count(), 1u);
    EXPECT_EQ(mMenus.mOptions.back().getMaximumNumColumns(), 1);
    EXPECT_EQ(mMenus.mOptions.back().getStandardItemHeight(), 30);

    // A press that MIDI learning consumes opens nothing.
    mModel.mAssignmentAnswer = true;
    Press(*combo, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(mMenus.Count(), 1u);
    mModel.mAssignmentAnswer = false;

    // Disabled: no menu.
    combo->setEnabled(false);
    Press(*combo);
    EXPECT_EQ(mMenus.Count(), 1u);

    // Without show-popup a press only runs the component's own handling.
    Combobox* quiet = Build(R"(param="Pick" show-popup="0")");
    int pressed = 0;
    Ui::SignalOf<void()>(*quiet, "MouseDownVoid")->connect([&] { ++pressed; });
    Press(*quiet);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(mMenus.Count(), 1u);
}

TEST_F(ComboboxFixture, DescriptionErrors)
{
    struct Case
    {
        std::string attributes;
        std::string children;
        std::string start; // the error text starts with it
    };
    const Case cases[] = {
        {R"(param="Pick" display-order="0" exclude-elements="A")", "",
         "display-order and exclude-elements are not compatible"},
        {R"(param="Pick")", R"(<submenu title="More" display-order="1"/>)",
         "display-order 1 attribute on component Combo1 out of order for indexParam 3"},
        {R"(param="Pick" display-order="0_x")", "",
         "display-order 0_x attribute on component Combo2 not well formed"},
        {R"(param="Pick" exclude-elements="Q")", "",
         "Combo3: exclude-elements: 'Q' not found in text array."},
        {R"(param="Pick" display-drop-down="1")", "", "drop-down-color"},
        {R"(param="Pick" header="yes")", "", "header"},
        {R"(param="Level")", "", "IViewControlled - The parameter Level"},
    };
    for (const Case& c : cases)
    {
        const std::string error = BuildError(c.attributes, c.children);
        EXPECT_NE(error.find(c.start), std::string::npos) << c.attributes << " -> " << error;
    }
}

// Reads the icon items of the drop-down while it is shown, then answers as scripted.
class IconMenuReader : public Ui::ScriptedMenuRunner
{
public:
    struct SItem
    {
        int mId = 0;
        std::string mText;
        juce::Rectangle<int> mBounds;
        juce::Colour mFill;
    };

    int Show(const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        mItems.clear();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            if (item.customComponent == nullptr || item.customComponent->getNumChildComponents() == 0)
            {
                continue;
            }
            auto* icon = dynamic_cast<ComboboxIconItem*>(item.customComponent->getChildComponent(0));
            if (icon == nullptr)
            {
                continue;
            }
            icon->setSize(120, 24);
            mItems.push_back(
                {item.itemID, icon->GetText(), {0, 0, 120, 24}, Ui::Pixel(Ui::Render(*icon), 2, 2)});
        }
        return ScriptedMenuRunner::Show(menu, options);
    }

    std::vector<SItem> mItems;
};

TEST_F(ComboboxFixture, IconItemsMarkTheCurrentOne)
{
    IconMenuReader icons;
    mModel.Write(1, 0.5f);
    Combobox* combo = Build(R"(param="Pick" uses-icon="1" bg-active-color="FF4060A0")");
    ASSERT_NE(combo, nullptr) << mWidgets.LastError();
    mModel.mWrites.clear();
    icons.Choose(3);
    Press(*combo);
    ASSERT_EQ(icons.mItems.size(), 3u);
    const char* texts[] = {"A", "B", "C"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(icons.mItems[i].mId, static_cast<int>(i) + 1) << i;
        EXPECT_EQ(icons.mItems[i].mText, texts[i]) << i;
        // Only the current item has the active fill.
        EXPECT_EQ(Ui::Near(icons.mItems[i].mFill, juce::Colour(0xFF4060A0), 8), i == 1) << i;
    }
    EXPECT_EQ(combo->GetText(), "C");
    EXPECT_EQ(ValuesWritten(1), (std::vector<float>{1.0f}));
    EXPECT_EQ(mModel.CheckGestures(), "");
}

TEST_F(ComboboxFixture, DrawsTheDropDownArrowInItsSquare)
{
    // Amber pixels inside the arrow's square (the right 24 pixels) and outside it.
    const auto amberInk = [](const juce::Image& image)
    {
        std::pair<int, int> count{0, 0};
        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const juce::Colour c = Ui::Pixel(image, x, y);
                if (c.getRed() > 180 && c.getGreen() > 100 && c.getBlue() < 120)
                {
                    ++(x >= 96 ? count.first : count.second);
                }
            }
        }
        return count;
    };
    mModel.Write(1, 0.0f);
    Combobox* plain = Build(R"(param="Pick")");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(amberInk(Ui::Render(*plain)), std::make_pair(0, 0));
    Combobox* arrow = Build(R"(param="Pick" display-drop-down="1" drop-down-color="FFFFC040")");
    ASSERT_NE(arrow, nullptr) << mWidgets.LastError();
    arrow->UpdateAfterChildrenLoading();
    // The text ends a few pixels before the arrow's ink, which stays in its square.
    const juce::Rectangle<float> ink = arrow->GetDropDownArrowBounds();
    const float textEnd = static_cast<float>(arrow->GetTextX() + arrow->GetTextWidth());
    EXPECT_GE(ink.getX(), 96.0f);
    EXPECT_LE(ink.getRight(), 120.0f);
    EXPECT_GE(ink.getX() - textEnd, 3.0f) << ink.toString();
    EXPECT_LE(ink.getX() - textEnd, 6.0f) << ink.toString();
    const auto [inside, outside] = amberInk(Ui::Render(*arrow));
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0);
    const std::filesystem::path out = std::filesystem::path(CORVANA_UI_OUTPUT) / "combobox_arrow.png";
    std::filesystem::create_directories(out.parent_path());
    Ui::SavePng(Ui::Render(*arrow, 4.0f), out.string());
}

} // namespace
