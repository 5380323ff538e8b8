/*
 * Cuts and parses column masks of up to 24 bits and maps pixels to matrix columns. The functions
 * share no state; the spacing that MatrixSpacing computes is the kind of value both column lookups
 * take.
 */
#include "WidgetModels/MatrixMaths.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

int CutMask(long long value, int count)
{
    // Shifting left pushes the unwanted high bits past bit 23, where the mask drops them: with
    // count 16, 0x12345 becomes 0x2345.
    const int shift = kMaxMatrixColumns - count;
    if (count <= 0 || shift < 0)
    {
        return static_cast<int>(value & 0xFFFFFF);
    }
    return static_cast<int>(((static_cast<unsigned long long>(value) << shift) & 0xFFFFFFull) >> shift);
}

bool ParseMask(const std::string& text, long long& value)
{
    value = 0;
    if (text.empty())
    {
        return false;
    }
    // strtoll reports overflow through errno but never clears it, so a stale error would refuse a
    // good text.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 0);
    if (errno != 0 || end == text.c_str() || *end != '\0' || parsed == 0)
    {
        return false;
    }
    value = parsed;
    return true;
}

float MatrixSpacing(int width, int cellSize, int count)
{
    // Width 240 with 12 cells of 20 gives 220 / 11 = 20.
    return count > 1 ? static_cast<float>(width - 2 * (cellSize / 2)) / static_cast<float>(count - 1) : 0.0f;
}

int MatrixColumnAt(int x, int cellSize, float spacing)
{
    return spacing > 0.0f ? static_cast<int>(static_cast<float>(x + cellSize / 4) / spacing) : -1;
}

int HoveredColumn(int x, const std::vector<int>& columnX, float spacing)
{
    const double half = 0.5 * std::round(static_cast<double>(spacing));
    for (size_t i = 0; i < columnX.size(); ++i)
    {
        if (std::abs(static_cast<double>(x - columnX[i])) <= half)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
