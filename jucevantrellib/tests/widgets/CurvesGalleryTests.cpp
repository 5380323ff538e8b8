// The equaliser galleries through the real UI builder: the product's builder
// gives the current classes where the description puts them, a Quillane slot
// builder the older equaliser, and neither picture is blank.
#include "widgets/BasicCurveEditor.h"
#include "widgets/EnvelopeMixer.h"
#include "widgets/MultiBandEQ.h"
#include "widgets/ParamEQEditor.h"
#include "widgets/VelocityCurveEditor.h"
#include "widgets/quillane1/BrowsableVelocityEditor.h"
#include "widgets/quillane1/DeprecatedParamEQ.h"
#include "widgets/quillane1/DeprecatedVelocityCurveEditor.h"

#include "CurvesGalleryParameters.h"
#include "FakeParamModel.h"
#include "basictools/Resources.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/GuiEnvironment.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#if defined(CORVANA_CURVES_GALLERY) && defined(CORVANA_QUILLANE_GALLERY)
using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;

// Builds two descriptions over one model, first with the default builder and then with one for
// slot 1 of "Quillane", and checks classes, bounds, points and pixels in each. The steps depend on
// their order: the curve gets its extra points and the velocity drag happens before the picture is
// taken, so both show in the saved image.
TEST(CurvesGallery, EqualisersBuildWhereTheDescriptionsPutThem)
{
    // The generated handle images are searched after the description's folder.
    UseUiResources();
    Vantrel::Resources::GetInstance()->AddNewResourcesPath(UiResourcesFolder());
    FakeParamModel model;
    CurvesGallery::AddParameters(model);
    DescriptionFixture files;
    FakePresetManager presets;
    FakeMidiAssignmentManager midi;

    DeclarativeUI::SmartComponent root("View Component");
    root.setSize(800, 1000);
    TestUIBuilder builder(model, presets, midi, &root);
    // Fatal on failure, since the lookups below need a finished build; the builder's own message
    // says what went wrong.
    ASSERT_TRUE(builder.BuildUI(
        files.Write("curves_gui.xml", Vantrel::TestSupport::TempFolder::ReadFile(CORVANA_CURVES_GALLERY)), "",
        false))
        << builder.GetLastError();
    // A missing title and a wrong class both end as null here, so the checks below cover the two
    // cases at once.
    auto* eq = dynamic_cast<ParamEQ*>(builder.GetComponent("ParamEq"));
    auto* multi = dynamic_cast<MultiBandEQ*>(builder.GetComponent("MultiBand"));
    ASSERT_NE(eq, nullptr);
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(eq->getBounds(), juce::Rectangle<int>(10, 10, 740, 230));
    EXPECT_EQ(multi->getBounds(), juce::Rectangle<int>(20, 290, 760, 250));
    EXPECT_EQ(multi->GetBandCount(), 4u);
    EXPECT_TRUE(eq->GetPoint(2)->isVisible());
    EXPECT_EQ(eq->GetPoint(2)->getWidth(), 12);
    // The low shelf's boost and the second peak's cut shape the curve.
    const auto& rows = eq->GetCurve().mColumnY;
    // An empty curve must stop the test, because front() and the dereferenced extremes below need
    // at least one column.
    ASSERT_FALSE(rows.empty());
    // Rows count downwards, so a smaller value means the left end of the curve lies above the 4 dB
    // line.
    EXPECT_LT(rows.front(), eq->Maths().GainToPixel(4.0));
    EXPECT_GT(*std::max_element(rows.begin(), rows.end()) - *std::min_element(rows.begin(), rows.end()),
              20.0f);
    auto* curve = dynamic_cast<BasicCurveEditor*>(builder.GetComponent("Curve"));
    ASSERT_NE(curve, nullptr);
    // The editor already holds its two end points. The new ones are sorted in between, so the
    // count becomes 4 and the right end moves to index 3.
    curve->AddPoint(250.0f, 60.0f);
    curve->AddPoint(520.0f, 140.0f);
    curve->UpdatePath();
    EXPECT_EQ(curve->GetPointCount(), 4u);
    EXPECT_EQ(curve->GetPointCentre(3), juce::Point<int>(760, 0));
    // Five points from the parameters, the ends at the edges; a drag writes
    // the pairs in steps of 1/127.
    auto* velocity = dynamic_cast<VelocityCurveEditor*>(builder.GetComponent("Velocity"));
    ASSERT_NE(velocity, nullptr);
    ASSERT_EQ(velocity->GetPointCount(), 5u);
    EXPECT_EQ(velocity->GetPointCentre(0).x, 0);
    EXPECT_EQ(velocity->GetPointCentre(4).x, 760);
    EXPECT_EQ(velocity->GetPointCentre(2).x, static_cast<int>(760 * 0.45f));
    // Forgets earlier writes, so that the exact lists below hold nothing but what the drag wrote.
    model.mWrites.clear();
    velocity->PointDragged(velocity->GetPoint(2), 2, {400, 90},
                           MouseEventFor(*velocity, {{400.0f, 90.0f}, LeftButton()}));
    // 400 / 760 * 127 is about 66.8, which rounds to step 67 and is written as 67 / 127, about
    // 0.528.
    EXPECT_EQ(model.ValuesWrittenTo(model.IdOf("VelX2")),
              std::vector<float>{std::round(400.0f / 760.0f * 127.0f) / 127.0f});
    // The value grows upwards while pixels grow downwards: y = 90 in a height of 200 leaves 110,
    // and 110 / 200 * 127 rounds to 70.
    EXPECT_EQ(model.ValuesWrittenTo(model.IdOf("VelY2")),
              std::vector<float>{std::round(110.0f / 200.0f * 127.0f) / 127.0f});
    // Handles wear their generated images (the amber ring of the Dark skin).
    const auto amberIn = [](const juce::Image& image, juce::Rectangle<int> area)
    {
        // The area is clipped to the image on every side, so a box around a handle at the border
        // never reads outside it.
        for (int y = std::max(0, area.getY()); y < std::min(image.getHeight(), area.getBottom()); ++y)
        {
            for (int x = std::max(0, area.getX()); x < std::min(image.getWidth(), area.getRight()); ++x)
            {
                if (Near(Pixel(image, x, y), juce::Colour(0xFFD9963Au), 40))
                {
                    return true;
                }
            }
        }
        return false;
    };
    const juce::Image handle = Render(*curve->GetPoint(1));
    EXPECT_TRUE(amberIn(handle, handle.getBounds()));
    auto* mixer = dynamic_cast<EnvelopeMixer*>(builder.GetComponent("Mixer"));
    ASSERT_NE(mixer, nullptr);
    const juce::Image mixerPicture = Render(*mixer);
    // The mixer numbers its points from 1, unlike the curve editors above. A box of 20 pixels
    // around each centre has to contain some amber.
    for (int point = 1; point <= 5; ++point)
    {
        const juce::Point<int> c = mixer->GetPointCentre(point);
        EXPECT_TRUE(amberIn(mixerPicture, {c.x - 10, c.y - 10, 20, 20})) << point;
    }
    // The drawn curve's first refresh, as its controller gives it.
    for (const char* title : {"DrawnCurve", "CurveSmall"})
    {
        // A title that is absent or is not a controlled view is passed over without failing the
        // test.
        if (auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(builder.GetComponent(title)))
        {
            view->UpdateViewFromModel(DeclarativeUI::IViewControlled::kInvalidId);
        }
    }
    const juce::Image picture = root.createComponentSnapshot(root.getLocalBounds());
    // A blank picture would have only a colour or two. The check is not fatal, so the image is
    // still saved for a look when it fails.
    EXPECT_GE(DistinctColours(picture), 20);
    SavePng(picture, std::string(CORVANA_UI_OUTPUT) + "/curves_gallery.png");

    // The same keyword in an older instrument's slot view.
    DeclarativeUI::SmartComponent slotRoot("View Component");
    slotRoot.setSize(820, 430);
    // The last argument is the slot. Together with the instrument name given to BuildUI it makes
    // the same keywords produce the older classes.
    TestUIBuilder slot(model, presets, midi, &slotRoot, 1);
    ASSERT_TRUE(slot.BuildUI(
        files.Write("Quillane_gui.xml", Vantrel::TestSupport::TempFolder::ReadFile(CORVANA_QUILLANE_GALLERY)),
        "Quillane", false))
        << slot.GetLastError();
    auto* legacy = dynamic_cast<DeprecatedParamEQ*>(slot.GetComponent("SlotEq"));
    ASSERT_NE(legacy, nullptr);
    EXPECT_EQ(legacy->getBounds(), juce::Rectangle<int>(10, 10, 500, 240));
    EXPECT_FALSE(legacy->GetCurve().mColumnY.empty());
    auto* slotVelocity = dynamic_cast<DeprecatedVelocityCurveEditor*>(slot.GetComponent("SlotVelocity"));
    ASSERT_NE(slotVelocity, nullptr);
    // The count reads 5: five handles, the ends held at the edges.
    ASSERT_EQ(slotVelocity->GetPointCount(), 5u);
    // The older editor keeps whole handles inside its width: the first one's left side is at 0 and
    // the last one's right side at 500. The current editor above puts the centres on the edges
    // instead.
    EXPECT_EQ(slotVelocity->GetPoint(0)->getX(), 0);
    EXPECT_EQ(slotVelocity->GetPoint(4)->getRight(), 500);
    auto* browsable = dynamic_cast<BrowsableVelocityEditor*>(slot.GetComponent("SlotCurves"));
    ASSERT_NE(browsable, nullptr);
    // The browsable editor wraps a curve editor of its own, which must exist before its points can
    // be counted.
    ASSERT_NE(browsable->GetCurveEditor(), nullptr);
    EXPECT_EQ(browsable->GetCurveEditor()->GetPointCount(), 5u);
    const juce::Image slotPicture = slotRoot.createComponentSnapshot(slotRoot.getLocalBounds());
    EXPECT_GE(DistinctColours(slotPicture), 10);
    SavePng(slotPicture, std::string(CORVANA_UI_OUTPUT) + "/quillane_slot_eq.png");
}

