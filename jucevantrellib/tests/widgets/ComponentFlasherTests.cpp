/*
 * Tests the widget that flashes the colours of other components and fades them back by timer
 * ticks. The fixture builds a row with the panels A and B plus a flasher given as XML, and a
 * further build replaces the widgets of the one before. The tests start a flash through a slot or
 * a method, move time on with DriveTimer instead of waiting, and compare the panels' colours with
 * blends worked out from the step counts. The last test also makes a flasher in code, without a
 * description.
 */
#include "widgets/ComponentFlasher.h"

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
namespace Ui = Vantrel::TestSupport::Ui;

const juce::Colour kGrey(0xFF404040u);
const juce::Colour kWhite(0xFFFFFFFFu);

class Flasher : public ::testing::Test
{
protected:
    Flasher() { Ui::UseUiResources(); }

    // Two panels, A and B, with the flasher's element as an action.
    ComponentFlasher* Build(const std::string& flasherXml)
    {
        // The new builder replaces the one of an earlier call, so the flasher and panels of that
        // call are gone and a test that builds in a loop must take the pointers afresh. mA and mB
        // are set again only when the build succeeds; after a failure they keep their old values.
        mWidgets = std::make_unique<Ui::WidgetBuilder>(mModel);
        const std::string row = R"(<smartcomponent title="Row" x="0" y="0" w="300" h="60">
            <smartcomponent title="A" x="0" y="0" w="100" h="40" bg-color="FF404040" text-color="FF808080" text="A"/>
            <smartcomponent title="B" x="150" y="0" w="100" h="40" bg-color="FF404040" fg-color="FF102030"/>
        </smartcomponent>)";
        if (mWidgets->Build(row, "Row", flasherXml) == nullptr)
        {
            return nullptr;
        }
        mA = mWidgets->Builder()->GetComponent("A");
        mB = mWidgets->Builder()->GetComponent("B");
        return dynamic_cast<ComponentFlasher*>(mWidgets->Builder()->GetAction("Fl"));
    }

    // Declared before mWidgets, which is built on it, and so destroyed after it.
    Ui::FakeParamModel mModel;
    std::unique_ptr<Ui::WidgetBuilder> mWidgets;
    SmartComponent* mA = nullptr;
    SmartComponent* mB = nullptr;
};

TEST_F(Flasher, DefaultsFlashAtFullStrengthAndFadeBackOverTwentyTicks)
{
    ComponentFlasher* flasher = Build(R"(<component-flasher title="Fl">
        <smartcomponent title="A" flash-type="bg-color"/><label title="ignored"/>
        <smartcomponent title="A" flash-type="text-color" flash-color="FF00FF00"/>
        <smartcomponent title="B" flash-type="fg-color"/>
    </component-flasher>)");
    ASSERT_NE(flasher, nullptr) << mWidgets->LastError();
    // The second child naming A replaced the first.
    ASSERT_EQ(flasher->GetEntries().size(), 2u);
    // The entry that stayed is the text one, so A's background takes no part in the flash below.
    EXPECT_EQ(flasher->GetEntries().at(mA).mFlashType, ComponentFlasher::kText);
    // At the default interval of 50 ms, 20 steps make a fade of 1000 ms.
    EXPECT_EQ(flasher->GetSteps().GetFadeOutSteps(), 20u);

    Ui::SlotOf<void()>(*flasher, "FlashComponents")();
    EXPECT_EQ(flasher->getTimerInterval(), 50);
    EXPECT_EQ(mA->GetEnabledTextColour(), juce::Colour(0xFF00FF00u));
    EXPECT_EQ(mB->GetFgColour(), kWhite);
    EXPECT_EQ(mA->GetBgColour(), kGrey); // not flashed
    Ui::DriveTimer(*flasher, 10);
    // 10 of the 20 steps leave half of the flash: the red channel is about halfway from FF back to
    // 10.
    EXPECT_EQ(mB->GetFgColour(), juce::Colour(0xFF102030u).interpolatedWith(kWhite, 0.5f));
    Ui::DriveTimer(*flasher, 10);
    EXPECT_EQ(mB->GetFgColour(), juce::Colour(0xFF102030u));
    EXPECT_EQ(mA->GetEnabledTextColour(), juce::Colour(0xFF808080u));
    EXPECT_TRUE(flasher->isTimerRunning());
    // The twentieth tick gives the colours back but leaves the timer on; one more tick finds the
    // fade over, stops the timer and clears the modified mark.
    Ui::DriveTimer(*flasher, 1);
    EXPECT_FALSE(flasher->isTimerRunning());
    EXPECT_FALSE(flasher->GetEntries().at(mB).mModified);

    // A component that goes away leaves the map.
    delete mWidgets->Builder()->GetComponent("Row")->RemoveChild("B");
    // mB points to a deleted component by now, so it may serve as a map key but must not be
    // dereferenced.
    EXPECT_EQ(flasher->GetEntries().count(mB), 0u);
    Ui::SlotOf<void(int)>(*flasher, "FlashComponentsInt")(7);
    // 20 ticks of fade and the one that stops, with A as the only entry left: the flasher must not
    // reach for B.
    Ui::DriveTimer(*flasher, 21);
}

