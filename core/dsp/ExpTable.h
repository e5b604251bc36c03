#pragma once

// The table of 2^(k/128) for the table-driven exp, worked out at compile time
// in fixed-point integer arithmetic, so no floating-point rounding (nor the
// compiler's or the machine's) enters it. Internal to core/dsp.

#include <array>
#include <cstdint>

namespace orvane
{
namespace expkernel
{

/** Entries per octave. */
inline constexpr int tableSize = 128;

namespace generator
{
// A value in [0, 2^32) with 160 fraction bits, in little-endian 32-bit limbs:
// 2^(k/128) comes out within a few hundred units of 2^-160, far closer than
// the table's rounding needs (about 2^-110).
inline constexpr int limbs = 6;
inline constexpr int fractionBits = 32 * (limbs - 1);
using Fixed = std::array<std::uint32_t, limbs>;

constexpr Fixed one() noexcept
{
    Fixed a{};
    a[limbs - 1] = 1;
    return a;
}

constexpr bool isZero (const Fixed& a) noexcept
{
    for (auto limb : a)
        if (limb != 0)
            return false;
    return true;
}

constexpr bool lessThan (const Fixed& a, const Fixed& b) noexcept
{
    for (int i = limbs - 1; i >= 0; --i)
        if (a[(std::size_t) i] != b[(std::size_t) i])
            return a[(std::size_t) i] < b[(std::size_t) i];
    return false;
}

constexpr Fixed add (Fixed a, const Fixed& b) noexcept
{
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < limbs; ++i)
    {
        const std::uint64_t sum = (std::uint64_t) a[i] + b[i] + carry;
        a[i] = (std::uint32_t) sum;
        carry = sum >> 32;
    }
    return a;
}

/** a - b for a >= b. */
constexpr Fixed subtract (Fixed a, const Fixed& b) noexcept
{
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < limbs; ++i)
    {
        const std::uint64_t difference = (std::uint64_t) a[i] - b[i] - borrow;
        a[i] = (std::uint32_t) difference;
        borrow = (difference >> 32) != 0 ? 1 : 0;
    }
    return a;
}

/** a / d, rounded down. */
constexpr Fixed divide (Fixed a, std::uint32_t d) noexcept
{
    std::uint64_t remainder = 0;
    for (int i = limbs - 1; i >= 0; --i)
    {
        const std::uint64_t current = (remainder << 32) | a[(std::size_t) i];
        a[(std::size_t) i] = (std::uint32_t) (current / d);
        remainder = current % d;
    }
    return a;
}

/** a * b, rounded down. */
constexpr Fixed multiply (const Fixed& a, const Fixed& b) noexcept
{
    std::array<std::uint32_t, 2 * limbs> product{};
    for (std::size_t i = 0; i < limbs; ++i)
    {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < limbs; ++j)
        {
            const std::uint64_t t = (std::uint64_t) a[i] * b[j] + product[i + j] + carry;
            product[i + j] = (std::uint32_t) t;
            carry = t >> 32;
        }
        product[i + limbs] = (std::uint32_t) carry;
    }
    Fixed result{};
    for (std::size_t i = 0; i < limbs; ++i)
        result[i] = product[i + limbs - 1];
    return result;
}

constexpr bool bitAt (const Fixed& a, int position) noexcept
{
    return ((a[(std::size_t) (position / 32)] >> (position % 32)) & 1u) != 0;
}

/** The value of bits [low, low + count) as an integer (count <= 64). */
constexpr std::uint64_t bitsFrom (const Fixed& a, int low, int count) noexcept
{
    std::uint64_t bits = 0;
    for (int p = low + count - 1; p >= low; --p)
        bits = (bits << 1) | (bitAt (a, p) ? 1u : 0u);
    return bits;
}

/** n * 2^shift as a Fixed (n * 2^shift < 2^(32 * limbs)). */
constexpr Fixed fromInteger (std::uint64_t n, int shift) noexcept
{
    Fixed a{};
    for (int p = 0; p < 64; ++p)
        if (((n >> p) & 1u) != 0)
            a[(std::size_t) ((p + shift) / 32)] |= 1u << ((p + shift) % 32);
    return a;
}

