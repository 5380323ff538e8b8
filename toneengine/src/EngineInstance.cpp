#include "EngineInstance.h"

#include "ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vantrel::ToneEngine
{

namespace
{
constexpr uint64_t kSeed = 0xC0FFEE5EED5EEDull;

uint64_t SplitMix(uint64_t& state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Model used until a state is loaded: one region, the default voicing.
void DefaultModel(SModel& model)
{
    model = SModel{};
    model.mProfile = 0xFFFF;
    model.mRegionCount = 1;
    model.mModeCount = 4;
    for (int i = 0; i < TONE_PARAM_COUNT; ++i)
        model.mValues[i] = kParamInfo[i].mDefault;
    SRegion& r = model.mRegions[0];
    r.mNote = 60.f;
    r.mFundamentalT60 = 5.f;
    r.mTonebarDetune = 8.f;
    r.mTonebarT60 = 12.f;
    const float ratios[4] = {2.73f, 5.41f, 6.27f, 9.85f};
    for (int m = 0; m < 4; ++m)
    {
        r.mRatio[m] = ratios[m];
        r.mAmplitude[m] = 0.05f / (m + 1);
        r.mT60[m] = 0.3f / (m + 1);
    }
    const float pickup[Format::kPickupFieldCount] = {0.f, -1.f, 0.f,   0.3f,  0.f, 0.f,
                                                     0.f, 0.f,  0.12f, 0.65f, 0.6f};
    const float hammer[Format::kHammerFieldCount] = {1.f, 3.f, 1.5f, 1.f, 0.22f, 1.f};
    std::memcpy(model.mPickup, pickup, sizeof pickup);
    std::memcpy(model.mHammer, hammer, sizeof hammer);
}
} // namespace

EngineInstance::EngineInstance(const SExcitation& excitation, const SKeyScale& keys,
                               ToneEngineCallback callback)
    : mCallback(callback), mExcitation(excitation), mKeys(keys), mVoices(kPoolSize)
{
    mActive.reserve(kPoolSize);
    mFree.reserve(kPoolSize);
    mWaiting.reserve(kPoolSize);
    for (int i = kPoolSize - 1; i >= 0; --i)
        mFree.push_back(i);
    DefaultModel(mModel);
    for (int i = 0; i < TONE_PARAM_COUNT; ++i)
        mParams[i] = kParamInfo[i].mDefault;
    Seed();
}

EngineInstance::~EngineInstance()
{
    mMagic = 0;
}

void EngineInstance::Diagnose(uint64_t reason, uint64_t op) const
{
    if (mCallback)
        mCallback(TONE_CALLBACK_ASSERT, reason, op);
}

void EngineInstance::Seed()
{
    mRng = kSeed;
    mNoteCounter = 0;
}

SVoiceSetup EngineInstance::Setup(uint64_t seed) const
{
    return SVoiceSetup{&mModel, &mKeys, &mExcitation, mParams, double(mParams[TONE_PARAM_SAMPLE_RATE]), seed};
}

int64_t EngineInstance::Prepare(int32_t rate, int32_t channels, int32_t maxFrames)
{
    if (rate <= 0 || channels != 2 || maxFrames < 1 || maxFrames > 8192)
        return TONE_ERR_BAD_VALUE;
    const float clamped = std::clamp(float(rate), float(TONE_MIN_RATE), float(TONE_MAX_RATE));
    mParams[TONE_PARAM_SAMPLE_RATE] = clamped;
    mPreparedRate = clamped;
    mMaxFrames = maxFrames;
    KillAll();
    mWah.Prepare(clamped);
    mWah.Clear();
    SnapSmoothers();
    mPrepared = true;
    return TONE_OK;
}

int64_t EngineInstance::Unprepare()
{
    KillAll();
    mWah.Clear();
    mSounding = 0;
    mParams[TONE_PARAM_SOUNDING_VOICES] = 0.0f;
    mPrepared = false;
    return TONE_OK;
}

int64_t EngineInstance::GetParameter(int32_t index, float& value) const
{
    if (index < 0 || index >= TONE_PARAM_COUNT)
        return TONE_ERR_BAD_INDEX;
    value = mParams[index];
    return TONE_OK;
}

int64_t EngineInstance::SetParameter(int32_t index, float value)
{
    if (index < 0 || index >= TONE_PARAM_COUNT)
        return TONE_ERR_BAD_INDEX;
    if (kParamInfo[index].mKind == ParamKind::kReadOnly)
        return TONE_ERR_BAD_INDEX;
    if (!std::isfinite(value))
        return TONE_ERR_BAD_VALUE;
    value = std::clamp(value, kParamInfo[index].mMin, kParamInfo[index].mMax);
    if (index == TONE_PARAM_POLYPHONY)
        value = std::round(value);
    mParams[index] = value;
    return TONE_OK;
}

int64_t EngineInstance::LoadState(const void* chunk, int32_t size)
{
    if (!chunk || size <= 0)
        return TONE_ERR_BAD_STATE;
    if (!DecodeModel(static_cast<const uint8_t*>(chunk), size_t(size), mScratch, mModel))
        return TONE_ERR_BAD_STATE;
    // Performance controls stay where the player left them.
    for (int i = 0; i < TONE_PARAM_COUNT; ++i)
    {
        const ParamKind kind = kParamInfo[i].mKind;
        if ((kind == ParamKind::kState || kind == ParamKind::kUser) && (mModel.mMask >> i) & 1u)
            mParams[i] = mModel.mValues[i];
    }
    return TONE_OK;
}

void EngineInstance::SnapSmoothers()
{
    mBend = mParams[TONE_PARAM_PITCH_BEND];
    mAlign = mParams[TONE_PARAM_PICKUP_ALIGNMENT];
    mDistance = mParams[TONE_PARAM_PICKUP_DISTANCE];
    mDistanceFactor = std::pow(0.8f / std::max(0.2f, mDistance), 0.6f);
    mLastTuning = 0.0;
}

int64_t EngineInstance::Reset(bool atOnce)
{
    if (!atOnce)
    {
        // A reset while playing: no voice stops in one sample.
        const double fs = mParams[TONE_PARAM_SAMPLE_RATE];
        for (int slot : mActive)
            mVoices[slot].BeginFade(0.002, fs);
        mWaiting.clear();
        Seed();
        SnapSmoothers();
        return TONE_OK;
    }
    // What follows a reset at once is what a new instance plays: every voice
    // ends, the slots are handed out in their first order again and the wah
    // and the glides start from rest.
    KillAll();
    mFree.clear();
    for (int i = kPoolSize - 1; i >= 0; --i)
        mFree.push_back(i);
    mWah.Clear();
    mSounding = 0;
    mParams[TONE_PARAM_SOUNDING_VOICES] = 0.0f;
    Seed();
    SnapSmoothers();
    return TONE_OK;
}

int EngineInstance::CountNoteVoices() const
{
    int count = 0;
    for (int slot : mActive)
        count += mVoices[slot].GetPhase() == Voice::Phase::kNote;
    return count;
}

void EngineInstance::KillAll()
{
    mWaiting.clear();
    for (int slot : mActive)
    {
        mVoices[slot].Kill();
        mFree.push_back(slot);
    }
    mActive.clear();
}

void EngineInstance::RemoveFromActive(int slot)
{
    const auto it = std::find(mActive.begin(), mActive.end(), slot);
    if (it != mActive.end())
        mActive.erase(it);
}

// The quietest released voice, else the oldest held one.
int EngineInstance::FindVictim() const
{
    int released = -1, held = -1;
    for (int i : mActive)
    {
        const Voice& v = mVoices[i];
        if (v.GetPhase() != Voice::Phase::kNote)
            continue;
        if (!v.KeyDown())
        {
            if (released < 0 || v.Level() < mVoices[released].Level())
                released = i;
        }
        else if (held < 0 || v.Age() < mVoices[held].Age())
            held = i;
    }
    return released >= 0 ? released : held;
}

void EngineInstance::StealVoice(int slot, double sampleRate)
{
    if (mVoices[slot].Steal(sampleRate))
    {
        RemoveFromActive(slot);
        mFree.push_back(slot);
    }
}

int EngineInstance::FreeSlot()
{
    if (mFree.empty())
        return -1;
    const int slot = mFree.back();
    mFree.pop_back();
    return slot;
}

void EngineInstance::StartWaiting()
{
    size_t started = 0;
    for (; started < mWaiting.size() && !mFree.empty(); ++started)
    {
        const SWaiting& w = mWaiting[started];
        const int slot = FreeSlot();
        mVoices[slot].Start(w.mNote, w.mVelocity, Setup(w.mSeed), w.mAge);
        if (w.mReleased)
            mVoices[slot].Release(w.mReleaseVelocity);
        mActive.push_back(slot);
    }
    mWaiting.erase(mWaiting.begin(), mWaiting.begin() + std::ptrdiff_t(started));
}

int64_t EngineInstance::NoteOn(int32_t note, float velocity)
{
    if (note < 0 || note > 127)
        return TONE_ERR_BAD_VALUE;
    if (!std::isfinite(velocity) || velocity <= 0.0f)
        return TONE_ERR_BAD_VALUE;
    velocity = std::min(velocity, 1.0f);
    const uint64_t age = ++mNoteCounter;
    const uint64_t seed = SplitMix(mRng) ^ (age * 0x2545F4914F6CDD1Dull);
    const SVoiceSetup setup = Setup(seed);
    for (int i : mActive)
    {
        Voice& v = mVoices[i];
        if (v.GetPhase() == Voice::Phase::kNote && v.Note() == note)
        {
            v.Restrike(velocity, setup, age);
            return TONE_OK;
        }
    }
    for (SWaiting& w : mWaiting)
        if (w.mNote == note)
        {
            w = SWaiting{note, velocity, seed, age, false, 0.0f};
            return TONE_OK;
        }
    const double fs = mParams[TONE_PARAM_SAMPLE_RATE];
    const int limit = int(mParams[TONE_PARAM_POLYPHONY]);
    while (CountNoteVoices() + int(mWaiting.size()) >= limit)
    {
        if (!mWaiting.empty())
        {
            // A note still waiting for a slot has not sounded: it goes first.
            mWaiting.erase(mWaiting.begin());
            continue;
        }
        const int victim = FindVictim();
        if (victim < 0)
            break;
        StealVoice(victim, fs);
    }
    const int slot = FreeSlot();
    if (slot >= 0)
        mVoices[slot].Start(note, velocity, setup, age);
    else if (mWaiting.size() < mWaiting.capacity())
    {
        // Every slot holds a sounding or fading voice: rather than cut a fade,
        // the note starts in the first block in which a fade has ended.
        mWaiting.push_back(SWaiting{note, velocity, seed, age, false, 0.0f});
        return TONE_OK;
    }
    else
        return TONE_ERR_NO_MEMORY;
    mActive.push_back(slot);
    mSounding = CountNoteVoices();
    mParams[TONE_PARAM_SOUNDING_VOICES] = float(mSounding);
    return TONE_OK;
}

int64_t EngineInstance::NoteOff(int32_t note, float velocity)
{
    if (note < 0 || note > 127)
        return TONE_ERR_BAD_VALUE;
    if (!std::isfinite(velocity))
        velocity = 0.0f;
    for (int i : mActive)
    {
        Voice& v = mVoices[i];
        if (v.GetPhase() == Voice::Phase::kNote && v.Note() == note && v.KeyDown())
            v.Release(velocity);
    }
    for (SWaiting& w : mWaiting)
        if (w.mNote == note)
        {
            w.mReleased = true;
            w.mReleaseVelocity = velocity;
        }
    return TONE_OK;
}

int64_t EngineInstance::Render(float* left, float* right, int32_t frames)
{
    if (mPrepared && frames > mMaxFrames)
        return TONE_ERR_BAD_VALUE;
    if (!mPrepared)
    {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return TONE_ERR_NOT_PREPARED;
    }
    for (int32_t done = 0; done < frames;)
    {
        const int n = std::min<int32_t>(kBlock, frames - done);
        RenderChunk(left + done, right + done, n);
        done += n;
    }
    return TONE_OK;
}

void EngineInstance::RenderChunk(float* left, float* right, int frames)
{
    const double fs = mParams[TONE_PARAM_SAMPLE_RATE];
    if (fs != mPreparedRate)
    {
        mPreparedRate = fs;
        mWah.Prepare(fs);
    }

    // Control rate: glides and the voice limit.
    SVoiceControl control{};
    control.mSampleRate = fs;
    if (fs != mGlideRate || frames != mGlideFrames)
    {
        mGlideRate = fs;
        mGlideFrames = frames;
        mBendGlide = 1.0 - std::exp(-frames / (0.010 * fs));
        mDampGlide = float(frames / (0.005 * fs)); // the felt lands within 5 ms
        mPickupGlide = float(1.0 - std::exp(-frames / (0.020 * fs)));
    }
    const double bendTarget = mParams[TONE_PARAM_PITCH_BEND];
    mBend += (bendTarget - mBend) * mBendGlide;
    if (std::fabs(bendTarget - mBend) < 0.01)
        mBend = bendTarget;
    const double tuning = mParams[TONE_PARAM_TUNING];
    if (tuning != mLastTuning || mBend != mLastBend)
    {
        mLastTuning = tuning;
        mLastBend = mBend;
        mPitch = tuning * std::exp2(mBend / 1200.0);
    }
    control.mPitch = mPitch;
    control.mSustain = mParams[TONE_PARAM_SUSTAIN];
    control.mDamperDistance = mParams[TONE_PARAM_DAMPER_DISTANCE];
    control.mDampGlide = mDampGlide;
    control.mAlignFrom = mAlign;
    control.mDistanceFrom = mDistanceFactor;
    const float align = mParams[TONE_PARAM_PICKUP_ALIGNMENT];
    const float distance = mParams[TONE_PARAM_PICKUP_DISTANCE];
    if (mAlign != align)
    {
        mAlign += (align - mAlign) * mPickupGlide;
        if (std::fabs(mAlign - align) < 1e-5f)
            mAlign = align;
    }
    if (mDistance != distance)
    {
        mDistance += (distance - mDistance) * mPickupGlide;
        if (std::fabs(mDistance - distance) < 1e-5f)
            mDistance = distance;
        mDistanceFactor = std::pow(0.8f / std::max(0.2f, mDistance), 0.6f);
    }
    control.mAlignTo = mAlign;
    control.mDistanceTo = mDistanceFactor;

    StartWaiting();
    const int limit = int(mParams[TONE_PARAM_POLYPHONY]);
    int notes = CountNoteVoices();
    while (notes > limit)
    {
        const int victim = FindVictim();
        if (victim < 0)
            break;
        StealVoice(victim, fs);
        --notes;
    }

    alignas(16) float mixL[kBlock] = {};
    alignas(16) float mixR[kBlock] = {};
    bool any = false;
    size_t kept = 0;
    int sounding = 0; // voices still holding a note after their control step
    // Control runs for a group of voices at once, then the group renders;
    // the next group's state is asked for while this one renders.
    const size_t active = mActive.size();
    Voice* waiting = nullptr;
    for (size_t k = 0; k < active; k += Voice::kControlGroup)
    {
        const int count = int(std::min<size_t>(Voice::kControlGroup, active - k));
        Voice* group[Voice::kControlGroup];
        for (int j = 0; j < count; ++j)
            group[j] = &mVoices[mActive[k + size_t(j)]];
        Voice::ControlGroup(group, count, control);
        for (int j = 0; j < count; ++j)
        {
            const size_t ahead = k + size_t(Voice::kControlGroup + j);
            if (ahead < active)
                mVoices[mActive[ahead]].Prefetch();
            const int slot = mActive[k + size_t(j)];
            Voice& v = *group[j];
            if (v.GetPhase() == Voice::Phase::kFree)
            {
                mFree.push_back(slot);
                continue;
            }
            mActive[kept++] = slot;
            any = true;
            sounding += v.GetPhase() == Voice::Phase::kNote;
            // Two at a time, in their order.
            if (!waiting)
                waiting = &v;
            else
            {
                Voice::RenderPair(*waiting, v, mixL, mixR, frames, control);
                waiting = nullptr;
            }
        }
    }
    if (waiting)
        waiting->Render(mixL, mixR, frames, control);
    mActive.resize(kept);
    mSounding = sounding;
    mParams[TONE_PARAM_SOUNDING_VOICES] = float(mSounding);

    if (!any)
    {
        // Idle: exact silence, and the wah returns to rest (this also completes a reset).
        mWah.Clear();
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return;
    }

    const SWahParams wah{mParams[TONE_PARAM_WAH_ON] >= 0.5f, mParams[TONE_PARAM_WAH_POSITION],
                         mParams[TONE_PARAM_WAH_THRESHOLD],  mParams[TONE_PARAM_WAH_RATE],
                         mParams[TONE_PARAM_WAH_DEPTH],      mParams[TONE_PARAM_WAH_RESONANCE]};
    mWah.Process(mixL, mixR, frames, wah);

    float check = 0.0f;
    for (int i = 0; i < frames; ++i)
        check += mixL[i] * 0.0f + mixR[i] * 0.0f;
    if (!std::isfinite(check))
    {
        // Never let a non-finite sample out: drop every voice instead.
        KillAll();
        mWah.Clear();
        std::fill(mixL, mixL + frames, 0.0f);
        std::fill(mixR, mixR + frames, 0.0f);
        Diagnose(TONE_DIAG_BAD_STATE, TONE_OP_RENDER);
    }
    std::memcpy(left, mixL, sizeof(float) * frames);
    std::memcpy(right, mixR, sizeof(float) * frames);
}

} // namespace Vantrel::ToneEngine
