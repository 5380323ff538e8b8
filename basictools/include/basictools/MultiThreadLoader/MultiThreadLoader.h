#pragma once

#include <string>

namespace Vantrel
{

// Base of loaders that read a file once per process: the first caller for a
// path reads it, a caller that arrives during the read waits for it, and every
// later caller is told the outcome without a second read. Reads of all paths
// are serialised by one process-wide loader mutex, held for the whole read.
class MultiThreadLoader
{
public:
    enum class eState
    {
        kInProgress = 1,
        kInitialized = 2,
        // The read threw or returned 3; the path is not read again.
        kFailed = 3,
    };

    virtual ~MultiThreadLoader();

    // 1: read earlier; 2: waited for another caller's read; 3: this read
    // failed, or a read of the path failed earlier; otherwise the result of
    // ReadContent.
    int Init(const std::string& path, const std::string& argument);

protected:
    // Reads the file named by mPath; may throw. Runs with the loader mutex held
    // and must not call Init.
    virtual int ReadContent(const std::string& argument) = 0;

    std::string mPath;
};

} // namespace Vantrel
