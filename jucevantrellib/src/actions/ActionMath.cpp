#include "jucevantrellib/actions/ActionMath.h"

#include "basictools/logger/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vantrel::JuceVantrelLib::ActionMath
{

namespace
{

bool Fits(size_t position, int size, size_t total)
{
    return size >= 0 && position <= total && static_cast<size_t>(size) <= total - position;
}

} // namespace

bool ReadDataSlices(const uint8_t* data, size_t size, const std::vector<SDataSlice>& slices,
                    std::vector<SSliceValue>& out)
{
    out.clear();
    if (data == nullptr)
    {
        size = 0;
    }
    size_t position = 0;
    for (size_t i = 0; i < slices.size(); ++i)
    {
        const SDataSlice& slice = slices[i];
        if (!Fits(position, slice.mSize, size))
        {
            return false;
        }
        if (slice.mParamId != SDataSlice::kSkip)
        {
            SSliceValue value;
            value.mSlice = i;
            if (slice.mSize == 4)
            {
                std::memcpy(&value.mValue, data + position, sizeof(float));
            }
            else if (slice.mSize == 1)
            {
                value.mValue = static_cast<float>(data[position]) / 255.0f;
            }
            else
            {
                value.mData = data + position;
                value.mSize = static_cast<size_t>(slice.mSize);
            }
            out.push_back(value);
        }
        position += static_cast<size_t>(slice.mSize);
    }
    return true;
}

bool WriteDataSlices(std::vector<uint8_t>& block, const std::vector<SDataSlice>& slices,
                     const std::vector<SSliceSource>& sources)
{
    size_t position = 0;
    for (size_t i = 0; i < slices.size(); ++i)
    {
        const SDataSlice& slice = slices[i];
        if (!Fits(position, slice.mSize, block.size()))
        {
            return false;
        }
        if (slice.mParamId != SDataSlice::kSkip && i < sources.size())
        {
            const SSliceSource& source = sources[i];
            uint8_t* at = block.data() + position;
            if (slice.mSize == 4)
            {
                std::memcpy(at, &source.mValue, sizeof(float));
            }
            else if (slice.mSize == 1)
            {
                const float scaled = std::round(source.mValue * 255.0f);
                *at = static_cast<uint8_t>(std::isfinite(scaled) ? std::clamp(scaled, 0.0f, 255.0f) : 0.0f);
            }
            else if (source.mData != nullptr)
            {
                const size_t count =
                    std::min({source.mSize, static_cast<size_t>(slice.mSize), block.size() - position});
                std::memcpy(at, source.mData, count);
            }
        }
        position += static_cast<size_t>(slice.mSize);
    }
    return true;
}

float PositionFraction(double position, int parentSize)
{
    if (parentSize == 0)
    {
        CLog::GetInstance()->Log("gui", 3,
                                 "A positioned component's parent has no size: its position is kept as 0");
        return 0.0f;
    }
    return static_cast<float>(position) / static_cast<float>(parentSize);
}

int PositionFromFraction(int parentSize, float fraction)
{
    const float product = static_cast<float>(parentSize) * fraction;
    if (!std::isfinite(product) || product >= 2147483648.0f || product <= -2147483649.0f)
    {
        return 0;
    }
    return static_cast<int>(product);
}

SRect RelativeBounds(int direction, const SRect& component, const SRect& reference, float offset,
                     bool adaptSize)
{
    SRect out = component;
    const auto pixels = [&](int size)
    { return static_cast<int>(std::floor(static_cast<float>(size) * offset + 0.5f)); };
    switch (direction)
    {
    case kTop:
    case kBottom:
        out.mY = direction == kTop ? reference.mY - component.mH + pixels(component.mH)
                                   : reference.mY + reference.mH + pixels(component.mH);
        if (adaptSize)
        {
            out.mX = reference.mX;
            out.mW = reference.mW;
        }
        break;
    case kLeft:
    case kRight:
        out.mX = direction == kLeft ? reference.mX - component.mW + pixels(component.mW)
                                    : reference.mX + reference.mW + pixels(component.mW);
        if (adaptSize)
        {
            out.mY = reference.mY;
            out.mH = reference.mH;
        }
        break;
    default:
        break;
    }
    return out;
}

} // namespace Vantrel::JuceVantrelLib::ActionMath
