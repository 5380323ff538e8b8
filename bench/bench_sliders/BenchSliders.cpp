// Prints the paint time of a ring knob at 100 x 100 and 200 x 200 and of a
// bar, the microseconds of one drag step (the write through the fake
// parameter model included), the nanoseconds of one rounding to display
// decimals, the uncached/cached ratio of the feedback band's repaints, the
// microseconds of one feedback update (a 4 KB block into a 1,024-sample
// history), the nanoseconds of one dragged value through magnetic zones and
// the milliseconds to build one slider of every view and first-group key.
#include "BenchTiming.h"

#include "FakeParamModel.h"
#include "jucevantrellib/widgets/sliders/SliderLogic.h"
#include "jucevantrellib/widgets/sliders/SliderViews.h"
#include "jucevantrellib/widgets/sliders/Sliders.h"

#include "basictools/xml_tools/XMLReader.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using Vantrel::TestSupport::Ui::FakeParamModel;

namespace
{

using Vantrel::Bench::MicrosecondsPerCall;

// Builds sliders from XML text against a fake parameter model and times their methods by calling
// them directly, with no window. One SBench supplies the model, the name lookup and the parsed
// document to every slider, so values written for one measurement stay in the model for the later
// ones. The ids here and the literal 1 for "Level" must match what its constructor adds, since the
// elements refer to parameters by name and the feedback calls by id.
constexpr uint32_t kMeter = 2;
constexpr uint32_t kAmount = 3;
constexpr uint32_t kSecondary = 4;
constexpr uint32_t kItems = 5;

// The feature-less composition ("") and the thirteen first-group keys.
const char* const kFirstGroupKeys[] = {
    "",           "fader",         "discretized",    "double",        "modulation",         "ghost",
    "ghostfader", "magnetic",      "doublemagnetic", "magneticfader", "magneticmodulation", "doubleandmod",
    "modfader",   "doublemodfader"};

void WriteStripFrame(const juce::File& file, int w, int h)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    image.clear(image.getBounds(), juce::Colour(0xFF808080u));
    // JUCE's FileOutputStream appends to an existing file, so an old frame has to go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

// Holds what the sliders are built on. It must outlive them, and it must not be copied or moved:
// mShared keeps a pointer to mModel and a lambda that captures this, and both would still refer to
// the old object.
struct SBench
{
    FakeParamModel mModel;
    SShared mShared;
    std::string mText;
    Vantrel::WrapperLib::XmlDocument mDocument;

    SBench()
    {
        mModel.Add(1, "Level", {}, 0.4f);
        // 4096 bytes are 1,024 floats, the size of the block written later.
        mModel.AddData(kMeter, "Meter", std::vector<uint8_t>(4096, 0));
        mModel.Add(kAmount, "Amount", {}, 0.6f);
        mModel.Add(kSecondary, "Tone", {}, 0.5f);
        mModel.Add(kItems, "Steps", {"-1", "0", "1", "2"}, 0.5f);
        mShared.mParameterControllerGenerator = &mModel;
        // Looks up by name alone; the first string and the flag are ignored.
        mShared.mGetParamId = [this](const std::string&, const std::string& name, bool&)
        { return mModel.IdOf(name); };
    }

    // Parses one element and returns its slider, sized and coloured, owned by the caller. The text
    // is copied into mText because the parser takes writable characters and its nodes may point
    // into them. Each call replaces both text and document, so nodes from an earlier call must not
    // be used afterwards.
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

// The image is allocated once, outside the timing, while each call makes its own Graphics. The
// image is not cleared between calls, so every paint lands on the one before.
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
    // The base count, multiplied for the cheaper operations: rounding runs it times 100 and the
    // zones times 1000, so 20,000 calls when quick and 500,000 otherwise. The build of all
    // compositions has its own count.
    const int calls = quick ? 20 : 500;
    // Comes before anything that creates components and, being declared first, is destroyed after
    // them.
    juce::ScopedJuceInitialiser_GUI library;
    SBench bench;
    const std::string knobXml =
        R"(<softknob title="B" param="Level" center-color="FF202226" center-value-color="FFE0E0E0"/>)";
    auto small = bench.Make(knobXml, 100, 100);
    auto large = bench.Make(knobXml, 200, 200);
    auto bar = bench.Make(R"(<softbar title="B" param="Level"/>)", 30, 200);
    std::printf("ring knob paint 100x100: %.1f us\n", PaintMicros(*small, calls));
    std::printf("ring knob paint 200x200: %.1f us\n", PaintMicros(*large, calls));
    std::printf("bar paint 30x200: %.1f us\n", PaintMicros(*bar, calls));

