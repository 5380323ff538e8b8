/*
 * Keeps one shared MIDI preferences reader behind a mutex; storing null puts a NullMidiPrefsReader
 * there instead.
 */
#include "jucevantrellib/Midi/MidiPrefsReader.h"

#include <mutex>

namespace Vantrel::WrapperLib
{

namespace
{

std::mutex& ReaderMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<IMidiPrefsReader>& Reader()
{
    static std::shared_ptr<IMidiPrefsReader> reader = std::make_shared<NullMidiPrefsReader>();
    return reader;
}

} // namespace

void SetMidiPrefsReader(std::shared_ptr<IMidiPrefsReader> reader)
{
    std::lock_guard<std::mutex> lock(ReaderMutex());
    Reader() = reader ? std::move(reader) : std::make_shared<NullMidiPrefsReader>();
}

std::shared_ptr<IMidiPrefsReader> GetMidiPrefsReader()
{
    std::lock_guard<std::mutex> lock(ReaderMutex());
    // Copied under the lock, so a caller's reader stays alive after another thread swaps it.
    return Reader();
}

} // namespace Vantrel::WrapperLib
