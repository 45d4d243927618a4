// The noise generator's block fill must give exactly the values of one call after another
// and leave the generator where those calls would, for any count.
#include "dsp/NoiseSource.h"

#include <gtest/gtest.h>

#include <vector>

using Tessaro9V::NoiseSource;

TEST (NoiseSource, FillGivesTheSequenceOfSingleCalls)
{
    NoiseSource filled (12345), single (12345);
    for (const int count : { 0, 1, 3, 4, 5, 7, 8, 9, 64, 1000 })
    {
        std::vector<uint32_t> block (static_cast<size_t> (count) + 1, 0xdeadbeef);
        filled.fill (block.data(), count);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ (block[static_cast<size_t> (i)], single.next()) << "count " << count << ", value " << i;
        EXPECT_EQ (block.back(), 0xdeadbeefu) << "count " << count; // nothing written past the end
        EXPECT_EQ (filled.next(), single.next()) << "after a fill of " << count;
    }
}
