#include "BuilderFixture.h"
#include "DeclarativeUI/AboutPanel.h"
#include "jucevantrellib/DeclarativeUI/CpuMeter.h"

#include <algorithm>
#include <cstdlib>

namespace BuilderTest
{
namespace
{

// The bars of a meter painted into an image: runs of the bar colour along
// its middle row.
int BarsOf(const juce::Image& image, juce::Colour bar)
{
    int bars = 0;
    bool inBar = false;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        const bool on = Pixel(image, x, image.getHeight() / 2) == bar;
        bars += on && !inBar ? 1 : 0;
        inBar = on;
    }
    return bars;
}

// The product's footer meter and about panel, built from the assembled
// resources over the content description's parameters.
TEST_F(BuilderFixture, ProductMeterAndAboutPanel)
{
    UseUiResources();
    mPresets.UseIdleCatalogue();
    ProductRootRequests requests(*mRoot);
    ASSERT_TRUE(mModel.LoadContent(CORVANA_CONTENT_FILE));
    mModel.mOnViewUpdate = [](IViewControlled* view, uint32_t id) { view->UpdateViewFromModel(id); };
    mRoot->setSize(0, 0);
    TestUIBuilder& builder = MakeBuilder();
    builder.SetStrict(true);
    ASSERT_TRUE(builder.BuildUI(UiResourcesFolder() + "/Corvana_gui.xml", "", true))
        << builder.GetLastError();

    auto* meter = dynamic_cast<CpuMeter*>(builder.GetComponent("Footer_CpuMeter"));
    ASSERT_NE(meter, nullptr);
    const uint32_t cpu = mModel.IdOf("CPU");
    ASSERT_NE(cpu, Vantrel::TestSupport::Ui::kInvalidId);
    EXPECT_NE(cpu & Vantrel::TestSupport::Ui::kInternalBit, 0u);
    EXPECT_EQ(meter->GetParameterController().mParamId, cpu);
    EXPECT_EQ(BarsOf(Render(*meter), meter->GetFgColour()), 1);
    {
        // A change from elsewhere (the processor's load report) reaches the meter.
        std::unique_ptr<IParameterController> processor(
            mModel.CreateParameterController(cpu, nullptr, nullptr));
        processor->SetValue(false, 0.42f);
    }
    EXPECT_EQ(meter->GetLevel(), 4);
    const juce::Image footer = Render(*builder.GetComponent("Footer"));
    const juce::Image drawn =
        footer.getClippedImage(builder.GetComponent("Footer")->getLocalArea(meter, meter->getLocalBounds()));
    EXPECT_EQ(BarsOf(drawn, meter->GetFgColour()), 5);

    auto* panel = dynamic_cast<AboutPanel*>(builder.GetComponent("AboutPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    builder.GetComponent("Header_Mark")->SimulateMouseDown();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(builder.GetComponent("AboutPanel_Version")->GetText(), "1.2.0.1500");
    EXPECT_EQ(builder.GetComponent("AboutPanel_Name")->GetText(), "Corvana");
    EXPECT_EQ(panel->getBounds().getCentre(), mRoot->getLocalBounds().getCentre());
    // It fades in, and ends opaque.
    float lowest = panel->getAlpha();
    RunDispatchLoopUntil(
        [&]
        {
            lowest = std::min(lowest, panel->getAlpha());
            return lowest < 1.0f && panel->getAlpha() >= 1.0f;
        },
        2000);
    EXPECT_LT(lowest, 1.0f);
    EXPECT_EQ(panel->getAlpha(), 1.0f);

    // Pictures to look at: the open panel over the editor, and the footer.
    if (const char* folder = std::getenv("CORVANA_SCREENSHOTS"))
    {
        SavePng(Render(*mRoot), std::string(folder) + "/about-panel.png");
        SavePng(footer, std::string(folder) + "/footer-cpu-meter.png");
        SavePng(Render(*meter, 4.0f), std::string(folder) + "/cpu-meter-x4.png");
    }
    builder.GetComponent("AboutPanel_Content")
        ->mouseUp(MouseEventFor(*builder.GetComponent("AboutPanel_Content")));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(meter->getParentComponent(), builder.GetComponent("Footer_Cpu_Slot"));
}

} // namespace
} // namespace BuilderTest
