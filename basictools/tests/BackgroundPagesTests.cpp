/*
 * Checks that BackgroundPages makes added memory ranges present without changing their content.
 * The tests add blocks, call Start, and then either call Wait or let the destructor join, before
 * asking the system which pages are resident. Where populating ahead is unsupported, the checks
 * that depend on it are skipped.
 */
#include "basictools/BackgroundPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace Vantrel
{
namespace
{

const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

// Pages of [data, data + bytes) the system has not made present.
std::size_t AbsentPages(const void* data, std::size_t bytes)
{
    // mincore needs a page-aligned start, so the range is widened to whole pages. With 4096-byte
    // pages, 100 bytes at address 4196 become 4096 to 8192, one page.
    const uintptr_t begin = reinterpret_cast<uintptr_t>(data) & ~(kPage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes + kPage - 1) & ~(kPage - 1);
    std::vector<unsigned char> resident((end - begin) / kPage);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, resident.data()) != 0)
    {
        ADD_FAILURE() << "mincore failed";
        // Reports every page as absent, so a failed query cannot pass for a fully present block.
        return resident.size();
    }
    return static_cast<std::size_t>(
        std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) == 0; }));
}

bool AllZero(const uint8_t* data, std::size_t bytes)
{
    return std::all_of(data, data + bytes, [](uint8_t b) { return b == 0; });
}

TEST(BackgroundPages, ZeroedBlocksOfEverySizeArePresentAfterTheWaitAndStillZero)
{
    const std::size_t sizes[] = {1, 100, 4096, 64 * 1024 - 1, 64 * 1024, 3 * 1024 * 1024 + 5};
    // Declared before pages, so the blocks are destroyed after it and outlive any work still
    // running when an assertion leaves the test early.
    std::vector<ZeroedArray<uint8_t>> blocks;
    BackgroundPages pages;
    for (std::size_t bytes : sizes)
    {
        blocks.push_back(AllocateZeroed<uint8_t>(bytes));
        ASSERT_NE(blocks.back(), nullptr);
        pages.Add(blocks.back().get(), bytes);
    }
    // A large block is pages of its own, untouched until populated.
    if (BackgroundPages::PopulatesAhead())
    {
        // Asks only for more than half, which tolerates some pages being present already: with
        // 4096-byte pages, over 384 must be absent.
        EXPECT_GT(AbsentPages(blocks.back().get(), sizes[5]), sizes[5] / kPage / 2);
    }
    pages.Start();
    pages.Wait();
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        EXPECT_EQ(AbsentPages(blocks[i].get(), sizes[i]), 0u) << sizes[i] << " bytes";
        EXPECT_TRUE(AllZero(blocks[i].get(), sizes[i])) << sizes[i] << " bytes";
    }
}

TEST(BackgroundPages, PopulatingKeepsWhatIsWrittenMeanwhile)
{
    if (!BackgroundPages::PopulatesAhead())
    {
        GTEST_SKIP() << "this system cannot populate pages ahead";
    }
    const std::size_t bytes = 8 * 1024 * 1024;
    ZeroedArray<uint8_t> block = AllocateZeroed<uint8_t>(bytes);
    BackgroundPages pages;
    pages.Add(block.get(), bytes);
    pages.Start();
    // The owner may use the memory while its pages are made present.
    for (std::size_t i = 0; i < bytes; i += 4096 + 7)
    {
        // The step of 4103 shifts the offset within the page each time. The values run from 1 to
        // 251, never 0, so a write wiped by populating would show.
        block[i] = static_cast<uint8_t>(i % 251 + 1);
    }
    pages.Wait();
    EXPECT_EQ(AbsentPages(block.get(), bytes), 0u);
    for (std::size_t i = 0; i < bytes; ++i)
    {
        const uint8_t want = i % (4096 + 7) == 0 ? static_cast<uint8_t>(i % 251 + 1) : 0;
        if (block[i] != want)
        {
            FAIL() << "byte " << i << " is " << int(block[i]) << ", not " << int(want);
        }
    }
}

TEST(BackgroundPages, RestartsWaitsAndTheEndJoinWithoutRanges)
{
    ZeroedArray<uint8_t> a = AllocateZeroed<uint8_t>(1 << 20);
    ZeroedArray<uint8_t> b = AllocateZeroed<uint8_t>(1 << 20);
    {
        BackgroundPages pages;
        pages.Wait();
        pages.Start(); // nothing added: nothing to do
        pages.Add(a.get(), 1 << 20);
        pages.Start();
        pages.Add(b.get(), 1 << 20);
        // A null range must be accepted and ignored, even with a size other than zero.
        pages.Add(nullptr, 100);
        pages.Start(); // waits for the first start, then populates b
        // Left running: the destructor joins.
    }
    // Checked after the scope has closed, because only the destructor's join guarantees that b is
    // finished.
    EXPECT_EQ(AbsentPages(a.get(), 1 << 20), 0u);
    EXPECT_EQ(AbsentPages(b.get(), 1 << 20), 0u);
}

} // namespace
} // namespace Vantrel
