// Builds a user-interface description with the UI builder over an empty
// parameter model, then walks its resolutions: malformed input must end in a
// failed build with its error text, never a crash or a hang. Sub-files are
// looked for in the scratch folder only. Runs under a virtual display.
#include "FuzzSupport.h"

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "testsupport/ui/BuilderSupport.h"

#include "basictools/Resources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace Vantrel::TestSupport::Ui;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Never shut down: the library's own singletons go at exit in an order
    // that JUCE's shutdown does not expect.
    static auto* const gui = new juce::ScopedJuceInitialiser_GUI();
    (void)gui;
    static const bool folders = []
    {
        Vantrel::Resources::GetInstance()->SetResourcesFolder(Vantrel::Fuzz::ScratchFolder());
        return true;
    }();
    (void)folders;
    const std::string path = Vantrel::Fuzz::WriteInput("fuzz_gui.xml", data, size);
    FakeParamModel model;
    model.Add(1, "Size", {"75%", "100%"}, 1.0f);
    FakePresetManager presets;
    FakeMidiAssignmentManager midi;
    auto root = std::make_unique<SmartComponent>("View Component");
    root->setSize(1000, 700);
    {
        TestUIBuilder builder(model, presets, midi, root.get());
        builder.SetStrict(size % 2 == 0);
        builder.BuildUI(path, "", false);
        for (const auto& resolution : builder.GetResolutions())
        {
            builder.SetResolution(resolution.mName);
        }
        builder.SetPreviousResolution();
        builder.SetNextResolution();
        builder.SelectResolutionForArea(1200, 800, 1.0f);
    }
    root.reset();
    return 0;
}
