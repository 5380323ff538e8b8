// The editor's frames in the hosted plug-in, as a musician meets them: the
// built bundle in the test host on a virtual screen, drawn with OpenGL forced
// (CORVANA_OPENGL=1, on whatever renderer the display has: Mesa's llvmpipe
// under Xvfb), as the editor chooses (unset: in software on a software
// renderer) and without OpenGL (CORVANA_OPENGL=0). For each way it prints
//   - the open time: createEditor until the first frame that paints the
//     whole interface (min / median of the openings; the first opening of
//     the process apart);
//   - a knob drag with the mouse: frames per second, the message thread's
//     time per frame (median, p99, max) and the share of the frames that
//     painted less than a tenth of the window;
//   - the idle open editor: frames and CPU share of the process (host
//     included) over a quiet stretch, beside the share before the editor
//     opened (the host's loop, which polls every millisecond, and the audio
//     thread), in an instance without the UI map;
//   - processBlock times (median, p99 in microseconds) idle and while
//     dragging.
// The frames come from the editor's own log lines ("frames" at info).
// Goals: drag >= 30 frames/s at <= 4 ms (p99 <= 8 ms) of message thread per
// frame, open <= 300 ms, idle <= 2 % of a core.
//   bench_editor_frames [--quick] [--dump] [--knob NAME]
// --dump prints every frame of the drag and the busiest threads when idle.
#include "testhost/EditorChecks.h"
#include "testhost/EditorSteps.h"
#include "testhost/PluginHost.h"
#include "testhost/XSession.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ui/VirtualDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::TestSupport::Host;
using Clock = std::chrono::steady_clock;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

