/*
 * Checks a log view that accepts lines from several threads and shows them in a code document.
 * Write puts a line into a ring of limited size and returns without waiting; a timer, or DrainNow
 * in most tests, later moves the lines into the document on the message thread. Lines that found
 * no room are counted and reported in a line of their own, and the document is trimmed to
 * kMaxLines from its oldest end. The view can also be the sink of the process-wide logger, so the
 * fixture puts the usual sink back after each test.
 */
#include "widgets/LoggerOutputView.h"

#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>

namespace
{

using Vantrel::JuceVantrelLib::LoggerOutputView;
namespace Ui = Vantrel::TestSupport::Ui;

// One logger serves the whole process, so a sink set by one test stays set until something
// replaces it.
CLog& Logger()
{
    return *CSingleton<CLog>::GetInstance();
}

// The environment's log capture is the sink again after each test.
class LogView : public ::testing::Test
{
protected:
    // Runs after the locals of the test body are destroyed. A view that was the sink has left none
    // behind by then, and later tests need the capture back.
    void TearDown() override { Logger().SetOutput(&Ui::Log()); }
};

// Reads the document, not the ring, so lines written but not yet drained are missing here. Empty
// lines are left out because the final newline produces one.
std::vector<std::string> Lines(LoggerOutputView& view)
{
    std::vector<std::string> lines;
    juce::StringArray all;
    all.addLines(view.GetDocument().getAllContent());
    for (const juce::String& line : all)
    {
        if (line.isNotEmpty())
        {
            lines.push_back(line.toStdString());
        }
    }
    return lines;
}

TEST_F(LogView, WritersNeverWaitForABlockedMessageThread)
{
    LoggerOutputView view("Log");
    Logger().SetOutput(&view);
    constexpr int kWriters = 2;
    constexpr int kLines = 10000;
    std::atomic<int> finished{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
    {
        writers.emplace_back(
            [&, w]
            {
                for (int i = 0; i < kLines; ++i)
                {
                    // Each line carries its writer and a rising number, as in "w1 42", so the
                    // check below can find repeated or reordered lines.
                    view.Write("w" + std::to_string(w) + " " + std::to_string(i) + "\n");
                }
                finished.fetch_add(1);
            });
    }
    // The message thread is busy here (this test body); a writer that waited
    // for it would never finish.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Sleeping does not dispatch messages, so the view's timer cannot drain while the writers run.
    while (finished.load() < kWriters && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Read before the joins, since after them every writer has finished and the deadline would
    // prove nothing.
    const bool allFinished = finished.load() == kWriters;
    for (std::thread& writer : writers)
    {
        writer.join();
    }
    ASSERT_TRUE(allFinished) << "a writer waited for the message thread";

    // The view's own timer drains the ring.
    ASSERT_TRUE(Ui::RunDispatchLoopUntil([&] { return view.GetLineCount() > 0; }, 2000));
    // Two more intervals leave time for whatever the first drain did not bring, a notice of
    // dropped lines included.
    Ui::RunDispatchLoop(2 * LoggerOutputView::kDrainIntervalMs);
    // For each writer, the lowest number its next line may have; a new entry starts at 0.
    std::map<int, int> next;
    std::set<std::string> seen;
    int received = 0;
    long long dropped = 0;
    for (const std::string& line : Lines(view))
    {
        if (line.front() == '[')
        {
            // stoll stops at the first character that is no digit, so "[7 log lines dropped]" adds
            // 7.
            dropped += std::stoll(line.substr(1));
            EXPECT_NE(line.find(" log lines dropped]"), std::string::npos) << line;
            continue;
        }
        EXPECT_TRUE(seen.insert(line).second) << "twice: " << line;
        // In "w1 42" the writer is the digit at position 1 and the number starts at position 3, so
        // this parsing works for at most ten writers.
        const int writer = line[1] - '0';
        const int index = std::stoi(line.substr(3));
        // Gaps are allowed, as lines may have been dropped, but a writer's numbers must not go
        // back.
        EXPECT_GE(index, next[writer]) << line;
        next[writer] = index + 1;
        ++received;
    }
    // Every line is either shown or counted as dropped. Lines trimmed from the document would be
    // in neither count, so the sum needs everything drained here to fit into kMaxLines.
    EXPECT_EQ(received + dropped, kWriters * kLines);
    EXPECT_LE(view.GetLineCount(), LoggerOutputView::kMaxLines);
}

TEST_F(LogView, DocumentKeepsTheNewestLinesAndASelectionIsNotReplaced)
{
    LoggerOutputView view("Log");
    view.setSize(400, 200);
    for (int burst = 0; burst < 6; ++burst)
    {
        for (int i = 0; i < 1000; ++i)
        {
            view.Write("line " + std::to_string(burst * 1000 + i) + "\n");
        }
        // Draining after each burst keeps the ring from filling up, so the lines missing later
        // were trimmed, not dropped.
        view.DrainNow();
    }
    EXPECT_EQ(view.GetLineCount(), LoggerOutputView::kMaxLines);
    std::vector<std::string> lines = Lines(view);
    // 6000 lines were written and the newest 5000 are kept, so the document starts at number 1000.
    EXPECT_EQ(lines.front(), "line 1000");
    EXPECT_EQ(lines.back(), "line 5999");

    juce::CodeEditorComponent& editor = view.GetEditor();
    // Selects the whole first line. Text inserted at the caret would replace it, so the new line
    // has to be added at the end without touching the selection.
    editor.selectRegion(juce::CodeDocument::Position(view.GetDocument(), 0, 0),
                        juce::CodeDocument::Position(view.GetDocument(), 1, 0));
    view.Write("appended\n");
    view.DrainNow();
    lines = Lines(view);
    EXPECT_EQ(lines.front(), "line 1001"); // trimmed, not replaced by the new line
    EXPECT_EQ(lines.back(), "appended");

    // Bytes that are no UTF-8 reach the document replaced, never raw.
    view.Write(std::string("bad \xFF\xFE end\n"));
    view.DrainNow();
    // Each of the two invalid bytes becomes one U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(Lines(view).back(), "bad \xEF\xBF\xBD\xEF\xBF\xBD end");
}

TEST_F(LogView, DroppedLinesAreReported)
{
    LoggerOutputView view("Log");
    // Nothing drains during the loop, so the ring fills up and the last 7 lines find no slot.
    for (size_t i = 0; i < Vantrel::JuceVantrelLib::Widgets::LogLineRing::kDefaultSlots + 7; ++i)
    {
        view.Write("x\n");
    }
    view.DrainNow();
    EXPECT_EQ(Lines(view).back(), "[7 log lines dropped]");
}

TEST_F(LogView, ALeavingViewLeavesALaterSinkInPlace)
{
    auto first = std::make_unique<LoggerOutputView>("A");
    Logger().SetOutput(first.get());
    LoggerOutputView second("B");
    Logger().SetOutput(&second);
    // The first view is no longer the sink when it goes, so it must leave the second one
    // registered.
    first.reset();
    EXPECT_EQ(Logger().GetOutput(), &second);
    Logger().Log("gui", 4, "still shown");
    second.DrainNow();
    ASSERT_FALSE(Lines(second).empty());
    EXPECT_NE(Lines(second).back().find("still shown"), std::string::npos);
    {
        auto third = std::make_unique<LoggerOutputView>("C");
        Logger().SetOutput(third.get());
    }
    // The third view was the sink itself and clears it on leaving; the second one does not come
    // back.
    EXPECT_EQ(Logger().GetOutput(), nullptr);
}

TEST_F(LogView, LinesAreColouredByTheirLevel)
{
    juce::CodeDocument document;
    document.replaceAllContent("gui | debug | a\n"
                               "gui | info | an error here\n"
                               "  continued\n"
                               "warning and assert\n"
                               "gui | warning | w\n"
                               "plain\n"
                               "except\n");
    LoggerOutputView::CodeTok tokeniser;
    juce::CodeDocument::Iterator source(document);
    std::vector<int> types;
    while (!source.isEOF())
    {
        // Each call reads one whole line and returns one type for it.
        types.push_back(tokeniser.readNextToken(source));
    }
    // The empty end after the last newline is a token of its own.
    ASSERT_GE(types.size(), 7u);
    types.resize(7);
    // Lines without a level word take over the type before them: "  continued" stays at 4 and
    // "plain" at 3. A stronger word wins within a line, so "error" outweighs "info" and "assert"
    // outweighs "warning".
    EXPECT_EQ(types, (std::vector<int>{0, 4, 4, 6, 3, 3, 5}));
    const juce::CodeEditorComponent::ColourScheme scheme = tokeniser.getDefaultColourScheme();
    ASSERT_EQ(scheme.types.size(), 7);
    // Indexed by token type, so the order has to match the numbers the tokeniser returns: type 3
    // is orange and type 4 red.
    const std::vector<juce::uint32> colours = {0xff0000ffu, 0xff000000u, 0xff000000u, 0xffffa500u,
                                               0xffff0000u, 0xff800080u, 0xffff0000u};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(scheme.types[i].colour.getARGB(), colours[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(scheme.types[4].name, "error");
}

TEST_F(LogView, BuiltFromTheDescriptionItBecomesTheSink)
{
    Ui::FakeParamModel model;
    Ui::WidgetBuilder widgets(model);
    auto* view = widgets.BuildAs<LoggerOutputView>(
        R"(<logger_output title="Log" x="0" y="0" w="300" h="120"/>)", "Log");
    ASSERT_NE(view, nullptr) << widgets.LastError();
    // No SetOutput call is made here; building the widget is enough to register it.
    EXPECT_EQ(Logger().GetOutput(), view);
    EXPECT_EQ(view->GetEditor().getBounds(), juce::Rectangle<int>(0, 0, 300, 120));
}

} // namespace
