#pragma once

#include <cstdint>

namespace Vantrel::TestSupport
{

// Counts calls of the global allocation functions made on the calling thread
// while armed. Test executables replace operator new/delete and export them,
// so libraries loaded with dlopen allocate through the counter too.
//
// In the sanitizer tree the sanitizer owns the allocation functions;
// IsSupported() is then false and counts stay 0.
class AllocationCounter
{
public:
    static bool IsSupported();

    // Arms counting on this thread, from zero.
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations made on this thread since construction or the last Reset().
    int64_t Count() const;
    void Reset();
};

} // namespace Vantrel::TestSupport

// Asserts that the statement allocates nothing on this thread.
#define CORVANA_EXPECT_NO_ALLOCATION(statement)                                                              \
    do                                                                                                       \
    {                                                                                                        \
        ::Vantrel::TestSupport::AllocationCounter corvanaAllocCounter_;                                      \
        statement;                                                                                           \
        EXPECT_EQ(corvanaAllocCounter_.Count(), 0) << "allocation in: " #statement;                          \
    } while (0)
