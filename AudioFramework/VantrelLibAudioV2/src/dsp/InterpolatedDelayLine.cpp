#include "dsp/InterpolatedDelayLine.h"

#include <cmath>

namespace Vantrel::dsp
{

void InterpolatedDelayLine::Init(int32_t kind, float maxSeconds)
{
    const float samples = maxSeconds * 192000.0f;
    mLength = samples >= 2.0f && samples < 1e9f ? static_cast<int64_t>(samples) : 2;
    mWrap = 2 * mLength;
    mBuffer.resize(static_cast<std::size_t>(mWrap), 0.0f);
    mLast = mLength;
    mUpper = mLength;
    mLower = 0;
    mAllpassState = 0.0f;
    mKind = kind;
}

} // namespace Vantrel::dsp
