#include "widgets/SCList.h"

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

// The gallery of list widgets built by the real builder, selected with the
// mouse and painted.
TEST(ListWidgetsGallery, TheListBuildsFromTheDescriptionAndShowsItsSelection)
{
    UseUiResources();
    FakeParamModel model;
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
    TestUIBuilder builder(model, presets, midi, &root);
    ASSERT_TRUE(builder.BuildUI(path, "", false)) << builder.GetLastError();

    auto* list = dynamic_cast<SCList*>(builder.GetComponent("Voices"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 4);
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
    click(*list->GetItem(3), LeftButton().withFlags(juce::ModifierKeys::commandModifier));
    click(*list->GetCleanButton(list->GetItem(2)), LeftButton());
    EXPECT_EQ(list->GetSelection(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(cleaned, (std::vector<int>{2}));

    const juce::Image image = Render(root);
    SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/list-widgets-gallery.png");
    const juce::Colour active(0xFF3D5F86u), normal(0xFF24272Du);
    for (int i = 0; i < 4; ++i)
    {
        const juce::Colour expected = (i == 1 || i == 3) ? active : normal;
        EXPECT_TRUE(Near(Pixel(image, 20 + 220, 52 + i * 44 + 40), expected)) << i;
    }
}

} // namespace
