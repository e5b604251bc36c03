/*
 * Checks the images built into the program and the three ways to reach them: raw bytes by resource
 * name, decoded images by file name, and knob sets by slug and size. One table of names and sizes
 * drives the checks on the list and on the art. Cached results are recognised by identity, meaning
 * the same address or the same shared pixels, rather than by equal content. The last tests read
 * the pixels to make sure that the art fits the area the knob drawing uses and that neighbouring
 * frames differ.
 */
#include "EmbeddedImages.h"

#include <EmbeddedResources.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace orvane;

namespace
{
struct TableRow
{
    const char* resource;
    const char* file;
    int width, height;
};

// Rows must stand in the order of the embedded list, because the first test compares them index by
// index. The base strip holds 64 frames of 128 rows, hence 8192.
const TableRow table[] = {
    {"orvane_badge_128_png", "orvane_badge_128.png", 128, 128},
    {"knob_base_128_png", "knob_base_128.png", 128, 8192},
    {"knob_jaskow_128_png", "knob_jaskow_128.png", 128, 128},
    {"knob_vorrin_128_png", "knob_vorrin_128.png", 128, 128},
    {"knob_lunvik_128_png", "knob_lunvik_128.png", 128, 128},
    {"knob_yarrel_128_png", "knob_yarrel_128.png", 128, 128},
    {"knob_tamsel_128_png", "knob_tamsel_128.png", 128, 128},
    {"knob_tamsel_256_png", "knob_tamsel_256.png", 256, 256},
    {"knob_marnet_128_png", "knob_marnet_128.png", 128, 128},
    {"knob_wendro_128_png", "knob_wendro_128.png", 128, 128},
    {"knob_hobrin_128_png", "knob_hobrin_128.png", 128, 128},
    {"knob_krevin_128_png", "knob_krevin_128.png", 128, 128},
    {"knob_doskel_128_png", "knob_doskel_128.png", 128, 128},
    {"knob_nubrel_128_png", "knob_nubrel_128.png", 128, 128},
    {"knob_pirrow_128_png", "knob_pirrow_128.png", 128, 128},
};

// Art outside the rectangle the knob drawing crops would silently vanish.
int opaquePixelsOutsideCrop (const juce::Image& image, int top, int side)
{
    // For side 128 the crop starts at (13, 4) and measures 102 by 120, so columns 13 to 114 and
    // rows 4 to 123 may hold art. For side 256 it starts at (26, 8) and measures 205 by 241.
    const auto cropX = juce::roundToInt (0.1f * (float) side), cropY = juce::roundToInt (0.03f * (float) side);
    const auto cropW = juce::roundToInt (0.8f * (float) side), cropH = juce::roundToInt (0.94f * (float) side);
    int count = 0;
    // Rows are counted from top, which selects one frame of a strip. Even a faint pixel counts,
    // since the test is for alpha other than zero.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (!juce::Rectangle<int> (cropX, cropY, cropW, cropH).contains (x, y) && image.getPixelAt (x, top + y).getAlpha() != 0)
                ++count;
    return count;
}
} // namespace

TEST (EmbeddedImages, TableHoldsTheFifteenImagesInOrder)
{
    // Stops the test on a wrong count, because the loop below indexes both lists up to 14.
    ASSERT_EQ (EmbeddedResources::namedResourceListSize, 15);
    for (int i = 0; i < 15; ++i)
    {
        SCOPED_TRACE (table[i].file);
        EXPECT_STREQ (EmbeddedResources::namedResourceList[i], table[i].resource);
        EXPECT_STREQ (EmbeddedResources::originalFilenames[i], table[i].file);
        EXPECT_STREQ (EmbeddedResources::getNamedResourceOriginalFilename (table[i].resource), table[i].file);

        const auto image = getEmbeddedImage (table[i].file);
        // An invalid image ends the test here, before its size is compared.
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), table[i].width);
        EXPECT_EQ (image.getHeight(), table[i].height);
        EXPECT_TRUE (image.hasAlphaChannel());
    }
}

