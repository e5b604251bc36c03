#include "dsp/ExpTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace orvane;

namespace
{
double fromBits (std::uint64_t b)
{
    double x;
    std::memcpy (&x, &b, sizeof x);
    return x;
}
} // namespace

// The table the exp used before it was generated: its FNV-1a hash over the
// entries' little-endian bytes and a few entries, so the sound stays the same.
TEST (ExpTable, HoldsTheBitsOfTheTableItReplaced)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (const auto entry : expkernel::table)
        for (int b = 0; b < 8; ++b)
        {
            hash ^= (entry >> (8 * b)) & 0xff;
            hash *= 1099511628211ull;
        }
    EXPECT_EQ (hash, 0xd6384ea3845c1f4bull);

    const std::pair<int, std::uint64_t> entries[] = {
        {0, 0x0000000000000000ull},
        {1, 0x3ff0000000000000ull},
        {2, 0x3c9b3b4f1a88bf6eull},
        {3, 0x3feff63da9fb3335ull},
        {77, 0x3feee7db34e59ff7ull},
        {200, 0xbc68d6f438ad9334ull},
        {254, 0x3c5305c14160cc89ull},
        {255, 0x3feff3c22b8f71f1ull},
    };
    for (const auto& [index, bits] : entries)
        EXPECT_EQ (expkernel::table[(std::size_t) index], bits) << "entry " << index;
}

// Checked another way: each scale is the double nearest 2^(k/N) and its tail
// is the relative rest, as long double's exp2 sees them.
TEST (ExpTable, EachScaleIsTheNearestDoubleAndItsTailTheRelativeRest)
{
    for (int k = 0; k < expkernel::tableSize; ++k)
    {
        const auto i = (std::size_t) (2 * k);
        const double scale = fromBits (expkernel::table[i + 1] + ((std::uint64_t) k << 45));
        const long double exact = std::exp2 ((long double) k / expkernel::tableSize);
        EXPECT_EQ (scale, (double) exact) << "k " << k;

        const long double tail = fromBits (expkernel::table[i]);
        const long double rest = (exact - scale) / scale;
        // long double carries the rest to about 10 of its 53 bits.
        EXPECT_NEAR ((double) tail, (double) rest, 0x1p-62) << "k " << k;
        EXPECT_LT (std::abs (tail), 0x1p-53) << "k " << k;
    }
}
