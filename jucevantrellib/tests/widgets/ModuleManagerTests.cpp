/*
 * Checks that a rack of modules follows the parameters choosing a module for each position, and
 * that a module chosen at a second position is taken away from the first. The fixture puts three
 * choice parameters into a fake model, builds the rack from an XML description and records its
 * change signal as pairs of module index and shown flag. The model is set to deliver updates
 * before the rack exists, so a parameter write reaches it at once. Results are read from the
 * writes the model recorded, the events, and the position and visibility of the modules.
 */
#include "widgets/ModuleManager.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

using Events = std::vector<std::pair<int, int>>;

// Selects item k of the four modules.
float Module(int k)
{
    // The half step lands in the middle of item k's quarter of 0..1, clear of its borders: k = 3
    // gives 3.5 / 4 = 0.875. Values written by the rack differ from these: item 0 is expected as
    // 0.0 and item 3 as 1.0.
    return (static_cast<float>(k) + 0.5f) / 4.0f;
}

// Three positions over four modules 60 px wide in a 600 px row.
class ModuleManagerTest : public ::testing::Test
{
protected:
    ModuleManagerTest() { DeliverUpdatesToViews(model); }

    // Takes the starting module of each position. With fewer than four modules the parameters
    // still offer four items, so an item without a module can be chosen. The result is null when
    // the description is refused.
    ModuleManager* Build(const std::string& attributes, int m1, int m2, int m3, int modules = 4)
    {
        const std::vector<std::string> items = {"None", "Filter", "Drive", "Echo"};
        model.Add(1, "Position 1", items, Module(m1));
        model.Add(2, "Position 2", items, Module(m2));
        model.Add(3, "Position 3", items, Module(m3));
        std::string children;
        for (int m = 0; m < modules; ++m)
        {
            children += "<smartcomponent title=\"Module " + std::to_string(m) +
                        "\" x=\"0\" y=\"20\" w=\"60\" h=\"40\"/>";
        }
        auto* manager = widgets.BuildAs<ModuleManager>(
            "<modulemanager title=\"Rack\" x=\"0\" y=\"0\" w=\"600\" h=\"100\" " + attributes +
                "><multiple_params param=\"Position 1\"/><multiple_params param=\"Position 2\"/>"
                "<multiple_params param=\"Position 3\"/>" +
                children + "</modulemanager>",
            "Rack");
        if (manager != nullptr)
        {
            // Connected after the build, so events holds nothing the rack announced while it was
            // being built.
            SignalOf<void(int, int)>(*manager, "ModuleChanged")
                ->connect([this](int module, int shown) { events.emplace_back(module, shown); });
        }
        return manager;
    }

    FakeParamModel model;
    WidgetBuilder widgets{model};
    Events events;
};

TEST_F(ModuleManagerTest, AModuleChosenElsewhereLeavesItsOldPosition)
{
    ModuleManager* rack = Build("empty-index=\"0\"", 1, 2, 3);
    ASSERT_NE(rack, nullptr) << widgets.LastError();
    const auto& modules = rack->GetModules();
    ASSERT_EQ(modules.size(), 4u);
    EXPECT_FALSE(modules[0]->isVisible());
    EXPECT_EQ(modules[3]->getX(), 400);

    // Position 3 holds module 3 at this point. Position 1 takes it, so position 3 is written to
    // the empty index 0, and module 3 moves from x = 400 to x = 0.
    model.Write(1, Module(3));
    EXPECT_EQ(model.ValuesWrittenTo(3), (std::vector<float>{0.0f}));
    EXPECT_TRUE(model.ValuesWrittenTo(2).empty());
    // Module 2 is announced although its position did not change, while the empty module 0 gets no
    // event.
    EXPECT_EQ(events, (Events{{1, 0}, {3, 1}, {2, 1}}));
    EXPECT_FALSE(modules[1]->isVisible());
    EXPECT_TRUE(modules[3]->isVisible());
    EXPECT_EQ(modules[3]->getX(), 0);
    EXPECT_EQ(modules[2]->getX(), 200);
    EXPECT_FALSE(modules[0]->isVisible());
    // A layout keeps the placed bounds.
    rack->LayoutChildren();
    EXPECT_EQ(modules[3]->getX(), 0);

    // After the whole interface is built every module is announced once.
    events.clear();
    rack->InitAfterAllGUILoaded(&widgets.Root());
    EXPECT_EQ(events, (Events{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
}

TEST_F(ModuleManagerTest, TheEmptyIndexNamesTheDisplacedValue)
{
    ModuleManager* rack = Build("empty-index=\"3\"", 0, 1, 2);
    ASSERT_NE(rack, nullptr) << widgets.LastError();
    EXPECT_FALSE(rack->GetModules()[3]->isVisible());
    // Position 3 held module 2 and is given the empty index 3, the last of four items, hence 3 / 3
    // = 1.0.
    model.Write(1, Module(2));
    EXPECT_EQ(model.ValuesWrittenTo(3), (std::vector<float>{1.0f}));
}

TEST_F(ModuleManagerTest, WithoutAnEmptyIndexModuleZeroIsTheEmptyOne)
{
    ModuleManager* rack = Build("", 0, 0, 2);
    ASSERT_NE(rack, nullptr) << widgets.LastError();
    EXPECT_EQ(rack->GetEmptyIndex(), 0);
    EXPECT_FALSE(rack->GetModules()[0]->isVisible());
    EXPECT_TRUE(rack->GetModules()[2]->isVisible());
    EXPECT_EQ(rack->GetModules()[2]->getX(), 400);
    // Choosing the empty index twice displaces nothing.
    EXPECT_TRUE(model.ValuesWrittenTo(1).empty());
    EXPECT_TRUE(model.ValuesWrittenTo(2).empty());
}

TEST_F(ModuleManagerTest, AnIndexBeyondTheModulesIsLoggedAndIgnored)
{
    ModuleManager* rack = Build("", 1, 2, 0, 3);
    ASSERT_NE(rack, nullptr) << widgets.LastError();
    Log().Clear();
    events.clear();
    // Item 3 is valid for the parameter, but the rack was built with modules 0 to 2 only.
    model.Write(3, Module(3));
    EXPECT_TRUE(Log().Contains("Module Manager - Incorrect index value")) << Log().Text();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(model.ValuesWrittenTo(1).empty());
}

TEST_F(ModuleManagerTest, RefusedDescriptions)
{
    model.Add(1, "Position 1", {"A", "B"}, 0.0f);
    model.Add(2, "Position 2", {"A", "B"}, 0.0f);
    try
    {
        // Calls the factory directly, so the exception arrives here instead of becoming a null
        // result with an error text.
        widgets.Create<ModuleManager>(
            R"(<modulemanager title="R" x="0" y="0" w="10" h="10"><multiple_params param="Position 1"/></modulemanager>)",
            "R", &ModuleManager::Create);
        ADD_FAILURE();
    }
    catch (const Vantrel::CException& error)
    {
        EXPECT_NE(std::string(error.what()).find("must contain at least two modules"), std::string::npos)
            << error.what();
    }
    // One module: refused when the children are loaded.
    EXPECT_EQ(
        widgets.Build(
            R"(<modulemanager title="One" x="0" y="0" w="100" h="10"><multiple_params param="Position 1"/><multiple_params param="Position 2"/><smartcomponent title="Only" x="0" y="0" w="10" h="10"/></modulemanager>)",
            "One"),
        nullptr);
    EXPECT_NE(widgets.LastError().find("must contain at least two modules"), std::string::npos)
        << widgets.LastError();
}

} // namespace
