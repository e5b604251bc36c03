// Both image codecs the family links, decoded through JUCE as the boards and
// the key finder use them. A codec built against headers that disagree with
// it (a `boolean` of another size in libjpeg's structs) compiles and links,
// then decodes garbage or corrupts memory, so these run on every platform.
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

namespace
{
// A 16 x 16 baseline JPEG of the colour (51, 102, 204), made by another
// encoder than JUCE's.
const unsigned char solidJpeg[] = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02, 0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x02, 0x02, 0x04, 0x03, 0x02, 0x02, 0x02, 0x02, 0x05, 0x04, 0x04, 0x03, 0x04, 0x06, 0x05, 0x06, 0x06, 0x06, 0x05, 0x06, 0x06, 0x06, 0x07, 0x09, 0x08, 0x06, 0x07, 0x09, 0x07, 0x06, 0x06, 0x08, 0x0b, 0x08, 0x09, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x06, 0x08, 0x0b, 0x0c, 0x0b, 0x0a, 0x0c, 0x09, 0x0a, 0x0a, 0x0a, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x05, 0x03, 0x03, 0x05, 0x0a, 0x07, 0x06, 0x07, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x10, 0x00, 0x10, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xc4, 0x00, 0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xc4, 0x00, 0x15, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3f, 0x00, 0x83, 0xaf, 0x04, 0xee, 0x00, 0x00, 0x3f, 0xff, 0xd9};

// Red climbs from 0 to 255 across the width, green does so down the height, and blue follows the
// diagonal. Both sizes must be at least 2, because the ramps divide by w - 1 and h - 1. With w =
// 97, x = 48 gives 48 * 255 / 96 = 127.
juce::Image testPattern (int w, int h)
{
    // The pixels start uncleared, which is fine because the loops write each one.
    juce::Image image (juce::Image::RGB, w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 255 / (w - 1)), (juce::uint8) (y * 255 / (h - 1)), (juce::uint8) ((x + y) % 256)));
    return image;
}

// Returns the worst error of any colour channel at any pixel, so one bad pixel cannot hide in an
// average. Alpha is ignored. The loops follow the size of a, so callers check that the sizes match
// first.
int largestChannelDifference (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            // The 8-bit channels are promoted to int before the subtraction, so a negative
            // difference reaches std::abs intact instead of wrapping.
            worst = juce::jmax (worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()));
        }
    return worst;
}
} // namespace

TEST (ImageCodecs, PngRoundTripIsExact)
{
    // A row of 97 RGB pixels takes 291 bytes, not a multiple of four, so mixing up row length and
    // padded stride would shift the picture.
    const auto original = testPattern (97, 61);
    juce::PNGImageFormat png;
    juce::MemoryOutputStream encoded;
    ASSERT_TRUE (png.writeImageToStream (original, encoded));

    // The stream reads the encoder's buffer without copying it, so encoded must outlive it and
    // stay unchanged.
    juce::MemoryInputStream in (encoded.getData(), encoded.getDataSize(), false);
    ASSERT_TRUE (png.canUnderstand (in));
    // Decoding starts from the memory block again, so it does not matter how far canUnderstand
    // moved the stream. The format is recognised from the data itself.
    const auto decoded = juce::ImageFileFormat::loadFrom (encoded.getData(), encoded.getDataSize());
    ASSERT_TRUE (decoded.isValid());
    ASSERT_EQ (decoded.getBounds(), original.getBounds());
    EXPECT_EQ (largestChannelDifference (decoded, original), 0);
}

TEST (ImageCodecs, PngKeepsTransparency)
{
    // Cleared to transparent, so the untouched pixel at (0, 0) can serve as the fully transparent
    // sample.
    juce::Image original (juce::Image::ARGB, 8, 4, true);
    original.setPixelAt (1, 1, juce::Colours::white);
    original.setPixelAt (2, 1, juce::Colour (0x80ff0000));
    juce::PNGImageFormat png;
    juce::MemoryOutputStream encoded;
    ASSERT_TRUE (png.writeImageToStream (original, encoded));
    const auto decoded = juce::ImageFileFormat::loadFrom (encoded.getData(), encoded.getDataSize());
    ASSERT_TRUE (decoded.isValid());
    EXPECT_EQ (decoded.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (decoded.getPixelAt (1, 1).getARGB(), 0xffffffffu);
    // JUCE keeps ARGB pixels multiplied by their alpha while PNG stores them unmultiplied, so a
    // half-transparent colour can be rounded on the way. Hence just its alpha is checked, with one
    // step of slack, whereas opaque white must return exactly.
    EXPECT_NEAR (decoded.getPixelAt (2, 1).getAlpha(), 0x80, 1);
}

TEST (ImageCodecs, JpegFromAnotherEncoderDecodesToItsColour)
{
    juce::JPEGImageFormat jpeg;
    juce::MemoryInputStream in (solidJpeg, sizeof (solidJpeg), false);
    ASSERT_TRUE (jpeg.canUnderstand (in));
    const auto decoded = juce::ImageFileFormat::loadFrom (solidJpeg, sizeof (solidJpeg));
    ASSERT_TRUE (decoded.isValid());
    ASSERT_EQ (decoded.getWidth(), 16);
    ASSERT_EQ (decoded.getHeight(), 16);
    // JPEG works in 8 x 8 blocks: these points are the first pixel of the first block and the
    // first and last pixels of the last one.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{8, 8}, std::pair{15, 15}})
    {
        const auto c = decoded.getPixelAt (x, y);
        // Three steps cover the rounding of the colour conversion. The channels are at least 51
        // apart, so swapped channels would still fail.
        EXPECT_NEAR (c.getRed(), 51, 3) << x << "," << y;
        EXPECT_NEAR (c.getGreen(), 102, 3) << x << "," << y;
        EXPECT_NEAR (c.getBlue(), 204, 3) << x << "," << y;
    }
}

TEST (ImageCodecs, JpegRoundTripStaysClose)
{
    // In this size x + y peaks at 119 + 79 = 198, so the blue ramp never wraps at 256 and has no
    // hard edge for JPEG to smear.
    const auto original = testPattern (120, 80);
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.95f);
    juce::MemoryOutputStream encoded;
    ASSERT_TRUE (jpeg.writeImageToStream (original, encoded));
    // A successful return alone does not show that a picture was written, so the size is checked
    // too.
    ASSERT_GT (encoded.getDataSize(), 100u);

    const auto decoded = juce::ImageFileFormat::loadFrom (encoded.getData(), encoded.getDataSize());
    ASSERT_TRUE (decoded.isValid());
    ASSERT_EQ (decoded.getBounds(), original.getBounds());
    // smooth ramps survive a high-quality JPEG within a few steps
    const auto area = juce::Rectangle<int> (8, 8, 104, 64);
    // The area covers x 8 to 111 and y 8 to 71, leaving out an 8-pixel border. Both images are
    // clipped alike, so the helper still compares matching pixels.
    EXPECT_LE (largestChannelDifference (decoded.getClippedImage (area), original.getClippedImage (area)), 24);
}