    auto drag = bench.Make(R"(<softknob title="B" param="Level" unbounded-drag="0"/>)", 100, 100);
    float y = 0.0f;
    // A left press in the middle of the 100 x 100 knob, with the same point as position and as
    // mouse-down position. The moves below are derived from it.
    const juce::MouseEvent down(juce::Desktop::getInstance().getMainMouseSource(), {50.0f, 50.0f},
                                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, drag.get(), drag.get(), juce::Time(), {50.0f, 50.0f},
                                juce::Time(), 1, false);
    drag->mouseDown(down);
    const double step = MicrosecondsPerCall(calls * 10,
                                            [&]
                                            {
                                                // Moves the pointer one pixel up per step, so
                                                // successive drags differ. After 201 it jumps back
                                                // to -200, which puts the pointer at 250, below the
                                                // knob.
                                                y = y > 200.0f ? -200.0f : y + 1.0f;
                                                const juce::MouseEvent move = down.withNewPosition(
                                                    juce::Point<float>(50.0f, 50.0f - y));
                                                drag->mouseDrag(move);
                                                // Drops the recorded writes so that the list does
                                                // not grow over thousands of steps.
                                                bench.mModel.mWrites.clear();
                                            });
    std::printf("drag step with its write: %.2f us\n", step);

    // Writes to a volatile must be carried out, so the compiler cannot drop the measured results
    // as unused.
    volatile float sink = 0.0f;
    double x = 12.3456;
    const double round = MicrosecondsPerCall(calls * 100,
                                             [&]
                                             {
                                                 // A new input each time; the first call rounds
                                                 // 12.3466 to 12.35.
                                                 x += 0.001;
                                                 sink = SliderLogic::RoundToDecimals(x, 2);
                                             });
    std::printf("RoundToDecimals: %.0f ns\n", round * 1000.0);

    // The band methods are called through SoftKnob, so knobXml has to keep building one.
    auto* knob = dynamic_cast<SoftKnob*>(large.get());
    juce::Image image(juce::Image::ARGB, 200, 200, true);
    const SFeedbackSummary summary{0.2f, 0.8f, 0.5f, 0.1f, 0.9f};
    // Identical summary and colours on every call, so the two runs below differ only in the cache
    // switch.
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

    // One feedback update: 1,024 floats appended and the history summarised.
    auto meter =
        bench.Make(R"(<softknob title="B" param="Level" type="modulation" feedback-history-size="1024">)"
                   R"(<multiple_params param="Amount" title="mod-amount"/>)"
                   R"(<multiple_params param="Meter" title="feedback"/></softknob>)",
                   100, 100);
    std::vector<uint8_t> block(4096);
    for (size_t i = 0; i < block.size(); i += 4)
    {
        // A ramp from 0 to 127/128 in steps of 1/128. It repeats every 128 floats, eight times in
        // the block.
        const float sample = static_cast<float>(i % 512) / 512.0f;
        std::memcpy(block.data() + i, &sample, sizeof(float));
    }
    // Written once before the timing, so the figure covers the slider's update and not this write.
    bench.mModel.WriteData(kMeter, block);
    const double feedback = MicrosecondsPerCall(calls * 10, [&] { meter->UpdateViewFromModel(kMeter); });
    std::printf("feedback update, 4 KB into 1024 samples: %.2f us\n", feedback);