TEST_F(Flasher, StepsAndColoursTable)
{
    struct SCase
    {
        const char* mAttributes;
        uint32_t mFadeIn;
        uint32_t mFadeOut;
        int mInterval;
        float mFirstBlend;
    };
    // Times are in milliseconds and the interval is 1000 / refresh-rate: a rate of 40 gives 25 ms,
    // so 100 and 200 ms become 4 and 8 steps. A fade-out shorter than one interval, even 0, still
    // takes 1 step, while a fade-in may have none. With a fade-in the flash starts at the panel's
    // own colour, a blend of 0; without one it starts at the alpha of the flash colour, 80 giving
    // 128/255.
    const SCase cases[] = {
        {R"(fade-out="40")", 0, 1, 50, 1.0f},
        {R"(fade-in="0" fade-out="0")", 0, 1, 50, 1.0f},
        {R"(refresh-rate="40" fade-in="100" fade-out="200")", 4, 8, 25, 0.0f},
        {R"(flash-color="80FFFFFF")", 0, 20, 50, 128.0f / 255.0f},
    };
    for (const SCase& c : cases)
    {
        ComponentFlasher* flasher =
            Build(std::string(R"(<component-flasher title="Fl" )") + c.mAttributes +
                  R"(><smartcomponent title="A" flash-type="bg-color"/></component-flasher>)");
        ASSERT_NE(flasher, nullptr) << mWidgets->LastError();
        EXPECT_EQ(flasher->GetSteps().GetFadeInSteps(), c.mFadeIn) << c.mAttributes;
        EXPECT_EQ(flasher->GetSteps().GetFadeOutSteps(), c.mFadeOut) << c.mAttributes;
        // The alpha of flash-color goes into the blend, so the stored colour is opaque white even
        // for 80FFFFFF.
        EXPECT_EQ(flasher->GetAttributes().mFlashColour, kWhite) << c.mAttributes;
        flasher->StartFlash();
        EXPECT_EQ(flasher->getTimerInterval(), c.mInterval) << c.mAttributes;
        EXPECT_EQ(mA->GetBgColour(), kGrey.interpolatedWith(kWhite, c.mFirstBlend)) << c.mAttributes;
        // Run to the end: the own colour comes back and the timer stops.
        Ui::DriveTimer(*flasher, static_cast<int>(c.mFadeIn + c.mFadeOut));
        EXPECT_EQ(mA->GetBgColour(), kGrey) << c.mAttributes;
        EXPECT_TRUE(flasher->isTimerRunning()) << c.mAttributes;
        // In the third case that makes 4 + 8 = 12 ticks back to grey and a thirteenth to stop.
        Ui::DriveTimer(*flasher, 1);
        EXPECT_FALSE(flasher->isTimerRunning()) << c.mAttributes;
    }
}

