#pragma once

#include <chrono>
#include <cstdint>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// The time source of the timed movements, so that tests can step them with
// chosen times.
class ISteadyClock
{
public:
    virtual ~ISteadyClock() = default;
    virtual int64_t NowNanoseconds() const = 0;
};

class SteadyClock final : public ISteadyClock
{
public:
    int64_t NowNanoseconds() const override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

// The process's steady clock, shared by every timed action by default.
inline ISteadyClock& DefaultSteadyClock()
{
    static SteadyClock clock;
    return clock;
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
