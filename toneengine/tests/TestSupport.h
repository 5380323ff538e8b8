/*
 * Reports the first details of audio that fails the clean check, channel by channel for stereo,
 * and turns note numbers into frequencies.
 */
#pragma once

// Shared checks of the engine tests.

#include "EngineHost.h"
#include "audioanalysis/AudioAnalysis.h"

#include <cmath>
#include <gtest/gtest.h>

namespace Vantrel::ToneEngine::Test
{

inline void ExpectClean(const std::vector<float>& x, const char* what = "")
{
    const auto report = TestSupport::Analysis::CheckClean(x.data(), x.size());
    EXPECT_TRUE(report.mClean) << what << ": sample " << report.mIndex << " = " << report.mValue;
}

inline void ExpectClean(const SStereo& s, const char* what = "")
{
    ExpectClean(s.mLeft, what);
    ExpectClean(s.mRight, what);
}

inline double NoteHz(int note, double tuning = 440.0)
{
    // Twelve notes double the frequency: note 60 gives 440 * 2^(-9/12), about 261.6 Hz.
    return tuning * std::exp2((note - 69) / 12.0);
}

} // namespace Vantrel::ToneEngine::Test
