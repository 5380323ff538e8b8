#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace Vantrel::Render
{

// The progress bar on the terminal (standard error), at most ten updates a
// second; nothing when standard error is not a terminal.
class Progress
{
public:
    explicit Progress(bool enabled) : mEnabled(enabled && isatty(STDERR_FILENO)) {}
    ~Progress()
    {
        if (mShown)
            std::fprintf(stderr, "\r%60s\r", "");
    }

    void Update(double done, double total)
    {
        if (!mEnabled)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (mShown && now - mLast < std::chrono::milliseconds(100))
            return;
        mLast = now;
        mShown = true;
        const double fraction = total > 0.0 ? std::clamp(done / total, 0.0, 1.0) : 0.0;
        const int width = 30;
        const int filled = int(fraction * width);
        std::fprintf(stderr, "\r[%.*s%*s] %3d%%  %6.1f s", filled, "##############################",
                     width - filled, "", int(fraction * 100.0), done);
        std::fflush(stderr);
    }

private:
    bool mEnabled;
    bool mShown = false;
    std::chrono::steady_clock::time_point mLast;
};

} // namespace Vantrel::Render