TEST_F(Flasher, AColourChangedElsewhereIsLeftAloneAndTakenAsSavedNextTime)
{
    ComponentFlasher* flasher = Build(R"(<component-flasher title="Fl">
        <smartcomponent title="A" flash-type="bg-color"/><smartcomponent title="B" flash-type="bg-color"/>
    </component-flasher>)");
    ASSERT_NE(flasher, nullptr) << mWidgets->LastError();
    flasher->StartFlash();
    Ui::DriveTimer(*flasher, 2);
    const juce::Colour red(0xFFC02020u);
    mA->SetBgColour(red);
    // On this tick the flasher meets a colour it did not set, so A leaves the running flash with
    // its red, while B goes on fading.
    Ui::DriveTimer(*flasher, 1);
    EXPECT_EQ(mA->GetBgColour(), red);
    EXPECT_FALSE(flasher->GetEntries().at(mA).mModified);
    EXPECT_TRUE(flasher->GetEntries().at(mB).mModified);
    // Flashing a component without an entry does not stop the flash.
    SmartComponent stranger("Stranger");
    flasher->FlashComponent(&stranger);
    EXPECT_TRUE(flasher->isTimerRunning());
    EXPECT_NE(mB->GetBgColour(), kGrey);
    // A flash of A alone restores B and starts over from A's new colour.
    flasher->FlashComponent(mA);
    EXPECT_EQ(mB->GetBgColour(), kGrey);
    EXPECT_EQ(mA->GetBgColour(), kWhite);
    // 20 ticks are the whole default fade. A ends on red because the colour is saved when a flash
    // begins, not when the entry is made.
    Ui::DriveTimer(*flasher, 20);
    EXPECT_EQ(mA->GetBgColour(), red);
    // StopFlash gives the saved colours back at once.
    flasher->StartFlash();
    flasher->StopFlash();
    EXPECT_EQ(mA->GetBgColour(), red);
    EXPECT_EQ(mB->GetBgColour(), kGrey);
    EXPECT_FALSE(flasher->isTimerRunning());
}

TEST_F(Flasher, DescriptionErrorsAndARateBuiltInCode)
{
    // Each description fails for one reason. The message is looked for inside the whole error
    // text, so other words may stand around it.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<component-flasher title="Fl"><smartcomponent flash-type="bg-color"/></component-flasher>)",
         "Attribute (title) required not defined"},
        {R"(<component-flasher title="Fl"><smartcomponent title="A"/></component-flasher>)",
         "Attribute (flash-type) required not defined"},
        {R"(<component-flasher title="Fl"><smartcomponent title="Nobody" flash-type="bg-color"/></component-flasher>)",
         "[ComponentFlasher] Unknown component Nobody"},
        {R"(<component-flasher title="Fl"><smartcomponent title="A" flash-type="border"/></component-flasher>)",
         "Unknown flash-type in component-flasher Fl: border"},
        {R"(<component-flasher title="Fl" refresh-rate="0"/>)",
         "component-flasher Fl: refresh-rate must be above 0"},
        {R"(<component-flasher title="Fl" refresh-rate="-5"/>)",
         "component-flasher Fl: refresh-rate must be above 0"},
    };
    for (const auto& [xml, message] : cases)
    {
        EXPECT_EQ(Build(xml), nullptr) << xml;
        EXPECT_NE(mWidgets->LastError().find(message), std::string::npos) << mWidgets->LastError();
    }

    ComponentFlasherAttributes attributes(0, 0, 1000);
    ComponentFlasher flasher("Code", attributes);
    // Unlike the descriptions above, attributes made in code raise no error: the rate reads 20,
    // which gives the 1000 / 20 = 50 ms checked below.
    EXPECT_EQ(flasher.GetAttributes().mRefreshRate, 20);
    SmartComponent panel("Panel");
    panel.SetBgColour(kGrey);
    flasher.AddComponentToFlash(&panel, ComponentFlasher::kBackground, juce::Colour(0x00FFFFFFu));
    // A null component has to be tolerated here, since StartFlash below goes on with the entries
    // after this call.
    flasher.AddComponentToFlash(nullptr, ComponentFlasher::kBackground, kWhite);
    // Replaces the colour given with the entry, whose alpha of 0 would show no flash at all. Alpha
    // 80 blends in 128/255 of opaque red.
    flasher.SetFlashColour(&panel, juce::Colour(0x80FF0000u));
    flasher.StartFlash();
    EXPECT_EQ(flasher.getTimerInterval(), 50);
    EXPECT_EQ(panel.GetBgColour(), kGrey.interpolatedWith(juce::Colour(0xFFFF0000u), 128.0f / 255.0f));
    // 7 is not a flash type, and the answer for such a value is transparent white.
    EXPECT_EQ(ComponentFlasher::GetComponentColour(7, &panel), juce::Colour(0x00FFFFFFu));
    // panel is declared after the flasher and so is destroyed before it; the flash ends while both
    // still exist.
    flasher.StopFlash();
}

} // namespace
