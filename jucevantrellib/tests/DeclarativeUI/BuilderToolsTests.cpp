/*
 * Tests small parts of the user interface made directly in code, without a full builder: the CPU
 * meter, the about panel, the colour selector and the reading of a view's parameter attributes.
 * Meter values go from a fake model through UpdateViewFromModel() into a rendered image, whose
 * pixels are read back. One colour test has to run the message loop, since the selector announces
 * a change later than it is made. The attribute test reads an XML node, applies the result to a
 * meter and then registers the meter's tooltip.
 */
#include "DeclarativeUI/AboutPanel.h"
#include "DeclarativeUI/ParametersAttributesView.h"
#include "FakeParamModel.h"
#include "jucevantrellib/DeclarativeUI/CpuMeter.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/UiTestSupport.h"
#include "widgets/ColorSelector.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{
namespace
{

using TestSupport::Ui::FakeParamModel;
using TestSupport::Ui::MouseEventFor;
using TestSupport::Ui::Pixel;
using TestSupport::Ui::ProbeComponent;
using TestSupport::Ui::Render;
using TestSupport::Ui::SharedBuilder;

// Both colours are opaque, so a painted pixel has exactly this value and can be compared with ==.
const juce::Colour kBack(0xFF101214);
const juce::Colour kBar(0xFF40E070);

// The left edges and widths of the bars along the middle row.
std::vector<std::pair<int, int>> Bars(const juce::Image& image)
{
    std::vector<std::pair<int, int>> bars;
    const int y = image.getHeight() / 2;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        if (Pixel(image, x, y) == kBar)
        {
            // A new bar begins where x does not continue the last one. Pixels at 3, 4, 7 and 8
            // give (3, 2) and (7, 2): at 7 the last bar ended at 3 + 2 = 5.
            if (bars.empty() || bars.back().first + bars.back().second != x)
            {
                bars.emplace_back(x, 0);
            }
            ++bars.back().second;
        }
    }
    return bars;
}

TEST(CpuMeter, LevelsAndBars)
{
    FakeParamModel model;
    model.Add(7, "CPU");
    CpuMeter meter("Meter", &model, 7);
    meter.SetBgColour(kBack);
    meter.SetFgColour(kBar);
    meter.setBounds(0, 0, 63, 20);
    // The levels match ten times the value, rounded: 0.4 gives 0, 0.5 gives 1 and 4.2 gives 4. The
    // final 0.0 follows the full level, so it also checks that the meter goes down again.
    const struct
    {
        float mValue;
        int mLevel;
    } cases[] = {{0.04f, 0}, {0.05f, 1}, {0.42f, 4}, {1.0f, 10}, {0.0f, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mValue);
        model.Find(7)->mValue = c.mValue;
        meter.UpdateViewFromModel(7);
        EXPECT_EQ(meter.GetLevel(), c.mLevel);
        const juce::Image image = Render(meter);
        const auto bars = Bars(image);
        // Level n shows n + 1 bars, so one bar remains at level 0 and eleven appear at level 10.
        ASSERT_EQ(bars.size(), static_cast<size_t>(c.mLevel + 1));
        for (size_t i = 0; i < bars.size(); ++i)
        {
            // Bars are 2 pixels wide and start every 4 pixels from x = 3: 3, 7, 11 and so on up to
            // 43.
            EXPECT_EQ(bars[i], std::make_pair(3 + 4 * static_cast<int>(i), 2));
        }
        // Bars span rows 3 ... 16 (height 20 - 2 x 2 - 2).
        EXPECT_EQ(Pixel(image, 3, 2), kBack);
        EXPECT_EQ(Pixel(image, 3, 3), kBar);
        EXPECT_EQ(Pixel(image, 3, 16), kBar);
        EXPECT_EQ(Pixel(image, 3, 17), kBack);
    }
    // Narrower than 33 pixels: empty bars, only the background.
    meter.setBounds(0, 0, 32, 20);
    EXPECT_TRUE(Bars(Render(meter)).empty());
    EXPECT_EQ(Pixel(Render(meter), 1, 10), kBack);
}

TEST(CpuMeter, AnIdWithoutParameterLeavesTheLevel)
{
    // The model holds no parameter, so id 99 leads nowhere and the update must leave the level at
    // its start value.
    FakeParamModel model;
    CpuMeter meter("Meter", &model, 99);
    meter.UpdateViewFromModel(99);
    EXPECT_EQ(meter.GetLevel(), 0);
}