/** ln 2 = sum over j >= 1 of 1 / (j 2^j). */
constexpr Fixed ln2() noexcept
{
    Fixed sum{};
    Fixed power = one();
    for (std::uint32_t j = 1; j <= (std::uint32_t) fractionBits; ++j)
    {
        power = divide (power, 2);
        sum = add (sum, divide (power, j));
    }
    return sum;
}

/** e^x by its series, for 0 <= x < 1. */
constexpr Fixed exp (const Fixed& x) noexcept
{
    Fixed sum = one();
    Fixed term = one();
    for (std::uint32_t n = 1; !isZero (term); ++n)
    {
        term = divide (multiply (term, x), n);
        sum = add (sum, term);
    }
    return sum;
}

/** The bits of n / d * 2^exponent rounded to the nearest double, for 0 < n and
    0 < d < 2^62: binary long division, one quotient bit at a time.
*/
constexpr std::uint64_t quotientBits (const Fixed& n, std::uint64_t d, int exponent, bool negative) noexcept
{
    std::uint64_t remainder = 0, significand = 0;
    int taken = 0, leading = 0;
    bool roundBit = false, sticky = false;
    // Quotient bit p has weight 2^p; 64 bits below the point are enough.
    for (int p = 32 * limbs - 1; p >= -64; --p)
    {
        remainder = (remainder << 1) | (p >= 0 && bitAt (n, p) ? 1u : 0u);
        const bool bit = remainder >= d;
        if (bit)
            remainder -= d;
        if (taken == 0 && !bit)
            continue;
        if (taken == 0)
            leading = p;
        if (taken < 53)
            significand = (significand << 1) | (bit ? 1u : 0u);
        else if (taken == 53)
            roundBit = bit;
        else
            sticky = sticky || bit;
        ++taken;
    }
    sticky = sticky || remainder != 0;
    int e = leading + exponent;
    if (roundBit && (sticky || (significand & 1u) != 0))
        ++significand;
    if (significand == (std::uint64_t{1} << 53))
    {
        significand >>= 1;
        ++e;
    }
    return (negative ? std::uint64_t{1} << 63 : 0) | ((std::uint64_t) (e + 1023) << 52) | (significand & ((std::uint64_t{1} << 52) - 1));
}

/** For each k, the relative tail of the double nearest 2^(k/N) (the bits of
    the nearest double to 2^(k/N) / H - 1, H that nearest double), then the
    bits of H less k << 45, so that adding the scaled exponent gives the scale.
*/
constexpr std::array<std::uint64_t, 2 * tableSize> makeTable() noexcept
{
    std::array<std::uint64_t, 2 * tableSize> table{};
    const Fixed step = exp (divide (ln2(), tableSize));
    Fixed value = one();
    constexpr int shift = fractionBits - 52;
    for (int k = 0; k < tableSize; ++k)
    {
        if (k > 0)
            value = multiply (value, step);
        // H as a 53-bit integer: value * 2^52, rounded to nearest.
        const std::uint64_t h = bitsFrom (value, shift, 53) + (bitAt (value, shift - 1) ? 1u : 0u);
        const Fixed rounded = fromInteger (h, shift);
        const bool below = lessThan (value, rounded);
        const Fixed difference = below ? subtract (rounded, value) : subtract (value, rounded);
        const auto i = (std::size_t) (2 * k);
        table[i] = isZero (difference) ? 0 : quotientBits (difference, h, -shift, below);
        table[i + 1] = ((std::uint64_t{1023} << 52) | (h - (std::uint64_t{1} << 52))) - ((std::uint64_t) k << 45);
    }
    return table;
}
} // namespace generator

/** Pairs of (relative tail, scale bits less k << 45) for k = 0 .. tableSize - 1. */
inline constexpr std::array<std::uint64_t, 2 * tableSize> table = generator::makeTable();

} // namespace expkernel
} // namespace orvane
