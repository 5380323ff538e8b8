#include <gtest/gtest.h>

#include "Common/Kernel/FrameworkHelpers.h"

TEST(Helpers, Placeholder)
{
    EXPECT_EQ(Vantrel::FrameworkHelpers::LowestSetBit(0x10), 4);
}
