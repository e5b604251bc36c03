// The key finder's editor at its opening scale and at scale 1.0 with a
// ranking shown, with probes on the first two probability bars.
#include "TamselTestSupport.h"

#include "editor/FramedEditor.h"

#include <gtest/gtest.h>

namespace orvane
{
namespace
{
using namespace orvane::test;

TEST (TamselGallery, EditorAtBothScalesWithARanking)
{
    Tamsel processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto& framed = dynamic_cast<FramedEditor&> (*editor);
    auto& board = *dynamic_cast<TamselBoard*> (framed.getBoard());
    ASSERT_EQ (board.getBounds(), juce::Rectangle<int> (0, 0, 920, 620));
    // Design 972 x 710 opens at 0.84.
    EXPECT_EQ (framed.getBounds().getWidth(), 816);
    EXPECT_EQ (framed.getBounds().getHeight(), 596);

    board.showResult (scriptedResult ({0.873, 0.06, 0.04, 0.026, 0.001}, -3.25));
    const auto opening = render (framed);
    framed.setSize (framed.getDesignWidth(), framed.getDesignHeight());
    const auto atOne = render (framed);

    const auto folder = outputFolder ("gallery");
    juce::Image sheet (juce::Image::ARGB, atOne.getWidth(), opening.getHeight() + atOne.getHeight(), true);
    {
        juce::Graphics g (sheet);
        g.drawImageAt (opening, 0, 0);
        g.drawImageAt (atOne, 0, opening.getHeight());
    }
    EXPECT_TRUE (savePng (sheet, folder.getChildFile ("tamsel-editor-scales.png")).existsAsFile());

    // Board points: the first bar's pink fill (87.3 % of a bar from x 682.4),
    // the second bar's green 20-pixel stub, and the first bar's dark track
    // past its fill and its text.
    struct Probe
    {
        const char* what;
        float x, y;
        std::function<bool (juce::Colour)> looks;
    };
    const Probe probes[] = {
        {"row 1 fill, pink", 700.0f, 189.6f, [] (juce::Colour c)
         { return c.getRed() > 180 && c.getGreen() < 120; }},
        {"row 2 fill, green", 690.0f, 240.0f, [] (juce::Colour c)
         { return c.getGreen() > 170 && c.getBlue() < 120; }},
        {"row 1 track, dark", 867.0f, 189.6f, [] (juce::Colour c)
         { return c.getRed() < 90 && c.getGreen() < 90 && c.getBlue() < 90; }},
    };
    const float s = (float) opening.getWidth() / (float) framed.getDesignWidth();
    for (const auto& p : probes)
    {
        const auto one = atOne.getPixelAt (juce::roundToInt (26.0f + p.x), juce::roundToInt (20.0f + p.y));
        const auto open = opening.getPixelAt (juce::roundToInt ((26.0f + p.x) * s), juce::roundToInt ((20.0f + p.y) * s));
        EXPECT_TRUE (p.looks (one)) << p.what << " at scale 1.0: " << one.toDisplayString (true);
        EXPECT_TRUE (p.looks (open)) << p.what << " at the opening scale: " << open.toDisplayString (true);
    }
}

} // namespace
} // namespace orvane
