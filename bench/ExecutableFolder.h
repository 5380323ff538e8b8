#pragma once

// The folder of the running program, for benchmarks that find the build's
// libraries beside it.
#include <unistd.h>

#include <climits>
#include <string>

namespace Vantrel::Bench
{

// "." when the program's own path cannot be read.
inline std::string ExecutableFolder()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return ".";
    path[n] = 0;
    std::string s(path);
    return s.substr(0, s.find_last_of('/'));
}

} // namespace Vantrel::Bench
