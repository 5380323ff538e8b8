// Milliseconds per build, and microseconds per component, of (a) a generated
// description: 2,000 components in 40 panels, 50 predefined styles and 500
// connections; (b) the product's own description. Prints the build's own
// per-keyword times of the last generated build beside them. --quick builds
// each description 3 times instead of 15.
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/BuilderSupport.h"

#include "basictools/Resources.h"
#include "basictools/logger/CLog.h"
#include "jucevantrellib/images/VantrelImageManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::TestSupport::Ui;
using Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent;

namespace
{

constexpr int kPanels = 40;
constexpr int kPerPanel = 49; // with the panels: 40 + 40 x 49 = 2,000 components
constexpr int kStyles = 50;
// Connection k joins component k to component k + 1000, so the highest target is c1499. The panels
// hold 40 x 49 = 1,960 numbered components, which leaves room for at most 960 connections before a
// title would be missing.
constexpr int kConnections = 500;

// Builds the description as one string, in the order constants, styles, components, actions, so
// that each name is defined before the text that refers to it.
std::string Generated()
{
    std::string text = "<rootnode><constants><double name=\"CELL\" value=\"18\"/>"
                       "<color name=\"INK\" value=\"FFD8D4CC\"/></constants><predefined-styles>";
    for (int s = 0; s < kStyles; ++s)
    {
        // 100000 + s * 37 runs from 100000 to 101813, always six digits, so with the FF in front
        // each style has a distinct and valid eight-digit colour.
        text += "<predefined-style title=\"style" + std::to_string(s) +
                "\" w=\"CELL\" h=\"CELL\" bg-color=\"FF" + std::to_string(100000 + s * 37) +
                "\" text-color=\"INK\"/>";
    }
    text += "</predefined-styles><components x=\"0\" y=\"0\" w=\"1000\" h=\"700\">";
    int index = 0;
    for (int p = 0; p < kPanels; ++p)
    {
        // Eight panels of 125 fill the width of 1000, and five rows of 124 end at 620, inside the
        // height of 700.
        text += "<smartcomponent title=\"panel" + std::to_string(p) + "\" x=\"" +
                std::to_string((p % 8) * 125) + "\" y=\"" + std::to_string((p / 8) * 124) +
                "\" w=\"125\" h=\"124\">";
        // index runs on across panels while c restarts, which keeps the titles c0 to c1959 unique
        // for the connections.
        for (int c = 0; c < kPerPanel; ++c, ++index)
        {
            const char* keyword = c % 2 == 0 ? "label" : "smartcomponent";
            // The children carry no size of their own: w and h come from the style through CELL,
            // which is 18. On a 7 x 7 grid with a step of 17 the last child ends at 102 + 18 =
            // 120, within its panel.
            text += std::string("<") + keyword + " title=\"c" + std::to_string(index) +
                    "\" predefined-style=\"style" + std::to_string(index % kStyles) + "\" x=\"" +
                    std::to_string((c % 7) * 17) + "\" y=\"" + std::to_string((c / 7) * 17) + "\" text=\"" +
                    std::to_string(c) + "\"/>";
        }
        text += "</smartcomponent>";
    }
    text += "</components><actions>";
    for (int k = 0; k < kConnections; ++k)
    {
        text += "<connect title=\"k" + std::to_string(k) + "\" src=\"c" + std::to_string(k) +
                "\" signal=\"MouseDownVoid\" dest=\"c" + std::to_string(k + 1000) +
                "\" slot=\"OpenOrCloseVoid\"/>";
    }
    text += "</actions></rootnode>";
    return text;
}

// The time is a median over the runs, while the component count and the keyword times are those of
// the last run.
struct SResult
{
    double mMilliseconds = 0.0;
    size_t mComponents = 0;
    std::map<std::string, int32_t> mKeywordTimes;
};

// Each run gets a new root and builder, while the parameter model, presets and MIDI fake are
// shared by the runs. The median is the element at size / 2 after sorting: index 7 of 15 runs,
// index 1 of 3. runs must be at least 1, and an odd count gives the true middle.
SResult BuildMedian(const std::string& path, int runs, bool addFolders)
{
    FakeParamModel model;
    // The product's description binds actions to the product's parameters.
    model.LoadContent(CORVANA_CONTENT_FILE);
    FakePresetManager presets;
    presets.UseIdleCatalogue();
    FakeMidiAssignmentManager midi;
    std::vector<double> times;
    SResult result;
    for (int run = 0; run < runs; ++run)
    {
        // Locals are destroyed in reverse order, so the builder goes first, then requests, then
        // the root. Both of them are given the root without owning it, so it has to be declared
        // before them.
        auto root = std::make_unique<SmartComponent>("View Component");
        ProductRootRequests requests(*root);
        auto builder = std::make_unique<TestUIBuilder>(model, presets, midi, root.get());
        const auto start = std::chrono::steady_clock::now();
        const bool built = builder->BuildUI(path, "", addFolders);
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        if (!built)
        {
            std::printf("build failed: %s\n", builder->GetLastError().c_str());
            std::exit(1);
        }
        times.push_back(elapsed.count());
        result.mComponents = builder->GetShared().mComponents.size();
        result.mKeywordTimes = builder->mComponentBuildTimes;
        for (const auto& [keyword, micros] : builder->mActionBuildTimes)
        {
            // Action times are added to the component times under the same key. A keyword in both
            // maps shows the sum, and one found just here starts from zero.
            result.mKeywordTimes[keyword] += micros;
        }
    }
    std::sort(times.begin(), times.end());
    result.mMilliseconds = times[times.size() / 2];
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int runs = quick ? 3 : 15;
    juce::ScopedJuceInitialiser_GUI gui;
    Vantrel::TestSupport::TempFolder folder;
    const std::string generated = folder.WriteFile("generated_gui.xml", Generated());
    Vantrel::Resources::GetInstance()->SetResourcesFolder(folder.Path());
    // The resources folder is global state. It points at the temporary folder for this build and
    // is switched to the product's resources before the second one, so the two builds cannot trade
    // places without moving those calls.
    const SResult big = BuildMedian(generated, runs, false);
    std::printf(
        "generated description: %zu components, %d connections, %d styles: %.1f ms per build, %.1f us per "
        "component (target under 250 ms)\n",
        big.mComponents, kConnections, kStyles, big.mMilliseconds,
        big.mMilliseconds * 1000.0 / static_cast<double>(big.mComponents));
    for (const auto& [keyword, micros] : big.mKeywordTimes)
    {
        std::printf("  [%s] %d us\n", keyword.c_str(), micros);
    }
    Vantrel::Resources::GetInstance()->SetResourcesFolder(CORVANA_UI_RESOURCES);
    Vantrel::JuceVantrelLib::VantrelImageManager::GetInstance()->SetSkin("Dark");
    Vantrel::JuceVantrelLib::VantrelImageManager::GetInstance()->SetSize("100%");
    const SResult product = BuildMedian(std::string(CORVANA_UI_RESOURCES) + "/Corvana_gui.xml", runs, false);
    std::printf("product description: %zu components: %.2f ms per build\n", product.mComponents,
                product.mMilliseconds);
    // Destroyed by hand while gui is still alive, so the images are released before JUCE shuts
    // down.
    Vantrel::JuceVantrelLib::VantrelImageManager::DestroyInstance();
    return 0;
}