// Builds an about panel with a content, a scrollable content inside it and
// the four texts, the version given by the description.
struct AboutFixture
{
    AboutFixture()
    {
        panel.setBounds(0, 0, 300, 200);
        auto* content = new SmartComponent("AboutPanel_Content");
        panel.AddChild(content);
        auto* scrollable = new SmartComponent("AboutPanel_ScrollableContent");
        content->AddChild(scrollable);
        for (const char* suffix : {"_Version", "_Name", "_BuildArch", "_BuildTime"})
        {
            auto* label = new SmartComponent(std::string("AboutPanel") + suffix);
            scrollable->AddChild(label);
        }
        // Set before UpdateAfterChildrenLoading(), so that the panel finds this text filled and
        // keeps it.
        scrollable->GetChildByName("AboutPanel_Version")->SetText("from the description");
        // Built inside its parent, as the builder does.
        parent.setBounds(0, 0, 800, 600);
        // JUCE's addChildComponent() adds the panel without making it visible, so it stays hidden
        // until it is opened.
        parent.addChildComponent(panel);
        // Comes last: the content and the labels must be in place before the panel looks for them.
        panel.UpdateAfterChildrenLoading();
    }
    std::string Text(const std::string& suffix)
    {
        // The labels are not direct children of the panel but lie inside the scrollable content,
        // so the search has to go deeper.
        return panel.GetChildByName("AboutPanel" + suffix, true, 1)->GetText();
    }

    // Declared before the panel, so the parent is destroyed after it.
    SmartComponent parent{"Root"};
    AboutPanel panel{"AboutPanel"};
};

TEST(AboutPanel, FillsOnlyEmptyTextsAndClosesOnAClick)
{
    AboutFixture f;
    EXPECT_EQ(f.Text("_Version"), "from the description");
    EXPECT_EQ(f.Text("_Name"), "Corvana");
    EXPECT_EQ(f.Text("_BuildArch"), "64");
    EXPECT_EQ(f.Text("_BuildTime"), "_DEVBUILD");
    ASSERT_NE(f.panel.GetContent(), nullptr);
    ASSERT_NE(f.panel.GetScrollableContent(), nullptr);
    EXPECT_EQ(f.panel.GetBackdropColour().getARGB(), 0x7F000000u); // half of black: alpha byte 127

    // A click on either child must close the panel. The second pass also shows that it opens again
    // after being closed.
    for (SmartComponent* clicked : {f.panel.GetContent(), f.panel.GetScrollableContent()})
    {
        SCOPED_TRACE(clicked->getName());
        f.panel.OpenComponent({});
        EXPECT_TRUE(f.panel.isVisible());
        // The parent is 800 by 600, so the centre of the opened panel is at (400, 300).
        EXPECT_EQ(f.panel.getBounds().getCentre(), f.parent.getLocalBounds().getCentre());
        ASSERT_NE(f.panel.GetBackdrop(), nullptr);
        EXPECT_TRUE(f.panel.GetBackdrop()->isVisible());
        clicked->mouseUp(MouseEventFor(*clicked));
        EXPECT_FALSE(f.panel.isVisible());
        EXPECT_FALSE(f.panel.GetBackdrop()->isVisible());
    }
}