TEST (EmbeddedImages, NamedResourceLooksUpResourceNamesOnly)
{
    int size = -1;
    const auto* strip = EmbeddedResources::getNamedResource ("knob_base_128_png", size);
    ASSERT_NE (strip, nullptr);
    EXPECT_EQ (size, EmbeddedResources::knob_base_128_pngSize);
    // A PNG file begins with the byte 0x89 and the letters PNG, so this tells real image data from
    // a mere non-null pointer.
    EXPECT_EQ (std::memcmp (strip, "\x89PNG", 4), 0);

    for (const char* miss : {"knob_base_128.png", "", static_cast<const char*> (nullptr), "KNOB_BASE_128_PNG"})
    {
        // Set to a wrong value before each miss, to prove that a failed lookup writes zero instead
        // of leaving the size alone.
        size = 123;
        EXPECT_EQ (EmbeddedResources::getNamedResource (miss, size), nullptr);
        EXPECT_EQ (size, 0);
    }

    EXPECT_STREQ (EmbeddedResources::getNamedResourceOriginalFilename ("knob_tamsel_256_png"), "knob_tamsel_256.png");
    EXPECT_EQ (EmbeddedResources::getNamedResourceOriginalFilename ("knob_tamsel_512_png"), nullptr);
    EXPECT_EQ (EmbeddedResources::getNamedResourceOriginalFilename (nullptr), nullptr);
    EXPECT_EQ (EmbeddedResources::getNamedResourceOriginalFilename ("knob_tamsel_256.png"), nullptr);
}

TEST (EmbeddedImages, NamedResourceMatchesByHashAlone)
{
    // "ba" and "cB" add the same to the 31-hash (98 * 31 + 97 == 99 * 31 + 66).
    int size = 0, collidingSize = 0;
    // The lookup compares hashes and not the text itself, so both misspelt names below must return
    // this same pointer.
    const auto* strip = EmbeddedResources::getNamedResource ("knob_base_128_png", size);
    EXPECT_EQ (EmbeddedResources::getNamedResource ("knob_cBse_128_png", collidingSize), strip);
    EXPECT_EQ (collidingSize, size);

    // Bytes count as signed chars: 104 * 31 + (signed char) 0xA7 == 98 * 31 + 97,
    // while as unsigned bytes the two would differ.
    collidingSize = 0;
    // The hex escape ends at the s, which is not a hex digit. A letter from a to f in that place
    // would be read as part of the escape.
    EXPECT_EQ (EmbeddedResources::getNamedResource ("knob_h\xA7se_128_png", collidingSize), strip);
    EXPECT_EQ (collidingSize, size);
}

TEST (EmbeddedImages, FileNameLookupIsExactAndShared)
{
    const auto badge = getEmbeddedImage ("orvane_badge_128.png");
    ASSERT_TRUE (badge.isValid());
    // Image equality in JUCE asks whether two handles share pixel data. Two separate decodes of
    // the same file would compare unequal.
    EXPECT_EQ (getEmbeddedImage ("orvane_badge_128.png"), badge); // one decoded image while cached

    for (const auto* miss : {"ORVANE_BADGE_128.PNG", "orvane_badge_128_png", "orvane_badge_128", "", "knob_base_256.png"})
        EXPECT_FALSE (getEmbeddedImage (miss).isValid()) << miss;
}

TEST (EmbeddedImages, KnobImagesOfAProduct)
{
    const auto& nubrel = getKnobImage ("nubrel", 128);
    EXPECT_EQ (nubrel.base.getBounds(), juce::Rectangle<int> (128, 8192));
    EXPECT_EQ (nubrel.face.getBounds(), juce::Rectangle<int> (128, 128));
    EXPECT_EQ (nubrel.frameCount, 64);
    // The address is compared, so a repeated call must return the stored set and not build a new
    // one.
    EXPECT_EQ (&getKnobImage ("nubrel", 128), &nubrel);
    EXPECT_NE (&getKnobImage ("krevin", 128), &nubrel);
}

