#include "wrapperlib/VST3/ControllerChannel.h"

#include "wrapperlib/VantrelProcessor/MappedMoveLedger.h"

#include <mutex>
#include <random>
#include <unordered_map>

namespace Vantrel::WrapperLib
{

namespace
{
// Deliveries hold the lock, so that a controller that unregisters never
// receives a value afterwards; a delivery never waits for a host thread.
std::mutex gMutex;

std::unordered_map<uint64_t, IProcessorFeedbackSink*>& Sinks()
{
    static std::unordered_map<uint64_t, IProcessorFeedbackSink*> sinks;
    return sinks;
}

std::unordered_map<uint64_t, std::shared_ptr<MappedMoveLedger>>& Ledgers()
{
    static std::unordered_map<uint64_t, std::shared_ptr<MappedMoveLedger>> ledgers;
    return ledgers;
}

// Tokens start at a random value, so that one from another process or an
// earlier load names nothing by chance; 0 is never one.
uint64_t& NextToken()
{
    static uint64_t next = []
    {
        std::random_device device;
        const uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device();
        return seed | 1u;
    }();
    return next;
}
} // namespace

uint64_t ControllerChannel::Register(IProcessorFeedbackSink* sink)
{
    std::lock_guard<std::mutex> lock(gMutex);
    uint64_t token = 0;
    do
    {
        token = NextToken()++;
    } while (token == 0 || Sinks().count(token) != 0);
    Sinks()[token] = sink;
    return token;
}

void ControllerChannel::Unregister(uint64_t token)
{
    std::lock_guard<std::mutex> lock(gMutex);
    Sinks().erase(token);
    Ledgers().erase(token);
}

bool ControllerChannel::Deliver(uint64_t token, const void* data, uint64_t size, uint32_t id)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const auto found = Sinks().find(token);
    if (token == 0 || found == Sinks().end())
    {
        return false;
    }
    return found->second->ReceiveFromProcessor(data, size, id);
}

void ControllerChannel::AttachLedger(uint64_t token, std::shared_ptr<MappedMoveLedger> ledger)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (Sinks().count(token) != 0)
    {
        Ledgers()[token] = std::move(ledger);
    }
}

std::shared_ptr<MappedMoveLedger> ControllerChannel::FindLedger(uint64_t token)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const auto found = Ledgers().find(token);
    return found == Ledgers().end() ? nullptr : found->second;
}

} // namespace Vantrel::WrapperLib
