#include "Voice.h"
#include "ParameterTable.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Vantrel::ToneEngine
{
namespace F = Format;

namespace
{
constexpr double kTwoPi = 6.283185307179586;
constexpr double kLn1000 = 6.907755278982137; // decay rate = kLn1000 / T60
constexpr float kOutputGain = 0.11f;
constexpr float kMaxSensitivity = 2.0f;
constexpr float kPickupRange = 2.2f; // |offset + s x| the flux polynomial is fitted over
constexpr double kThudSeconds = 0.05;
// Tine-tonebar coupling as a fraction of the coupling at which the pair
// would stop decaying: kCouplingAtCentre at the resonance kResonanceCentre,
// growing as its kCouplingExponent-th power, at most kCouplingMax. The
// centres here are the host's centre values as it rounds them to float, so
// that the centre sounds exactly as before.
constexpr double kResonanceCentre = 0.3f + (1.245f - 0.3f) * 0.5f;
constexpr double kCouplingAtCentre = 0.4 * kResonanceCentre;
constexpr double kCouplingExponent = 2.0;
constexpr double kCouplingMax = 0.9;
// The host's centre of the felt coefficients 23 and 25: the felt hardness
// at which the tine's swing and upper modes keep their table values.
constexpr double kFeltC1Centre = float(0.13 / 1.22), kFeltC3Centre = 1.0;
// The velocity law: level in dB = -dynamics * ln((1 + e) / (v + e)) / ln((1 + e) / e).
// Logarithmic in velocity for loud playing, softened towards pianissimo so
// that no step between adjacent velocities vanishes or jumps.
constexpr double kVelocityKnee = 0.25;
constexpr double kStealFadeSeconds = 0.004;

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

double Db(double db)
{
    return std::pow(10.0, db / 20.0);
}

// The felt's stiffness without the velocity's part, against that at the
// centre values of indices 23 and 25. It scales how far the tine swings for
// a given level (how hard it drives the pickup) and the upper modes' level.
double FeltHardness(const float* hammer, const float* p)
{
    const double c1 = hammer[F::kHammerStiffnessC1], c3 = hammer[F::kHammerStiffnessC3];
    return (1.0 + c1 * p[TONE_PARAM_FELT_C1] + 0.5 * c3 * p[TONE_PARAM_FELT_C3]) /
           (1.0 + c1 * kFeltC1Centre + 0.5 * c3 * kFeltC3Centre);
}

// Fades follow a smoothstep of their linear position, so that neither the
// level nor its slope jumps where a fade starts or ends.
float FadeShape(float position)
{
    return position * position * (3.0f - 2.0f * position);
}

// Set by tests: the voices keep to the SSE2 baseline.
std::atomic<bool> gBaselineOnly{false};
// Set by tests: voices render one at a time.
std::atomic<bool> gSingleRender{false};

#if defined(__x86_64__)
// A full chunk of free ringing with the chunk held in four registers over
// every mode, so that the sum is stored once instead of once per mode pair,
// and each term is one fused multiply-add. The terms round differently from
// the baseline loop only at the last bit of each sum.
// powers holds each lane's 32 real parts and then its 32 imaginary parts,
// 64-byte aligned.
__attribute__((target("avx2,fma"))) void FreeRingingAvx2(const int* lanes, int count, const float* powers,
                                                         const float* wr, const float* wi, float* xs)
{
    static_assert(kBlock == 32, "four registers of eight hold one chunk");
    __m256 a0 = _mm256_setzero_ps(), a1 = a0, a2 = a0, a3 = a0;
    for (int k = 0; k < count; ++k)
    {
        const int l = lanes[k];
        const __m256 mwr = _mm256_set1_ps(wr[l]), mwi = _mm256_set1_ps(wi[l]);
        const float* r = powers + 2 * kBlock * l;
        const float* i = r + kBlock;
        a0 = _mm256_fmadd_ps(_mm256_load_ps(i), mwr, _mm256_fmadd_ps(_mm256_load_ps(r), mwi, a0));
        a1 = _mm256_fmadd_ps(_mm256_load_ps(i + 8), mwr, _mm256_fmadd_ps(_mm256_load_ps(r + 8), mwi, a1));
        a2 = _mm256_fmadd_ps(_mm256_load_ps(i + 16), mwr, _mm256_fmadd_ps(_mm256_load_ps(r + 16), mwi, a2));
        a3 = _mm256_fmadd_ps(_mm256_load_ps(i + 24), mwr, _mm256_fmadd_ps(_mm256_load_ps(r + 24), mwi, a3));
    }
    _mm256_storeu_ps(xs, a0);
    _mm256_storeu_ps(xs + 8, a1);
    _mm256_storeu_ps(xs + 16, a2);
    _mm256_storeu_ps(xs + 24, a3);
}

// Every mode in active steps over the full chunk, w = e w with e its
// rotator's 32nd power, eight lanes a register; the other lanes keep their
// phasor. The products are fused as in the scalar step the compiler forms
// on this path.
__attribute__((target("avx2,fma"))) void StepModesAvx2(uint32_t active, const float* er, const float* ei,
                                                       float* wr, float* wi)
{
    static_assert(kLanes == 16, "two registers of eight hold the lanes");
    const __m256i bit = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    for (int h = 0; h < kLanes; h += 8)
    {
        const __m256i lanes = _mm256_and_si256(_mm256_set1_epi32(int(active >> h)), bit);
        const __m256 use = _mm256_castsi256_ps(_mm256_cmpeq_epi32(lanes, bit));
        const __m256 r = _mm256_loadu_ps(wr + h), i = _mm256_loadu_ps(wi + h);
        const __m256 c = _mm256_loadu_ps(er + h), d = _mm256_loadu_ps(ei + h);
        const __m256 nr = _mm256_fmsub_ps(r, c, _mm256_mul_ps(d, i));
        const __m256 ni = _mm256_fmadd_ps(i, c, _mm256_mul_ps(d, r));
        _mm256_storeu_ps(wr + h, _mm256_blendv_ps(r, nr, use));
        _mm256_storeu_ps(wi + h, _mm256_blendv_ps(i, ni, use));
    }
}

// The pickup's flux polynomial (Horner, fused) of the clamped displacement.
__attribute__((target("avx2,fma"), always_inline)) inline __m256 FluxAvx2(__m256 x, __m256 lo, __m256 hi,
                                                                          const __m256* c)
{
    const __m256 v = _mm256_min_ps(_mm256_max_ps(x, lo), hi);
    __m256 p = _mm256_fmadd_ps(c[7], v, c[6]);
    for (int j = 5; j >= 0; --j)
        p = _mm256_fmadd_ps(p, v, c[j]);
    return _mm256_mul_ps(p, v);
}

// The pickup's output over a full chunk, y[i] = (F(xs[i]) - F(xs[i - 1]))
// * scale with xs[-1] = before, the flux kept in registers: each register's
// predecessors are its own flux moved up by one lane, with the last flux
// of the register before in front.
__attribute__((target("avx2,fma"))) void PickupDifferenceAvx2(const float* xs, float before, float lo,
                                                              float hi, const float* d, float scale, float* y)
{
    const __m256 vlo = _mm256_set1_ps(lo), vhi = _mm256_set1_ps(hi), vscale = _mm256_set1_ps(scale);
    __m256 c[8];
    for (int j = 0; j < 8; ++j)
        c[j] = _mm256_set1_ps(d[j]);
    const __m256i up = _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6);
    __m256 carried = FluxAvx2(_mm256_set1_ps(before), vlo, vhi, c);
    for (int q = 0; q < 4; ++q)
    {
        const __m256 flux = FluxAvx2(_mm256_loadu_ps(xs + 8 * q), vlo, vhi, c);
        const __m256 moved = _mm256_permutevar8x32_ps(flux, up);
        const __m256 previous = _mm256_blend_ps(moved, carried, 0x01);
        carried = moved;
        _mm256_storeu_ps(y + 8 * q, _mm256_mul_ps(_mm256_sub_ps(flux, previous), vscale));
    }
}

// The powers 0..31 of every lane's rotator c + i d into the tables (laid
// out as FreeRingingAvx2 reads them), four lanes a register; every four
// powers are turned into rows and written at once. Power 32 goes to er, ei.
// No FMA here: the products and sums round as in the baseline loop.
__attribute__((target("avx2"))) void PowerTablesAvx2(const double* cr, const double* ci, float* powers,
                                                     float* er, float* ei)
{
    static_assert(kBlock % 4 == 0, "the powers come in groups of four");
    for (int g = 0; g < kLanes; g += 4)
    {
        const __m256d c = _mm256_loadu_pd(cr + g), d = _mm256_loadu_pd(ci + g);
        __m256d r = _mm256_set1_pd(1.0), m = _mm256_setzero_pd();
        for (int i = 0; i < kBlock; i += 4)
        {
            __m128 rf[4], mf[4];
            for (int j = 0; j < 4; ++j)
            {
                rf[j] = _mm256_cvtpd_ps(r);
                mf[j] = _mm256_cvtpd_ps(m);
                const __m256d nr = _mm256_sub_pd(_mm256_mul_pd(r, c), _mm256_mul_pd(m, d));
                m = _mm256_add_pd(_mm256_mul_pd(r, d), _mm256_mul_pd(m, c));
                r = nr;
            }
            _MM_TRANSPOSE4_PS(rf[0], rf[1], rf[2], rf[3]);
            _MM_TRANSPOSE4_PS(mf[0], mf[1], mf[2], mf[3]);
            for (int k = 0; k < 4; ++k)
            {
                float* row = powers + 2 * kBlock * (g + k);
                _mm_store_ps(row + i, rf[k]);
                _mm_store_ps(row + kBlock + i, mf[k]);
            }
        }
        _mm_storeu_ps(er + g, _mm256_cvtpd_ps(r));
        _mm_storeu_ps(ei + g, _mm256_cvtpd_ps(m));
    }
}

bool HasAvx2Fma()
{
    static const bool has = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return has;
}
#endif

// Control's per-voice inputs and results for a group of voices, one voice
// per column; the mode rows are read in place and turned into columns.
struct SControlLanes
{
    static constexpr int kColumns = Voice::kControlGroup;
    const float* mWr[kColumns];
    const float* mWi[kColumns];
    const float* mRatio[kColumns];
    const float* mC[kColumns];
    alignas(32) uint32_t mActive[kColumns];
    alignas(32) uint32_t mContact[kColumns]; // all ones while the felt touches
    alignas(32) float mGainMax[kColumns];    // max(gain, gain target)
    alignas(32) float mFade[kColumns];       // the fade's shape
    alignas(32) float mSensitivity[kColumns];
    alignas(32) float mOffset[kColumns];
    alignas(32) double mTuning[kColumns]; // tuning at the note-on
    double mPitch;
    alignas(32) float mModal[kColumns];
    alignas(32) float mLevel[kColumns];
    alignas(32) float mPruneBelow[kColumns];
    alignas(32) uint32_t mDropping[kColumns]; // all ones where a mode falls below the threshold
    alignas(32) double mFactor[kColumns];

    // A column without a voice: no mode, rows of zeros.
    void Clear(int i)
    {
        alignas(32) static const float kZeros[kLanes] = {};
        mWr[i] = mWi[i] = mRatio[i] = mC[i] = kZeros;
        mActive[i] = mContact[i] = 0;
        mGainMax[i] = mFade[i] = mSensitivity[i] = mOffset[i] = 0.0f;
        mTuning[i] = 1.0;
    }
};
static_assert(F::kPickupOrder <= kLanes, "a cleared column's rows cover the pickup coefficients");

#if defined(__x86_64__)
// Four lanes of SSE2.
struct SPack4
{
    using V = __m128;
    using I = __m128i;
    static constexpr int kWidth = 4;
    static V Zero() { return _mm_setzero_ps(); }
    static V Set(float x) { return _mm_set1_ps(x); }
    static V Load(const float* p) { return _mm_load_ps(p); }
    static void Store(float* p, V x) { _mm_store_ps(p, x); }
    static V Add(V a, V b) { return _mm_add_ps(a, b); }
    static V Mul(V a, V b) { return _mm_mul_ps(a, b); }
    static V Div(V a, V b) { return _mm_div_ps(a, b); }
    static V Sqrt(V a) { return _mm_sqrt_ps(a); }
    static V Max(V a, V b) { return _mm_max_ps(a, b); } // a > b ? a : b
    static V Less(V a, V b) { return _mm_cmplt_ps(a, b); }
    static V And(V a, V b) { return _mm_and_ps(a, b); }
    static V AndNot(V a, V b) { return _mm_andnot_ps(a, b); } // ~a & b
    static V Or(V a, V b) { return _mm_or_ps(a, b); }
    static V Abs(V a) { return _mm_and_ps(a, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF))); }
    static I ZeroI() { return _mm_setzero_si128(); }
    static I SetI(uint32_t x) { return _mm_set1_epi32(int(x)); }
    static I LoadI(const uint32_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }
    static void StoreI(uint32_t* p, I x) { _mm_store_si128(reinterpret_cast<__m128i*>(p), x); }
    static I AndI(I a, I b) { return _mm_and_si128(a, b); }
    static I OrI(I a, I b) { return _mm_or_si128(a, b); }
    static I EqualI(I a, I b) { return _mm_cmpeq_epi32(a, b); }
    static V Cast(I a) { return _mm_castsi128_ps(a); }
    static I CastI(V a) { return _mm_castps_si128(a); }
    static constexpr int kDoubles = 2;
    static __m128d SetD(double x) { return _mm_set1_pd(x); }
    static __m128d LoadD(const double* p) { return _mm_load_pd(p); }
    static void StoreD(double* p, __m128d x) { _mm_store_pd(p, x); }
    static __m128d DivD(__m128d a, __m128d b) { return _mm_div_pd(a, b); }
    // out[j] holds element column + j of rows[0..3].
    static void Transpose(const float* const* rows, int column, V* out)
    {
        V r0 = _mm_loadu_ps(rows[0] + column), r1 = _mm_loadu_ps(rows[1] + column);
        V r2 = _mm_loadu_ps(rows[2] + column), r3 = _mm_loadu_ps(rows[3] + column);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        out[0] = r0;
        out[1] = r1;
        out[2] = r2;
        out[3] = r3;
    }
};

