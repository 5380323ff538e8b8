#include "jucevantrellib/widgets/Button.h"
#include "widgets/ComboboxCustom.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

class CustomDropDown : public ::testing::Test
{
protected:
    CustomDropDown()
    {
        Ui::UseUiResources();
        mModel.Add(1, "Pick", {"A", "B", "C"});
        Ui::DeliverUpdatesToViews(mModel);
    }

    // A panel P of 120 x 60 with item buttons (P_Item1 ...) and the combo box C at (100, 300).
    ComboboxCustom* Build(const std::string& attributes, int items = 3,
                          const std::string& panelBounds = R"(x="100" y="100" w="120" h="60")")
    {
        std::string panel = R"(<smartcomponent title="P" )" + panelBounds + R"( hide="1">)";
        for (int i = 1; i <= items; ++i)
        {
            panel += R"(<button title="P_Item)" + std::to_string(i) + R"(" x=")" + std::to_string(i * 30) +
                     R"(" y="10" w="28" h="28" text=")" + std::to_string(i) + R"("/>)";
        }
        panel += R"(<button title="P_Close" x="0" y="40" w="20" h="20"/></smartcomponent>)";
        return mWidgets.BuildAs<ComboboxCustom>(
            panel +
                R"(<combobox-custom title="C" x="100" y="300" w="100" h="24" param="Pick" custom-comp="P" )" +
                attributes + "/>",
            "C");
    }

    Button* Item(ComboboxCustom& combo, int i) { return combo.GetItemButtons().at(static_cast<size_t>(i)); }

    void Click(ComboboxCustom& combo, Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent* what)
    {
        combo.onSmartComponentClicked(what, Ui::MouseEventAt(*what, 2, 2, Ui::LeftButton()));
    }

    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(CustomDropDown, OpensAboveAndClosesAfterAPick)
{
    ComboboxCustom* combo = Build("");
    ASSERT_NE(combo, nullptr) << mWidgets.LastError();
    EXPECT_FLOAT_EQ(combo->GetPanelX(), 100.0f / 800.0f);
    EXPECT_FLOAT_EQ(combo->GetPanelY(), 240.0f / 600.0f);
    combo->mouseDown(Ui::MouseEventAt(*combo, 5, 5, Ui::LeftButton()));
    ASSERT_TRUE(combo->IsOpen());
    EXPECT_TRUE(combo->GetPanel()->isVisible());
    EXPECT_EQ(combo->GetPanel()->getBounds(), juce::Rectangle<int>(100, 240, 120, 60));
    EXPECT_TRUE(Item(*combo, 0)->GetToggleState());
    EXPECT_FALSE(Item(*combo, 2)->GetToggleState());

    int clicked = -1;
    Ui::SignalOf<void(int)>(*combo, "ClickOnItem")->connect([&](int i) { clicked = i; });
    mModel.mWrites.clear();
    Click(*combo, Item(*combo, 2));
    EXPECT_EQ(clicked, 2);
    EXPECT_EQ(combo->GetText(), "C");
    EXPECT_EQ(mModel.CheckGestures(), "");
    ASSERT_EQ(mModel.WritesOf(1).size(), 3u);
    EXPECT_EQ(mModel.WritesOf(1)[1].mValue, 1.0f);
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_TRUE(combo->isTimerRunning());
    EXPECT_EQ(combo->getTimerInterval(), 300);
    EXPECT_TRUE(combo->GetPanel()->isVisible());
    combo->timerCallback();
    EXPECT_FALSE(combo->GetPanel()->isVisible());
    // Clicks while closed do nothing; the close button closes an open panel.
    Click(*combo, Item(*combo, 1));
    EXPECT_EQ(combo->GetText(), "C");
    combo->OpenCustomComp();
    Click(*combo, combo->GetPanel()->GetChildByName("P_Close", true));
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_FALSE(combo->GetPanel()->isVisible());
}

TEST_F(CustomDropDown, PlacementsDoubleClicksAndHiddenItems)
{
    ComboboxCustom* below = Build(R"(custom-comp-placement="BO" padding-around-comp="4" close-timer="0")");
    ASSERT_NE(below, nullptr) << mWidgets.LastError();
    below->OpenCustomComp();
    EXPECT_EQ(below->GetPanel()->getBounds(), juce::Rectangle<int>(90, 320, 120, 60));
    EXPECT_EQ(below->GetCloseDelay(), 0);

    ComboboxCustom* relative = Build(R"(custom-comp-x-rel="10" custom-comp-y-rel="0")");
    ASSERT_NE(relative, nullptr) << mWidgets.LastError();
    relative->OpenCustomComp();
    EXPECT_EQ(relative->GetPanel()->getPosition(), juce::Point<int>(110, 300));

    ComboboxCustom* doubled =
        Build(R"(close-on-double-click="1" exclude-elements="B" disable-elements="C")", 3);
    ASSERT_NE(doubled, nullptr) << mWidgets.LastError();
    doubled->OpenCustomComp();
    EXPECT_FALSE(Item(*doubled, 1)->isVisible());
    EXPECT_FALSE(Item(*doubled, 2)->isEnabled());
    Click(*doubled, Item(*doubled, 2));
    EXPECT_TRUE(doubled->IsOpen());
    EXPECT_TRUE(Item(*doubled, 2)->GetToggleState());
    doubled->onSmartComponentDoubleClicked(Item(*doubled, 0), Ui::MouseEventAt(*Item(*doubled, 0), 2, 2));
    EXPECT_FALSE(doubled->IsOpen());
    EXPECT_TRUE(doubled->isTimerRunning());
    EXPECT_EQ(doubled->GetText(), "A");
    // An excluded item needs no button.
    EXPECT_NE(Build(R"(exclude-elements="C")", 2), nullptr) << mWidgets.LastError();
}

TEST_F(CustomDropDown, DescriptionErrors)
{
    const std::pair<std::string, std::string> cases[] = {
        {R"(custom-comp-placement="BO" custom-comp-x="4")",
         "C : custom-comp-placement is not compatible with custom-comp-{x|y}[-rel]"},
        {R"(custom-comp-placement="XX")", "bad placement for custom comp: \"XX\""},
        {R"(custom-comp-x="10")", "Custom Component not well positionned - y:-1.000000"},
        {R"(custom-comp-x="700" custom-comp-y="10")",
         "Custom Component too large - x:700.000000 w:120 pw:800 for component C"},
    };
    for (const auto& [attributes, message] : cases)
    {
        EXPECT_EQ(Build(attributes), nullptr) << attributes;
        EXPECT_NE(mWidgets.LastError().find(message), std::string::npos)
            << attributes << " -> " << mWidgets.LastError();
    }
    EXPECT_NE(Build(R"(custom-comp-placement="0" custom-comp-x="10" custom-comp-y="10")"), nullptr)
        << mWidgets.LastError();
    EXPECT_EQ(Build("", 2), nullptr);
    EXPECT_NE(mWidgets.LastError().find("The item has not been defined P_Item3 for component C"),
              std::string::npos)
        << mWidgets.LastError();
    EXPECT_EQ(
        mWidgets.Build(
            R"(<smartcomponent title="Q" x="0" y="0" w="10" h="10"/><combobox-custom title="C" x="0" y="0" w="10" h="10" param="Pick" custom-comp="Missing"/>)",
            "C"),
        nullptr);
    EXPECT_NE(mWidgets.LastError().find("The custom component Missing has not been found."),
              std::string::npos)
        << mWidgets.LastError();
}

} // namespace