TEST(AboutPanel, MissingChildrenAreSkipped)
{
    SmartComponent parent("Root");
    AboutPanel panel("AboutPanel");
    parent.addChildComponent(panel);
    // With no children at all, the call must get through and leave both pointers null.
    panel.UpdateAfterChildrenLoading();
    EXPECT_EQ(panel.GetContent(), nullptr);
    EXPECT_EQ(panel.GetScrollableContent(), nullptr);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A component whose colour slot counts the changes.
class ColourOwner : public SmartComponent
{
public:
    ColourOwner() : SmartComponent("Owner") {}
    void UpdateOnColorChanged() override { ++mChanges; }
    int mChanges = 0;
};

TEST(ColorSelector, WritesTheColoursFileAndTellsItsOwner)
{
    TestSupport::TempFolder folder;
    // Redirects the user folders while this object lives, so the test writes its colours file
    // inside the temporary folder.
    TestSupport::ScopedUserFolders users(std::nullopt, folder.Path(), std::nullopt);
    const std::string path = ColorSelector::ColoursFilePath();
    EXPECT_EQ(path, folder.Path() + "/Vantrel/logs/color.txt");
    // Removes whatever the path lookup may have created, so the later write has to make the
    // folders itself.
    std::filesystem::remove_all(folder.Path() + "/Vantrel");

    ColourOwner owner;
    ColorSelector selector(&owner);
    EXPECT_EQ(selector.getName(), "Color Selector");
    selector.SetColours({{0xFFFF0000u, "MyColor"}});
    selector.SetCurrentIndex(0);
    EXPECT_EQ(selector.getName(), "Color Selector : MyColor");
    // One entry: both keys stay on it.
    selector.SelectNext();
    EXPECT_EQ(selector.GetCurrentIndex(), 0);
    selector.SelectPrevious();
    EXPECT_EQ(selector.GetCurrentIndex(), 0);

    selector.GetSelector().setCurrentColour(juce::Colour(0x80123456u));
    // JUCE delivers the selector's change message asynchronously, so nothing has happened yet when
    // setCurrentColour() returns. The loop runs until the owner is told, for at most 2000 ms.
    ASSERT_TRUE(TestSupport::Ui::RunDispatchLoopUntil([&] { return owner.mChanges > 0; }, 2000));
    // The name, then the colour as eight hexadecimal digits with alpha first.
    EXPECT_EQ(ReadFile(path), "MyColor : 80123456\n");
    EXPECT_EQ(selector.GetColours().at(0).mColour, 0x80123456u);
    EXPECT_TRUE(selector.keyStateChanged(true));

    // Navigation wraps in both directions; an empty list does nothing.
    selector.SetColours({{0xFF000001u, "A"}, {0xFF000002u, "B"}, {0xFF000003u, "C"}});
    selector.SetCurrentIndex(0);
    selector.SelectPrevious();
    EXPECT_EQ(selector.GetCurrentIndex(), 2);
    selector.SelectNext();
    EXPECT_EQ(selector.GetCurrentIndex(), 0);
    // An empty list has index -1, and stepping in either direction leaves it there.
    selector.SetColours({});
    selector.SelectNext();
    selector.SelectPrevious();
    EXPECT_EQ(selector.GetCurrentIndex(), -1);
}

TEST(ColorSelector, NoUserFolderNoFileAndAnOwnerWithoutTheSlot)
{
    TestSupport::ScopedUserFolders users(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(ColorSelector::ColoursFilePath(), "");
    ColorSelector selector(nullptr);
    selector.SetColours({{0xFFFF0000u, "MyColor"}});
    selector.SetCurrentIndex(0);
    // Called directly, so no message loop is needed. With an empty path nothing may be written,
    // neither into the working directory nor under a folder literally named "~".
    selector.changeListenerCallback(&selector.GetSelector());
    EXPECT_FALSE(std::filesystem::exists("color.txt"));
    EXPECT_FALSE(std::filesystem::exists("~"));

    // A slot of another kind under that name cannot take the signal.
    struct WrongSlot : SmartComponent
    {
        WrongSlot() : SmartComponent("Wrong")
        {
            // The name is the one the selector connects to, but this slot takes an int, so the
            // connection is refused and the constructor throws.
            RegisterSlot<void(int)>("UpdateOnColorChanged", e_void_int, [](int) {});
        }
    } wrong;
    try
    {
        ColorSelector refused(&wrong);
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& e)
    {
        // Searches for a part of the text, since the exception appends a source location to its
        // message.
        EXPECT_NE(
            std::string(e.what()).find(
                "Cannot connect signal ColorChanged from ColorSelector to slot UpdateOnColorChanged from "
                "SmartComponent"),
            std::string::npos)
            << e.what();
    }
}

// The tooltip manager of the tests: it writes down what it is given.
class RecordingTooltipManager : public ParamTooltipManager
{
public:
    RecordingTooltipManager() : ParamTooltipManager(nullptr) {}
    void RegisterComponent(SmartComponent* component, IViewControlled* view) override
    {
        // emplace() reports true just for a component not yet in the map, so registering the same
        // one again is not counted.
        if (mRegistered.emplace(component, view).second)
        {
            ++mRegistrations;
        }
    }
    // The timer and click handlers do nothing, so the manager does not act on its own during a
    // test.
    void timerCallback() override {}
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    void Forget() { mRegistered.clear(); }
    int mRegistrations = 0;
};

class BoundMeter : public CpuMeter
{
public:
    explicit BoundMeter(FakeParamModel& model) : CpuMeter("Meter", &model, 1) {}
};

TEST(ParameterAttributes, ViewAttributesAndTooltipRegistration)
{
    FakeParamModel model;
    model.Add(1, "CPU");
    model.Add(2, "Macro");
    model.Add(3, "Other");
    SharedBuilder shared;
    shared.String("TIP", "Load");
    shared.Style("quiet", R"(<style title="quiet" param-tooltip="0" param-tooltip-name="Quiet TIP"/>)");
    shared->mParameterControllerGenerator = &model;
    // Finds ids by name in the fake model; an unknown name, as in the third case below, ends as id
    // -1.
    shared->mGetParamId = [&](const std::string&, const std::string& name, bool&)
    { return model.IdOf(name); };
    RecordingTooltipManager manager;
    EXPECT_EQ(manager.GetListenerName(), "Tooltip_Listener");
    EXPECT_TRUE(manager.IsActive());

    // Each case gives the node, then what the meter must hold after it is applied. The tooltip
    // name falls back to the parameter's name, and TIP inside a name is replaced by "Load". An
    // attribute on the element wins over the one from its style: "quiet" turns registration off,
    // and param-tooltip="1" turns it on again.
    const struct
    {
        const char* mXml;
        bool mHasMacro;
        int mMacroId;
        const char* mTooltipName;
        bool mPopupBefore;
        bool mPopupAfter;
        int mRegistrations;
    } cases[] = {
        {R"(<cpumeter title="M" param="CPU"/>)", false, -1, "CPU", true, true, 1},
        {R"(<cpumeter title="M" param="CPU" macro-param-id="Macro" param-tooltip-name="TIP meter"/>)", true,
         2, "Load meter", false, false, 1},
        // A name that resolves to nothing still gives a controller, of the invalid id.
        {R"(<cpumeter title="M" param="CPU" macro-param-id="Nothing" param-tooltip-popup="1"/>)", true, -1,
         "CPU", false, true, 1},
        {R"(<cpumeter title="M" param="CPU" param-tooltip-popup="0"/>)", false, -1, "CPU", true, false, 1},
        {R"(<cpumeter title="M" param="CPU" predefined-style="quiet"/>)", false, -1, "Quiet Load", false,
         false, 0},
        {R"(<cpumeter title="M" param="CPU" predefined-style="quiet" param-tooltip="1"/>)", false, -1,
         "Quiet Load", false, false, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mXml);
        const XmlNode* node = shared.Parse(c.mXml);
        const SParameterAttribute attributes = GetParametersAttributes(node, "M", shared.Get());
        BoundMeter meter(model);
        // A known start value, because a case without the popup attribute must keep it, whether
        // true or false.
        meter.SetTooltipPopup(c.mPopupBefore);
        SetViewControlledAttributes(node, "M", shared.Get(), attributes, meter, true);
        EXPECT_EQ(meter.GetMacroController() != nullptr, c.mHasMacro);
        EXPECT_EQ(meter.GetMacroParamId(), c.mMacroId);
        EXPECT_EQ(meter.GetTooltipName(), c.mTooltipName);
        manager.mRegistrations = 0;
        // The manager tells meters apart by address, and the meter of the next pass may get the
        // same one. Without clearing, its registration could pass for a repeat.
        manager.Forget();
        RegisterParamTooltip(&meter, &meter, &manager, attributes);
        RegisterParamTooltip(&meter, &meter, &manager, attributes); // ignored
        EXPECT_EQ(manager.mRegistrations, c.mRegistrations);
        EXPECT_EQ(meter.GetTooltipPopup(), c.mPopupAfter);
        // Having no tooltip manager is allowed; the call then simply returns.
        RegisterParamTooltip(&meter, &meter, nullptr, attributes);
    }

    // A "multiple_params" list replaces the constructed entries.
    const XmlNode* listed = shared.Parse(
        R"(<cpumeter title="M" param="CPU"><multiple_params param="Other"/><multiple_params param="CPU"/></cpumeter>)");
    const SParameterAttribute attributes = GetParametersAttributes(listed, "M", shared.Get());
    BoundMeter meter(model);
    // With false as the last argument the list is not applied, and the one entry from the
    // constructor remains. With true the two listed parameters take its place.
    SetViewControlledAttributes(listed, "M", shared.Get(), attributes, meter, false);
    EXPECT_EQ(meter.GetNbParams(), 1u);
    SetViewControlledAttributes(listed, "M", shared.Get(), attributes, meter, true);
    EXPECT_EQ(meter.GetNbParams(), 2u);
    // The list is Other, CPU, so CPU, the meter's own param, is entry 1.
    EXPECT_EQ(meter.GetForcedIndex(), 1);
}

} // namespace
} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