namespace lanes4
{
using P = SPack4;
#include "ControlLanes.inc"
} // namespace lanes4

void ControlLanes(SControlLanes& b, int first, uint32_t modes)
{
    lanes4::Run(b, first, modes);
}

// clang has no target pragma: it applies the attribute to every function of
// the section instead.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
// Eight lanes of AVX2 (no FMA).
struct SPack8
{
    using V = __m256;
    using I = __m256i;
    static constexpr int kWidth = 8;
    static V Zero() { return _mm256_setzero_ps(); }
    static V Set(float x) { return _mm256_set1_ps(x); }
    static V Load(const float* p) { return _mm256_load_ps(p); }
    static void Store(float* p, V x) { _mm256_store_ps(p, x); }
    static V Add(V a, V b) { return _mm256_add_ps(a, b); }
    static V Mul(V a, V b) { return _mm256_mul_ps(a, b); }
    static V Div(V a, V b) { return _mm256_div_ps(a, b); }
    static V Sqrt(V a) { return _mm256_sqrt_ps(a); }
    static V Max(V a, V b) { return _mm256_max_ps(a, b); } // a > b ? a : b
    static V Less(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
    static V And(V a, V b) { return _mm256_and_ps(a, b); }
    static V AndNot(V a, V b) { return _mm256_andnot_ps(a, b); } // ~a & b
    static V Or(V a, V b) { return _mm256_or_ps(a, b); }
    static V Abs(V a) { return _mm256_and_ps(a, _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF))); }
    static I ZeroI() { return _mm256_setzero_si256(); }
    static I SetI(uint32_t x) { return _mm256_set1_epi32(int(x)); }
    static I LoadI(const uint32_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }
    static void StoreI(uint32_t* p, I x) { _mm256_store_si256(reinterpret_cast<__m256i*>(p), x); }
    static I AndI(I a, I b) { return _mm256_and_si256(a, b); }
    static I OrI(I a, I b) { return _mm256_or_si256(a, b); }
    static I EqualI(I a, I b) { return _mm256_cmpeq_epi32(a, b); }
    static V Cast(I a) { return _mm256_castsi256_ps(a); }
    static I CastI(V a) { return _mm256_castps_si256(a); }
    static constexpr int kDoubles = 4;
    static __m256d SetD(double x) { return _mm256_set1_pd(x); }
    static __m256d LoadD(const double* p) { return _mm256_load_pd(p); }
    static void StoreD(double* p, __m256d x) { _mm256_store_pd(p, x); }
    static __m256d DivD(__m256d a, __m256d b) { return _mm256_div_pd(a, b); }
    // out[j] holds element column + j of rows[0..7].
    static void Transpose(const float* const* rows, int column, V* out)
    {
        V r[8];
        for (int i = 0; i < 8; ++i)
            r[i] = _mm256_loadu_ps(rows[i] + column);
        V t[8], s[8];
        for (int i = 0; i < 8; i += 2)
        {
            t[i] = _mm256_unpacklo_ps(r[i], r[i + 1]);
            t[i + 1] = _mm256_unpackhi_ps(r[i], r[i + 1]);
        }
        for (int i = 0; i < 8; i += 4)
        {
            s[i] = _mm256_shuffle_ps(t[i], t[i + 2], 0x44);
            s[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], 0xEE);
            s[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0x44);
            s[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0xEE);
        }
        for (int j = 0; j < 4; ++j)
        {
            out[j] = _mm256_permute2f128_ps(s[j], s[j + 4], 0x20);
            out[j + 4] = _mm256_permute2f128_ps(s[j], s[j + 4], 0x31);
        }
    }
};

