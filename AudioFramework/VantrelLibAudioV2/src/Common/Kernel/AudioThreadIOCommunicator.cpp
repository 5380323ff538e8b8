/*
 * Keeps one message buffer and hands it to the kernel as a block of bytes; SendWords fills it and
 * SendToKernel checks its length before the write.
 */
#include "AudioFramework/Common/Kernel/AudioThreadIOCommunicator.h"

#include <cstring>

namespace Vantrel
{

AudioThreadIOCommunicator::AudioThreadIOCommunicator()
{
    std::memset(mBuffer, 0, sizeof(mBuffer));
}

bool AudioThreadIOCommunicator::SendToKernel()
{
    if (mKernel == nullptr || mLength < 0 || mLength > kBufferSize)
        return false;
    return mKernel->Write(mBuffer, static_cast<uint32_t>(mLength));
}

bool AudioThreadIOCommunicator::SendWords(const uint32_t* words, int32_t count)
{
    // The product is taken in 64 bits, since count * 4 can overflow int32_t.
    if (count < 0 || static_cast<int64_t>(count) * 4 > kBufferSize)
        return false;
    std::memcpy(mBuffer, words, static_cast<size_t>(count) * 4);
    mLength = count * 4;
    return SendToKernel();
}

} // namespace Vantrel