    // The three zones cover 0 to 1 without a gap and their values meet at 0.5: a position of 0.50
    // lies in the middle zone, which has the single value 0.5.
    auto magnetic = bench.Make(R"(<softknob title="B" param="Level" type="magnetic">)"
                               R"(<zone from="0" to="0.45" val-from="0" val-to="0.5"/>)"
                               R"(<zone from="0.45" to="0.55" val="0.5"/>)"
                               R"(<zone from="0.55" to="1" val-from="0.5" val-to="1"/></softknob>)",
                               100, 100);
    float start = 0.0f;
    const double zones = MicrosecondsPerCall(calls * 1000,
                                             [&]
                                             {
                                                 // Sweeps the whole range in about 73 steps, so all
                                                 // three zones are visited, the narrow middle one
                                                 // about eight times a sweep.
                                                 start = start > 0.99f ? 0.0f : start + 0.0137f;
                                                 sink = magnetic->GetDraggedValue(1, start, 0.01f).mValue;
                                             });
    std::printf("magnetic GetDraggedValue: %.0f ns\n", zones * 1000.0);

    // One slider of every view and first-group key, each with what its
    // features require; the strips are generated into a temporary folder.
    const juce::File folder = juce::File::createTempFile("bench-strips");
    // createTempFile only picks an unused name; nothing exists there until this call.
    folder.createDirectory();
    // The frame number follows the count in the name: strip_41.png to strip_44.png here,
    // digits_120.png to digits_1211.png below.
    for (int k = 1; k <= 4; ++k)
    {
        WriteStripFrame(folder.getChildFile("strip_4" + std::to_string(k) + ".png"), 20, 20);
    }
    for (int k = 0; k <= 11; ++k)
    {
        WriteStripFrame(folder.getChildFile("digits_12" + std::to_string(k) + ".png"), 10, 20);
    }
    // The elements get the name without a frame number; no file of exactly that name is written
    // here.
    const std::string strip = folder.getChildFile("strip_4.png").getFullPathName().toStdString();
    const std::string digits = folder.getChildFile("digits_12.png").getFullPathName().toStdString();
    std::vector<std::string> elements;
    for (const std::string& view : SliderElementNames())
    {
        for (const char* key : kFirstGroupKeys)
        {
            std::string image;
            if (view == "imageslider")
            {
                image = " image=\"" + strip + "\"";
            }
            else if (view == "imagetextslider")
            {
                image = " image=\"" + digits + "\"";
            }
            // Every element carries the fader size, both extra parameters and a zone, whatever its
            // key, so one template serves them all. Only the image and the main parameter depend
            // on the view: "imagetextslider" gets "Steps", which has item texts, and the others
            // "Level".
            elements.push_back("<slider title=\"B\" view=\"" + view + "\" type=\"" + key + "\" param=\"" +
                               (view == "imagetextslider" ? "Steps" : "Level") + "\" fader-size=\"8\"" +
                               image + ">" + R"(<multiple_params param="Amount" title="mod-amount"/>)" +
                               R"(<multiple_params param="Tone" title="secondary"/>)" +
                               R"(<zone from="0" to="1" val-from="0" val-to="1"/></slider>)");
        }
    }
    int built = 0;
    const auto buildAll = [&]
    {
        // Reset on each pass, so the printed count is that of the last pass and not a sum.
        built = 0;
        for (const std::string& element : elements)
        {
            try
            {
                // The returned slider is destroyed at the end of this statement, so the time
                // covers parsing, building and teardown. A throwing build skips the count, but the
                // time it took stays in the figure.
                bench.Make(element, 60, 60);
                ++built;
            }
            catch (const std::exception&)
            {
                // A composition that does not exist yet.
            }
        }
    };
    const double all = MicrosecondsPerCall(quick ? 2 : 20, buildAll);
    // The time is for one pass over all elements, not for one slider.
    std::printf("build of %d of %zu first-group compositions: %.1f ms\n", built, elements.size(),
                all / 1000.0);
    // Only after the last pass, since the elements name image files in this folder.
    folder.deleteRecursively();
    // Reads the sink once more; the values stored in it are far below the limit, so the exit code
    // is 0.
    return sink > 1e9f ? 1 : 0;
}