namespace lanes8
{
using P = SPack8;
#include "ControlLanes.inc"
} // namespace lanes8

void ControlLanesAvx2(SControlLanes& b, uint32_t modes)
{
    lanes8::Run(b, 0, modes);
}
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
} // namespace

// distance is the instance's (0.8 / distance)^0.6; closer gives a larger,
// saturating sensitivity.
void Voice::PickupCoefficients(float align, float distance, float& offset, float& sensitivity)
{
    offset = mOffsetMin + align * (mOffsetMax - mOffsetMin);
    if (distance != mSensitivityKey)
    {
        mSensitivityKey = distance;
        mSensitivityValue = kMaxSensitivity * std::tanh(mSensitivity * distance / kMaxSensitivity);
    }
    sensitivity = mSensitivityValue;
}

// F(offset + s x) - F(offset) as a polynomial in x: d[j-1] = s^j * sum over
// k >= j of c[k-1] * C(k, j) * offset^(k-j).
// The tine cannot swing through the magnet: the displacement stays in the
// range the flux polynomial models, kept as its bounds in x.
void Voice::ExpandPickupAt(float align, float distance)
{
    mExpandedAlign = align;
    mExpandedDistance = distance;
    float offset, sensitivity;
    PickupCoefficients(align, distance, offset, sensitivity);
    const float expandedSensitivity = std::max(sensitivity, 1e-3f);
    mPickupLo = (-kPickupRange - offset) / expandedSensitivity;
    mPickupHi = (kPickupRange - offset) / expandedSensitivity;
    constexpr int n = int(F::kPickupOrder);
    double binomial[n + 1][n + 1] = {};
    for (int k = 0; k <= n; ++k)
    {
        binomial[k][0] = 1.0;
        for (int j = 1; j <= k; ++j)
            binomial[k][j] = binomial[k - 1][j - 1] + (j < k ? binomial[k - 1][j] : 0.0);
    }
    double power = 1.0;
    for (int j = 1; j <= n; ++j)
    {
        power *= sensitivity;
        double sum = 0.0, a = 1.0;
        for (int k = j; k <= n; ++k)
        {
            sum += mC[k - 1] * binomial[k][j] * a;
            a *= offset;
        }
        mD[j - 1] = float(sum * power);
    }
}

double Voice::CurrentFactor(const SVoiceControl& control) const
{
    return control.mPitch / mTuningAtStart;
}

