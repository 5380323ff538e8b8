// Renders the demo file through the plug-in and directly with corvana-render
// and prints each mode's real-time factor and the ratio plug-in / direct.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

// The "N.Nx real time" of the summary line; 0 when the run failed.
double RealTimeFactor(const std::string& command)
{
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
    {
        return 0.0;
    }
    std::string output;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    {
        output.append(buffer, n);
    }
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::fprintf(stderr, "%s", output.c_str());
        return 0.0;
    }
    const size_t at = output.rfind("x real time");
    if (at == std::string::npos)
    {
        return 0.0;
    }
    const size_t start = output.rfind(' ', at);
    return std::atof(output.substr(start + 1, at - start - 1).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf(stderr, "usage: bench_render PROGRAM PROCESSOR BUNDLE MIDI\n");
        return 2;
    }
    char folder[] = "/tmp/bench_render.XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        return 1;
    }
    // The tool writes its file beside the target and renames it: a folder of our own.
    const std::string output = std::string(folder) + "/out.wav";
    const std::string program =
        std::string("'") + argv[1] + "' --no-progress --format float -o '" + output + "' ";
    const std::string midi = std::string(" '") + argv[4] + "'";
    const double direct = RealTimeFactor(program + "--direct --processor '" + argv[2] + "'" + midi);
    const double plugin = RealTimeFactor(program + "--plugin '" + std::string(argv[3]) + "'" + midi);
    std::remove(output.c_str());
    rmdir(folder);
    std::printf("direct mode:  %.1fx real time\n", direct);
    if (plugin <= 0.0)
    {
        std::printf("plug-in mode: not available (bundle %s not built)\n", argv[3]);
        return direct > 0.0 ? 0 : 1;
    }
    std::printf("plug-in mode: %.1fx real time\n", plugin);
    std::printf("ratio plug-in / direct: %.3f (target at least 0.95)\n",
                direct > 0.0 ? plugin / direct : 0.0);
    return direct > 0.0 ? 0 : 1;
}
