#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "AudioFramework/Common/Connections/AnalogBuffer.h"
#include "AudioFramework/Common/DSPUtilities/MemoryLinePool.h"
#include "AudioFramework/Common/Kernel/FXMemoryMgr.h"
#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/KernelGlobals.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Common/SynthModules/KindCommon.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleTables_merrowin.h"

namespace Vantrel::DspTest
{

// Real kernel globals with a real MemoryLinePool and the 9 MB FX memory.
class KernelRig
{
public:
    explicit KernelRig(float rate = 48000.0f);
    ~KernelRig();

    KernelGlobals mGlobals;
    MemoryLinePool mPool;
    FXMemoryMgr mFX;
    float mPressure[kMaxVoices];
    float mControl[kMaxVoices];

    uint8_t* Chunk() { return mGlobals.mProgramDataBanks->GetProgramChunk(0); }
    uint8_t* Area(int moduleId);
    void SetParam(int moduleId, int n, float v);
    void SetParamI(int moduleId, int n, int32_t v);
};

// Zeroed, 16-byte aligned storage for one module record of any kind, set up
// the way a pool hands a module out (kind set, outputs reset by type).
class ModuleStorage
{
public:
    static constexpr size_t kBytes = 64 * 1024;
    explicit ModuleStorage(uint32_t kind);
    ~ModuleStorage();
    ModuleStorage(const ModuleStorage&) = delete;
    ModuleStorage& operator=(const ModuleStorage&) = delete;

    SSynthModule* Get() const { return mModule; }
    template <typename T> T* As() const { return static_cast<T*>(mModule); }

private:
    SSynthModule* mModule;
};

// The module id of the kind's module in this engine.
int ModuleIdOf(uint32_t kind);
// Every kind with a stereo process operation.
const std::vector<uint32_t>& ProcessKinds();
// Runs the kind's process operation (its block algorithm for 29, 33, 40, 64 and 91-94).
void ProcessKind(SSynthModule* module, const KindCommon::SStereoIO& io);

struct SBlock
{
    float mL[32] = {};
    float mR[32] = {};
};

// Magnitude of the DTFT of x at f (Hz).
double Magnitude(const std::vector<float>& x, double f, double rate);
// The audio-EQ cookbook magnitude of a band type at f, in double precision.
double CookbookMagnitude(int type, double A, double f0, double bw, double f, double fs);

inline bool IsSubnormal(float v)
{
    return v != 0.0f && std::fabs(v) < 1.17549435e-38f;
}

} // namespace Vantrel::DspTest
