#include "FXMemoryMgr.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Vantrel
{

namespace
{
std::atomic<bool> gFailNextInitialise{false};
}

FXMemoryMgr::~FXMemoryMgr()
{
    std::free(mPool);
}

void FXMemoryMgr::FailNextInitialiseForTesting()
{
    gFailNextInitialise = true;
}

void FXMemoryMgr::Initialise(KernelGlobals* globals)
{
    mGlobals = globals;
    if (gFailNextInitialise.exchange(false))
        throw std::bad_alloc();
    std::free(mPool);
    mPool = static_cast<uint8_t*>(std::aligned_alloc(16, static_cast<size_t>(kPoolBytes)));
    if (mPool == nullptr)
        throw std::bad_alloc();
    std::memset(mPool, 0, static_cast<size_t>(kPoolBytes));
    mOpenLines = 0;
}

void FXMemoryMgr::Clear()
{
    if (mPool != nullptr)
        std::memset(mPool, 0, static_cast<size_t>(kPoolBytes));
    mOpenLines = 0;
}

void FXMemoryMgr::Transfer()
{
    if (mOpenLines == 0)
        return;
}

} // namespace Vantrel
