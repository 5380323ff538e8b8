#include "MemoryLinePool.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace Vantrel
{

MemoryLinePool::~MemoryLinePool()
{
    Free();
}

void MemoryLinePool::Init()
{
    Free();
    mMemory = static_cast<uint8_t*>(std::aligned_alloc(16, static_cast<size_t>(kPoolBytes)));
    if (mMemory == nullptr)
        throw std::bad_alloc();
    mFreePages = kPageCount;
}

void MemoryLinePool::Free()
{
    std::free(mMemory);
    mMemory = nullptr;
    mFreePages = 0;
}

} // namespace Vantrel