// Loads 15 images for each of two skins and two sizes, 60 files in all, and requires each to be
// readable and not empty. It also saves one contact sheet per skin.
TEST(CurvesGallery, HandleImagesExistForEverySkinAndSize)
{
    std::vector<std::string> names = {"curve-point", "curve-point-hover", "eq-pin", "velocity-list",
                                      "velocity-list-hover"};
    // Every mixer point has an image for both states, such as "mixer-point-0Off" and
    // "mixer-point-0On". The order in this list is also the order on the sheet.
    for (int point = 0; point < 5; ++point)
    {
        names.push_back("mixer-point-" + std::to_string(point) + "Off");
        names.push_back("mixer-point-" + std::to_string(point) + "On");
    }
    for (const char* skin : {"Dark", "Light"})
    {
        // A sheet of the 100 % images six times larger, to look at.
        juce::Image sheet(juce::Image::ARGB, static_cast<int>(names.size()) * 180, 180, true);
        {
            // The inner scope ends this graphics context before the loop below opens others on the
            // same sheet.
            juce::Graphics g(sheet);
            g.fillAll(std::string(skin) == "Dark" ? juce::Colour(0xFF24272Bu) : juce::Colour(0xFFE6E2DAu));
        }
        for (const char* size : {"75%", "100%"})
        {
            for (size_t i = 0; i < names.size(); ++i)
            {
                const std::string path = std::string(CORVANA_UI_RESOURCES) + "/bitmap/" + skin + "/" + size +
                                         "/" + names[i] + ".png";
                const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(path));
                // A missing or unreadable file gives an invalid image. That ends the whole test,
                // so the sheet of this skin is not saved.
                ASSERT_TRUE(image.isValid()) << path;
                // Catches a file that loads well but has nothing drawn in it.
                EXPECT_FALSE(InkBounds(image).isEmpty()) << path;
                if (std::string(size) == "100%")
                {
                    juce::Graphics g(sheet);
                    // Low quality keeps the enlarged pixels as sharp blocks instead of blurring
                    // them.
                    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
                    // Each image has a cell of 180 pixels and starts 6 pixels in, so the third one
                    // begins at x = 366. At six times the size, up to 29 pixels fit before the
                    // next cell.
                    g.drawImage(image, static_cast<int>(i) * 180 + 6, 6, image.getWidth() * 6,
                                image.getHeight() * 6, 0, 0, image.getWidth(), image.getHeight());
                }
            }
        }
        SavePng(sheet, std::string(CORVANA_UI_OUTPUT) + "/curve_handles_" + skin + ".png");
    }
}
#endif