void Voice::Start(int note, float velocity, const SVoiceSetup& setup, uint64_t age)
{
    const SModel& model = *setup.mModel;
    const float* p = setup.mParams;
    const float* key = setup.mKeys->mField[note];
    mPhase = Phase::kNote;
    mNote = note;
    mKeyDown = true;
    mAge = age;
    mTuningAtStart = p[TONE_PARAM_TUNING];
    mRate = 0.0; // forces coefficients at the next control step
    mDamp = 0.0f;
    mDampFrom = 0.0f;
    mDamping = false;
    mFade = 1.0f;
    mFadeStep = 0.0f;
    mFresh = true;
    mFactor = 1.0;
    mPrevX = 0.0f;
    mSensitivityKey = -1.0f;
    mDamperKey = -1.0f;
    mThudPos = -1.0;
    std::fill(std::begin(mWr), std::end(mWr), 0.0f);
    std::fill(std::begin(mWi), std::end(mWi), 0.0f);
    mActive = 0;
    mUsable = 0xFFFFu;
    mThudAmp = 0.0f;

    // Interpolate the model's regions at this key.
    uint32_t r0 = 0, r1 = 0;
    float t = 0.0f;
    const uint32_t regions = model.mRegionCount;
    if (note <= model.mRegions[0].mNote)
        r0 = r1 = 0;
    else if (note >= model.mRegions[regions - 1].mNote)
        r0 = r1 = regions - 1;
    else
    {
        while (r0 + 1 < regions && model.mRegions[r0 + 1].mNote < note)
            ++r0;
        r1 = r0 + 1;
        t = (note - model.mRegions[r0].mNote) / (model.mRegions[r1].mNote - model.mRegions[r0].mNote);
    }
    const SRegion& a = model.mRegions[r0];
    const SRegion& b = model.mRegions[r1];

    const double decayKey = key[F::kKeyDecayFactor];
    const double w0 = kTwoPi * p[TONE_PARAM_TUNING] * std::exp2((note - 69) / 12.0);

    // First tine mode coupled to the tonebar. A = [[lt, k], [k, lb]] with a
    // real (lossy) coupling k: its Hermitian part [[-st, k], [k, -sb]] is
    // negative definite while k < sqrt(st sb), so the pair stays stable. With
    // the tonebar tuned to the tine, both normal modes share the note's
    // frequency and are excited in phase: the fast tine-dominated decay hands
    // over to the slow tonebar-dominated sustain without beating. Index 30
    // sets k as a fraction of its stability bound. A detuned tonebar (index
    // 4) splits the pair; the tine's frequency is then nudged until the
    // tine-dominant normal mode sits exactly on the note.
    using C = std::complex<double>;
    const double sigmaT =
        kLn1000 / (Lerp(a.mFundamentalT60, b.mFundamentalT60, t) * p[TONE_PARAM_TINE_DECAY] * decayKey);
    const double sigmaB =
        kLn1000 / (Lerp(a.mTonebarT60, b.mTonebarT60, t) * p[TONE_PARAM_TONEBAR_DECAY] * decayKey);
    const double detune = Lerp(a.mTonebarDetune, b.mTonebarDetune, t) + p[TONE_PARAM_TONEBAR_DETUNE];
    const double wb = w0 * std::exp2(detune / 1200.0);
    const double coupling = std::min(
        kCouplingMax,
        kCouplingAtCentre * std::pow(p[TONE_PARAM_TONEBAR_RESONANCE] / kResonanceCentre, kCouplingExponent));
    const double kappa = coupling * std::sqrt(sigmaT * sigmaB);
    C muDom(-sigmaT, w0), muOther(-sigmaB, wb), gDom(1.0), gOther(0.0);
    if (kappa > 1e-9)
    {
        double wt = w0;
        for (int iteration = 0; iteration < 8; ++iteration)
        {
            const C lt(-sigmaT, wt), lb(-sigmaB, wb), k(kappa, 0.0);
            const C m = 0.5 * (lt + lb), d = 0.5 * (lt - lb);
            const C root = std::sqrt(d * d + k * k);
            const C mu[2] = {m + root, m - root};
            C v[2][2];
            for (int i = 0; i < 2; ++i)
            {
                const C first[2] = {k, mu[i] - lt};
                const C second[2] = {mu[i] - lb, k};
                const bool useFirst =
                    std::norm(first[0]) + std::norm(first[1]) >= std::norm(second[0]) + std::norm(second[1]);
                v[i][0] = useFirst ? first[0] : second[0];
                v[i][1] = useFirst ? first[1] : second[1];
            }
            const C det = v[0][0] * v[1][1] - v[1][0] * v[0][1];
            const C g0 = v[1][1] / det * v[0][0];
            const C g1 = -v[0][1] / det * v[1][0];
            // The tine-dominant mode is the one the strike excites most.
            const int dom = std::abs(g0) >= std::abs(g1) ? 0 : 1;
            muDom = mu[dom];
            muOther = mu[1 - dom];
            gDom = dom == 0 ? g0 : g1;
            gOther = dom == 0 ? g1 : g0;
            if (std::fabs(w0 - muDom.imag()) < 1e-9 * w0)
                break;
            wt += w0 - muDom.imag();
        }
    }
    mSigma[0] = -muDom.real();
    mOmega[0] = w0;
    mGr[0] = float(gDom.real());
    mGi[0] = float(gDom.imag());
    mSigma[1] = -muOther.real();
    mOmega[1] = muOther.imag() + (w0 - muDom.imag());
    mGr[1] = float(gOther.real());
    mGi[1] = float(gOther.imag());

    // Upper tine modes, weighted by where the hammer strikes.
    const float strike =
        std::clamp(key[F::kKeyStrikePosition] + (p[TONE_PARAM_STRIKE_POSITION] - 0.5f) * 0.4f, 0.05f, 0.95f);
    const uint32_t modes = std::min<uint32_t>(model.mModeCount, kLanes - 2);
    const double upperHardness = FeltHardness(model.mHammer, p);
    for (uint32_t m = 0; m < modes; ++m)
    {
        const uint32_t l = m + 2;
        const double ratio = 1.0 + (Lerp(a.mRatio[m], b.mRatio[m], t) - 1.0) * p[TONE_PARAM_STRETCH];
        const double weight = 0.3 + 0.7 * std::fabs(std::sin(M_PI * strike * (m + 1.5)));
        const double amp = Lerp(a.mAmplitude[m], b.mAmplitude[m], t) * p[TONE_PARAM_UPPER_LEVEL] *
                           key[F::kKeyUpperBrightness] * weight *
                           (m >= 6 ? p[TONE_PARAM_ATTACK_TRANSIENT] : 1.0f) * upperHardness;
        mOmega[l] = w0 * ratio;
        mSigma[l] = kLn1000 / (Lerp(a.mT60[m], b.mT60[m], t) * p[TONE_PARAM_UPPER_DECAY] *
                               p[TONE_PARAM_TINE_DECAY] * std::sqrt(decayKey));
        mGr[l] = float(amp);
        mGi[l] = 0.0f;
    }
    mLanes = modes + 2;
    for (uint32_t l = 0; l < mLanes; ++l)
        mRatio[l] = float(mOmega[l] / w0);

    const double damperMin = key[F::kKeyDamperMinS] * p[TONE_PARAM_RELEASE_SCALE];
    const double damperMax = key[F::kKeyDamperMaxS] * p[TONE_PARAM_RELEASE_SCALE];
    mDamperMin = damperMin;
    mDamperMax = damperMax;

    for (uint32_t k = 0; k < F::kPickupOrder; ++k)
        mC[k] = model.mPickup[F::kPickupC1 + k];
    mExpandedAlign = mExpandedDistance = -1.0f;
    mOffsetMin = model.mPickup[F::kPickupOffsetMin];
    mOffsetMax = model.mPickup[F::kPickupOffsetMax];
    mSensitivity = model.mPickup[F::kPickupSensitivity] * p[TONE_PARAM_PICKUP_DRIVE];

    const double pan = p[TONE_PARAM_STEREO_WIDTH] * 0.3 * (note - 64) / 64.0;
    const double theta = (pan + 1.0) * M_PI / 4.0;
    mPanL = float(std::cos(theta) * M_SQRT2);
    mPanR = float(std::sin(theta) * M_SQRT2);

    const SExcitation& ex = *setup.mExcitation;
    const float colour = std::clamp(p[TONE_PARAM_NOISE_COLOUR], 0.0f, 1.0f) * float(ex.mColours - 1);
    const uint32_t ca = std::min<uint32_t>(uint32_t(colour), ex.mColours - 1);
    const uint32_t cb = std::min<uint32_t>(ca + 1, ex.mColours - 1);
    mNoiseA = ex.mContact.data() + size_t(ca) * ex.mContactLength;
    mNoiseB = ex.mContact.data() + size_t(cb) * ex.mContactLength;
    mNoiseMix = colour - float(ca);
    mNoiseTableLength = ex.mContactLength;
    mThud = ex.mDamper.data();
    mThudTableLength = ex.mDamperLength;

    mGain = 0.0f;
    Excite(velocity, setup);
    mGain = mGainTarget;
    mLevelBound = mGain;
}

