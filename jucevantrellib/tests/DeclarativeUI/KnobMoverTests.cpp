#include "DeclarativeUI/ISliderView.h"
#include "DeclarativeUI/KnobMover.h"
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "testsupport/ui/UiTestSupport.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{
namespace
{

using TestSupport::Ui::Log;
using TestSupport::Ui::ProbeComponent;
using TestSupport::Ui::SharedBuilder;

// A knob that shows a fixed value.
class TestKnob : public SmartComponent, public ISliderView
{
public:
    TestKnob(const std::string& name, float value) : SmartComponent(name), mValue(value) {}
    SmartComponent& GetSliderComponent() override { return *this; }
    int32_t GetFrameCount() const override { return 0; }
    int32_t GetImageStyle() const override { return kRotaryStrip; }
    float GetDisplayedValue(int32_t) const override { return mValue; }
    float GetSteppedParamValue(uint32_t) const override { return mValue; }

private:
    float mValue;
};

class KnobMoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mKnob.setBounds(10, 20, 40, 40);
        mLabel.setBounds(60, 20, 80, 16);
        mShared->mComponents["Knob"] = &mKnob;
        mShared->mComponents["Label"] = &mLabel;
        mShared->mComponents["Panel"] = mPanel.get();
        mShared.String("KNOB_NAME", "Knob");
        mPanel->setBounds(0, 0, 200, 100);
        mPanel->setVisible(true);
    }

    std::unique_ptr<KnobMover> Make(const std::string& attributes, const std::string& children)
    {
        const XmlNode* node = mShared.Parse("<knob-mover title=\"Mover\" component=\"Panel\" " + attributes +
                                            ">" + children + "</knob-mover>");
        return std::unique_ptr<KnobMover>(KnobMover::Create(node, "Mover", mPanel.get(), mShared.Get()));
    }

    // "L" for AnimationLastStep and "E" for AnimationEnded, per tick.
    std::vector<std::string> Run(KnobMover& mover, int ticks)
    {
        ProbeComponent probe("Probe");
        EXPECT_TRUE(SignalConnector(&mover, &probe)
                        .Connect("AnimationLastStep", ProbeComponent::SlotName(e_void_void)));
        std::vector<std::string> out;
        for (int i = 0; i < ticks; ++i)
        {
            const size_t before = probe.Calls().size();
            const bool wasRunning = mover.isTimerRunning();
            mover.timerCallback();
            std::string tick = probe.Calls().size() > before ? "L" : "";
            if (wasRunning && !mover.isTimerRunning())
            {
                tick += "E";
            }
            out.push_back(tick);
        }
        return out;
    }

    TestKnob mKnob{"Knob", 0.8f};
    SmartComponent mLabel{"Label"};
    std::unique_ptr<SmartComponent> mPanel = std::make_unique<SmartComponent>("Panel");
    SharedBuilder mShared;
};

