/*
 * Sets up kernel globals and raw module records for DSP tests, runs one stereo block through the
 * process function of a module's kind, and supplies reference maths for checking frequency
 * responses. The rig plugs its own pool, FX memory and voice arrays into the globals, so it must
 * outlive the modules initialised against them. Parameters travel as 32-bit words in a module's
 * data area, where the module reads them. Magnitude measures a recorded impulse response, and
 * CookbookMagnitude gives the analytic figure to hold it against.
 */
#include "DspRig.h"

#include <algorithm>
#include <complex>
#include <cstdlib>

#include "AudioFramework/Common/SynthModules/AnalogDualPhaser.h"
#include "AudioFramework/Common/SynthModules/BrelligModularChorus.h"
#include "AudioFramework/Common/SynthModules/Compressor.h"
#include "AudioFramework/Common/SynthModules/Distortion.h"
#include "AudioFramework/Common/SynthModules/MDAModules.h"
#include "AudioFramework/Common/SynthModules/ParamEq10.h"
#include "AudioFramework/Common/SynthModules/Reverb2.h"
#include "AudioFramework/Common/SynthModules/StereoDelay.h"
#include "AudioFramework/Common/SynthModules/SynthOutput.h"
#include "AudioFramework/Common/SynthModules/VocalFilter.h"