void Voice::Excite(float velocity, const SVoiceSetup& setup)
{
    const SModel& model = *setup.mModel;
    const float* p = setup.mParams;
    const float* key = setup.mKeys->mField[mNote];
    const float* h = model.mHammer;
    const double v = velocity;
    const double fs = setup.mSampleRate;

    // Felt law: the three hardness coefficients and the velocity stiffen the
    // felt, which shortens the contact and lets more upper modes through.
    const double stiffness =
        (1.0 + h[F::kHammerStiffnessC1] * p[TONE_PARAM_FELT_C1] +
         0.5 * h[F::kHammerStiffnessC3] * p[TONE_PARAM_FELT_C3]) *
        (1.0 + (h[F::kHammerStiffnessC2] * p[TONE_PARAM_FELT_C2] + p[TONE_PARAM_VELOCITY_BRIGHTNESS]) * v) *
        std::exp2(p[TONE_PARAM_KEY_BRIGHTNESS] * (mNote - 60) / 48.0);
    const double contactMs =
        key[F::kKeyContactMs] * h[F::kHammerContactScale] * p[TONE_PARAM_CONTACT_TIME] / std::sqrt(stiffness);
    mContactLength = std::max(2, int(std::lround(contactMs * fs / 1000.0)));
    mContactPos = 0;
    // The raised cosine's phase 2 pi (k + 1/2) / length, turned sample by sample.
    mContactStepCos = std::cos(kTwoPi / mContactLength);
    mContactStepSin = std::sin(kTwoPi / mContactLength);
    mContactCos = std::cos(M_PI / mContactLength);
    mContactSin = std::sin(M_PI / mContactLength);
    // A harder felt loses less of the strike: the tine swings further for
    // the same level and drives the pickup harder, through the whole note.
    const double drive = h[F::kHammerVelocityDrive];
    const double hammerAmp = (drive + (1.0 - drive) * v) * FeltHardness(h, p);
    mContactAmp = 2.0 * hammerAmp / mContactLength;
    for (uint32_t l = 0; l < mLanes; ++l)
        if (mGr[l] != 0.0f || mGi[l] != 0.0f)
            mActive |= (1u << l) & mUsable;

    // The velocity law, plus the key trim and output level.
    const double curve = std::log((1.0 + kVelocityKnee) / (v + kVelocityKnee)) /
                         std::log((1.0 + kVelocityKnee) / kVelocityKnee);
    const double level =
        Db(-p[TONE_PARAM_DYNAMICS] * curve + key[F::kKeyLevelTrimDb] + p[TONE_PARAM_OUTPUT_LEVEL]);
    mGainTarget = float(kOutputGain * level / hammerAmp);
    mThudLevel = float(level);

    mNoiseLength = key[F::kKeyNoiseMs] * fs / 1000.0;
    mNoiseTime = 0.0;
    // The noise window's phase pi t / length, turned sample by sample.
    mNoiseStepCos = std::cos(M_PI / mNoiseLength);
    mNoiseStepSin = std::sin(M_PI / mNoiseLength);
    mNoiseCos = 1.0;
    mNoiseSin = 0.0;
    mNoisePos = double(setup.mSeed % mNoiseTableLength);
    mNoiseAmp = float(0.03 * p[TONE_PARAM_HAMMER_NOISE] * h[F::kHammerNoiseLevel] * v * level);
}

void Voice::Restrike(float velocity, const SVoiceSetup& setup, uint64_t age)
{
    mKeyDown = true;
    mAge = age;
    mDamping = false;
    // The voice's level never jumps under the ringing tine: a softer strike
    // keeps the level and strikes with a smaller force; a harder one takes
    // its level and the ringing is scaled down to sound as loud as before.
    const float ringing = mGainTarget;
    Excite(velocity, setup);
    if (mGainTarget < ringing)
    {
        mContactAmp *= mGainTarget / ringing;
        mGainTarget = ringing;
    }
    else if (mGainTarget > ringing)
    {
        const float scale = ringing / mGainTarget;
        for (int l = 0; l < kLanes; ++l)
        {
            mWr[l] *= scale;
            mWi[l] *= scale;
        }
        mPrevX *= scale;
    }
    mGain = mGainTarget;
}

bool Voice::Steal(double sampleRate)
{
    if (mFresh)
    {
        // Not a sample rendered yet: it can go without a sound.
        mPhase = Phase::kFree;
        return true;
    }
    // At least 4 ms and one period of the note (at most 50 ms, for the keys
    // below the piano's), so that a low note's fade does not bend its
    // waveform sharper than its own curvature.
    const double period = std::min(0.050, kTwoPi / (mOmega[0] * mFactor));
    BeginFade(std::max(kStealFadeSeconds, period), sampleRate);
    return false;
}

void Voice::Release(float velocity)
{
    mKeyDown = false;
    mThudAmp = float(0.0008 * (0.5 + 0.5 * std::clamp(velocity, 0.0f, 1.0f)));
}

void Voice::BeginFade(double seconds, double sampleRate)
{
    if (mPhase == Phase::kFree)
        return;
    const float step = float(1.0 / std::max(1.0, seconds * sampleRate));
    if (mPhase == Phase::kFading)
        mFadeStep = std::max(mFadeStep, step);
    else
        mFadeStep = step;
    mPhase = Phase::kFading;
    mKeyDown = false;
}

void Voice::UpdateCoefficients(double fs, double factor)
{
    // The decay per sample depends on the rate alone: a pitch glide keeps it.
    const bool rateChanged = fs != mRate;
    mRate = fs;
    mFactor = factor;
    const double limit = kTwoPi * 0.45;
    // Each lane's rotator mu and its powers 0..32 in double, all lanes side
    // by side so that the recurrences run together (a lane left out keeps
    // mu = 0).
    alignas(16) double cr[kLanes] = {}, ci[kLanes] = {};
    for (uint32_t l = 0; l < mLanes; ++l)
    {
        if (rateChanged)
            mDecay[l] = std::exp(-mSigma[l] / fs);
        const double w = mOmega[l] * factor / fs;
        if (w >= limit)
        {
            // No mode above 0.45 fs: it would alias.
            mActive &= ~(1u << l);
            mUsable &= ~(1u << l);
            mWr[l] = mWi[l] = 0.0f;
            mMr[l] = mMi[l] = 0.0f;
            continue;
        }
        mUsable |= 1u << l;
        const double r = mDecay[l];
        cr[l] = r * std::cos(w);
        ci[l] = r * std::sin(w);
        mMr[l] = float(cr[l]);
        mMi[l] = float(ci[l]);
    }
    // Two lanes a register (the baseline's doubles); a lane's table is
    // only read while it is usable.
    alignas(16) double tr[kLanes], ti[kLanes];
    for (int l = 0; l < kLanes; ++l)
    {
        tr[l] = 1.0;
        ti[l] = 0.0;
    }
#if defined(__x86_64__)
    if (HasAvx2Fma() && !gBaselineOnly.load(std::memory_order_relaxed))
        PowerTablesAvx2(cr, ci, mT[0].mR, mEr, mEi);
    else
#endif
        for (int i = 0; i <= kBlock; ++i)
        {
#if defined(__x86_64__)
            for (int l = 0; l < kLanes; l += 2)
            {
                const __m128d r = _mm_load_pd(tr + l), m = _mm_load_pd(ti + l);
                const __m128d c = _mm_load_pd(cr + l), d = _mm_load_pd(ci + l);
                const __m128 rf = _mm_cvtpd_ps(r), mf = _mm_cvtpd_ps(m);
                _mm_store_ss(i < kBlock ? &mT[l].mR[i] : &mEr[l], rf);
                _mm_store_ss(i < kBlock ? &mT[l + 1].mR[i] : &mEr[l + 1], _mm_shuffle_ps(rf, rf, 1));
                _mm_store_ss(i < kBlock ? &mT[l].mI[i] : &mEi[l], mf);
                _mm_store_ss(i < kBlock ? &mT[l + 1].mI[i] : &mEi[l + 1], _mm_shuffle_ps(mf, mf, 1));
                _mm_store_pd(tr + l, _mm_sub_pd(_mm_mul_pd(r, c), _mm_mul_pd(m, d)));
                _mm_store_pd(ti + l, _mm_add_pd(_mm_mul_pd(r, d), _mm_mul_pd(m, c)));
            }
#else
        for (int l = 0; l < kLanes; ++l)
        {
            (i < kBlock ? mT[l].mR[i] : mEr[l]) = float(tr[l]);
            (i < kBlock ? mT[l].mI[i] : mEi[l]) = float(ti[l]);
            const double nr = tr[l] * cr[l] - ti[l] * ci[l];
            ti[l] = tr[l] * ci[l] + ti[l] * cr[l];
            tr[l] = nr;
        }
#endif
        }
    mActive &= mUsable;
    mOutScale = float(fs / (mOmega[0] * factor));
}

