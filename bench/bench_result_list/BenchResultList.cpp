// Milliseconds per paint of a 20-row view of a result list scrolled to the
// middle of 100, 10,000 and 1,000,000 provider rows, and the ratio of the
// largest to the smallest (target below 1.5: the cost does not grow with the
// row count).
#include "BenchTiming.h"
#include "jucevantrellib/widgets/ResultList.h"
#include "jucevantrellib/widgets/ZoomableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;

namespace
{

// Texts made on demand, so a million rows cost no memory.
class CountingRows : public ISRows
{
public:
    explicit CountingRows(int count) : mCount(count) {}
    int GetRowCount() override { return mCount; }
    std::string GetCellText(int row, int column) override
    {
        if (row < 0 || row >= mCount)
        {
            return {};
        }
        // Texts of one length for every row count, so only the row count differs.
        char text[32];
        std::snprintf(text, sizeof(text), column == 0 ? "Preset %07d" : "Author %02d",
                      column == 0 ? row : row % 97);
        return text;
    }
    void OnRowsChanged() override {}

private:
    int mCount;
};

SResultListInfos Look()
{
    SResultListInfos infos;
    infos.font = infos.fontTitle = "DejaVu Sans";
    infos.fontSize = 14.0f;
    infos.rowHeight = 20.0f;
    infos.bgHoverColor = juce::Colour(0xFF25282Eu);
    infos.bgActiveColor = juce::Colour(0xFF2F5F8Fu);
    infos.textHoverColor = infos.textActiveColor = juce::Colours::white;
    infos.textColorGrey = juce::Colours::grey;
    return infos;
}

double PaintMs(int count, int calls)
{
    CountingRows rows(count);
    ZoomableComponent host("Host", "List", "", false, false, false, false, false);
    host.setSize(400, 400);
    auto* list = new ResultList("List", Look(), rows);
    list->SetXmlBounds({0, 0, 400, 400});
    list->setSize(400, 400);
    list->SetBgColour(juce::Colour(0xFF15171Au));
    list->SetTextColour(juce::Colours::lightgrey);
    list->mColumns.resize(2);
    list->mColumns[0].mWidthRatio = 0.6f;
    list->mColumns[1].mWidthRatio = 0.4f;
    host.addAndMakeVisible(list);
    host.AddChild(list);
    host.UpdateAfterChildrenLoading();
    list->UpdateAfterChildrenLoading();
    list->InitAfterAllGUILoaded(nullptr);
    list->LayoutChildren();
    host.resized();
    const int y = count / 2 * list->GetRowHeight();
    host.SetViewPosition(0, y);
    const juce::Rectangle<int> view = host.GetViewArea();
    juce::Image image(juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    return Vantrel::Bench::MicrosecondsPerCall(calls,
                                               [&]
                                               {
                                                   juce::Graphics g(image);
                                                   g.setOrigin(0, -view.getY());
                                                   g.reduceClipRegion(view);
                                                   list->paintEntireComponent(g, false);
                                               }) /
           1000.0;
}

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int calls = quick ? 20 : 200;
    PaintMs(100, calls); // fonts and glyph caches filled once, for every size alike
    std::vector<double> figures;
    for (const int count : {100, 10000, 1000000})
    {
        const double ms = PaintMs(count, calls);
        figures.push_back(ms);
        std::printf("result list, %7d rows: %.3f ms per paint of a 20-row view\n", count, ms);
    }
    const double ratio = *std::max_element(figures.begin(), figures.end()) /
                         std::max(1e-9, *std::min_element(figures.begin(), figures.end()));
    std::printf("largest / smallest: %.2f (target below 1.5)\n", ratio);
    return 0;
}
