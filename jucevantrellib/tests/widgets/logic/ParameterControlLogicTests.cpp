#include "widgets/logic/ComboboxOrder.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib::Widgets;

// The text of the exception the call throws, "" when it throws none.
template <typename F> std::string ErrorOf(F&& f)
{
    try
    {
        f();
    }
    catch (const Vantrel::CException& e)
    {
        return e.what();
    }
    return "";
}

TEST(ComboboxOrderTable, DisplayOrdersExclusionsAndSubMenus)
{
    const std::vector<std::string> abc = {"A", "B", "C"};
    struct Case
    {
        const char* label;
        int count;
        std::string order;      // display-order, empty for none
        std::string exclude;    // one excluded name, empty for none
        std::string subMenu;    // a sub-menu's display-order, empty for none
        std::vector<int32_t> displayToParam;
        std::vector<int32_t> paramToDisplay;
        uint64_t top;
        int32_t shown;
    };
    const Case cases[] = {
        {"identity", 3, "", "", "", {0, 1, 2}, {0, 1, 2}, 3, 3},
        {"2_0 leaves B out", 3, "2_0", "", "", {2, 0, -1}, {1, -1, 0}, 2, 2},
        {"exclude B", 3, "", "B", "", {0, 2, -1}, {0, -1, 1}, 2, 2},
        {"0_1 then a sub-menu 2_3", 4, "0_1", "", "2_3", {0, 1, 2, 3}, {0, 1, 2, 3}, 2, 4},
        {"leading blank and sign, trailing text ignored", 3, " +2_1x", "", "", {2, 1, -1}, {-1, 1, 0}, 2, 2},
    };
    for (const Case& c : cases)
    {
        ComboboxOrder order;
        order.Init(c.count);
        if (!c.order.empty())
        {
            order.SetDisplayOrderText(c.order, "Combo");
        }
        if (!c.exclude.empty())
        {
            order.SetExcludeElements(abc, {c.exclude}, "Combo");
        }
        if (!c.subMenu.empty())
        {
            order.AddSubMenu("More", c.subMenu, "Combo");
            ASSERT_EQ(order.GetSubMenus().size(), 1u);
            EXPECT_EQ(order.GetSubMenus()[0].mPositions, (std::vector<int32_t>{2, 3})) << c.label;
        }
        EXPECT_EQ(order.GetDisplayToParam(), c.displayToParam) << c.label;
        EXPECT_EQ(order.GetParamToDisplay(), c.paramToDisplay) << c.label;
        EXPECT_EQ(order.GetTopLevelCount(), c.top) << c.label;
        EXPECT_EQ(order.GetShownCount(), c.shown) << c.label;
    }
}

TEST(ComboboxOrderTable, SteppingWrapsOverThePositionsInUse)
{
    ComboboxOrder order;
    order.Init(4);
    order.SetDisplayOrderText("0_1", "C");
    order.AddSubMenu("More", "2_3", "C");
    std::vector<int32_t> walk;
    int32_t position = 0;
    for (int i = 0; i < 4; ++i)
    {
        position = order.Next(position);
        walk.push_back(position);
    }
    EXPECT_EQ(walk, (std::vector<int32_t>{1, 2, 3, 0}));
    EXPECT_EQ(order.Previous(0), 3);

    // Nothing shown: a position left out steps to 0 forwards and to shown - 2 backwards.
    ComboboxOrder abc;
    abc.Init(3);
    abc.SetDisplayOrderText("2_0", "C");
    EXPECT_EQ(abc.Next(-1), 0);
    EXPECT_EQ(abc.Previous(-1), 0);
    ComboboxOrder single;
    single.Init(1);
    EXPECT_EQ(single.Previous(-1), 0);
    ComboboxOrder none;
    none.Init(3);
    none.SetDisplayOrder({}, "C");
    EXPECT_EQ(none.Next(-1), -1);
}