inline __attribute__((always_inline)) float Voice::ControlBegin(const SVoiceControl& control)
{
    // Dampers: a released key adds the damper's decay rate to every mode,
    // ramped in sample by sample so the waveform's slope never jumps; the
    // pedal scales the damping by (1 - sustain).
    const float target = mKeyDown ? 0.0f : 1.0f - control.mSustain;
    mDampFrom = mDamp;
    if (mDamp < target)
        mDamp = std::min(target, mDamp + control.mDampGlide);
    else if (mDamp > target)
        mDamp = std::max(target, mDamp - control.mDampGlide);

    float offset, sensitivity;
    PickupCoefficients(control.mAlignTo, control.mDistanceTo, offset, sensitivity);
    return offset;
}

void Voice::Control(const SVoiceControl& control)
{
    if (mPhase == Phase::kFree)
        return;
    const float offset = ControlBegin(control);
    const float sensitivity = mSensitivityValue;

    // Modes whose contribution has fallen below -140 dBFS are dropped.
    const float pruneBelow = 1e-7f / std::max(1e-9f, std::max(mGain, mGainTarget) * mSensitivityValue * 2.0f);
    alignas(16) float magnitude[kLanes];
    for (int l = 0; l < kLanes; ++l)
        magnitude[l] = std::sqrt(mWr[l] * mWr[l] + mWi[l] * mWi[l]);
    float modal = 0.0f, weighted = 0.0f;
    uint32_t dropped = 0;
    const bool contact = mContactPos < mContactLength;
    for (uint32_t bits = mActive; bits; bits &= bits - 1)
    {
        const int l = __builtin_ctz(bits);
        const float m = magnitude[l];
        if (m * mRatio[l] < pruneBelow && !contact)
        {
            dropped |= 1u << l;
            continue;
        }
        modal += m;
        weighted += m * mRatio[l];
    }

    // The bound of the pickup's output: the slope of the flux polynomial
    // at the largest displacement the modes can reach.
    const float u = std::fabs(offset) + sensitivity * modal;
    float slope = 0.0f, up = 1.0f;
    for (uint32_t k = 1; k <= F::kPickupOrder; ++k)
    {
        slope += float(k) * std::fabs(mC[k - 1]) * up;
        up *= u;
    }
    const float level = std::max(mGain, mGainTarget) * FadeShape(mFade) * slope * sensitivity * weighted;
    ControlEnd(control, modal, level, dropped, CurrentFactor(control));
}

uint32_t Voice::DroppedModes(float pruneBelow) const
{
    uint32_t dropped = 0;
    for (uint32_t bits = mActive; bits; bits &= bits - 1)
    {
        const int l = __builtin_ctz(bits);
        if (std::sqrt(mWr[l] * mWr[l] + mWi[l] * mWi[l]) * mRatio[l] < pruneBelow)
            dropped |= 1u << l;
    }
    return dropped;
}

inline __attribute__((always_inline)) void Voice::ControlEnd(const SVoiceControl& control, float modal,
                                                             float level, uint32_t dropped, double factor)
{
    const double fs = control.mSampleRate;
    mActive &= ~dropped;
    for (; dropped; dropped &= dropped - 1)
    {
        const int l = __builtin_ctz(dropped);
        mWr[l] = mWi[l] = 0.0f;
    }

    const float target = mKeyDown ? 0.0f : 1.0f - control.mSustain;
    if (mPhase == Phase::kNote)
    {
        if (target > 0.0f && !mDamping)
        {
            mDamping = true;
            mDampedFrom = modal;
            if (mThudAmp > 0.0f)
            {
                mThudPos = 0.0;
                mThudCos = 1.0;
                mThudSin = 0.0;
            }
        }
        else if (target == 0.0f)
            mDamping = false;
    }

    if (control.mDamperDistance != mDamperKey)
    {
        mDamperKey = control.mDamperDistance;
        mSigmaDamper =
            kLn1000 / (mDamperMin * std::pow(mDamperMax / mDamperMin, double(control.mDamperDistance)));
    }
    if (fs != mRate || factor != mFactor)
        UpdateCoefficients(fs, factor);

    const bool excitation = mContactPos < mContactLength || mNoiseTime < mNoiseLength || mThudPos >= 0.0;
    mLevelBound = level + (excitation ? mNoiseAmp + mThudAmp * mThudLevel + 1e-6f : 0.0f);

    if (mPhase == Phase::kNote && mDamping && mDamp > 0.5f && modal < mDampedFrom * 1e-3f)
        BeginFade(0.010, fs); // the damper has stopped the tine: -60 dB below the release
    if (mPhase == Phase::kFading && mFade <= 0.0f)
        mPhase = Phase::kFree;
    else if (!excitation && mLevelBound < 5e-7f)
        mPhase = Phase::kFree;
}

void Voice::ControlGroup(Voice* const* voices, int count, const SVoiceControl& control)
{
#if defined(__x86_64__)
    if (count < 2)
#endif
    {
        for (int i = 0; i < count; ++i)
            voices[i]->Control(control);
        return;
    }
#if defined(__x86_64__)
    SControlLanes b;
    Voice* live[kControlGroup];
    int n = 0;
    uint32_t modes = 0;
    for (int i = 0; i < count && i < kControlGroup; ++i)
    {
        Voice& v = *voices[i];
        if (v.mPhase == Phase::kFree)
            continue;
        const float offset = v.ControlBegin(control);
        live[n] = &v;
        b.mWr[n] = v.mWr;
        b.mWi[n] = v.mWi;
        b.mRatio[n] = v.mRatio;
        b.mC[n] = v.mC;
        b.mActive[n] = v.mActive;
        modes |= v.mActive;
        b.mContact[n] = v.mContactPos < v.mContactLength ? ~0u : 0u;
        b.mGainMax[n] = std::max(v.mGain, v.mGainTarget);
        b.mFade[n] = FadeShape(v.mFade);
        b.mSensitivity[n] = v.mSensitivityValue;
        b.mOffset[n] = offset;
        b.mTuning[n] = v.mTuningAtStart;
        ++n;
    }
    for (int i = n; i < kControlGroup; ++i)
        b.Clear(i);
    b.mPitch = control.mPitch;
    if (HasAvx2Fma() && !gBaselineOnly.load(std::memory_order_relaxed))
        ControlLanesAvx2(b, modes);
    else
    {
        ControlLanes(b, 0, modes);
        if (n > 4)
            ControlLanes(b, 4, modes);
    }
    for (int i = 0; i < n; ++i)
    {
        Voice& v = *live[i];
        const uint32_t dropped = b.mDropping[i] ? v.DroppedModes(b.mPruneBelow[i]) : 0u;
        v.ControlEnd(control, b.mModal[i], b.mLevel[i], dropped, b.mFactor[i]);
    }
    for (int i = kControlGroup; i < count; ++i)
        voices[i]->Control(control);
#endif
}

