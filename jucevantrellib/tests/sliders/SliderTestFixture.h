// The fixture of the slider tests: a fake parameter model holding the
// parameters the sliders bind, the factory that makes a slider from its
// element, and synthesised mouse gestures.
#pragma once

#include "FakeParamModel.h"
#include "jucevantrellib/widgets/sliders/ISlider.h"
#include "jucevantrellib/widgets/sliders/Sliders.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::SliderTests
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;
using Vantrel::MappingTools::Mapping;

inline constexpr uint32_t kLevel = 1;
inline constexpr uint32_t kMode = 2;
inline constexpr uint32_t kGain = 3;
inline constexpr uint32_t kPair = 4;
inline constexpr uint32_t kWide = 5;
inline const juce::Colour kRing(0xFF303030u);
inline const juce::Colour kArc(0xFFE0A040u);

// The range comes first here, while the Mapping constructor takes the precision before it. The
// fine-tune precision is set through a separate call, which has to happen while the object is
// still mutable, because callers receive a pointer to const.
inline std::shared_ptr<const Mapping> Scaled(float minimum, float maximum, int32_t precision, int32_t fine)
{
    auto mapping = std::make_shared<Mapping>("linear", precision, minimum, maximum);
    mapping->SetFineTunePrecision(fine);
    return mapping;
}

class SliderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mModel.Add(kLevel, "Level").mDefault = 0.25f;
        mModel.Add(kMode, "Mode", {"a", "b", "c", "d", "e"});
        SFakeParam& gain = mModel.Add(kGain, "Gain");
        // Gain runs from 0 to 100, so its default of 0.5 stands for 50.
        gain.mMapping = Scaled(0.0f, 100.0f, 1, 2);
        gain.mDefault = 0.5f;
        mModel.Add(kPair, "Pair", {"off", "on"});
        std::vector<std::string> many;
        // The names "0" to "100" make 101 items with 100 intervals between them, so neighbouring
        // items lie 0.01 apart on a 0 to 1 scale.
        for (int i = 0; i < 101; ++i)
        {
            many.push_back(std::to_string(i));
        }
        mModel.Add(kWide, "Wide", many);
        // Bound views hear of every change, as the editor's controllers tell them.
        mModel.mOnViewUpdate = [](IViewControlled* view, uint32_t id) { view->UpdateViewFromModel(id); };
    }

    // A slider made by the factory from its element, sized and finished as
    // the builder would.
    std::unique_ptr<ISlider> Make(const std::string& xml, int w = 40, int h = 100)
    {
        std::unique_ptr<ISlider> slider =
            mWidgets.Create<ISlider>(xml, "S",
                                     [](const XmlNode* node, const std::string& name, SShared& shared)
                                     { return CreateSlider(node, name, nullptr, shared); });
        slider->setSize(w, h);
        slider->UpdateAfterChildrenLoading();
        return slider;
    }

    // Builds a slider only to see whether that throws; the slider is destroyed again at once.
    // Exceptions of other types pass through and fail the test.
    std::string Error(const std::string& xml)
    {
        try
        {
            Make(xml);
        }
        catch (const Vantrel::CException& e)
        {
            return e.what();
        }
        return "no error";
    }

    float Value(uint32_t id) { return mModel.Find(id)->mValue; }

    static void Press(ISlider& s, float x, float y, juce::ModifierKeys mods = LeftButton())
    {
        s.mouseDown(MouseEventFor(s, {{x, y}, mods, 1, {x, y}, false}));
    }
    // The press position in this event is fixed at 0,0 and does not repeat the one given to Press,
    // so tests should not expect the event's own drag distance to match the gesture.
    static void DragTo(ISlider& s, float x, float y, juce::ModifierKeys mods = LeftButton())
    {
        s.mouseDrag(MouseEventFor(s, {{x, y}, mods, 1, {0.0f, 0.0f}, true}));
    }
    static void Release(ISlider& s, float x, float y)
    {
        s.mouseUp(MouseEventFor(s, {{x, y}, juce::ModifierKeys(), 1, {x, y}, true}));
    }

    FakeParamModel mModel;
    // Holds on to mModel, so it must stay declared after it: members are destroyed in reverse
    // order and the model has to go last.
    WidgetBuilder mWidgets{mModel};
};

} // namespace Vantrel::SliderTests
