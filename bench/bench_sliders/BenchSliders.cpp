// Prints the paint time of a ring knob at 100 x 100 and 200 x 200 and of a
// bar, the microseconds of one drag step (the write through the fake
// parameter model included), the nanoseconds of one rounding to display
// decimals and the uncached/cached ratio of the feedback band's repaints.
#include "BenchTiming.h"

#include "testsupport/ui/FakeParamModel.h"
#include "widgets/sliders/SliderLogic.h"
#include "widgets/sliders/SliderViews.h"
#include "widgets/sliders/Sliders.h"

#include "DeclarativeUI/SShared.h"
#include "Tools/XMLReader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using Vantrel::TestSupport::Ui::FakeParamModel;

namespace
{

using Vantrel::Bench::MicrosecondsPerCall;

struct SBench
{
    FakeParamModel mModel;
    SShared mShared;
    std::string mText;
    Vantrel::WrapperLib::XmlDocument mDocument;

    SBench()
    {
        mModel.Add(1, "Level", {}, 0.4f);
        mShared.mParameterControllerGenerator = &mModel;
        mShared.mGetParamId = [this](const std::string&, const std::string& name, bool&) { return mModel.IdOf(name); };
    }

    std::unique_ptr<ISlider> Make(const std::string& xml, int w, int h)
    {
        mText = xml;
        mDocument.clear();
        mDocument.parse<0>(mText.data());
        std::unique_ptr<ISlider> slider(CreateSlider(mDocument.first_node(), "B", nullptr, mShared));
        slider->setSize(w, h);
        slider->UpdateAfterChildrenLoading();
        slider->SetBgColour(juce::Colour(0xFF303030u));
        slider->SetFgColour(juce::Colour(0xFFE0A040u));
        return slider;
    }
};

double PaintMicros(ISlider& slider, int calls)
{
    juce::Image image(juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
    return MicrosecondsPerCall(calls,
                               [&]
                               {
                                   juce::Graphics g(image);
                                   slider.DrawContent(g);
                               });
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int calls = quick ? 20 : 500;
    juce::ScopedJuceInitialiser_GUI library;
    SBench bench;
    const std::string knobXml = R"(<softknob title="B" param="Level" center-color="FF202226" center-value-color="FFE0E0E0"/>)";
    auto small = bench.Make(knobXml, 100, 100);
    auto large = bench.Make(knobXml, 200, 200);
    auto bar = bench.Make(R"(<softbar title="B" param="Level"/>)", 30, 200);
    std::printf("ring knob paint 100x100: %.1f us\n", PaintMicros(*small, calls));
    std::printf("ring knob paint 200x200: %.1f us\n", PaintMicros(*large, calls));
    std::printf("bar paint 30x200: %.1f us\n", PaintMicros(*bar, calls));

    auto drag = bench.Make(R"(<softknob title="B" param="Level" unbounded-drag="0"/>)", 100, 100);
    float y = 0.0f;
    const juce::MouseEvent down(juce::Desktop::getInstance().getMainMouseSource(), {50.0f, 50.0f},
                                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, drag.get(), drag.get(), juce::Time(), {50.0f, 50.0f}, juce::Time(), 1, false);
    drag->mouseDown(down);
    const double step = MicrosecondsPerCall(calls * 10,
                                            [&]
                                            {
                                                y = y > 200.0f ? -200.0f : y + 1.0f;
                                                const juce::MouseEvent move = down.withNewPosition(
                                                    juce::Point<float>(50.0f, 50.0f - y));
                                                drag->mouseDrag(move);
                                                bench.mModel.mWrites.clear();
                                            });
    std::printf("drag step with its write: %.2f us\n", step);

    volatile float sink = 0.0f;
    double x = 12.3456;
    const double round = MicrosecondsPerCall(calls * 100,
                                             [&]
                                             {
                                                 x += 0.001;
                                                 sink = SliderLogic::RoundToDecimals(x, 2);
                                             });
    std::printf("RoundToDecimals: %.0f ns\n", round * 1000.0);

    auto* knob = dynamic_cast<SoftKnob*>(large.get());
    juce::Image image(juce::Image::ARGB, 200, 200, true);
    const SFeedbackSummary summary{0.2f, 0.8f, 0.5f, 0.1f, 0.9f};
    auto band = [&]
    {
        juce::Graphics g(image);
        knob->DrawFeedbackValue(g, summary, juce::Colour(0xFFE0A040u), juce::Colour(0x00FFFFFFu), 1);
    };
    knob->SetFeedbackCache(false);
    const double uncached = MicrosecondsPerCall(calls, band);
    knob->SetFeedbackCache(true);
    const double cached = MicrosecondsPerCall(calls, band);
    std::printf("feedback band repaint: uncached %.1f us, cached %.1f us, ratio %.1fx\n", uncached, cached,
                uncached / cached);
    return sink > 1e9f ? 1 : 0;
}
