/*
 * Holds a sample's path in a fixed buffer together with two ids, and converts them to and from
 * archive bytes. Serialize and Deserialize have to handle the same fields in the same order. A
 * failed read is logged rather than thrown, so callers get a sample in any case.
 */
#include "jucevantrellib/Samples/AudioSample.h"

#include "basictools/archive/PortableBinaryArchive.h"

#include "basictools/logger/CLog.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using WrapperLib::ArchiveException;
using WrapperLib::PortableBinaryIArchive;
using WrapperLib::PortableBinaryOArchive;

AudioSample::AudioSample(const char* path, int32_t indexId, int32_t entryId)
    : mIndexId(indexId), mEntryId(entryId)
{
    // Serialize writes the whole buffer, so the bytes behind the text are zeroed to make equal
    // samples give equal bytes.
    std::memset(mPathBuffer, 0, sizeof(mPathBuffer));
    if (path != nullptr && path[0] != '\0')
    {
        const int written = std::snprintf(mPathBuffer, sizeof(mPathBuffer), "%s", path);
        if (written < 0)
        {
            mPathLength = 0;
        }
        else
        {
            // snprintf returns the length the full text would have had. When a path is cut to fit,
            // the stored length is therefore limited to the buffer size less the terminator.
            mPathLength = static_cast<uint64_t>(written) < kPathBufferSize ? static_cast<uint64_t>(written)
                                                                           : kPathBufferSize - 1;
        }
    }
}

std::string AudioSample::Serialize() const
{
    std::string bytes;
    bytes.reserve(300);
    PortableBinaryOArchive archive(bytes);
    archive.SaveInteger(0); // tracking
    archive.SaveInteger(0); // class version
    archive.SaveBytes(mPathBuffer, kPathBufferSize);
    archive.SaveInteger(static_cast<int64_t>(mPathLength));
    archive.SaveInteger(mIndexId);
    archive.SaveInteger(mEntryId);
    return bytes;
}

// On failure, fields read before the error keep their new values and the later ones stay as
// constructed.
AudioSample AudioSample::Deserialize(const std::string& bytes)
{
    AudioSample sample;
    try
    {
        PortableBinaryIArchive archive(bytes.data(), bytes.size());
        archive.LoadInteger(1);
        archive.LoadInteger(4);
        archive.LoadBytes(sample.mPathBuffer, kPathBufferSize);
        // The text is zero-terminated within the buffer whatever the bytes said.
        sample.mPathBuffer[kPathBufferSize - 1] = '\0';
        const int64_t length = archive.LoadInteger(8);
        // The length must stay below the buffer size, because operator== compares that many bytes
        // of the buffer.
        if (length < 0 || length >= static_cast<int64_t>(kPathBufferSize))
        {
            throw std::length_error("path length " + std::to_string(length) + " out of range");
        }
        sample.mPathLength = static_cast<uint64_t>(length);
        sample.mIndexId = archive.LoadInt32();
        sample.mEntryId = archive.LoadInt32();
    }
    catch (const ArchiveException& error)
    {
        CLog::GetInstance()->Log(
            "parameters", 4,
            "[AudioSample]: Unable to deserialize audio sample data, boost exception: ", error.what());
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log(
            "parameters", 4,
            "[AudioSample]: Unable to deserialize audio sample data with error : ", error.what());
    }
    catch (...)
    {
        CLog::GetInstance()->Log("parameters", 4, "[AudioSample]: Unable to deserialize audio sample data");
    }
    return sample;
}

// Null data is treated like empty bytes, so it takes the same logging path as any unreadable
// input.
AudioSample AudioSample::FromBytes(const void* data, size_t length)
{
    if (data == nullptr)
    {
        return Deserialize(std::string());
    }
    return Deserialize(std::string(static_cast<const char*>(data), length));
}

// Lengths are compared before the text, so memcmp runs over a length both samples share. Bytes
// behind the text do not count.
bool AudioSample::operator==(const AudioSample& other) const
{
    return mPathLength == other.mPathLength && mIndexId == other.mIndexId && mEntryId == other.mEntryId &&
           std::memcmp(mPathBuffer, other.mPathBuffer, static_cast<size_t>(mPathLength)) == 0;
}

} // namespace Vantrel::JuceVantrelLib
