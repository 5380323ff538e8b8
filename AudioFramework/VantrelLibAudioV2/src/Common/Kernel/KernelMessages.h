#pragma once

#include <cstdint>

#include "AudioFramework/Common/ChunkUtils/ConnectionRecord.h"

namespace Vantrel
{

// Builders of the kernel's command packets in 16-bit words. A message is
// complete and immutable once constructed; a refused one is empty (length 0).
class KernelMessageBase
{
public:
    virtual ~KernelMessageBase();
    KernelMessageBase(const KernelMessageBase&) = delete;
    KernelMessageBase& operator=(const KernelMessageBase&) = delete;

    const uint16_t* GetWords() const { return mWords; }
    int32_t GetCapacity() const { return mCapacity; }
    int32_t GetLength() const { return mLength; }

protected:
    KernelMessageBase() = default;
    void Allocate(int32_t capacity32);

    uint16_t* mWords = nullptr;
    int32_t mCapacity = 0; // in 32-bit units
    int32_t mLength = 0;   // in 16-bit words
};

class KernelMessageSetParam : public KernelMessageBase
{
public:
    KernelMessageSetParam(int target, int moduleId, int parameterIndex, int16_t value);
};

class KernelMessageConnAmount : public KernelMessageBase
{
public:
    KernelMessageConnAmount(int target, int connectionIndex, int16_t amount);
};

class KernelMessagePresetChunk : public KernelMessageBase
{
public:
    static constexpr int kMaxWords = 251; // the packet length must fit its byte
    KernelMessagePresetChunk(int target, int moduleId, const uint16_t* data, int wordCount);
};

// Writes the connections of a source into a connection area.
class IConnectionSource
{
public:
    virtual ~IConnectionSource() = default;
    virtual void WriteConnections(uint16_t* area, int byteCount) = 0;
};

class KernelMessageConnChunk : public KernelMessageBase
{
public:
    static constexpr int kMaxConnections = 31; // the packet length must fit its byte
    KernelMessageConnChunk(int target, const SConnectionRecord* connections, int count, int firstByte,
                           int secondByte);
    KernelMessageConnChunk(int target, IConnectionSource* source, int count, int firstByte, int secondByte);

private:
    uint16_t* WriteHeader(int target, int count, int firstByte, int secondByte);
};

class KernelMessageConnAdd : public KernelMessageBase
{
public:
    KernelMessageConnAdd(int target, int connectionIndex, SConnectionRecord connection);

protected:
    KernelMessageConnAdd(int target, int connectionIndex, const SConnectionRecord& connection, int opcode);
};

class KernelMessageConnReplace : public KernelMessageBase
{
public:
    KernelMessageConnReplace(int target, int connectionIndex, SConnectionRecord connection);
};

class KernelMessageConnRemove : public KernelMessageBase
{
public:
    KernelMessageConnRemove(int target, int connectionIndex);
};

class KernelMessageAllNotesOff : public KernelMessageBase
{
public:
    explicit KernelMessageAllNotesOff(int channel);
};

} // namespace Vantrel