namespace Vantrel::DspTest
{

KernelRig::KernelRig(float rate)
{
    mGlobals.SetSampleRate(rate);
    mPool.Init();
    mGlobals.mMemoryLinePool = &mPool;
    mFX.Initialise(&mGlobals);
    mGlobals.mFXMemoryMgr = &mFX;
    mGlobals.mVoiceCount = kMaxVoices;
    // The voice arrays have no initialisers, so they are filled before the globals receive
    // pointers to them.
    for (int v = 0; v < kMaxVoices; ++v)
        mPressure[v] = mControl[v] = -0.5f;
    mGlobals.SetPerVoiceArrays(mPressure, mControl);
    FormatProgramChunk(Chunk());
}

KernelRig::~KernelRig()
{
    // Members are destroyed in reverse order, which makes mGlobals the last to go. Its pointers
    // are cleared first so that it never holds addresses of a dead pool, FX memory or voice array.
    mGlobals.mMemoryLinePool = nullptr;
    mGlobals.mFXMemoryMgr = nullptr;
    mGlobals.SetPerVoiceArrays(nullptr, nullptr);
}

uint8_t* KernelRig::Area(int moduleId)
{
    // Both branches use the same offset table and differ in the base: the working kernel block for
    // high ids, program chunk 0 for the rest.
    if (moduleId >= kFirstKernelModuleId)
        return mGlobals.GetWorkingKernelBlock() + kModuleIdAreaOffset[moduleId];
    return Chunk() + kModuleIdAreaOffset[moduleId];
}

void KernelRig::SetParam(int moduleId, int n, float v)
{
    // Parameter words start 16 bytes into the area, so n = 3 lands at 16 + 12 = 28.
    StoreAt<float>(Area(moduleId), 16 + 4 * static_cast<size_t>(n), v);
}

void KernelRig::SetParamI(int moduleId, int n, int32_t v)
{
    // This is the same slot SetParam would use, holding integer bits instead; write a parameter
    // with the type its module reads.
    StoreAt<int32_t>(Area(moduleId), 16 + 4 * static_cast<size_t>(n), v);
}

ModuleStorage::ModuleStorage(uint32_t kind)
{
    // aligned_alloc needs a size that is a multiple of the alignment, and 65536 / 16 = 4096 meets
    // that. No constructor runs, so the zeroed bytes are the module's starting state.
    void* memory = std::aligned_alloc(16, kBytes);
    std::memset(memory, 0, kBytes);
    mModule = static_cast<SSynthModule*>(memory);
    // The kind must follow the memset, which would wipe it.
    SetModuleKind(mModule, kind);
}

ModuleStorage::~ModuleStorage()
{
    // Frees the record alone. Memory lines a module took go back through CleanUpModule, which the
    // test must call itself.
    std::free(mModule);
}

int ModuleIdOf(uint32_t kind)
{
    return GetModuleId(1, static_cast<int>(kind), 0);
}

const std::vector<uint32_t>& ProcessKinds()
{
    // These are the case labels of ProcessKind; a kind added to one belongs in the other.
    static const std::vector<uint32_t> kinds = {28, 29, 33, 37, 40, 64, 90, 91, 92, 93, 94, 95, 100};
    return kinds;
}

void ProcessKind(SSynthModule* m, const KindCommon::SStereoIO& io)
{
    // The stored kind decides the downcast, so the record must really have been set up as that
    // kind. An unlisted kind leaves the output buffers untouched.
    switch (m->GetKind())
    {
    case 28:
        Reverb2::Process(static_cast<SReverb2Module*>(m), io);
        break;
    case 29:
        StereoDelay::Process(static_cast<SDelayModule*>(m), io);
        break;
    case 33:
        Distortion::Process(static_cast<SDistortionModule*>(m), io);
        break;
    case 37:
        SynthOutput::Process(static_cast<SSynthOutputModule*>(m), io);
        break;
    case 40:
        AnalogDualPhaser::Process(static_cast<SAnalogDualPhaserModule*>(m), io);
        break;
    case 64:
        Compressor::Process(static_cast<SCompressorModule*>(m), io);
        break;
    case 90:
        BrelligModularChorus::Process(static_cast<SBrelligModularChorusModule*>(m), io);
        break;
    case 91:
        MDAFlanger::Process(static_cast<SMDAFlangerModule*>(m), io);
        break;
    case 92:
        MDADubDelay::Process(static_cast<SMDADubDelayModule*>(m), io);
        break;
    case 93:
        MDADetune::Process(static_cast<SMDADetuneModule*>(m), io);
        break;
    case 94:
        MDALeslie::Process(static_cast<SMDALeslieModule*>(m), io);
        break;
    case 95:
        ParamEq10::Process(static_cast<SParamEq10Module*>(m), io);
        break;
    case 100:
        VocalFilter::Process(static_cast<SVocalFilterModule*>(m), io);
        break;
    default:
        break;
    }
}

double Magnitude(const std::vector<float>& x, double f, double rate)
{
    // Correlates x with a cosine and a sine, without dividing by the length: a lone 1.0 at n = 0
    // gives 1 at any f, as an impulse response needs.
    double re = 0.0;
    double im = 0.0;
    const double w = 2.0 * 3.141592653589793 * f / rate;
    for (size_t n = 0; n < x.size(); ++n)
    {
        re += x[n] * std::cos(w * static_cast<double>(n));
        im -= x[n] * std::sin(w * static_cast<double>(n));
    }
    return std::sqrt(re * re + im * im);
}

// Cookbook magnitude of a band at f, computed in double precision.
double CookbookMagnitude(int type, double A, double f0, double bw, double f, double fs)
{
    const double w0 = 2 * 3.141592653589793 * f0 / fs;
    // The sine is floored at 0.1 for bands near 0 Hz or half the rate. At f0 = 100 and fs = 44100
    // it would be about 0.014. The cosine stays exact.
    const double s = std::max(std::sin(w0), 0.1);
    const double c = std::cos(w0);
    const double alpha = s * std::sinh(std::log(2.0) / 2 * bw * w0 / s);
    // This is the shelf term for slope 1, so bw has no effect on the two shelves.
    const double h = std::sqrt(2 * A) * s;
    double b[3], a[3];
    switch (type)
    {
    case 0:
        b[0] = (1 - c) / 2, b[1] = 1 - c, b[2] = (1 - c) / 2, a[0] = 1 + alpha, a[1] = -2 * c,
        a[2] = 1 - alpha;
        break;
    case 1:
        b[0] = (1 + c) / 2, b[1] = -(1 + c), b[2] = (1 + c) / 2, a[0] = 1 + alpha, a[1] = -2 * c,
        a[2] = 1 - alpha;
        break;
    case 2:
        b[0] = alpha, b[1] = 0, b[2] = -alpha, a[0] = 1 + alpha, a[1] = -2 * c, a[2] = 1 - alpha;
        break;
    case 4:
        b[0] = 1 + alpha * A, b[1] = -2 * c, b[2] = 1 - alpha * A, a[0] = 1 + alpha / A, a[1] = -2 * c,
        a[2] = 1 - alpha / A;
        break;
    case 5:
        b[0] = A * ((A + 1) - (A - 1) * c + h), b[1] = 2 * A * ((A - 1) - (A + 1) * c),
        b[2] = A * ((A + 1) - (A - 1) * c - h), a[0] = (A + 1) + (A - 1) * c + h,
        a[1] = -2 * ((A - 1) + (A + 1) * c), a[2] = (A + 1) + (A - 1) * c - h;
        break;
    // Type numbers without a case of their own get the high shelf.
    default:
        b[0] = A * ((A + 1) + (A - 1) * c + h), b[1] = -2 * A * ((A - 1) + (A + 1) * c),
        b[2] = A * ((A + 1) + (A - 1) * c - h), a[0] = (A + 1) - (A - 1) * c + h,
        a[1] = 2 * ((A - 1) - (A + 1) * c), a[2] = (A + 1) - (A - 1) * c - h;
        break;
    }
    const double w = 2 * 3.141592653589793 * f / fs;
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2 * w);
    // Evaluates the biquad on the unit circle. a[0] need not be normalised to 1, since a common
    // factor cancels in the ratio.
    return std::abs((b[0] + b[1] * z1 + b[2] * z2) / (a[0] + a[1] * z1 + a[2] * z2));
}

} // namespace Vantrel::DspTest