TEST(ComboboxOrderTable, DescriptionErrors)
{
    const std::vector<std::string> abc = {"A", "B", "C"};
    const auto ordered = [](int count, const std::string& text)
    {
        return ErrorOf(
            [&]
            {
                ComboboxOrder order;
                order.Init(count);
                order.SetDisplayOrderText(text, "Combo");
            });
    };
    const std::string malformed = " attribute on component Combo not well formed (idxVstX_idxVstY_...)";
    EXPECT_EQ(ordered(3, "0_1_2_0").rfind("display-order 0_1_2_0" + malformed + "(SetDisplayOrder::Line ", 0), 0u);
    // Tokens that are not numbers, empty tokens and numbers beyond 32 bits:
    // the same message instead of a bare conversion error.
    for (const char* text : {"a_1", "1__2", "_1", "99999999999"})
    {
        EXPECT_EQ(ordered(3, text).rfind("display-order " + std::string(text) + malformed, 0), 0u) << text;
    }
    EXPECT_EQ(ordered(3, "0_-1").rfind("display-order attribute on component Combo out of order for indexParam "
                                       "4294967295",
                                       0),
              0u);
    EXPECT_EQ(ordered(3, "3").rfind("display-order attribute on component Combo out of order for indexParam 3", 0),
              0u);

    const auto subMenu = [](const std::string& order, const std::string& menu)
    {
        return ErrorOf(
            [&]
            {
                ComboboxOrder o;
                o.Init(3);
                if (!order.empty())
                {
                    o.SetDisplayOrderText(order, "Combo");
                }
                o.AddSubMenu("More", menu, "Combo");
            });
    };
    // With the identity order every position is in use already.
    EXPECT_EQ(subMenu("", "2").rfind("display-order 2 attribute on component Combo out of order for indexParam 3", 0),
              0u);
    EXPECT_EQ(subMenu("0", "5").rfind("display-order 5 attribute on component Combo out of order for indexParam 5", 0),
              0u);
    EXPECT_NE(subMenu("0", "1_x").find("(AddSubMenu::Line"), std::string::npos);

    const std::string excluded = ErrorOf(
        [&]
        {
            ComboboxOrder o;
            o.Init(3);
            o.SetExcludeElements(abc, {"A", " B"}, "Combo");
        });
    EXPECT_EQ(excluded.rfind("Combo: exclude-elements: ' B' not found in text array.(widgets/Combobox", 0), 0u);
    EXPECT_EQ(ErrorOf([&] { ComboboxOrder::FindElements(abc, {"D"}, "Combo", "disable-elements"); })
                  .rfind("Combo: disable-elements: 'D' not found in text array.", 0),
              0u);
    EXPECT_EQ(ComboboxOrder::FindElements(abc, {"C", "A"}, "Combo", "disable-elements"),
              (std::vector<int32_t>{0, 2}));
}

TEST(ComboboxValues, ItemsAndValuesRoundTrip)
{
    struct Case
    {
        float value;
        int32_t count;
        int32_t item;
    };
    const Case cases[] = {
        {0.5f, 3, 1}, {1.0f, 3, 2}, {0.0f, 3, 0}, {1.0f, 1, 0}, {0.7f, 1, 0}, {-0.2f, 3, 0}, {1.2f, 3, 2},
        {2.0f / 3.0f, 4, 2}, {0.5f, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ComboItemIndex(c.value, c.count), c.item) << c.value << " of " << c.count;
    }
    for (int32_t n = 1; n < 40; ++n)
    {
        for (int32_t k = 0; k < n; ++k)
        {
            EXPECT_EQ(ComboItemIndex(ComboItemValue(k, n), n), k) << k << " of " << n;
        }
    }
    EXPECT_EQ(ComboItemValue(0, 1), 0.0f);
    EXPECT_EQ(ComboItemValue(2, 3), 1.0f);
}

TEST(Utf8Cuts, CutsKeepWholeCodePoints)
{
    struct Case
    {
        std::string text;
        size_t bytes;
        std::string cut;
    };
    const Case cases[] = {
        {"Hello", 3, "Hel"},
        {"Hello", 0, ""},
        {"Hi", 9, "Hi"},
        {"a\xC3\xA9", 2, "a"},
        {"a\xC3\xA9", 3, "a\xC3\xA9"},
        {"\xE2\x82\xAC" "x", 2, ""},
        {"\xF0\x9F\x8E\xB9z", 4, "\xF0\x9F\x8E\xB9"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CutAtCodePoint(c.text, c.bytes), c.cut) << c.text << " / " << c.bytes;
    }
}

} // namespace
