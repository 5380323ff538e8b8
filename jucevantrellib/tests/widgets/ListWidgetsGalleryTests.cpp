/*
 * Builds a page of list widgets from a description file with the real builder, drives the widgets
 * with mouse events and then checks their state and the painted pixels. A fake model supplies the
 * parameters and a scripted menu runner answers the popup menus, so no menu waits for a user. The
 * steps of the test share one root component and run in sequence: the selection clicked at the
 * start is what the pixel checks at the end look for. Two PNG files, one of the menu rows and one
 * of the whole page, are saved along the way.
 */
#include "widgets/LocalPresetComboboxBrowser.h"
#include "widgets/MsegPresetBrowser.h"
#include "widgets/SCList.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

// Answers like the scripted runner and keeps a picture of the menu's preset
// rows, one under the other.
class PicturingRunner : public ScriptedMenuRunner
{
public:
    // The rows are painted before the base class gives the scripted answer, while the menu that
    // holds them still exists. Each call replaces the picture of the call before.
    int Show(const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        std::vector<juce::Component*> rows;
        // The iterator is not recursive by default, so rows inside submenus are not collected.
        juce::PopupMenu::MenuItemIterator items(menu);
        while (items.next())
        {
            if (items.getItem().customComponent != nullptr)
            {
                // The children of the custom component are the rows, not the component itself;
                // items without a custom component add nothing.
                for (juce::Component* child : items.getItem().customComponent->getChildren())
                {
                    rows.push_back(child);
                }
            }
        }
        // Each row takes 26 pixels, with a margin of 2 above and below: two rows give a height of
        // 56. Without rows the image is still 4 pixels high and valid.
        mPicture = juce::Image(juce::Image::ARGB, 200, 26 * static_cast<int>(rows.size()) + 4, true);
        juce::Graphics g(mPicture);
        g.fillAll(juce::Colour(0xFF202328u));
        for (size_t i = 0; i < rows.size(); ++i)
        {
            rows[i]->setSize(196, 26);
            g.drawImageAt(Render(*rows[i]), 2, 2 + 26 * static_cast<int>(i));
        }
        return ScriptedMenuRunner::Show(menu, options);
    }
    juce::Image mPicture;
};

// The gallery of list widgets built by the real builder, selected with the
// mouse and painted.
TEST(ListWidgetsGallery, TheListBuildsFromTheDescriptionAndShowsItsSelection)
{
    UseUiResources();
    FakeParamModel model;
    for (uint32_t i = 0; i < 11; ++i)
    {
        model.Add(100 + i, "Amp " + std::to_string(i));
        model.Add(200 + i, "Shape " + std::to_string(i));
    }
    model.AddData(120, "Amp Preset Name", std::vector<uint8_t>(64, 0));
    model.AddData(220, "Shape Preset Name", std::vector<uint8_t>(64, 0));
    // Values are normalised, so 1.0 selects the last item, "First".
    model.Add(230, "Shape Target", {"Off", "First"}, 1.0f);
    DeliverUpdatesToViews(model);
    std::ifstream file(CORVANA_LIST_WIDGETS_GALLERY);
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    WidgetBuilder widgets(model);
    const std::string path = widgets.Files().Write("list_widgets_gui.xml", text.str());
    FakePresetManager presets;
    FakeMidiAssignmentManager midi;
    SmartComponent root("View Component");
    root.setSize(800, 600);
    Vantrel::Resources::GetInstance()->AddNewResourcesPath(UiResourcesFolder());
    // Declared after the model, the managers and the root, so it is destroyed before them.
    TestUIBuilder builder(model, presets, midi, &root);
    ASSERT_TRUE(builder.BuildUI(path, "", false)) << builder.GetLastError();

    auto* list = dynamic_cast<SCList*>(builder.GetComponent("Voices"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 4);
    // The list's bounds are relative to its parent, so they are converted to root coordinates. The
    // pixel checks below rely on this origin and on the height, 4 items of 44 pixels.
    EXPECT_EQ(root.getLocalArea(list->getParentComponent(), list->getBounds()),
              juce::Rectangle<int>(20, 52, 260, 176));
    std::vector<int> cleaned;
    SignalOf<void(const std::string&, int)>(*list, "SCList_CleanItem")
        ->connect([&cleaned](const std::string&, int index) { cleaned.push_back(index); });

    // Real clicks on the items and on a clean button.
    const auto click = [](SmartComponent& target, juce::ModifierKeys mods)
    {
        const juce::MouseEvent event = MouseEventAt(target, 6, 6, mods);
        target.mouseDown(event);
        target.mouseUp(event);
    };
    click(*list->GetItem(1), LeftButton());
    // The command modifier adds item 3 to the selection instead of replacing item 1.
    click(*list->GetItem(3), LeftButton().withFlags(juce::ModifierKeys::commandModifier));
    // Cleaning item 2 reports its index but leaves the selection at 1 and 3.
    click(*list->GetCleanButton(list->GetItem(2)), LeftButton());
    EXPECT_EQ(list->GetSelection(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(cleaned, (std::vector<int>{2}));

    // The browser loads the second amplifier preset; the strip moves by one.
    auto* browser = dynamic_cast<LocalPresetComboboxBrowser*>(builder.GetComponent("AmpBrowser"));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->GetText(), "None");
    PicturingRunner menus;
    // The answer is queued before the press, because the menu is shown and answered inside
    // mouseDown.
    menus.Choose(2);
    browser->mouseDown(MouseEventAt(*browser, 5, 5, LeftButton()));
    EXPECT_EQ(menus.LastText().at(0), "# AMPLIFIER");
    EXPECT_EQ(browser->GetText(), "Clean Studio");
    menus.Choose(0); // opened again: Clean Studio is the current row
    browser->mouseDown(MouseEventAt(*browser, 5, 5, LeftButton()));
    ASSERT_TRUE(menus.mPicture.isValid());
    SavePng(menus.mPicture, std::string(CORVANA_UI_OUTPUT) + "/local-preset-menu.png");
    // Compares y = 48, in the second row, with y = 22, the same spot in the first.
    EXPECT_FALSE(Near(Pixel(menus.mPicture, 150, 2 + 26 + 20), Pixel(menus.mPicture, 150, 2 + 20), 2))
        << "the current row stands out";
    auto* strip = dynamic_cast<MsegPresetBrowser*>(builder.GetComponent("Shapes"));
    ASSERT_NE(strip, nullptr);
    SmartComponent* right = builder.GetComponent("Shapes_ScrollRight");
    strip->onSmartComponentClicked(right, MouseEventAt(*right, 3, 3, LeftButton()));
    EXPECT_EQ(strip->GetFirstVisible(), 1);

    const juce::Image image = Render(root);
    SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/list-widgets-gallery.png");
    EXPECT_FALSE(Near(Pixel(image, 330, 66), Pixel(image, 790, 590), 10)) << "the browser is blank";
    const juce::Colour active(0xFF3D5F86u), normal(0xFF24272Du);
    for (int i = 0; i < 4; ++i)
    {
        const juce::Colour expected = (i == 1 || i == 3) ? active : normal;
        // Samples x = 240 near the bottom of each item: item 1 covers y 96 to 139 and is read at
        // 136.
        EXPECT_TRUE(Near(Pixel(image, 20 + 220, 52 + i * 44 + 40), expected)) << i;
    }
}

} // namespace
