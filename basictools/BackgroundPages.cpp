#include "basictools/BackgroundPages.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace Vantrel
{

namespace
{

std::size_t PageSize()
{
    static const std::size_t size = []
    {
        const long value = sysconf(_SC_PAGESIZE);
        return value > 0 ? static_cast<std::size_t>(value) : std::size_t{4096};
    }();
    return size;
}

// Every page holding a byte of the range. Populating leaves contents as
// they are, so the parts of the end pages outside the range (other
// allocations of the heap, or the rest of the range's own mapping) are
// unaffected.
void PagesOf(void* data, std::size_t bytes, uintptr_t& begin, uintptr_t& end)
{
    const uintptr_t page = PageSize();
    const uintptr_t first = reinterpret_cast<uintptr_t>(data);
    begin = first & ~(page - 1);
    end = (first + bytes + page - 1) & ~(page - 1);
}

void Populate(const std::vector<std::pair<void*, std::size_t>>& ranges)
{
    for (const auto& [data, bytes] : ranges)
    {
        uintptr_t begin = 0;
        uintptr_t end = 0;
        PagesOf(data, bytes, begin, end);
        // A failure (memory short) leaves the pages to be faulted by their
        // first write, as without this.
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    }
}

// From this size on a block is a mapping of its own: fresh zero pages that
// nothing touches until they are populated or written.
constexpr std::size_t kOwnMapping = 64 * 1024;

} // namespace

void* AllocateZeroedBytes(std::size_t bytes)
{
    if (bytes >= kOwnMapping)
    {
        void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data == MAP_FAILED)
        {
            throw std::bad_alloc();
        }
        return data;
    }
    void* data = std::calloc(1, bytes);
    if (data == nullptr)
    {
        throw std::bad_alloc();
    }
    return data;
}

void ZeroedDeleter::operator()(void* data) const
{
    if (data == nullptr)
    {
        return;
    }
    if (mBytes >= kOwnMapping)
    {
        munmap(data, mBytes);
    }
    else
    {
        std::free(data);
    }
}

bool BackgroundPages::PopulatesAhead()
{
    static const bool supported = []
    {
        const std::size_t page = PageSize();
        void* probe = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (probe == MAP_FAILED)
        {
            return false;
        }
        const bool ok = madvise(probe, page, MADV_POPULATE_WRITE) == 0;
        munmap(probe, page);
        return ok;
    }();
    return supported;
}

BackgroundPages::~BackgroundPages()
{
    Wait();
}

void BackgroundPages::Add(void* data, std::size_t bytes)
{
    if (data != nullptr && bytes > 0)
    {
        mRanges.emplace_back(data, bytes);
    }
}

void BackgroundPages::Start()
{
    Wait();
    std::vector<std::pair<void*, std::size_t>> ranges;
    ranges.swap(mRanges);
    if (ranges.empty())
    {
        return;
    }
    if (PopulatesAhead())
    {
        try
        {
            mThread = std::thread([ranges] { Populate(ranges); });
            return;
        }
        catch (const std::exception&)
        {
            // No thread to be had: written here below.
        }
    }
    for (const auto& [data, bytes] : ranges)
    {
        std::memset(data, 0, bytes);
    }
}

void BackgroundPages::Wait()
{
    if (mThread.joinable())
    {
        mThread.join();
    }
}

} // namespace Vantrel
