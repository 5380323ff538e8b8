#pragma once

#include <cstddef>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace Vantrel
{

// Zeroed memory whose pages are made present by a thread of its own rather
// than by the first write. Large buffers come zeroed (AllocateZeroed) without the
// allocating thread clearing or touching them; Start hands their ranges to a
// thread that asks the system to map every page as a write would (contents
// unchanged), and Wait, called in set-up before the first block, returns
// once that is done, so that the audio thread never faults on them. Where
// the system cannot populate pages ahead, Start writes the ranges' zeros at
// once on the calling thread instead, as a plain zeroing would.
class BackgroundPages
{
public:
    BackgroundPages() = default;
    ~BackgroundPages();
    BackgroundPages(const BackgroundPages&) = delete;
    BackgroundPages& operator=(const BackgroundPages&) = delete;

    // A range of zeros that no other thread uses yet.
    void Add(void* data, std::size_t bytes);
    // Populates the ranges added since the last Start; a previous start is
    // waited for first.
    void Start();
    // Returns once every started range is present.
    void Wait();

    // Whether this system populates pages ahead (else Start writes them).
    static bool PopulatesAhead();

private:
    std::vector<std::pair<void*, std::size_t>> mRanges;
    std::thread mThread;
};

// Frees what AllocateZeroed gave: large blocks are mappings of their own.
struct ZeroedDeleter
{
    std::size_t mBytes = 0;
    void operator()(void* data) const;
};

template <typename T> using ZeroedArray = std::unique_ptr<T[], ZeroedDeleter>;

// Untyped form of AllocateZeroed.
void* AllocateZeroedBytes(std::size_t bytes);

// count zero-valued T; T is a plain type whose zero bytes are its
// value-initialised state. A large block is fresh pages of its own, neither
// cleared nor touched here; a small one comes from calloc. Throws
// std::bad_alloc when memory is short.
template <typename T> ZeroedArray<T> AllocateZeroed(std::size_t count)
{
    const std::size_t bytes = (count == 0 ? 1 : count) * sizeof(T);
    return ZeroedArray<T>(static_cast<T*>(AllocateZeroedBytes(bytes)), ZeroedDeleter{bytes});
}

} // namespace Vantrel
