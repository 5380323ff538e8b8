/*
 * Decides whether a sample may be loaded and derives the texts that go with it.
 * CheckSampleForLoading checks the path first, then opens the file through the handle, then tests
 * the length; an empty string means success, with the file left open in the handle. The name
 * helpers work on the path text alone and do not touch the disk.
 */
#include "jucevantrellib/WidgetModels/soundfile/SampleLoaderLogic.h"

#include "jucevantrellib/WidgetModels/soundfile/SndFileLibrary.h"

#include <boost/filesystem/path.hpp>

#include <stdexcept>

namespace Vantrel::SoundFile
{

std::string GetSampleLoadResultText(uint32_t code)
{
    static const char* const kTexts[] = {"Success",
                                         "Internal error",
                                         "Indexer not found",
                                         "Path not found in indexer",
                                         "Path doesn't exist on filesystem",
                                         "Invalid folder path format",
                                         "File not found on filesystem",
                                         "Invalid filename format",
                                         "Invalid node dependency",
                                         "Empty sample",
                                         "Path to sample file is too long"};
    // The position in the table is the code, 0 to 10, so the entries must keep their order. A
    // higher code gives an empty text.
    return code < std::size(kTexts) ? kTexts[code] : "";
}

bool IsLongerThan(int64_t frames, int64_t rate, uint64_t maxMs)
{
    // The largest count whose product with 1000 still fits in 64 bits.
    constexpr uint64_t kLargestMultipliable = UINT64_MAX / 1000;
    // A negative count becomes a huge one here and is reported as too long, even when no maximum
    // is set.
    const auto count = static_cast<uint64_t>(frames);
    if (count > kLargestMultipliable)
    {
        return true;
    }
    // Compares whole milliseconds: 441000 frames at 44100 are 10000 ms, which a maximum of 10000
    // still admits. The rate must not be 0; CheckSampleForLoading has ruled that out before it
    // calls.
    return maxMs != kNoMaximumDuration && count * 1000 / static_cast<uint64_t>(rate) > maxMs;
}

std::string CheckSampleForLoading(SndFileHandle& handle, const std::string& path, uint64_t maxMs)
{
    const std::string kOpenError = "An error happened while opening the sample. ";
    const std::string reason = CheckSampleFile(path);
    if (!reason.empty())
    {
        // Drops a file still open from earlier use, because Open, which would close it, is not
        // reached on this path.
        handle.Close();
        return kOpenError + reason;
    }
    // The first Open may have to load the library, and a failed load arrives as an exception.
    try
    {
        if (!handle.Open(path, SFM_READ, nullptr) || handle.GetInfo().frames <= 0 ||
            handle.GetInfo().samplerate <= 0)
        {
            return kOpenError + handle.GetErrorText();
        }
    }
    catch (const std::exception& error)
    {
        return kOpenError + "sound-file library unavailable: " + error.what();
    }
    if (IsLongerThan(handle.GetInfo().frames, handle.GetInfo().samplerate, maxMs))
    {
        return "Sample is longer than " + std::to_string(maxMs / 1000) + " seconds ";
    }
    return {};
}

std::string SampleFileName(const std::string& path)
{
    return boost::filesystem::path(path).filename().string();
}

std::string SampleFileStem(const std::string& path)
{
    return boost::filesystem::path(SampleFileName(path)).stem().string();
}

std::string SampleShortNameBlock(const std::string& path, size_t byteSize)
{
    std::string name = path;
    while (!name.empty() && (name.back() == '/' || name.back() == '\\'))
    {
        name.pop_back();
    }
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
    {
        name.erase(0, slash + 1);
    }
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
    {
        name.erase(dot);
    }
    if (name.size() > byteSize)
    {
        // Never split a UTF-8 sequence: back up over continuation bytes.
        size_t cut = byteSize;
        // name[cut] is the first byte to be dropped. For "aé" (3 bytes) and room for 2, name[2] is
        // a continuation byte, so cut moves to 1 and the whole character goes.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        {
            --cut;
        }
        name.resize(cut);
    }
    // Pads with zeros to exactly byteSize. A name that fills the block has no closing zero.
    name.resize(byteSize, '\0');
    return name;
}

} // namespace Vantrel::SoundFile
