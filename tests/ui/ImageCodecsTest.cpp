#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>

// The image codecs are linked from outside JUCE (system or cross-built
// libraries); a header that disagrees with its library compiles and then
// decodes garbage or corrupts memory, so each one goes through a round trip.
namespace
{
juce::Image pattern()
{
    juce::Image image (juce::Image::RGB, 96, 64, true);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 2), (juce::uint8) (y * 3), (juce::uint8) (255 - x - y)));
    return image;
}

juce::Image roundTrip (juce::ImageFileFormat& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    if (!format.writeImageToStream (image, out))
        return {};
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    if (!format.canUnderstand (in))
        return {};
    in.setPosition (0);
    return format.decodeImage (in);
}

int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = std::max ({largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue())});
        }
    return largest;
}
} // namespace

TEST (ImageCodecs, PngAndJpegRoundTrips)
{
    const auto original = pattern();

    juce::PNGImageFormat png;
    const auto fromPng = roundTrip (png, original);
    ASSERT_TRUE (fromPng.isValid());
    ASSERT_EQ (fromPng.getBounds(), original.getBounds());
    EXPECT_EQ (largestDifference (fromPng, original), 0);

    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.95f);
    const auto fromJpeg = roundTrip (jpeg, original);
    ASSERT_TRUE (fromJpeg.isValid());
    ASSERT_EQ (fromJpeg.getBounds(), original.getBounds());
    EXPECT_LE (largestDifference (fromJpeg, original), 24); // lossy, but a smooth ramp survives
}
