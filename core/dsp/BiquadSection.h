#pragma once

namespace orvane
{

/** One second-order filter section in transposed direct form II.

    The coefficients are normalised to a0 = 1. A fresh section passes its
    input unchanged. Designing writes only the five coefficients, so a section
    can be redesigned every block while its states carry on.
*/
struct BiquadSection
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double z1 = 0.0;
    double z2 = 0.0;

    /** Back to the fresh state: b0 = 1, every other coefficient and both states 0. */
    void resetToPassThrough() noexcept { *this = BiquadSection(); }

    /** Clears the states and keeps the coefficients. */
    void clear() noexcept { z1 = z2 = 0.0; }

    double process (double x) noexcept
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

/** The frequency every section design uses: min (0.49 * sampleRate, max (5, hz)). */
double limitFilterHz (double hz, double sampleRate) noexcept;

/** RBJ high-pass. */
void designHighPass (BiquadSection& section, double hz, double q, double sampleRate) noexcept;

/** RBJ band-pass with 0 dB peak gain. */
void designBandPass (BiquadSection& section, double hz, double q, double sampleRate) noexcept;

/** RBJ high shelf; q sets the shelf slope. */
void designHighShelf (BiquadSection& section, double hz, double q, double gainDb, double sampleRate) noexcept;

/** RBJ peaking equaliser with gainDb at hz. */
void designPeaking (BiquadSection& section, double hz, double q, double gainDb, double sampleRate) noexcept;

/** Second-order all-pass (Q = 1/sqrt 2) turning the phase by 180 degrees at hz. */
void designAllPass (BiquadSection& section, double hz, double sampleRate) noexcept;

/** The section's gain in dB at hz (no frequency limit), floored at -240 dB.
    Returns NaN when the response has no finite value there.
*/
double biquadResponseDb (const BiquadSection& section, double hz, double sampleRate) noexcept;

} // namespace orvane
