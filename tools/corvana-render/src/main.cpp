// corvana-render: renders a standard MIDI file to a WAV file through the
// VST 3 plug-in (hosted by JUCE's VST 3 hosting classes) or directly through
// the processor library.

#include "Renderer.h"
#include "StopSignals.h"
#include "WavWriter.h"
#if CORVANA_RENDER_PLUGIN_MODE
#include "PluginRenderer.h"
#endif

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace Vantrel::Render;

namespace
{

constexpr const char* kVersion = "corvana-render 1.2.0";

// The caller picks the stream: standard output for --help, standard error after a usage error. The
// limits in this text are written by hand and checked separately in ParseCommandLine, so a change
// to a range such as 11025..192000 or 1..8192 has to be made in both places.
void Usage(FILE* out)
{
    std::fprintf(
        out, "usage: corvana-render [options] INPUT.mid\n"
             "  -o FILE                      output WAV (default: INPUT's name with .wav, here);\n"
             "                               - or a FIFO or device: written as a stream\n"
             "  -r HZ                        sample rate in whole hertz, 11025..192000, the range of\n"
             "                               the plug-in and of the processor (default 48000)\n"
             "  -p FILE                      parameter file (name-or-id = value lines)\n"
             "  --format pcm16|pcm24|float   sample format (default pcm24)\n"
             "  --tail auto|S                render after the last event: the reported tail (auto,\n"
             "                               at most 600 s) or at most S seconds (default auto)\n"
             "  --max-seconds S              longest render accepted, file and tail (default 21600)\n"
             "  --realtime                   render with the real-time flag instead of offline\n"
             "  --plugin [BUNDLE.vst3]       render through the VST 3 plug-in (the default; bundle\n"
             "                               default: the build tree's Corvana.vst3)\n"
             "  --direct                     render through the processor library directly\n"
             "  --block N                    host block size in plug-in mode, 1..8192 (default 512)\n"
             "  --processor FILE             processor library of --direct (default: beside this program)\n"
             "  --no-progress                no progress bar\n"
             "  --list-parameters            print the mode's settable parameters (id, name,\n"
             "                               steps, default) as parameter-file lines, then exit\n"
             "  -h, --help, --version\n");
}

// Returns the exit code itself, so the parser can end with a single return statement. Code 2 marks
// a command line that was refused, as against 1 for a listing or render that failed.
int UsageError(const std::string& why)
{
    std::fprintf(stderr, "corvana-render: %s\n", why.c_str());
    Usage(stderr);
    return 2;
}

std::string ExecutableFolder()
{
    char path[PATH_MAX];
    // readlink does not end the text with a zero byte. One byte of the buffer is held back, so
    // that the terminator written at path[n] fits even when the link fills the rest.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return {};
    path[n] = 0;
    std::string s(path);
    // Cuts the program's own name and the slash before it: /opt/corvana/bin/corvana-render gives
    // /opt/corvana/bin.
    return s.substr(0, s.find_last_of('/'));
}

// Beside the program, or in the lib folder next to its bin folder; never
// through the current folder or the loader's search path.
std::string DefaultProcessor()
{
    const std::string folder = ExecutableFolder();
    for (const std::string& candidate :
         {folder + "/libcorvanaProcessor.so", folder + "/../lib/libcorvanaProcessor.so"})
        if (access(candidate.c_str(), R_OK) == 0)
            return candidate;
    // With neither candidate readable, the path beside the program is still returned, so the
    // caller holds a path with a slash in it and not a bare library name.
    return folder + "/libcorvanaProcessor.so";
}

// The bundle of the build tree (bin/../Corvana.vst3), else the user's.
std::string DefaultBundle()
{
    const std::string built = ExecutableFolder() + "/../Corvana.vst3";
    // A bundle is a folder, and access answers for folders as well as for files.
    if (access(built.c_str(), R_OK) == 0)
        return built;
    // Without HOME there is no user folder to name, so the build tree's path is returned although
    // it could not be read.
    const char* home = std::getenv("HOME");
    return home ? std::string(home) + "/.vst3/Corvana.vst3" : built;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size test comes first because the subtraction is unsigned: for a text shorter than the
    // ending it would wrap round to a huge position, and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Absolute(const std::string& path)
{
    // Given a null buffer, realpath allocates the result, which has to be released with free. It
    // fails for a path that does not exist, and the path is then returned as it was given.
    if (char* real = realpath(path.c_str(), nullptr))
    {
        std::string s(real);
        std::free(real);
        return s;
    }
    return path;
}

// What the command line chose beyond the render's options.
struct SCommandLine
{
    SRenderOptions mOptions;
#if CORVANA_RENDER_PLUGIN_MODE
    bool mPluginMode = true;
#else
    bool mPluginMode = false;
#endif
    // Empty means that no bundle was named; the places that use it then call DefaultBundle().
    std::string mBundle;
    int mBlock = 512;
};

// The command line read into the options; an exit code when the program
// ends here (help, version, a usage error).
std::optional<int> ParseCommandLine(int argc, char** argv, SCommandLine& line)
{
    // These references write straight into the caller's structure, so after a usage error it may
    // be half filled. main leaves with the exit code in that case and does not read it.
    SRenderOptions& options = line.mOptions;
    bool& pluginMode = line.mPluginMode;
    // Remembers that --plugin was given, so a --processor after it does not switch the mode:
    // "--plugin --processor X" stays with the plug-in, while "--processor X" alone selects the
    // direct mode.
    bool explicitPlugin = false;
    std::string& bundle = line.mBundle;
    int& block = line.mBlock;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it again as an option. A value may begin with a dash, which is what lets "-o -"
        // name the standard output. At the end of the arguments it returns false and leaves out
        // unchanged.
        auto value = [&](std::string& out)
        {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "-h" || arg == "--help")
        {
            // Help ends the parsing where it stands: an error in an earlier argument is reported
            // first, and later arguments are not looked at.
            Usage(stdout);
            return 0;
        }
        if (arg == "--version")
        {
            std::printf("%s\n", kVersion);
            return 0;
        }
        if (arg == "-o" || arg == "-p" || arg == "--processor")
        {
            // Naming a processor library asks for the direct mode.
            if (arg == "--processor")
                pluginMode = explicitPlugin;
            // An empty value (an unset variable in a script) names no file.
            if (!value(v) || v.empty())
                return UsageError(arg + " needs a file");
            (arg == "-o"   ? options.mOutput
             : arg == "-p" ? options.mParameterFile
                           : options.mProcessorPath) = v;
        }
        else if (arg == "-r")
        {
            int rate = 0;
            if (!value(v))
                return UsageError("-r needs a rate");
            // from_chars stops at the first character that does not fit, so the end pointer is
            // compared too: "48000Hz" and "44100.5" are refused, not shortened to their leading
            // digits. An empty value fails with an error code.
            const auto r = std::from_chars(v.data(), v.data() + v.size(), rate);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || rate < 11025 || rate > 192000)
                return UsageError("sample rate '" + v + "' is not a whole number of hertz in 11025..192000");
            options.mSampleRate = rate;
        }
        else if (arg == "--format")
        {
            if (!value(v))
                return UsageError("--format needs pcm16, pcm24 or float");
            if (v == "pcm16")
                options.mFormat = ESampleFormat::kPcm16;
            else if (v == "pcm24")
                options.mFormat = ESampleFormat::kPcm24;
            else if (v == "float")
                options.mFormat = ESampleFormat::kFloat;
            else
                return UsageError("unknown format '" + v + "'");
        }
        else if (arg == "--tail")
        {
            double tail = -1.0;
            if (!value(v))
                return UsageError("--tail needs seconds");
            if (v == "auto")
            {
                // A negative number stands for the reported tail; a tail given in seconds is 0 or
                // more, so the two cannot be confused.
                options.mTailSeconds = -1.0;
                continue;
            }
            const auto r = std::from_chars(v.data(), v.data() + v.size(), tail);
            // The range is written as a negated "inside" test because from_chars also reads "nan".
            // Each comparison with it is false, so the negation refuses it, where "tail < 0 ||
            // tail > 600" would let it through.
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !(tail >= 0.0 && tail <= 600.0))
                return UsageError("tail '" + v + "' is neither auto nor a number of seconds in 0..600");
            options.mTailSeconds = tail;
        }
        else if (arg == "--max-seconds")
        {
            double seconds = 0.0;
            if (!value(v))
                return UsageError("--max-seconds needs seconds");
            const auto r = std::from_chars(v.data(), v.data() + v.size(), seconds);
            // The same negated form refuses "nan", and the upper bound refuses "inf".
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !(seconds > 0.0 && seconds < 1e9))
                return UsageError("--max-seconds '" + v + "' is not a positive number of seconds");
            options.mMaxSeconds = seconds;
        }
        else if (arg == "--plugin")
        {
            pluginMode = true;
            explicitPlugin = true;
            // The bundle path is optional: only a following *.vst3 (or *.vst3/)
            // is taken.
            if (i + 1 < argc && argv[i + 1][0] != '-')
            {
                // Works on a copy, so that "Corvana.vst3/" is recognised and stored without its
                // slash. Anything else, as in "--plugin song.mid", is left for the next turn of
                // the loop, which reads it as the input file.
                std::string next = argv[i + 1];
                while (next.size() > 1 && next.back() == '/')
                    next.pop_back();
                if (EndsWith(next, ".vst3"))
                {
                    bundle = next;
                    // Only an accepted bundle is stepped over; otherwise it would come round again
                    // as an input file.
                    ++i;
                }
            }
        }
        else if (arg == "--direct")
            pluginMode = false;
        else if (arg == "--block")
        {
            if (!value(v))
                return UsageError("--block needs a frame count");
            const auto r = std::from_chars(v.data(), v.data() + v.size(), block);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || block < 1 || block > 8192)
                return UsageError("block size '" + v + "' is outside 1..8192");
        }
        else if (arg == "--realtime")
            options.mRealtime = true;
        else if (arg == "--no-progress")
            options.mProgress = false;
        else if (arg == "--list-parameters")
            options.mListParameters = true;
        else if (!arg.empty() && arg[0] == '-')
            return UsageError("unknown option " + arg);
        else if (options.mInput.empty())
            options.mInput = arg;
        else
            return UsageError("more than one input file");
    }
    // Listing parameters renders nothing, so it is the one mode that needs no input.
    if (options.mInput.empty() && !options.mListParameters)
        return UsageError("no input file");
    if (options.mOutput.empty())
    {
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
        // name. The input's folder is dropped, so the output lands in the current folder:
        // songs/take.one.mid becomes take.one.wav.
        std::string base = options.mInput.substr(options.mInput.find_last_of('/') + 1);
        const std::size_t dot = base.find_last_of('.');
        // A dot in first place belongs to the name and is not an extension: ".mid" becomes
        // ".mid.wav".
        if (dot != std::string::npos && dot > 0)
            base.resize(dot);
        options.mOutput = base + ".wav";
    }
    if (options.mProcessorPath.empty())
        options.mProcessorPath = DefaultProcessor();

    // No exit code means that the program goes on.
    return std::nullopt;
}

