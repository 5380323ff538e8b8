/*
 * Lets audio code report problems without logging from where they happen: an event only updates
 * atomic counters, and ReportAudioEvents later turns the counts into log lines. Each event kind
 * has one slot that holds the number of occurrences and the two values of a recent one, so repeats
 * collapse into a single line. The log gate follows the same split: Passes reads cached
 * thresholds, and Refresh, which also runs at the end of each report, copies them from the logger.
 */
#include "wrapperlib/VantrelProcessor/AudioThreadEvents.h"

#include "basictools/logger/CLog.h"

#include <array>

namespace Vantrel::WrapperLib
{
namespace
{

// Indexed by the event's numeric value, with kCount as the size; kCount itself is therefore not a
// valid event to count.
std::array<SAudioEventCounter, static_cast<size_t>(eAudioEvent::kCount)> gCounters;
// Until the first Refresh, messages of level 3 and above pass in each category.
std::array<std::atomic<int>, AudioLogGate::kCategoryCount> gThresholds{{3, 3, 3, 3}};
// The position in this list is the categoryIndex given to Passes and also the index into
// gThresholds, so reordering it changes what existing callers ask for.
const char* const kGateCategories[AudioLogGate::kCategoryCount] = {"midi", "parameters", "message",
                                                                   "process"};

// Writes one line for all occurrences since the last report. The values a and b come from a single
// event and their meaning depends on the kind, while count covers them all: three unknown
// parameters give one line with the id of one of them and "(times: 3)".
void LogEvent(eAudioEvent event, int64_t a, int64_t b, uint64_t count)
{
    CLog* log = CLog::GetInstance();
    const char* times = " (times: ";
    switch (event)
    {
    case eAudioEvent::kRebufferInputMismatch:
        log->Log("process", 4, "Data input (", a, ") bigger than rebufferizer init (", b, ")", times, count,
                 ")");
        break;
    case eAudioEvent::kRebufferOutputMismatch:
        log->Log("process", 4, "Data output (", a, ") bigger than rebufferizer init (", b, ")", times, count,
                 ")");
        break;
    case eAudioEvent::kRebufferFeedbackMismatch:
        log->Log("process", 4, "Data feedback (", a, ") not equal to rebufferizer init (", b, ")", times,
                 count, ")");
        break;
    case eAudioEvent::kRebufferPacketOverflow:
        // Here the count is itself the number of dropped packets, so the "times" suffix is left
        // out.
        log->Log("process", 4, "Rebufferizer: too many packets in one processor block, dropped: ", count);
        break;
    case eAudioEvent::kRebufferSidechainClamped:
        log->Log("process", 4, "Rebufferizer: sidechain channels (", a, ") clamped to rebufferizer init (", b,
                 ")", times, count, ")");
        break;
    case eAudioEvent::kProcessWhileTerminating:
        log->Log("process", 4, "Trying to process while terminating processor", times, count, ")");
        break;
    case eAudioEvent::kProcessException:
        log->Log("process", 4, "PlugInsMixer : exception caught while processing a block", times, count, ")");
        break;
    case eAudioEvent::kHostBlockChunked:
        // Level 1 and not 4, because the block is still processed, only in pieces.
        log->Log("process", 1, "PlugInsMixer : host block of ", a, " frames processed in chunks of 4096",
                 times, count, ")");
        break;
    case eAudioEvent::kParamUnknown:
        log->Log("process", 4, "error paramid unknown (id ", a, ")", times, count, ")");
        break;
    case eAudioEvent::kParamNotConnected:
        log->Log("process", 4, "can't forward parameter ", a, " as it was not connected to a processor param",
                 times, count, ")");
        break;
    case eAudioEvent::kParamInputOverflow:
        log->Log("process", 4, "too many param messages in input, overflow, param ", a, " ignored", times,
                 count, ")");
        break;
    case eAudioEvent::kParamPacketFailed:
        log->Log("parameters", 4, "Failed to CreateParameterPacket for param : ", a, times, count, ")");
        break;
    case eAudioEvent::kMidiInputOverflow:
        log->Log("process", 4, "too many midi messages in input, overflow, some message are ignored", times,
                 count, ")");
        break;
    case eAudioEvent::kEventReadError:
        log->Log("process", 4, "error when reading event", times, count, ")");
        break;
    case eAudioEvent::kOutputQueueFull:
        log->Log("parameters", 4,
                 "AddParameterPacketOnOutputQueue: No more space available in the parameter "
                 "output queue (slot ",
                 a, ")", times, count, ")");
        break;
    case eAudioEvent::kEngineParamNotFound:
        log->Log("parameters", 4, "Audio Engine parameter not found on processor (ProcessorParamId =", a, ")",
                 times, count, ")");
        break;
    case eAudioEvent::kTooManyFeedbackStreams:
        log->Log("param", 4, "Too many feedback streams in the engine (slot ", a, ")", times, count, ")");
        break;
    case eAudioEvent::kTooManyOutputMessages:
        log->Log("process", 4, "overflow too many output messages", times, count, ")");
        break;
    case eAudioEvent::kOutputNoteOutOfRange:
        log->Log("parameters", 4, "[Audio Engine output] midi event sending note ", a, times, count, ")");
        break;
    case eAudioEvent::kBadSlot:
        log->Log("process", 4,
                 "This function be called from the audio thread, OR the audio thread ID is wrong which means "
                 "another functions has been called from the wrong thread (slot ",
                 a, ")", times, count, ")");
        break;
    case eAudioEvent::kNoOutputBus:
        log->Log("process", 1, "no output bus ...", times, count, ")");
        break;
    case eAudioEvent::kChannelsNotSupported:
        log->Log("process", 1, "nb of channels not supported: ", a, times, count, ")");
        break;
    case eAudioEvent::kAuxChannelsNotSupported:
        log->Log("process", 1, "nb of aux channels not supported: ", a, times, count, ")");
        break;
    case eAudioEvent::kNoOutputChannelList:
        log->Log("external", 4, "Ctor failed or no output channel", times, count, ")");
        break;
    case eAudioEvent::kOutputChannelEmpty:
        log->Log("external", 4, "Output channel ", a, " empty (", b, " should have been allocated)", times,
                 count, ")");
        break;
    // Not an event but the number of them. Naming it here keeps the switch free of a default, so a
    // compiler that checks enum switches can point out a new event that has no text.
    case eAudioEvent::kCount:
        break;
    }
}

} // namespace

// Does nothing but three atomic operations: no lock, no allocation and no text formatting. The
// event must be below kCount, as the index is not checked.
void CountAudioEvent(eAudioEvent event, int64_t a, int64_t b)
{
    SAudioEventCounter& counter = gCounters[static_cast<size_t>(event)];
    counter.mA.store(a, std::memory_order_relaxed);
    counter.mB.store(b, std::memory_order_relaxed);
    // Comes after the two values and uses release order, so a reporter that sees this count
    // through its acquire exchange also sees these values or newer ones.
    counter.mCount.fetch_add(1, std::memory_order_release);
}

void ReportAudioEvents()
{
    for (size_t i = 0; i < gCounters.size(); ++i)
    {
        SAudioEventCounter& counter = gCounters[i];
        // Reads and resets in one step. With a separate load and store, an event counted between
        // the two would be lost; this way it goes into this report or the next.
        const uint64_t count = counter.mCount.exchange(0, std::memory_order_acquire);
        if (count != 0)
        {
            LogEvent(static_cast<eAudioEvent>(i), counter.mA.load(std::memory_order_relaxed),
                     counter.mB.load(std::memory_order_relaxed), count);
        }
    }
    // Ties the gate to the reporting rhythm: a changed log threshold reaches Passes with the next
    // report.
    AudioLogGate::Refresh();
}

// Leaves the count in place, so looking at it does not take the event away from the next report.
uint64_t PeekAudioEventCount(eAudioEvent event)
{
    return gCounters[static_cast<size_t>(event)].mCount.load(std::memory_order_acquire);
}

void ClearAudioEvents()
{
    // Only the counts are reset. The old values can stay, since they are read only for a non-zero
    // count and CountAudioEvent overwrites them before it raises one.
    for (SAudioEventCounter& counter : gCounters)
    {
        counter.mCount.store(0, std::memory_order_relaxed);
    }
}

bool AudioLogGate::Passes(int categoryIndex, int level)
{
    // With a threshold of 3, level 3 and 4 pass and level 2 does not. The logger is not touched,
    // just the cached number, which may lag behind it until the next Refresh.
    return level >= gThresholds[static_cast<size_t>(categoryIndex)].load(std::memory_order_relaxed);
}

void AudioLogGate::Refresh()
{
    CLog* log = CLog::GetInstance();
    for (int i = 0; i < kCategoryCount; ++i)
    {
        // Each threshold is stored on its own, so a reader may briefly see new values for some
        // categories and old ones for others; no decision combines two of them.
        gThresholds[static_cast<size_t>(i)].store(log->GetThreshold(kGateCategories[i]),
                                                  std::memory_order_relaxed);
    }
}

} // namespace Vantrel::WrapperLib