double NowMs()
{
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
    {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const double rank = std::ceil(share * static_cast<double>(values.size()));
    return values[std::min(values.size() - 1, static_cast<size_t>(std::max(1.0, rank)) - 1)];
}

struct SFrame
{
    double mEndMs = 0.0;
    double mTookMs = 0.0;
    double mMessageMs = 0.0;
    juce::Rectangle<int> mArea;
    juce::Rectangle<int> mWhole;
};

// The editor's frame lines of the log so far.
std::vector<SFrame> ReadFrames(const juce::File& log)
{
    std::vector<SFrame> frames;
    juce::StringArray lines;
    log.readLines(lines);
    for (const juce::String& line : lines)
    {
        const int at = line.indexOf("| frame ");
        if (at < 0)
        {
            continue;
        }
        unsigned long long number = 0;
        char how[16] = {};
        long long endUs = 0;
        SFrame frame;
        int x = 0, y = 0, w = 0, h = 0, ww = 0, wh = 0;
        if (std::sscanf(
                line.substring(at + 2).toRawUTF8(),
                "frame %llu %15s ended at %lld us: %lf ms, %lf ms on the message thread, painted %d %d %d %d "
                "of %d %d",
                &number, how, &endUs, &frame.mTookMs, &frame.mMessageMs, &x, &y, &w, &h, &ww, &wh) == 11)
        {
            frame.mEndMs = static_cast<double>(endUs) / 1000.0;
            frame.mArea = {x, y, w, h};
            frame.mWhole = {0, 0, ww, wh};
            frames.push_back(frame);
        }
    }
    return frames;
}

std::vector<SFrame> FramesBetween(const std::vector<SFrame>& frames, double fromMs, double toMs)
{
    std::vector<SFrame> out;
    std::copy_if(frames.begin(), frames.end(), std::back_inserter(out),
                 [&](const SFrame& f) { return f.mEndMs >= fromMs && f.mEndMs < toMs; });
    return out;
}

// The end of the first frame after fromMs that painted the whole window.
double FirstCompleteFrame(const juce::File& log, double fromMs)
{
    for (const SFrame& frame : ReadFrames(log))
    {
        if (frame.mEndMs >= fromMs && !frame.mWhole.isEmpty() && frame.mArea.contains(frame.mWhole))
        {
            return frame.mEndMs;
        }
    }
    return -1.0;
}

double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// CPU milliseconds of each thread of the process, by thread id, with its name.
std::map<int, std::pair<std::string, double>> ThreadCpuMs()
{
    std::map<int, std::pair<std::string, double>> threads;
    const double tick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    for (const juce::File& task :
         juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
    {
        const juce::String stat = task.getChildFile("stat").loadFileAsString();
        const int open = stat.indexOfChar('(');
        const int close = stat.lastIndexOfChar(')');
        if (open < 0 || close < open)
        {
            continue;
        }
        juce::StringArray fields;
        fields.addTokens(stat.substring(close + 2), " ", "");
        if (fields.size() > 12)
        {
            threads[task.getFileName().getIntValue()] = {
                stat.substring(open + 1, close).toStdString(),
                (fields[11].getDoubleValue() + fields[12].getDoubleValue()) * tick};
        }
    }
    return threads;
}

struct SOptions
{
    bool mQuick = false;
    bool mDump = false; // every frame of the drag
    std::string mKnob = "Knob_HammerHardness";
};

// setting: the value of CORVANA_OPENGL, null for none.
bool RunMode(const SOptions& options, const char* setting, const juce::File& log, const juce::File& map)
{
    const std::string mode = setting == nullptr ? std::string("automatic (CORVANA_OPENGL unset)")
                             : std::strcmp(setting, "1") == 0 ? std::string("OpenGL (CORVANA_OPENGL=1)")
                                                              : std::string("software (CORVANA_OPENGL=0)");
    if (setting != nullptr)
    {
        setenv("CORVANA_OPENGL", setting, 1);
    }
    else
    {
        unsetenv("CORVANA_OPENGL");
    }
    XSession x;
    PluginHost host;
    juce::String error;
    if (!x.IsOpen() || !x.HasXTest() || !host.Load({CORVANA_BUNDLE_DIR, kRate, kBlock, 20.0}, error) ||
        !host.HasEditor())
    {
        std::printf("%s: no X display with XTest, or no editor: %s\n", mode.c_str(), error.toRawUTF8());
        return false;
    }
    x.DisablePointerAcceleration();

    host.StartAudio();

    // Openings: the first of the process apart.
    const int openings = options.mQuick ? 2 : 6;
    std::vector<double> opens;
    double first = -1.0;
    for (int run = 0; run < openings; ++run)
    {
        map.deleteFile();
        const double t0 = NowMs();
        host.OpenEditor();
        double complete = -1.0;
        PluginHost::Pump(10000, [&] { return (complete = FirstCompleteFrame(log, t0)) > 0.0; });
        const double took = complete > 0.0 ? complete - t0 : -1.0;
        (run == 0 ? first : opens.emplace_back()) = took;
        if (run + 1 < openings)
        {
            PluginHost::Pump(300);
            host.CloseEditor();
            PluginHost::Pump(200);
        }
    }
    PluginHost::Pump(10000, [&] { return map.existsAsFile(); });
    WaitUntilMapSettles(map);
    DeclineFirstStartTour(x, map, 6000);
    const SMapEntry knob = MapEntry(map, options.mKnob);
    if (!knob.mShowing)
    {
        std::printf("%s: %s is not shown\n", mode.c_str(), options.mKnob.c_str());
        return false;
    }

    PluginHost::Pump(1000);

    // The drag: pressed on the knob, then up and down 40 pixels at a
    // pixel every 5 ms, the loop pumped in between.
    const juce::Point<int> centre = knob.mBounds.getCentre();
    x.MoveTo(centre);
    PluginHost::Pump(100);
    x.Button(1, true);
    PluginHost::Pump(100);
    const double dragSeconds = options.mQuick ? 1.0 : 3.0;
    const double dragFrom = NowMs();
    const int64_t dragFrame = host.Recorder()->Frames();
    int offset = 0;
    int direction = -1;
    while (NowMs() - dragFrom < dragSeconds * 1000.0)
    {
        offset += direction;
        if (std::abs(offset) >= 40)
        {
            direction = -direction;
        }
        x.MoveTo({centre.x, centre.y + offset});
        PluginHost::Pump(5);
    }
    const double dragTo = NowMs();
    const auto dragBlocks = host.Recorder()->ProcessMicros(dragFrame, host.Recorder()->Frames());
    x.Button(1, false);
    PluginHost::Pump(300);
    const auto drag = FramesBetween(ReadFrames(log), dragFrom, dragTo);
    host.Unload();

    // Idle, in an instance of its own without the UI map (its writer walks
    // the tree every tick): the host and the plug-in playing, first without
    // an editor, then with one open, the pointer away from it.
    const double idleSeconds = options.mQuick ? 1.0 : 3.0;
    const juce::String mapVariable = std::getenv("CORVANA_UI_MAP");
    unsetenv("CORVANA_UI_MAP");
    if (!host.Load({CORVANA_BUNDLE_DIR, kRate, kBlock, 20.0}, error))
    {
        std::printf("%s: the plug-in does not load again: %s\n", mode.c_str(), error.toRawUTF8());
        return false;
    }
    host.StartAudio();
    x.MoveTo({1500, 1100});
    PluginHost::Pump(500);
    const double bareFrom = NowMs();
    const double bareCpuFrom = ProcessCpuMs();
    PluginHost::Pump(static_cast<int>(idleSeconds * 1000.0));
    const double bareCpu = 100.0 * (ProcessCpuMs() - bareCpuFrom) / (NowMs() - bareFrom);
    const double reopened = NowMs();
    host.OpenEditor();
    PluginHost::Pump(10000, [&] { return FirstCompleteFrame(log, reopened) > 0.0; });
    PluginHost::Pump(1500);
    const double idleFrom = NowMs();
    const double cpuFrom = ProcessCpuMs();
    const auto threadsFrom = ThreadCpuMs();
    const int64_t idleFrame = host.Recorder()->Frames();
    PluginHost::Pump(static_cast<int>(idleSeconds * 1000.0));
    const double idleCpu = ProcessCpuMs() - cpuFrom;
    const auto threadsTo = ThreadCpuMs();
    const double idleTo = NowMs();
    const auto idleBlocks = host.Recorder()->ProcessMicros(idleFrame, host.Recorder()->Frames());
    const auto idle = FramesBetween(ReadFrames(log), idleFrom, idleTo);
    setenv("CORVANA_UI_MAP", mapVariable.toRawUTF8(), 1);
    host.StopAudio();
    std::vector<double> message;
    int small = 0;
    for (const SFrame& frame : drag)
    {
        message.push_back(frame.mMessageMs);
        small += frame.mArea.getWidth() * frame.mArea.getHeight() * 10 <
                         frame.mWhole.getWidth() * frame.mWhole.getHeight()
                     ? 1
                     : 0;
    }
    std::printf("%s:\n", mode.c_str());
    for (const SFrame& frame : options.mDump ? drag : std::vector<SFrame>())
    {
        std::printf("  frame at %.1f ms: %.2f ms, %.2f ms on the message thread, %d x %d at %d %d\n",
                    frame.mEndMs - dragFrom, frame.mTookMs, frame.mMessageMs, frame.mArea.getWidth(),
                    frame.mArea.getHeight(), frame.mArea.getX(), frame.mArea.getY());
    }
    std::printf("  open: first %.0f ms, then min %.0f / median %.0f ms (goal 300 ms)\n", first,
                opens.empty() ? -1.0 : *std::min_element(opens.begin(), opens.end()), Percentile(opens, 0.5));
    std::printf("  drag of %s for %.1f s: %.1f frames/s (goal 30), message thread per frame median %.2f / "
                "p99 %.2f / max %.2f ms (goals 4 / 8 ms), %d of %zu frames painted under a tenth\n",
                options.mKnob.c_str(), dragSeconds, drag.size() * 1000.0 / (dragTo - dragFrom),
                Percentile(message, 0.5), Percentile(message, 0.99),
                message.empty() ? 0.0 : *std::max_element(message.begin(), message.end()), small,
                drag.size());
    std::printf(
        "  idle %.1f s: %zu frames, process CPU %.1f %% of a core, %.1f %% without the editor (goal 2 %% "
        "for the editor)\n",
        idleSeconds, idle.size(), 100.0 * idleCpu / (idleTo - idleFrom), bareCpu);
    for (const auto& [tid, thread] : options.mDump ? threadsTo : decltype(threadsTo)())
    {
        const auto before = threadsFrom.find(tid);
        const double used = thread.second - (before != threadsFrom.end() ? before->second.second : 0.0);
        if (used > 0.0)
        {
            std::printf("    thread %d %s: %.1f %%\n", tid, thread.first.c_str(),
                        100.0 * used / (idleTo - idleFrom));
        }
    }
    std::printf("  processBlock: idle median %.0f / p99 %.0f us, dragging median %.0f / p99 %.0f us\n",
                Percentile(idleBlocks, 0.5), Percentile(idleBlocks, 0.99), Percentile(dragBlocks, 0.5),
                Percentile(dragBlocks, 0.99));
    std::fflush(stdout);
    host.Unload();
    return first > 0.0 && !drag.empty();
}

} // namespace

int main(int argc, char** argv)
{
    SOptions options;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--quick") == 0)
        {
            options.mQuick = true;
        }
        else if (std::strcmp(argv[i], "--dump") == 0)
        {
            options.mDump = true;
        }
        else if (std::strcmp(argv[i], "--knob") == 0 && i + 1 < argc)
        {
            options.mKnob = argv[++i];
        }
    }
    Vantrel::TestSupport::UsePrivateUserFolders();
    const juce::File log(
        Vantrel::TestSupport::ConfigureBundleLogs("bench-editor-frames.log", "frames info\n"));
    const char* data = std::getenv("XDG_DATA_HOME");
    const juce::File map = juce::File(data != nullptr ? data : "").getChildFile("bench-ui-map.json");
    setenv("CORVANA_UI_MAP", map.getFullPathName().toRawUTF8(), 1);
    Vantrel::TestSupport::Ui::PrepareVirtualDisplay();
    bool ok = true;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        for (const char* setting : {"1", static_cast<const char*>(nullptr), "0"})
        {
            ok = RunMode(options, setting, log, map) && ok;
        }
    }
    return ok ? 0 : 1;
}