// --list-parameters: the parameters of the plug-in or the processor.
int ListParameters(const SCommandLine& line)
{
    const SRenderOptions& options = line.mOptions;
    const bool pluginMode = line.mPluginMode;
    // Both are read only in the branch for builds with plug-in hosting, and the attribute keeps
    // other builds free of unused-variable warnings.
    [[maybe_unused]] const std::string& bundle = line.mBundle;
    [[maybe_unused]] const int block = line.mBlock;
    // The list is collected in text and printed only after success, so a failure leaves standard
    // output empty for whatever reads the list.
    std::string text, error;
    bool listed = false;
    if (pluginMode)
    {
#if CORVANA_RENDER_PLUGIN_MODE
        listed =
            ListPluginParameters(options, {bundle.empty() ? DefaultBundle() : bundle, block}, text, error);
#else
        // listed stays false here, so this message goes out through the same failure path as an
        // error from the listing itself.
        error = "this build has no VST 3 hosting (built without the GUI libraries); use --direct";
#endif
    }
    else
        listed = ListProcessorParameters(options, text, error);
    if (!listed)
    {
        std::fprintf(stderr, "corvana-render: error: %s\n", error.c_str());
        return 1;
    }
    // Written with fputs because the text is data: a percent sign in a parameter name would be
    // taken as a directive by printf.
    std::fputs(text.c_str(), stdout);
    return 0;
}

} // namespace