TEST_F(KnobMoverTest, StepsAndSignals)
{
    const struct
    {
        int mSteps;
        std::vector<std::string> mTicks;
    } cases[] = {
        {10, {"", "", "", "", "", "", "", "", "L", "E"}},
        {2, {"L", "E"}},
        {1, {"E"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mSteps);
        auto mover = Make("time-ms=\"500\" type=\"show\" nb-step=\"" + std::to_string(c.mSteps) + "\"",
                          "<knob title=\"KNOB_NAME\"/>");
        EXPECT_FALSE(mPanel->isVisible());
        mover->StartAnimation();
        EXPECT_TRUE(mPanel->isVisible());
        EXPECT_EQ(mover->getTimerInterval(), 500 / c.mSteps);
        ProbeComponent ended("Ended");
        ASSERT_TRUE(SignalConnector(mover.get(), &ended)
                        .Connect("AnimationEnded", ProbeComponent::SlotName(e_void_void)));
        EXPECT_EQ(Run(*mover, static_cast<int>(c.mTicks.size())), c.mTicks);
        EXPECT_EQ(ended.Calls().size(), 1u);
        EXPECT_FALSE(mPanel->isVisible());
        EXPECT_EQ(mover->GetStep(), 0);
    }
}

TEST_F(KnobMoverTest, FakeKnobAndComponentValues)
{
    auto show = Make(R"(time-ms="500" nb-step="10" type="show")",
                     R"(<knob title="Knob"/><smartcomponent title="Label"/>)");
    FakeSlider& fake = *show->GetFakeKnobs().at(0);
    FakeComponent& faded = *show->GetFakeComponents().at(0);
    EXPECT_EQ(fake.getParentComponent(), mPanel.get());
    EXPECT_EQ(fake.getBounds(), mKnob.getBounds());
    EXPECT_EQ(faded.getBounds(), mLabel.getBounds());
    EXPECT_EQ(mPanel->GetNumChildEntries(), 0); // toolkit children only
    show->StartAnimation();
    EXPECT_FLOAT_EQ(fake.mCurrentValue, 0.5f);
    EXPECT_FLOAT_EQ(fake.mTargetValue, 0.8f);
    EXPECT_FLOAT_EQ(faded.getAlpha(), 0.0f);
    for (int i = 0; i < 9; ++i)
    {
        show->timerCallback();
        EXPECT_NEAR(fake.mCurrentValue, 0.5f + 0.03f * static_cast<float>(i + 1), 1e-5f);
    }
    EXPECT_NEAR(fake.mCurrentValue, 0.77f, 1e-5f);
    show->timerCallback();
    EXPECT_FALSE(fake.isVisible());
    EXPECT_TRUE(faded.isVisible());
    show.reset();
    EXPECT_EQ(mPanel->getNumChildComponents(), 0);

    auto hide = Make(R"(time-ms="5" nb-step="10" type="hide")", R"(<smartcomponent title="Label"/>)");
    hide->StartAnimation();
    // A period of 0 would stop the timer: it is at least 1 ms.
    EXPECT_EQ(hide->getTimerInterval(), 1);
    FakeComponent& fading = *hide->GetFakeComponents().at(0);
    std::vector<float> alphas;
    for (int i = 0; i < 4; ++i)
    {
        hide->timerCallback();
        alphas.push_back(fading.getAlpha());
    }
    for (size_t i = 0; i < alphas.size(); ++i)
    {
        EXPECT_NEAR(alphas[i], 1.0f - 0.1f * static_cast<float>(i), 0.01f);
    }
    // A restart keeps the step counter and starts from the knob's value again.
    hide->StopAnimation();
    EXPECT_FALSE(hide->isTimerRunning());
    EXPECT_EQ(hide->GetStep(), 4);
    EXPECT_TRUE(mPanel->isVisible());
    hide->StartAnimation();
    EXPECT_EQ(hide->GetStep(), 4);
    EXPECT_FLOAT_EQ(fading.getAlpha(), 1.0f);
}

TEST_F(KnobMoverTest, ReadingErrors)
{
    const struct
    {
        const char* mAttributes;
        const char* mChildren;
        const char* mText;
    } cases[] = {
        {R"(nb-step="10" type="show")", "", "Attribute (time-ms) required not defined"},
        {R"(time-ms="500" type="show")", "", "Attribute (nb-step) required not defined"},
        {R"(time-ms="500" nb-step="10")", "", "Attribute (type) required not defined"},
        {R"(time-ms="500" nb-step="10" type="fade")", "",
         "Invalid type for knob mover: valid types are 'show' and 'hide'."},
        {R"(time-ms="500" nb-step="0" type="show")", "",
         "Invalid nb-step for knob mover: must be 1 or more."},
        {R"(time-ms="500" nb-step="-2" type="show")", "",
         "Invalid nb-step for knob mover: must be 1 or more."},
        {R"(time-ms="500" nb-step="10" type="show")", R"(<knob title="Label"/>)",
         "The child component Label is not a slider."},
        {R"(time-ms="500" nb-step="10" type="show")", R"(<knob title="Missing"/>)",
         "The child component Missing has not been found."},
        {R"(time-ms="500" nb-step="10" type="show")", R"(<smartcomponent/>)",
         "Attribute (title) required not defined"},
        {R"(time-ms="500" nb-step="10" type="show")",
         R"(<for var="i" min="0" max="1"><knob title="Knob"/></for>)", "[Fake Animator] Unknown node for"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mAttributes + std::string(" ") + c.mChildren);
        try
        {
            Make(c.mAttributes, c.mChildren);
            ADD_FAILURE() << "no exception";
        }
        catch (const CException& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.mText), std::string::npos) << e.what();
        }
    }
}

TEST_F(KnobMoverTest, EitherDestructionOrder)
{
    // The target goes first: the mover forgets it and its stand-ins.
    auto mover = Make(R"(time-ms="500" nb-step="10" type="show")",
                      R"(<knob title="Knob"/><smartcomponent title="Label"/>)");
    mover->StartAnimation();
    mPanel.reset();
    EXPECT_EQ(mover->GetTarget(), nullptr);
    EXPECT_TRUE(mover->GetFakeKnobs().empty());
    EXPECT_FALSE(mover->isTimerRunning());
    Log().Clear();
    mover->StartAnimation();
    EXPECT_FALSE(mover->isTimerRunning());
    EXPECT_TRUE(Log().Contains("its target component no longer exists")) << Log().Text();
    mover.reset();

    // The mover goes first: the target loses the stand-ins and the listener.
    mPanel = std::make_unique<SmartComponent>("Panel");
    mShared->mComponents["Panel"] = mPanel.get();
    mover = Make(R"(time-ms="500" nb-step="10" type="show")", R"(<knob title="Knob"/>)");
    EXPECT_EQ(mPanel->getNumChildComponents(), 1);
    EXPECT_EQ(mPanel->GetListeners().size(), 1u);
    mover.reset();
    EXPECT_EQ(mPanel->getNumChildComponents(), 0);
    EXPECT_TRUE(mPanel->GetListeners().empty());
}

} // namespace
} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
