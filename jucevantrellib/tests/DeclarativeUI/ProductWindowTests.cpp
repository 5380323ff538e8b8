// The product's first complete window: its description built by the real
// builder into the root view, hosted in the base view and painted in
// software at both sizes; the image goes to the build tree for inspection.
#include "BuilderFixture.h"

#include "DeclarativeUI/BaseView.h"
#include "DeclarativeUI/ViewComp.h"
#include "VantrelImageManager.h"

#include <cmath>

namespace BuilderTest
{

namespace
{

double LumaVariance(const juce::Image& image)
{
    double sum = 0.0;
    double squares = 0.0;
    const int n = image.getWidth() * image.getHeight();
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const double v = image.getPixelAt(x, y).getBrightness();
            sum += v;
            squares += v * v;
        }
    }
    const double mean = sum / n;
    return squares / n - mean * mean;
}

// How many pixels of the area differ from the colour.
int DifferingPixels(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            if (std::abs(c.getRed() - colour.getRed()) + std::abs(c.getGreen() - colour.getGreen())
                    + std::abs(c.getBlue() - colour.getBlue()) > 12)
            {
                ++count;
            }
        }
    }
    return count;
}

juce::Rectangle<int> InRoot(SmartComponent* component, SmartComponent* root)
{
    return root->getLocalArea(component->getParentComponent(), component->getBounds());
}

} // namespace

TEST_F(BuilderFixture, ProductWindowPaintsCompleteInSoftware)
{
    struct Case
    {
        const char* mResolution;
        const char* mSkin;
        float mScale;
    };
    ASSERT_TRUE(mModel.LoadContent(CORVANA_CONTENT_FILE));
    juce::Colour darkHeader;
    for (const Case& c : {Case{"100%", "Dark", 1.0f}, Case{"75%", "Dark", 0.75f}, Case{"100%", "Light", 1.0f}})
    {
        UseUiResources();
        ViewComp view("View Component");
        TestUIBuilder builder(mModel, mPresets, mMidi, &view, 0);
        builder.SetStrict(true);
        ASSERT_TRUE(builder.BuildUI(UiResourcesFolder() + "/Corvana_gui.xml", "", true)) << builder.GetLastError();
        builder.SetResolution(c.mResolution);
        view.SetSkin(c.mSkin);
        BaseView base(&builder, &view, builder.GetLastError().empty());
        view.SetBaseView(&base);
        view.SetSize(view.getWidth(), view.getHeight());
        ASSERT_EQ(base.getWidth(), static_cast<int>(1000 * c.mScale));
        ASSERT_EQ(base.getHeight(), static_cast<int>(620 * c.mScale));

        juce::Image image(juce::Image::ARGB, base.getWidth(), base.getHeight(), true);
        {
            juce::Graphics g(image);
            base.paintEntireComponent(g, false);
        }
        const juce::File out = juce::File(CORVANA_UI_OUTPUT)
                                   .getChildFile(std::string("window_software_") + c.mSkin + "_"
                                                 + std::to_string(static_cast<int>(c.mScale * 100)) + ".png");
        out.getParentDirectory().createDirectory();
        out.deleteFile();
        {
            juce::FileOutputStream stream(out);
            ASSERT_TRUE(stream.openedOk());
            ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
        }

        EXPECT_GT(LumaVariance(image), 0.001) << c.mResolution << " " << c.mSkin;
        const juce::Colour background = image.getPixelAt(1, image.getHeight() / 2);
        for (const char* name : {"Header", "Section_Engine", "Section_Output", "Footer"})
        {
            SmartComponent* component = builder.GetComponent(name);
            ASSERT_NE(component, nullptr) << name;
            const juce::Rectangle<int> area = InRoot(component, &view).getIntersection(image.getBounds());
            ASSERT_FALSE(area.isEmpty()) << name;
            EXPECT_GT(DifferingPixels(image, area, background), area.getWidth() * area.getHeight() / 50)
                << name << " at " << c.mResolution << " " << c.mSkin;
        }
        EXPECT_EQ(InRoot(builder.GetComponent("Footer"), &view).getBottom(), base.getHeight());
        // The light skin repaints the header.
        const juce::Colour header = image.getPixelAt(image.getWidth() / 2, 10);
        if (std::string(c.mSkin) == "Dark" && c.mScale == 1.0f)
        {
            darkHeader = header;
        }
        else if (std::string(c.mSkin) == "Light")
        {
            EXPECT_NE(header, darkHeader);
        }
        view.SetBaseView(nullptr);
        base.removeChildComponent(&view);
    }
    VantrelImageManager::GetInstance()->SetSkin("Dark");
}

} // namespace BuilderTest