// The order matters: the output is checked against the inputs before it is resolved, and the WAV
// is committed only after the render, the stop signal and the samples have been checked. Exit
// codes are 0 for success, 1 for a failure, 2 for a refused command line or an output that names
// an input, and the signal's own code after an interruption.
int main(int argc, char** argv)
{
    SCommandLine line;
    // Tests whether a code is present, not its value: --help yields 0 and must still end the
    // program here.
    if (const std::optional<int> code = ParseCommandLine(argc, argv, line))
        return *code;
    if (line.mOptions.mListParameters)
        return ListParameters(line);
    SRenderOptions& options = line.mOptions;
    const bool pluginMode = line.mPluginMode;
    const std::string& bundle = line.mBundle;
    [[maybe_unused]] const int block = line.mBlock;
    std::string error;

    // Nothing the render reads is overwritten, and a folder is not written.
    std::vector<std::string> inputs = {options.mInput, options.mParameterFile};
    // The mode decides what counts as read: the bundle for the plug-in, the processor library for
    // direct rendering. The choice of bundle has to match the one made for the render below, or
    // the check would guard a different path.
    inputs.push_back(pluginMode ? (bundle.empty() ? DefaultBundle() : bundle) : options.mProcessorPath);
    if (const std::string named = InputNamedByOutput(options.mOutput, inputs); !named.empty())
    {
        std::fprintf(stderr,
                     "corvana-render: error: the output %s would overwrite %s, an input; nothing rendered\n",
                     options.mOutput.c_str(), named.c_str());
        return 2;
    }
    // The kind found here later decides how an interruption is worded and which stream carries the
    // summary.
    SOutputTarget target;
    if (!ResolveOutput(options.mOutput, target, error))
    {
        std::fprintf(stderr, "corvana-render: error: %s\n", error.c_str());
        return 1;
    }
    // From here on a stop signal is noted and polled: by the sink at each block and once more
    // after the render.
    CatchStopSignals();

    WavWriter writer;
    bool opened = false;
    SRenderResult result;
    // Receives the audio block by block. It can only answer false, both for a stop signal and for
    // a writer that failed, so the code after the render asks StopSignal() and writer.Error()
    // which it was.
    const AudioSink sink = [&](const float* l, const float* r, int frames)
    {
        if (StopSignal())
            return false;
        // The output is opened with the first audio, so a render that fails before it, for
        // instance on its input, has not touched the output.
        if (!opened)
        {
            if (!writer.Open(options.mOutput, options.mSampleRate, options.mFormat))
                return false;
            opened = true;
        }
        return writer.Write(l, r, frames);
    };
    bool ok = false;
    if (pluginMode)
    {
#if CORVANA_RENDER_PLUGIN_MODE
        SPluginOptions plugin;
        plugin.mBundlePath = bundle.empty() ? DefaultBundle() : bundle;
        plugin.mBlockSize = block;
        ok = RenderThroughPlugin(options, plugin, sink, result, error);
#else
        error = "this build has no VST 3 hosting (built without the GUI libraries); use --direct";
#endif
    }
    else
        ok = Render(options, sink, result, error);
    // Asked before the errors, because a stop makes the sink return false, and the interruption
    // would otherwise be reported as a failed render.
    if (const int signal = StopSignal())
    {
        // The writer removes its temporary file as it goes; an existing
        // output stays as it was.
        std::fprintf(stderr, "\ncorvana-render: interrupted by %s; %s\n", StopSignalName(signal),
                     target.mKind == SOutputTarget::EKind::kFile ? "no output written"
                                                                 : "the stream ends unfinished");
        return StopExitCode(signal);
    }
    for (const std::string& w : result.mWarnings)
        std::fprintf(stderr, "corvana-render: warning: %s\n", w.c_str());
    // The writer's message replaces the renderer's, since the renderer sees no more than a sink
    // that returned false.
    if (!ok && !writer.Error().empty())
        error = writer.Error();
    // Checked before Commit, so a render with infinities or NaNs counts as failed and is not
    // committed as the output.
    if (ok && result.mNonFinite)
    {
        ok = false;
        error = pluginMode ? "the plug-in produced non-finite samples"
                           : "the processor produced non-finite samples";
    }
    // A render may succeed without handing over a single block. The writer is then opened here, so
    // that Commit still has an output to finish.
    if (ok && !opened && !writer.Open(options.mOutput, options.mSampleRate, options.mFormat))
    {
        ok = false;
        error = writer.Error();
    }
    if (ok && !writer.Commit())
    {
        ok = false;
        error = writer.Error();
    }
    // The failures since the render meet here and leave with code 1, without a Commit that
    // succeeded.
    if (!ok)
    {
        std::fprintf(stderr, "corvana-render: error: %s\n", error.c_str());
        return 1;
    }
    // With the audio on standard output, the summary goes to standard error.
    std::fprintf(target.mKind == SOutputTarget::EKind::kStandardOutput ? stderr : stdout,
                 "%s: %.1f s at %d Hz, peak %.1f dBFS, RMS %.1f dBFS, %lld clipped, %.1fx real time\n",
                 target.mKind == SOutputTarget::EKind::kStandardOutput ? "standard output"
                                                                       : Absolute(options.mOutput).c_str(),
                 result.mAudioSeconds, options.mSampleRate, result.mPeakDb, result.mRmsDb,
                 static_cast<long long>(result.mClipped),
                 result.mWallSeconds > 0.0 ? result.mAudioSeconds / result.mWallSeconds : 0.0);
    if (result.mIgnoredEvents)
        std::fprintf(stderr,
                     "corvana-render: %lld MIDI events ignored (controllers, program changes, pressure)\n",
                     static_cast<long long>(result.mIgnoredEvents));
    // Silence is only a warning and the exit code stays 0. The limit of -100 dBFS is a peak of
    // 0.00001 of full scale.
    if (result.mPeakDb < -100.0)
        std::fprintf(stderr, "corvana-render: warning: the output is silent (peak %.1f dBFS)\n",
                     result.mPeakDb);
    if (!result.mCutWarning.empty())
    {
        // After the summary, also where standard output is a pipe.
        std::fflush(stdout);
        std::fprintf(stderr, "corvana-render: warning: %s\n", result.mCutWarning.c_str());
    }
    return 0;
}
