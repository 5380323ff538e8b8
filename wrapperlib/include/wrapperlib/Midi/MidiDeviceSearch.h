#pragma once

#include "wrapperlib/Midi/MidiOutPort.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel::WrapperLib
{

// Lists the MIDI output devices on a thread of its own, after the host's
// call that asked for it has returned, and hands the names to the message
// thread. The system's MIDI service is no business of the host's thread.
class MidiDeviceSearch
{
public:
    using Found = std::function<void(const std::vector<std::string>&)>;

    MidiDeviceSearch() = default;
    ~MidiDeviceSearch() { Stop(); }
    MidiDeviceSearch(const MidiDeviceSearch&) = delete;
    MidiDeviceSearch& operator=(const MidiDeviceSearch&) = delete;

    // Starts a search (a running one is stopped first); found runs on the
    // message thread unless Stop comes first.
    void Start(std::shared_ptr<IMidiOutDevices> devices, Found found);
    // Drops a result not yet delivered and joins the search; any thread.
    void Stop();
    // Joins the search; its result is then waiting on the message thread.
    void Wait();

private:
    struct SShared
    {
        std::mutex mMutex;
        Found mFound;
    };

    std::shared_ptr<SShared> mShared;
    std::thread mThread;
};

} // namespace Vantrel::WrapperLib
