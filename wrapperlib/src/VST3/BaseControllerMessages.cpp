// The controller's half of the messages with the audio component.
#include "wrapperlib/VST3/BaseController.h"

#include "Params/ControllerProcessorMessages.h"
#include "platform/vst3/MessageThread.h"

#include <juce_events/juce_events.h>

#include "basictools/logger/CLog.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace Vantrel::WrapperLib
{

namespace
{

using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

constexpr const char* kLocation = "BaseControllerMessages.cpp";
constexpr int32_t kTypeFloat = Processor::ParamInfo::kType_Float;
// The limit for host calls waiting in the queue, applied by CallHost.
constexpr size_t kMaxWaitingHostCalls = 65536;

CLog& Log()
{
    return *CLog::GetInstance();
}

// The bundle's own message thread, whose host calls wait for the host's next
// call in. While the host's run loop drives JUCE, JUCE's message thread is
// the host's thread and calls go straight out.
bool IsMessageThreadHere()
{
    if (Vst3::MessageThread::IsSuspended())
    {
        return false;
    }
    // Asks for the existing manager without creating one, so the test has no side effect. With no
    // manager there is no message thread, and calls go straight to the host.
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

} // namespace

// Links the two halves: the base class stores the peer, the channel token is announced, then the
// preference values follow. The base class's result is returned, but a failure there does not stop
// the later steps.
tresult PLUGIN_API BaseController::connect(Steinberg::Vst::IConnectionPoint* other)
{
    Log().Log("init", 0, kLocation, " BaseController connect()\n");
    tresult result = kResultFalse;
    {
        // The base class writes peerConnection, which other threads read under this same lock.
        std::lock_guard<std::mutex> lock(mPeerMutex);
        result = EditControllerEx1::connect(other);
    }
    // A second connect keeps the token already registered, so the controller never holds two.
    if (mChannelToken == 0)
    {
        mChannelToken = ControllerChannel::Register(this);
    }
    ControllerChannel::AttachLedger(mChannelToken, mMappedMoves);
    // Sent before the preference values, so the audio component has been offered the channel by
    // the time they arrive.
    SendChannelToken();
    // Samples managers come with the parameter actions; the preference
    // values reach the audio component as internal parameters, within this call.
    RunOnMessageThreadAndWait([this] { ApplyPreferencesToParameters(); });
    // The preference values were sent from the message thread and may therefore be waiting in the
    // queue. Flushing on this thread delivers them before connect returns.
    FlushHostCalls();
    return result;
}

// The channel is closed before the peer is let go. Clearing the token also lets a later connect
// register anew.
tresult PLUGIN_API BaseController::disconnect(Steinberg::Vst::IConnectionPoint* other)
{
    Log().Log("exit", 0, kLocation, " BaseController::disconnect()\n");
    if (mChannelToken != 0)
    {
        ControllerChannel::Unregister(mChannelToken);
        mChannelToken = 0;
    }
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> released;
    tresult result = kResultFalse;
    {
        std::lock_guard<std::mutex> lock(mPeerMutex);
        // This extra reference keeps the peer alive while the base class drops its own under the
        // lock. Otherwise the peer's destructor might run with the mutex held.
        released = peerConnection;
        result = EditControllerEx1::disconnect(other);
    }
    // The last reference on the peer goes outside the lock.
    released = nullptr;
    return result;
}

// Handles a message from the audio component. As the host's thread is inside the controller at
// this moment, it also sends out the calls that were waiting for it.
tresult PLUGIN_API BaseController::notify(Steinberg::Vst::IMessage* message)
{
    try
    {
        if (message == nullptr)
        {
            Log().Log("message", 4, "input message ptr is null");
            return kResultFalse;
        }
        uint32_t id = 0;
        const void* data = nullptr;
        uint64_t size = 0;
        const bool decoded = GetInternalParamMessageData(message, id, data, size);
        if (decoded)
        {
            ApplyParameterFromProcessor(data, size, id);
        }
        // The base class sees each message, including those already decoded as a parameter value.
        const tresult base = EditControllerEx1::notify(message);
        FlushHostCalls();
        // It is a failure only when neither side recognised the message. A decoded value that
        // could not be applied still counts as handled, and the reason is in the log.
        if (!decoded && base != kResultOk)
        {
            Log().Log("message", 4, "could not convert message");
            return kResultFalse;
        }
        return kResultOk;
    }
    catch (...)
    {
        Log().Log("message", 4, "exception when sending message");
        return kResultFalse;
    }
}

// Checks a value against its descriptor, packs it into a message and hands it to the host call
// path. Each refusal is logged and returns false.
bool BaseController::SendInternalParamToProcessor(const void* data, uint64_t size, uint32_t id)
{
    const SParamDescriptor& descriptor = GetDescriptor(id);
    // Drops the top bit for the log texts alone: 0x80000005 is printed as 5. The message itself
    // carries the full id.
    const uint32_t index = id & 0x7FFFFFFFu;
    if (descriptor.mName.empty())
    {
        Log().Log("description", 4, "BC::paramid descriptor not found - idx = ", index,
                  " name : ", descriptor.mName);
        return false;
    }
    // A value shorter than the declared size is accepted; a longer one is refused, with no
    // exception for variable-size parameters.
    if (data == nullptr || size > descriptor.mData.GetDataSize())
    {
        Log().Log("description", 4, "BC::incoherent datasizeof no data - idx = ", index,
                  " name : ", descriptor.mName);
        return false;
    }
    if ((descriptor.mFlags & kParamFlagTransmittedToProcessor) == 0)
    {
        Log().Log("message", 4, "BC::this message should not be send to the processor - idx = ", index,
                  " name : ", descriptor.mName);
        return false;
    }
    Steinberg::IPtr<Steinberg::Vst::IMessage> message;
    bool encoded = false;
    const Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> peer = EncodeForPeer(
        [&](Steinberg::Vst::IMessage* created)
        {
            // EncodeForPeer returns just the peer, so the message is kept here for the call
            // further down.
            message = created;
            return SetInternalParamMessageData(id, data, static_cast<size_t>(size), created, mAttributes);
        },
        encoded);
    if (!encoded)
    {
        Log().Log("message", 4, "BC::could not convert data to steinberg msg - idx = ", index,
                  " name : ", descriptor.mName);
        return false;
    }
    if (!peer)
    {
        Log().Log("message", 4, "BC::could not send steinberg msg - idx = ", index,
                  " name : ", descriptor.mName);
        return false;
    }
    // From the message thread, success means that the call was queued. The peer's own answer is
    // then not known here, and true does not prove delivery.
    if (CallHost(eHostCall::kNotify, id, 0.0, message) != kResultOk)
    {
        Log().Log("message", 4, "BC::could not send steinberg msg - idx = ", index,
                  " name : ", descriptor.mName);
        return false;
    }
    return true;
}

// Creates a message, lets the caller fill it and returns the current peer, which may be null. The
// encoded flag reports the filling separately, so the caller can tell the two failures apart.
Steinberg::IPtr<Steinberg::Vst::IConnectionPoint>
BaseController::EncodeForPeer(const std::function<bool(Steinberg::Vst::IMessage*)>& encode, bool& encoded)
{
    Steinberg::IPtr<Steinberg::Vst::IMessage> message =
        Steinberg::owned(static_cast<Steinberg::Vst::IMessage*>(new Steinberg::Vst::HostMessage()));
    // The peer is set on the host's thread; sends come from it and from the
    // message thread. Never held while the peer handles the message.
    std::lock_guard<std::mutex> lock(mPeerMutex);
    // Runs with the mutex held. The function passed in must not take mPeerMutex itself, as a
    // std::mutex cannot be locked twice by one thread.
    encoded = encode(message);
    // The returned pointer holds its own reference, so the peer stays alive after the lock is
    // released, even if disconnect runs in between.
    return peerConnection;
}

// Tells the audio component which channel belongs to this controller. The message goes directly to
// the peer and never waits in the queue; a failure is merely logged.
void BaseController::SendChannelToken()
{
    Steinberg::IPtr<Steinberg::Vst::IMessage> message;
    bool encoded = false;
    const uint64_t token = mChannelToken;
    const Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> peer = EncodeForPeer(
        [&](Steinberg::Vst::IMessage* created)
        {
            message = created;
            return SetControllerToProcessorMessageData(&token, created);
        },
        encoded);
    if (!encoded || !peer || peer->notify(message) != kResultOk)
    {
        Log().Log("message", 3, "the audio component did not take the controller's channel");
    }
}

// Makes the call at once, or queues it when running on the bundle's own message thread. Queued
// calls go out at the next FlushHostCalls from another thread.
Steinberg::tresult BaseController::CallHost(eHostCall kind, uint32_t id, double value,
                                            Steinberg::IPtr<Steinberg::Vst::IMessage> message)
{
    if (!IsMessageThreadHere())
    {
        return MakeHostCall(kind, id, value, message);
    }
    // Without a handler the call fails now, as it would on the host's thread.
    if (kind != eHostCall::kNotify && componentHandler == nullptr)
    {
        return kResultFalse;
    }
    std::lock_guard<std::mutex> lock(mHostCallMutex);
    // Bounded: a host that never calls again does not make this grow.
    if (mHostCalls.size() >= kMaxWaitingHostCalls)
    {
        // The newest call is the one refused; those already waiting keep their places.
        Log().Log("message", 3, "too many host calls waiting for the host: one dropped");
        return kResultFalse;
    }
    mHostCalls.push_back(SHostCall{kind, id, value, message});
    // Set under the same lock as the push, so a flush cannot clear the flag and miss this entry.
    mHostCallsPending = true;
    return kResultOk;
}

// Makes the actual call. The meaning of id depends on the kind: a parameter for the edits, restart
// flags for kRestart.
tresult BaseController::MakeHostCall(eHostCall kind, uint32_t id, double value,
                                     Steinberg::Vst::IMessage* message)
{
    tresult result = kResultFalse;
    switch (kind)
    {
    case eHostCall::kPerformEdit:
        // A host that echoes the edit at once is recognised by this id.
        mLastEditedParamId = static_cast<int32_t>(id);
        result = performEdit(id, value);
        // Reset straight after the call, so that a later change of the same parameter is not
        // mistaken for an echo.
        mLastEditedParamId = -1;
        break;
    case eHostCall::kBeginEdit:
        result = beginEdit(id);
        break;
    case eHostCall::kEndEdit:
        result = endEdit(id);
        break;
    case eHostCall::kRestart:
        result = componentHandler != nullptr
                     ? componentHandler->restartComponent(static_cast<Steinberg::int32>(id))
                     : kResultFalse;
        break;
    case eHostCall::kNotify:
    {
        Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> peer;
        {
            std::lock_guard<std::mutex> lock(mPeerMutex);
            // Copied under the lock and used outside it, because the peer may send something back
            // while it handles the message, and that would need the same mutex.
            peer = peerConnection;
        }
        result = peer && message != nullptr ? peer->notify(message) : kResultFalse;
        break;
    }
    }
    return result;
}

// Removes edits that have not reached the host yet. Restarts and notifications stay, in their
// order. The pending flag is left alone: at worst the next flush finds an empty list.
void BaseController::DropWaitingEdits()
{
    std::lock_guard<std::mutex> lock(mHostCallMutex);
    mHostCalls.erase(std::remove_if(mHostCalls.begin(), mHostCalls.end(),
                                    [](const SHostCall& call)
                                    {
                                        return call.mKind == eHostCall::kPerformEdit ||
                                               call.mKind == eHostCall::kBeginEdit ||
                                               call.mKind == eHostCall::kEndEdit;
                                    }),
                     mHostCalls.end());
}

void BaseController::FlushHostCalls()
{
    // The flag gives a quick way out without taking the lock. On the bundle's message thread
    // nothing is flushed, since CallHost queued the calls to keep them off it.
    if (!mHostCallsPending.load() || IsMessageThreadHere())
    {
        return;
    }
    std::vector<SHostCall> calls;
    {
        std::lock_guard<std::mutex> lock(mHostCallMutex);
        // The list is taken over whole and the lock released before the first call. The host may
        // call back in and queue more; those land in the emptied list, set the flag again and go
        // out with the next flush.
        calls.swap(mHostCalls);
        mHostCallsPending = false;
    }
    for (const SHostCall& call : calls)
    {
        MakeHostCall(call.mKind, call.mId, call.mValue, call.mMessage);
    }
}

// Sends a step of the state handshake as the float value of an internal parameter. It returns
// false if there is no such parameter or the send fails.
bool BaseController::SendStateSynchronisation(int32_t step)
{
    int32_t id = -1;
    if (!GetInternalParamId(kStateSynchronisation, id, 0))
    {
        return false;
    }
    const float value = StateSynchronisationToValue(step);
    return SendInternalParamToProcessor(&value, sizeof(value), static_cast<uint32_t>(id));
}

// Applies a value that came from the audio component. True means that it was dealt with, which
// includes dropping it on purpose; false means that it was malformed or could not be placed.
bool BaseController::ApplyParameterFromProcessor(const void* data, uint64_t size, uint32_t id)
{
    if (data == nullptr)
    {
        Log().Log("internal", 4, "feedback data parameter of applyprocessing feedback is null");
        return false;
    }
    if (!mInitialized)
    {
        Log().Log("internal", 4, "[P->C] do not process as Controller not yet initialized [Id:", id, "]");
        return true;
    }
    // A bank select the component passed on, ahead of the program change
    // that may follow it.
    const uint32_t firstHelper = GetFirstMidiHelperId();
    // Helper ids run channel by channel, kMidiControllerCount to each. The remainder test picks
    // controller 0 of a channel: firstHelper + 2 * kMidiControllerCount passes, the id after it
    // does not.
    if (id >= firstHelper && id < firstHelper + kMidiChannelCount * kMidiControllerCount &&
        (id - firstHelper) % kMidiControllerCount == 0 && size == sizeof(float))
    {
        float bank = 0.0f;
        // The bytes are copied because the message data need not be aligned for a float.
        std::memcpy(&bank, data, sizeof(bank));
        HelperParamChanged(id, bank);
        return true;
    }
    const SParamDescriptor& descriptor = GetDescriptor(id);
    // A value must fit its descriptor before its bytes are read: a float is
    // exactly 4 bytes, data at most the declared size unless variable.
    const bool variableSize = (descriptor.mFlags & kParamFlagVariableSize) != 0;
    const bool isFloat = descriptor.mData.GetType() == kTypeFloat;
    // Floats must match exactly, and variable-size data is exempt from the upper limit. This also
    // protects the copies of four bytes below when the parameter is a float.
    if (descriptor.mName.empty() || (isFloat && size != sizeof(float)) ||
        (!isFloat && !variableSize && size > descriptor.mData.GetDataSize()))
    {
        Log().Log("internal", 4, "[P->C] value of ", size, " bytes does not fit parameter [Id:", id, "]");
        return false;
    }
    int32_t stateSync = -1;
    if (GetInternalParamId(kStateSynchronisation, stateSync, 0) && static_cast<uint32_t>(stateSync) == id &&
        mStateSyncStep == 2)
    {
        float reported = 0.0f;
        std::memcpy(&reported, data, sizeof(reported));
        // The comparison is exact, so the sender must report precisely the value that this
        // function gives for step 4.
        if (reported == StateSynchronisationToValue(4))
        {
            FinishStateSynchronisation(true);
        }
    }
    else if (static_cast<uint32_t>(stateSync) == id && mStateSyncStep == 1)
    {
        // The processor answers inside the controller's own 0.1: the load
        // ends once the controller has applied its half.
        float reported = 0.0f;
        std::memcpy(&reported, data, sizeof(reported));
        mProcessorStateLoaded = reported == StateSynchronisationToValue(4);
    }
    uint32_t slot = 0;
    if (!mParamDescProxy.GetSlotIdFromParamId(id, slot))
    {
        Log().Log("internal", 4, "[P->C] cannot find slot id associated to parameter [Id:", id, "]");
        return false;
    }
    // Placed after the handshake above, so that the report of a finished load is still recognised
    // while the controller applies its own half. Stream values pass even then.
    if (mApplyingPresetData && !descriptor.mIsStream)
    {
        Log().Log("internal", 2, "[P->C] do not process as Controller is loading its state [Id:", id,
                  "][State Status ", mStateSyncStep.load(), "]");
        return true;
    }
    if (GetParameter(id) == nullptr)
    {
        Log().Log("process", 4, "can' t apply param ", "\n[LOG] ## inId = ", id,
                  " as parameter is not found ", kLocation, " [ ApplyParameterFromProcessor ]");
        // A parameter that does not exist is logged but not counted as a fault of the message.
        return true;
    }
    Log().Log("parameters", 0, "BaseController::Apply internal parameter (Proc->Cont) ", id,
              " name:", descriptor.mName);
    // Stream values are the audio component's ring tokens: stored, never read.
    ParamValue value;
    value.Set(data, size, descriptor.mData.GetType());
    PostParamMessage(ParamMessageKind::kSetValue, kOriginController, id, value);
    int32_t programChange = -1;
    // A program change gets a second message of another kind after the plain value, so both are
    // posted in that order with the same value.
    if (GetHelperParamId(kVST_ProgramChange, programChange, 0) && static_cast<uint32_t>(programChange) == id)
    {
        PostParamMessage(ParamMessageKind::kSetFromX, kOriginController, id, value);
    }
    return true;
}

} // namespace Vantrel::WrapperLib
