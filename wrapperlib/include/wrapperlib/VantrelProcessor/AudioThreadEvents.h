#pragma once

#include <atomic>
#include <cstdint>

namespace Vantrel::WrapperLib
{

// Failures met on the audio thread are counted there (no formatting, no
// lock) and written to the log by the process data manager's 20 ms timer:
// one line per kind with its text, the values of its last occurrence and the
// count since the previous report.
enum class eAudioEvent : uint32_t
{
    kRebufferInputMismatch,    // a = record's inputs, b = prepared
    kRebufferOutputMismatch,   // a = record's outputs, b = prepared
    kRebufferFeedbackMismatch, // a = record's streams, b = prepared
    kRebufferPacketOverflow,   // packets or events dropped past a block's arrays
    kRebufferSidechainClamped, // a = record's sidechains, b = prepared
    kProcessWhileTerminating,  // a block met a running Terminate
    kProcessException,         // a processor block threw
    kHostBlockChunked,         // a = host block length
    kParamUnknown,             // a = parameter id
    kParamNotConnected,        // a = parameter id
    kParamInputOverflow,       // a = parameter id
    kParamPacketFailed,        // a = parameter id
    kMidiInputOverflow,        // a = events dropped
    kEventReadError,           // an unreadable point or event
    kOutputQueueFull,          // a = slot
    kEngineParamNotFound,      // a = processor parameter id
    kTooManyFeedbackStreams,   // a = slot
    kTooManyOutputMessages,    // a = messages dropped
    kOutputNoteOutOfRange,     // a = note
    kBadSlot,                  // a = slot
    kNoOutputBus,
    kChannelsNotSupported,    // a = channel count
    kAuxChannelsNotSupported, // a = channel count
    kNoOutputChannelList,     // the record has no output list
    kOutputChannelEmpty,      // a = channel, b = output count
    kCount
};

struct SAudioEventCounter
{
    std::atomic<uint64_t> mCount{0};
    std::atomic<int64_t> mA{0};
    std::atomic<int64_t> mB{0};
};

// Audio thread: constant time, no allocation.
void CountAudioEvent(eAudioEvent event, int64_t a = 0, int64_t b = 0);
// Message thread: logs and clears what was counted.
void ReportAudioEvents();
// Tests: the count since the last report.
uint64_t PeekAudioEventCount(eAudioEvent event);
void ClearAudioEvents();

// Debug and info lines of the audio path pass an atomic level test first, so
// that nothing is formatted unless the category asks for such lines. The
// thresholds are refreshed on the message thread.
struct AudioLogGate
{
    static bool Passes(int categoryIndex, int level);
    static void Refresh();
    enum
    {
        kMidi,
        kParameters,
        kMessage,
        kProcess,
        kCategoryCount
    };
};

} // namespace Vantrel::WrapperLib