void Voice::ForceBaselinePath(bool baseline)
{
    gBaselineOnly.store(baseline, std::memory_order_relaxed);
}

void Voice::ForceSingleRender(bool single)
{
    gSingleRender.store(single, std::memory_order_relaxed);
}

bool Voice::HasWidePath()
{
#if defined(__x86_64__)
    return HasAvx2Fma();
#else
    return false;
#endif
}

// Cloned for AVX2/FMA machines; the SSE2 baseline serves the others. The
// build turns cloning off for compilers that cannot clone a member function
// called from another unit (CORVANA_TARGET_CLONES=0).
#if !defined(CORVANA_TARGET_CLONES) || CORVANA_TARGET_CLONES
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
void Voice::Render(float* left, float* right, int frames, const SVoiceControl& control)
{
    if (gBaselineOnly.load(std::memory_order_relaxed))
    {
        RenderBaseline(left, right, frames, control);
        return;
    }
    RenderWith<true>(left, right, frames, control);
}

void Voice::RenderBaseline(float* left, float* right, int frames, const SVoiceControl& control)
{
    RenderWith<false>(left, right, frames, control);
}

// Two voices in turn, the first mixed in first. On full chunks where the
// processor has AVX2 and FMA, both tines are summed before either pickup
// runs, so that the two pickups' polynomial chains overlap.
#if !defined(CORVANA_TARGET_CLONES) || CORVANA_TARGET_CLONES
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
void Voice::RenderPair(Voice& a, Voice& b, float* left, float* right, int frames, const SVoiceControl& control)
{
#if defined(__x86_64__)
    if (!gBaselineOnly.load(std::memory_order_relaxed) && !gSingleRender.load(std::memory_order_relaxed) &&
        frames == kBlock && HasAvx2Fma())
    {
        alignas(32) float xa[kBlock + 1], xb[kBlock + 1];
        SPickupInput pa, pb;
        const bool ra = a.RenderModes<true>(xa, frames, control, pa);
        const bool rb = b.RenderModes<true>(xb, frames, control, pb);
        alignas(32) float ya[kBlock], yb[kBlock];
        if (ra)
            PickupDifferenceAvx2(xa + 1, xa[0], pa.mLo, pa.mHi, a.mD, pa.mScale, ya);
        if (rb)
            PickupDifferenceAvx2(xb + 1, xb[0], pb.mLo, pb.mHi, b.mD, pb.mScale, yb);
        if (ra)
            a.RenderOutput(ya, left, right, frames, control);
        if (rb)
            b.RenderOutput(yb, left, right, frames, control);
        return;
    }
#endif
    a.Render(left, right, frames, control);
    b.Render(left, right, frames, control);
}

// kWide allows the wide sums and pickup on full chunks where the processor
// has AVX2 and FMA.
template <bool kWide>
inline __attribute__((always_inline)) void Voice::RenderWith(float* left, float* right, int frames,
                                                             const SVoiceControl& control)
{
    // x[0] is the sample before the chunk.
    alignas(32) float x[kBlock + 1];
    SPickupInput pickup;
    if (!RenderModes<kWide>(x, frames, control, pickup))
        return;
    alignas(32) float y[kBlock];
    bool wide = false;
#if defined(__x86_64__)
    if (kWide && frames == kBlock && HasAvx2Fma())
    {
        PickupDifferenceAvx2(x + 1, x[0], pickup.mLo, pickup.mHi, mD, pickup.mScale, y);
        wide = true;
    }
#endif
    if (!wide)
    {
        const float d1 = mD[0], d2 = mD[1], d3 = mD[2], d4 = mD[3], d5 = mD[4], d6 = mD[5], d7 = mD[6],
                    d8 = mD[7];
        const float lo = pickup.mLo, hi = pickup.mHi, scale = pickup.mScale;
        alignas(16) float phi[kBlock + 1];
        for (int i = 0; i <= frames; ++i)
        {
            float v = x[i];
            v = v < lo ? lo : v; // written as selects so the loop vectorises
            v = v > hi ? hi : v;
            phi[i] = (((((((d8 * v + d7) * v + d6) * v + d5) * v + d4) * v + d3) * v + d2) * v + d1) * v;
        }
        for (int i = 0; i < frames; ++i)
            y[i] = (phi[i + 1] - phi[i]) * scale;
    }
    RenderOutput(y, left, right, frames, control);
}

