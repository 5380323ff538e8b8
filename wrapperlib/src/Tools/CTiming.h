#pragma once

#include <chrono>
#include <string>

namespace Vantrel::WrapperLib
{

// Scope timer: its destructor logs (category "timing") the label, " : ", the
// elapsed time and the unit.
class CTiming
{
public:
    enum class eUnit
    {
        kMilliseconds,
        kMicroseconds,
    };

    CTiming(std::string label, int level, eUnit unit = eUnit::kMilliseconds);
    ~CTiming();
    CTiming(const CTiming&) = delete;
    CTiming& operator=(const CTiming&) = delete;

    double GetElapsed() const;

private:
    std::string mLabel;
    int mLevel;
    eUnit mUnit;
    std::chrono::steady_clock::time_point mStart;
};

} // namespace Vantrel::WrapperLib
