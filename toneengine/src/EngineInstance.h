#pragma once

// One engine instance: parameters, the current model state, its own copy of
// the data blocks, the voice pool and the wah. Every op below that runs on
// the audio thread is bounded in time and never allocates.

#include "../include/tone_engine.h"
#include "ModelData.h"
#include "Voice.h"
#include "Wah.h"

#include <cstdint>
#include <vector>

namespace Vantrel::ToneEngine
{

class EngineInstance
{
public:
    static constexpr uint32_t kMagic = 0x546F6E45u;       // "EnoT"
    static constexpr int kPoolSize = 2 * TONE_MAX_VOICES; // notes plus fade slots

    EngineInstance(const SExcitation& excitation, const SKeyScale& keys, ToneEngineCallback callback);
    ~EngineInstance();

    bool Valid() const { return mMagic == kMagic; }

    int64_t Prepare(int32_t rate, int32_t channels, int32_t maxFrames);
    int64_t Unprepare();
    int64_t GetParameter(int32_t index, float& value) const;
    int64_t SetParameter(int32_t index, float value);
    int64_t LoadState(const void* chunk, int32_t size);
    // Voices fade over 2 ms; at once, they end in the first frame and the
    // instance plays on as a new one would.
    int64_t Reset(bool atOnce);
    int64_t NoteOn(int32_t note, float velocity);
    int64_t NoteOff(int32_t note, float velocity);
    int64_t Render(float* left, float* right, int32_t frames);

    void Diagnose(uint64_t reason, uint64_t op) const;

private:
    void Seed();
    void RenderChunk(float* left, float* right, int frames);
    int FindVictim() const;
    int FreeSlot();
    void StartWaiting();
    void StealVoice(int slot, double sampleRate);
    int CountNoteVoices() const;
    void RemoveFromActive(int slot);
    void KillAll();
    SVoiceSetup Setup(uint64_t seed) const;
    void SnapSmoothers();

    uint32_t mMagic = kMagic;
    ToneEngineCallback mCallback;
    SExcitation mExcitation;
    SKeyScale mKeys;
    SModel mModel;
    SModel mScratch;
    float mParams[TONE_PARAM_COUNT];

    std::vector<Voice> mVoices;
    // Sounding slots in the order they started (the mixing order), and the
    // free slots as a stack.
    std::vector<int> mActive;
    std::vector<int> mFree;
    // Notes struck while every slot sounds or fades, oldest first; they start
    // as soon as fades end (capacity reserved at create).
    struct SWaiting
    {
        int32_t mNote;
        float mVelocity;
        uint64_t mSeed;
        uint64_t mAge;
        bool mReleased;
        float mReleaseVelocity;
    };
    std::vector<SWaiting> mWaiting;
    Wah mWah;
    bool mPrepared = false;
    int32_t mMaxFrames = 0;
    double mPreparedRate = 48000.0;

    double mBend = 0.0; // smoothed cents
    float mAlign = -1.0f, mDistance = -1.0f, mDistanceFactor = 1.0f;
    double mLastTuning = 0.0, mLastBend = 0.0, mPitch = 440.0;
    double mGlideRate = 0.0;
    int mGlideFrames = 0;
    double mBendGlide = 0.0;
    float mDampGlide = 0.0f, mPickupGlide = 0.0f;

    uint64_t mRng = 0;
    uint64_t mNoteCounter = 0;
    int mSounding = 0;
};

} // namespace Vantrel::ToneEngine