// The tine's displacement over the chunk into x[1..frames] (x[0] is the
// sample before), damping included, and what the pickup needs for it.
// False for a free voice.
template <bool kWide>
inline __attribute__((always_inline)) bool
Voice::RenderModes(float* x, int frames, const SVoiceControl& control, SPickupInput& pickup)
{
    if (mPhase == Phase::kFree)
        return false;
    mFresh = false;
    // The first pass over the chunk writes xs as 0 + its terms (the sum a
    // cleared buffer would give), so that the buffer needs no clearing on
    // the common path.
    float* xs = x + 1;

    if (mContactPos < mContactLength)
    {
        // The felt is in contact: raised-cosine force, sample by sample.
        alignas(16) float force[kBlock];
        for (int i = 0; i < frames; ++i)
        {
            const int k = mContactPos + i;
            force[i] = k < mContactLength ? float(mContactAmp * 0.5 * (1.0 - mContactCos)) : 0.0f;
            const double c = mContactCos * mContactStepCos - mContactSin * mContactStepSin;
            mContactSin = mContactSin * mContactStepCos + mContactCos * mContactStepSin;
            mContactCos = c;
        }
        mContactPos += frames;
        std::fill(xs, xs + frames, 0.0f);
        for (uint32_t bits = mActive; bits; bits &= bits - 1)
        {
            const int l = __builtin_ctz(bits);
            float wr = mWr[l], wi = mWi[l];
            const float mr = mMr[l], mi = mMi[l], gr = mGr[l], gi = mGi[l];
            for (int i = 0; i < frames; ++i)
            {
                xs[i] += wi;
                const float nr = mr * wr - mi * wi + gr * force[i];
                wi = mr * wi + mi * wr + gi * force[i];
                wr = nr;
            }
            mWr[l] = wr;
            mWi[l] = wi;
        }
    }
    else
    {
        // Free ringing: x[i] = Im(mu^i w), two modes per pass over the chunk.
        int lanes[kLanes];
        int count = 0;
        for (uint32_t bits = mActive; bits; bits &= bits - 1)
            lanes[count++] = __builtin_ctz(bits);
        if (count == 0)
            std::fill(xs, xs + frames, 0.0f);
        int k = 0;
#if defined(__x86_64__)
        if (kWide && frames == kBlock && count > 0 && HasAvx2Fma())
        {
            FreeRingingAvx2(lanes, count, mT[0].mR, mWr, mWi, xs);
            StepModesAvx2(mActive, mEr, mEi, mWr, mWi);
            k = count;
        }
#endif
        for (; k + 1 < count; k += 2)
        {
            const int a = lanes[k], b = lanes[k + 1];
            const float war = mWr[a], wai = mWi[a], wbr = mWr[b], wbi = mWi[b];
            const float* tar = mT[a].mR;
            const float* tai = mT[a].mI;
            const float* tbr = mT[b].mR;
            const float* tbi = mT[b].mI;
            auto pair = [&](int i) { return (tar[i] * wai + tai[i] * war) + (tbr[i] * wbi + tbi[i] * wbr); };
            if (k == 0)
            {
                if (frames == kBlock)
                    for (int i = 0; i < kBlock; ++i)
                        xs[i] = 0.0f + pair(i);
                else
                    for (int i = 0; i < frames; ++i)
                        xs[i] = 0.0f + pair(i);
            }
            else if (frames == kBlock)
                for (int i = 0; i < kBlock; ++i)
                    xs[i] += pair(i);
            else
                for (int i = 0; i < frames; ++i)
                    xs[i] += pair(i);
            const float ear = PowerR(a, frames), eai = PowerI(a, frames);
            const float ebr = PowerR(b, frames), ebi = PowerI(b, frames);
            mWr[a] = ear * war - eai * wai;
            mWi[a] = ear * wai + eai * war;
            mWr[b] = ebr * wbr - ebi * wbi;
            mWi[b] = ebr * wbi + ebi * wbr;
        }
        if (k < count)
        {
            const int l = lanes[k];
            const float wr = mWr[l], wi = mWi[l];
            const float* tr = mT[l].mR;
            const float* ti = mT[l].mI;
            if (k == 0)
                for (int i = 0; i < frames; ++i)
                    xs[i] = 0.0f + (tr[i] * wi + ti[i] * wr);
            else
                for (int i = 0; i < frames; ++i)
                    xs[i] += tr[i] * wi + ti[i] * wr;
            const float er = PowerR(l, frames), ei = PowerI(l, frames);
            mWr[l] = er * wr - ei * wi;
            mWi[l] = er * wi + ei * wr;
        }
    }

    if (mDampFrom > 0.0f || mDamp > 0.0f)
    {
        const double from = mSigmaDamper * mDampFrom / control.mSampleRate;
        const double to = mSigmaDamper * mDamp / control.mSampleRate;
        double env = 1.0;
        for (int i = 0; i < frames; ++i)
        {
            xs[i] *= float(env);
            env *= 1.0 - (from + (to - from) * (i + 0.5) / frames);
        }
        const float e = float(env);
        for (uint32_t bits = mActive; bits; bits &= bits - 1)
        {
            const int l = __builtin_ctz(bits);
            mWr[l] *= e;
            mWi[l] *= e;
        }
    }

    // Pickup: the output is the change of the polynomial flux F(offset + s x)
    // of the tine-tip displacement x, divided by the first mode's phase step
    // so that the level does not depend on pitch or rate. F is re-expanded
    // around the rest position each chunk, so the difference of two samples
    // never subtracts large constants and a gliding offset cannot step.
    ExpandPickup(control.mAlignTo, control.mDistanceTo);
    x[0] = mPrevX;
    mPrevX = xs[frames - 1];
    pickup.mLo = mPickupLo;
    pickup.mHi = mPickupHi;
    pickup.mScale = mOutScale;
    return true;
}

// The pickup's output y of the chunk, at its level, fade and pan, with the
// contact and damper noise, added into left and right.
inline __attribute__((always_inline)) void Voice::RenderOutput(const float* __restrict y,
                                                               float* __restrict left,
                                                               float* __restrict right, int frames,
                                                               const SVoiceControl& control)
{
    const float inv = 1.0f / float(frames);

    // The level ramps linearly over the chunk, a fade along its shape.
    const float gainFrom = mGain, gainTo = mGainTarget;
    mGain = mGainTarget;
    const bool fading = mPhase == Phase::kFading;
    const float fadeFrom = mFade;
    if (fading)
        mFade = std::max(0.0f, mFade - mFadeStep * frames);
    const float fadeTo = mFade;

    alignas(16) float extra[kBlock];
    bool hasExtra = false;
    if (mNoiseTime < mNoiseLength || mThudPos >= 0.0)
    {
        hasExtra = true;
        const double step = 48000.0 / control.mSampleRate;
        const uint32_t len = mNoiseTableLength;
        // The thud's window sin(pi pos / span) turns by pi step / span a sample.
        double thudCos = 1.0, thudSin = 0.0;
        if (mThudPos >= 0.0)
        {
            thudCos = std::cos(M_PI * step / (kThudSeconds * 48000.0));
            thudSin = std::sin(M_PI * step / (kThudSeconds * 48000.0));
        }
        for (int i = 0; i < frames; ++i)
        {
            float v = 0.0f;
            if (mNoiseTime < mNoiseLength)
            {
                // The position is kept below len, so the division is left
                // for a table shorter than the step.
                uint32_t k0 = uint32_t(mNoisePos);
                if (k0 >= len)
                    k0 %= len;
                const uint32_t k1 = k0 + 1 < len ? k0 + 1 : 0;
                const float frac = float(mNoisePos - std::floor(mNoisePos));
                const float a = mNoiseA[k0] + (mNoiseA[k1] - mNoiseA[k0]) * frac;
                const float b = mNoiseB[k0] + (mNoiseB[k1] - mNoiseB[k0]) * frac;
                const float s = float(mNoiseSin);
                const double c = mNoiseCos * mNoiseStepCos - mNoiseSin * mNoiseStepSin;
                mNoiseSin = mNoiseSin * mNoiseStepCos + mNoiseCos * mNoiseStepSin;
                mNoiseCos = c;
                v += mNoiseAmp * s * s * (a + (b - a) * mNoiseMix);
                mNoisePos += step;
                if (mNoisePos >= len)
                    mNoisePos -= len;
                mNoiseTime += 1.0;
            }
            if (mThudPos >= 0.0)
            {
                const double span = kThudSeconds * 48000.0;
                const uint32_t k = std::min<uint32_t>(uint32_t(mThudPos), mThudTableLength - 1);
                const float s = float(mThudSin);
                const double c = mThudCos * thudCos - mThudSin * thudSin;
                mThudSin = mThudSin * thudCos + mThudCos * thudSin;
                mThudCos = c;
                v += mThudAmp * mThudLevel * s * s * mThud[k];
                mThudPos += step;
                if (mThudPos >= span || mThudPos >= mThudTableLength)
                    mThudPos = -1.0;
            }
            extra[i] = v;
        }
    }

    if (!hasExtra && !fading && gainFrom == gainTo)
    {
        const float gl = gainFrom * mPanL, gr = gainFrom * mPanR;
        for (int i = 0; i < frames; ++i)
        {
            left[i] += y[i] * gl;
            right[i] += y[i] * gr;
        }
        return;
    }
    for (int i = 0; i < frames; ++i)
    {
        const float t = float(i + 1) * inv;
        const float fade = fading ? FadeShape(fadeFrom + (fadeTo - fadeFrom) * t) : 1.0f;
        float v = y[i] * (gainFrom + (gainTo - gainFrom) * t) * fade;
        if (hasExtra)
            v += extra[i] * fade;
        left[i] += v * mPanL;
        right[i] += v * mPanR;
    }
}

} // namespace Vantrel::ToneEngine