TEST (EmbeddedImages, LargeKeyFinderFaceHasNoBase)
{
    const auto& large = getKnobImage ("tamsel", 256);
    // The table has no base strip of size 256, so the set holds a face alone.
    EXPECT_FALSE (large.base.isValid());
    EXPECT_EQ (large.face.getBounds(), juce::Rectangle<int> (256, 256));
    // The frame count is 64 even without a strip, so test base.isValid() to learn whether there
    // are frames to draw.
    EXPECT_EQ (large.frameCount, 64);
    EXPECT_NE (&getKnobImage ("tamsel", 128), &large);
}

TEST (EmbeddedImages, SlugWithoutFaceIsCachedWithNullFace)
{
    const auto& unknown = getKnobImage ("nosuch", 128);
    // The base depends on the size and not on the slug: an unknown slug still gets the strip for
    // 128.
    EXPECT_TRUE (unknown.base.isValid());
    EXPECT_FALSE (unknown.face.isValid());
    EXPECT_EQ (unknown.frameCount, 64);
    EXPECT_EQ (&getKnobImage ("nosuch", 128), &unknown);

    const auto& empty = getKnobImage ({}, 512);
    EXPECT_FALSE (empty.base.isValid());
    EXPECT_FALSE (empty.face.isValid());
    EXPECT_EQ (empty.frameCount, 64);
}

TEST (EmbeddedImages, FrameChoice)
{
    struct Case
    {
        int frames;
        float proportion;
        int frame;
    };
    // The results fit proportion * (frames - 1), rounded to nearest with ties to even: 63 * 0.25 =
    // 15.75 gives 16, 63 * 0.5 = 31.5 gives 32, and 1 * 0.5 gives 0. Proportions outside 0 to 1
    // are limited first, so -0.3 gives 0 and 1.7 gives 63.
    for (const auto& c : {Case{64, 0.0f, 0}, Case{64, 1.0f, 63}, Case{64, 0.5f, 32}, Case{64, 0.25f, 16}, Case{64, -0.3f, 0}, Case{64, 1.7f, 63}, Case{1, 0.8f, 0}, Case{2, 0.5f, 0}})
        EXPECT_EQ (knobFrameIndex (c.frames, c.proportion), c.frame) << c.frames << " frames at " << c.proportion;
}

TEST (EmbeddedImages, KnobArtStaysInsideTheDrawnCrop)
{
    const auto& nubrel = getKnobImage ("nubrel", 128);
    for (int frame = 0; frame < nubrel.frameCount; ++frame)
        EXPECT_EQ (opaquePixelsOutsideCrop (nubrel.base, frame * 128, 128), 0) << "base frame " << frame;

    for (const auto& row : table)
    {
        // Leaves out the badge, which is no knob, and the base strip, whose frames were checked
        // one by one above.
        if (!juce::String (row.file).startsWith ("knob_") || row.height != row.width)
            continue;
        EXPECT_EQ (opaquePixelsOutsideCrop (getEmbeddedImage (row.file), 0, row.width), 0) << row.file;
    }
}

TEST (EmbeddedImages, BaseFramesTurn)
{
    const auto& strip = getKnobImage ("nubrel", 128).base;
    const auto frame = [&] (int t)
    { return strip.getClippedImage ({0, t * 128, 128, 128}); };
    // Compares pixels, because two clipped images are different handles and operator== would call
    // them unequal whatever they show.
    const auto differs = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;
        return false;
    };
    EXPECT_TRUE (differs (frame (0), frame (1)));
    EXPECT_TRUE (differs (frame (31), frame (32)));
    EXPECT_TRUE (differs (frame (62), frame (63)));
}
