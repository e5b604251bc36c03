// Writes a chord of equal sines as a 16-bit stereo WAV at 44.1 kHz, both
// channels alike, for the lame encoder.
//   orvane_chord_wav <file.wav> <seconds> <MIDI note> <MIDI note> <MIDI note>

#include "KeySignals.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// Writes the lowest byte first, as WAV fields need: put (out, 44100, 4) appends 44 AC 00 00 in
// hex. bytes must not exceed 4, the width of value.
void put (std::vector<unsigned char>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back ((unsigned char) (value >> (8 * i)));
}

// Copies four characters without the terminating zero, so the string must hold at least four,
// counting the trailing space in "fmt ".
void put (std::vector<unsigned char>& out, const char* fourCC)
{
    out.insert (out.end(), fourCC, fourCC + 4);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 6)
    {
        std::fprintf (stderr, "usage: %s <file.wav> <seconds> <MIDI note> <MIDI note> <MIDI note>\n", argv[0]);
        return 2;
    }
    using orvane::test::noteHz;
    constexpr int rate = 44100;
    const int frames = (int) (std::atof (argv[2]) * rate);
    const auto mono = orvane::test::renderChord (
        {noteHz (std::atoi (argv[3])), noteHz (std::atoi (argv[4])), noteHz (std::atoi (argv[5]))},
        rate,
        frames);

    // Two channels of two bytes make 4 bytes per frame. The RIFF size is 36 more: 4 for "WAVE", 24
    // for the format chunk and 8 for the data chunk's header.
    const std::uint32_t dataBytes = (std::uint32_t) frames * 4;
    std::vector<unsigned char> out;
    put (out, "RIFF");
    put (out, 36 + dataBytes, 4);
    put (out, "WAVE");
    put (out, "fmt ");
    put (out, 16, 4);
    put (out, 1, 2); // PCM
    put (out, 2, 2);
    put (out, rate, 4);
    put (out, rate * 4, 4);
    put (out, 4, 2);
    put (out, 16, 2);
    put (out, "data");
    put (out, dataBytes, 4);
    for (const float x : mono)
    {
        // Going through int16_t keeps the two's complement bits: -1.0 becomes -32767, stored as 01
        // 80. Samples must stay within -1..1 to fit.
        const auto sample = (std::uint32_t) (std::int16_t) std::lround (x * 32767.0f);
        put (out, sample, 2);
        put (out, sample, 2);
    }

    // fclose flushes what is still buffered, so its failure counts as a failed write too.
    FILE* file = std::fopen (argv[1], "wb");
    const bool written = file != nullptr && std::fwrite (out.data(), 1, out.size(), file) == out.size();
    if (file != nullptr && std::fclose (file) != 0)
        return 1;
    return written ? 0 : 1;
}
