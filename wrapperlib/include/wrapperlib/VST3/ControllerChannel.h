#pragma once

#include <cstdint>
#include <memory>

namespace Vantrel::WrapperLib
{

class MappedMoveLedger;

// What the audio component's own threads deliver to its edit controller.
class IProcessorFeedbackSink
{
public:
    virtual bool ReceiveFromProcessor(const void* data, uint64_t size, uint32_t id) = 0;

protected:
    ~IProcessorFeedbackSink() = default;
};

// The in-process path from the audio component to its edit controller for
// the traffic that no host call causes (the data manager's timer, the
// handshake's release): it needs no host and no host thread. A controller
// registers itself and hands the component its token ("ContToProc"); the
// token is resolved here and never read as an address.
class ControllerChannel
{
public:
    static uint64_t Register(IProcessorFeedbackSink* sink);
    // Returns once no delivery to the sink is running.
    static void Unregister(uint64_t token);
    // False when the token names no registered controller.
    static bool Deliver(uint64_t token, const void* data, uint64_t size, uint32_t id);
    // The controller's ledger of learned moves, shared with its component.
    static void AttachLedger(uint64_t token, std::shared_ptr<MappedMoveLedger> ledger);
    // Null when the token names no registered controller or it has none.
    static std::shared_ptr<MappedMoveLedger> FindLedger(uint64_t token);
};

} // namespace Vantrel::WrapperLib
