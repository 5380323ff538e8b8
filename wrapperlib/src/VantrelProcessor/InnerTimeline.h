#pragma once

#include "wrapperlib/VantrelProcessor/RateConverter.h"

#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace Vantrel::WrapperLib
{

// One piece of a host block seen on the processors' timeline: the inner
// frames of its span, then, when some point or event falls on the inner
// frame just past them, a call of no frames that hands those to the block
// being filled (where the next piece starts). Every host point and event
// goes to exactly one call, at the same inner frame whatever the host's
// block sizes.
struct SInnerWindow
{
    const RateConverter* mConverter = nullptr;
    int32_t mHostStart = 0;
    int32_t mHostLength = 0;
    int32_t mHostTotal = 0;
    int32_t mInnerLength = 0;
    // The call of no frames after the piece.
    bool mTrailing = false;

    // Offsets before the block go to its first piece, those at or past its
    // end to its last.
    bool InPiece(int32_t offset) const
    {
        if (offset < mHostStart)
        {
            return mHostStart == 0;
        }
        return offset < mHostStart + mHostLength || mHostStart + mHostLength >= mHostTotal;
    }
    int32_t Inner(int32_t offset) const
    {
        const int32_t local = offset < mHostStart ? 0 : std::min(offset - mHostStart, mHostLength - 1);
        return mConverter->InnerOffset(local);
    }
    bool Takes(int32_t offset) const
    {
        if (!InPiece(offset))
        {
            return false;
        }
        const int32_t inner = Inner(offset);
        return mTrailing ? inner >= mInnerLength : inner < mInnerLength;
    }
    int32_t Rebased(int32_t offset) const
    {
        return mTrailing ? 0 : std::min(Inner(offset), std::max(0, mInnerLength - 1));
    }
    // An output point of the call, in frames of the host block.
    int32_t HostOffset(int32_t innerOffset) const
    {
        const int32_t inner = innerOffset + (mTrailing ? mInnerLength : 0);
        return mHostStart + mConverter->HostOffset(inner, mHostLength);
    }
};

// The host events a window takes, their offsets on the inner timeline.
class InnerEvents final : public Steinberg::Vst::IEventList
{
public:
    static constexpr int32_t kMaxEvents = 4096;

    void Bind(Steinberg::Vst::IEventList* source, const SInnerWindow* window);
    Steinberg::int32 PLUGIN_API getEventCount() override { return mCount; }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override;
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event&) override
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Steinberg::Vst::IEventList* mSource = nullptr;
    const SInnerWindow* mWindow = nullptr;
    int32_t mCount = 0;
    std::array<int32_t, kMaxEvents> mIndexes{};
};

// The host's parameter points a window takes (each queue's points in time
// order, as the interface has them), their offsets on the inner timeline.
class InnerChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    static constexpr int32_t kMaxQueues = 1024;

    void Bind(Steinberg::Vst::IParameterChanges* source, const SInnerWindow* window);
    Steinberg::int32 PLUGIN_API getParameterCount() override { return mCount; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID&,
                                                                  Steinberg::int32&) override
    {
        return nullptr;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    class Queue : public Steinberg::Vst::IParamValueQueue
    {
    public:
        // False when the window takes none of the source's points.
        bool Bind(Steinberg::Vst::IParamValueQueue* source, const SInnerWindow* window);
        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mSource->getParameterId(); }
        Steinberg::int32 PLUGIN_API getPointCount() override { return mCount; }
        Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                               Steinberg::Vst::ParamValue& value) override;
        Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32, Steinberg::Vst::ParamValue,
                                               Steinberg::int32&) override
        {
            return Steinberg::kResultFalse;
        }
        Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

    private:
        Steinberg::Vst::IParamValueQueue* mSource = nullptr;
        const SInnerWindow* mWindow = nullptr;
        int32_t mFirst = 0;
        int32_t mCount = 0;
    };

    int32_t mCount = 0;
    std::array<Queue, kMaxQueues> mQueues;
};

// The host's output changes as a call sees them: points it adds at inner
// offsets land on the host frames they fall in; in a part of a host block
// (no window), frame 0 of the part is frame `start` of the block.
class OutputChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    // Each report is of the parameter of a queue the call read: no more
    // than the queues a call reads (InnerChanges, the mixer's parts).
    static constexpr int32_t kMaxQueues = 1024;

    void Bind(Steinberg::Vst::IParameterChanges* host, const SInnerWindow* window)
    {
        mHost = host;
        mWindow = window;
        mStart = 0;
        mCount = 0;
    }
    void BindPart(Steinberg::Vst::IParameterChanges* host, int32_t start)
    {
        mHost = host;
        mWindow = nullptr;
        mStart = start;
        mCount = 0;
    }
    Steinberg::int32 PLUGIN_API getParameterCount() override { return mCount; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override
    {
        return index >= 0 && index < mCount ? &mQueues[static_cast<size_t>(index)] : nullptr;
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    class Queue : public Steinberg::Vst::IParamValueQueue
    {
    public:
        void Bind(Steinberg::Vst::IParamValueQueue* host, const SInnerWindow* window, int32_t start)
        {
            mHost = host;
            mWindow = window;
            mStart = start;
        }
        Steinberg::Vst::IParamValueQueue* Host() const { return mHost; }
        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mHost->getParameterId(); }
        Steinberg::int32 PLUGIN_API getPointCount() override { return mHost->getPointCount(); }
        Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                               Steinberg::Vst::ParamValue& value) override
        {
            return mHost->getPoint(index, sampleOffset, value);
        }
        Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset,
                                               Steinberg::Vst::ParamValue value,
                                               Steinberg::int32& index) override
        {
            const int32_t offset =
                mWindow != nullptr ? mWindow->HostOffset(sampleOffset) : mStart + sampleOffset;
            return mHost->addPoint(offset, value, index);
        }
        Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

    private:
        Steinberg::Vst::IParamValueQueue* mHost = nullptr;
        const SInnerWindow* mWindow = nullptr;
        int32_t mStart = 0;
    };

    Steinberg::Vst::IParameterChanges* mHost = nullptr;
    const SInnerWindow* mWindow = nullptr;
    int32_t mStart = 0;
    int32_t mCount = 0;
    std::array<Queue, kMaxQueues> mQueues;
};

} // namespace Vantrel::WrapperLib
