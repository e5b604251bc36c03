/*
 * Filters a block of one or two channels in place through a series of biquad sections, then
 * applies a gain. The run-time section count selects a template instance, so the loops over the
 * sections have a length fixed at compile time. Each instance works on local copies of the
 * sections and hands their states back at the end, so the next block carries on from there.
 */
#include "dsp/SectionChain.h"

namespace orvane
{

namespace
{
template <int N>
void runChain (BiquadSection* const* left, BiquadSection* const* right, double* l, double* r, int numSamples, double gain) noexcept
{
    // Samples and section members are all doubles, so a write through l or r could alias a
    // section; local copies spare reloading coefficients and states after each store.
    BiquadSection a[N], b[N];
    for (int k = 0; k < N; ++k)
        a[k] = *left[k];

    // With one channel the right list is not read, so it may be null too.
    if (r == nullptr)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            double x = l[i];
            for (int k = 0; k < N; ++k)
                x = a[k].process (x);
            // The gain comes after the last section, so the stored states do not depend on it.
            l[i] = x * gain;
        }
    }
    else
    {
        for (int k = 0; k < N; ++k)
            b[k] = *right[k];

        for (int i = 0; i < numSamples; ++i)
        {
            double x = l[i], y = r[i];
            for (int k = 0; k < N; ++k)
            {
                x = a[k].process (x);
                y = b[k].process (y);
            }
            l[i] = x * gain;
            r[i] = y * gain;
        }

        for (int k = 0; k < N; ++k)
        {
            right[k]->z1 = b[k].z1;
            right[k]->z2 = b[k].z2;
        }
    }

    // Only the states go back, as process leaves the coefficients alone. A section must be listed
    // once: a second copy would start from the same state and overwrite the first one's result.
    for (int k = 0; k < N; ++k)
    {
        left[k]->z1 = a[k].z1;
        left[k]->z2 = a[k].z2;
    }
}

void scale (double* samples, int numSamples, double gain) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] *= gain;
}
} // namespace

void runSectionChain (BiquadSection* const* left,
                      BiquadSection* const* right,
                      int count,
                      double* leftSamples,
                      double* rightSamples,
                      int numSamples,
                      double gain) noexcept
{
    switch (count)
    {
        case 1:
            return runChain<1> (left, right, leftSamples, rightSamples, numSamples, gain);
        case 2:
            return runChain<2> (left, right, leftSamples, rightSamples, numSamples, gain);
        case 3:
            return runChain<3> (left, right, leftSamples, rightSamples, numSamples, gain);
        case 4:
            return runChain<4> (left, right, leftSamples, rightSamples, numSamples, gain);
        case 5:
            return runChain<5> (left, right, leftSamples, rightSamples, numSamples, gain);
        case 6:
            return runChain<6> (left, right, leftSamples, rightSamples, numSamples, gain);
        case 7:
            return runChain<7> (left, right, leftSamples, rightSamples, numSamples, gain);
        case 8:
            return runChain<8> (left, right, leftSamples, rightSamples, numSamples, gain);
        // With a count of 0 the samples still get the gain, and neither list is read.
        default:
            scale (leftSamples, numSamples, gain);
            if (rightSamples != nullptr)
                scale (rightSamples, numSamples, gain);
            return;
    }
}

} // namespace orvane
