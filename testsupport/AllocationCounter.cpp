/*
 * Counts heap allocations made by the current thread, by replacing the global operator new and
 * delete. Constructing a counter zeroes and arms two thread-local variables, the replaced new
 * operators pass through two helpers that raise the count while armed, and destruction disarms.
 * That state belongs to the thread and not to the object, so a counter has to be read and
 * destroyed on the thread that made it, and a nested counter restarts the outer count and ends its
 * counting.
 */
#include "testsupport/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool tArmed = false;
thread_local int64_t tCount = 0;
} // namespace

namespace Vantrel::TestSupport
{

#if defined(CORVANA_SANITIZE)
// In this build the operators below are left out, so the count stays zero whatever the code
// allocates.
bool AllocationCounter::IsSupported()
{
    return false;
}
#else
bool AllocationCounter::IsSupported()
{
    return true;
}
#endif

AllocationCounter::AllocationCounter()
{
    tCount = 0;
    tArmed = true;
}

AllocationCounter::~AllocationCounter()
{
    tArmed = false;
}

int64_t AllocationCounter::Count() const
{
    return tCount;
}

void AllocationCounter::Reset()
{
    tCount = 0;
}

} // namespace Vantrel::TestSupport

#if !defined(CORVANA_SANITIZE)

#define CORVANA_EXPORT __attribute__((visibility("default")))

namespace
{
void* Allocate(std::size_t size)
{
    if (tArmed)
        ++tCount;
    // operator new has to return a non-null pointer even for zero bytes, but malloc(0) may return
    // null, which would look like exhaustion here.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align)
{
    if (tArmed)
        ++tCount;
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc wants a multiple of the alignment: 100 bytes at 64 become (100 + 63) / 64 * 64
    // = 128, and zero bytes become 64.
    const std::size_t rounded = ((size ? size : 1) + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

CORVANA_EXPORT void* operator new(std::size_t size)
{
    return Allocate(size);
}
CORVANA_EXPORT void* operator new[](std::size_t size)
{
    return Allocate(size);
}
CORVANA_EXPORT void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return Allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
CORVANA_EXPORT void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    // Forwards to the scalar form, so an array counts once.
    return operator new(size, std::nothrow);
}
CORVANA_EXPORT void* operator new(std::size_t size, std::align_val_t align)
{
    return AllocateAligned(size, align);
}
CORVANA_EXPORT void* operator new[](std::size_t size, std::align_val_t align)
{
    return AllocateAligned(size, align);
}
CORVANA_EXPORT void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    try
    {
        return AllocateAligned(size, align);
    }
    catch (...)
    {
        return nullptr;
    }
}
CORVANA_EXPORT void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return operator new(size, align, std::nothrow);
}

// malloc and aligned_alloc memory both go back through free, so the delete forms can ignore size
// and alignment.
CORVANA_EXPORT void operator delete(void* p) noexcept
{
    std::free(p);
}
CORVANA_EXPORT void operator delete[](void* p) noexcept
{
    std::free(p);
}
CORVANA_EXPORT void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
CORVANA_EXPORT void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
CORVANA_EXPORT void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
CORVANA_EXPORT void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
CORVANA_EXPORT void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
CORVANA_EXPORT void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
CORVANA_EXPORT void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
CORVANA_EXPORT void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
CORVANA_EXPORT void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
CORVANA_EXPORT void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}

#endif
