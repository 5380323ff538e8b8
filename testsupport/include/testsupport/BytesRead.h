#pragma once

#include <fstream>
#include <string>

namespace Vantrel::TestSupport
{

// What this process has read so far through system calls, in bytes (rchar of
// /proc/self/io), or -1 where that cannot be read.
inline long BytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = 0;
    while (io >> key >> value)
    {
        if (key == "rchar:")
        {
            return value;
        }
    }
    return -1;
}

} // namespace Vantrel::TestSupport
