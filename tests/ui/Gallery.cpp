// Renders every routine of the family's drawing kit, board decoration, images
// and look and feel in their states into one PNG sheet each, offscreen.
//
// Usage: orvane_ui_gallery <output folder>
// Exits non-zero when a sheet cannot be rendered or written.

#include "BoardDecoration.h"
#include "DrawingKit.h"
#include "EmbeddedImages.h"
#include "OrvaneLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <functional>
#include <vector>

using namespace orvane;

namespace
{
// Dark text colour shared by the captions, the font samples and the label.
const juce::Colour ink (0xff1b1030);

// Six ARGB values in the order drawBoardBackground expects. The sheets below also pick single
// entries by index, 2 for panels, rivets and eyes and 3 for titles, so reordering a palette
// changes those cells too.
const std::array<uint32_t, 6> wendroPalette{0xFFFFF0C8, 0xFFFFB8D9, 0xFF9B5CFF, 0xFFFF4F7B, 0xFF2A1040, 0xFF24123A};
const std::array<uint32_t, 6> nubrelPalette{0xFFFF1F8F, 0xFFFF5CB8, 0xFF00D4FF, 0xFFFFE600, 0xFF1B1030, 0xFF2A0F45};

// Each slug needs a face of size 128 among the embedded images. An unknown one would show the bare
// base without an error.
const char* const slugs[] = {"wendro", "nubrel", "krevin", "doskel", "pirrow", "lunvik", "marnet", "hobrin", "yarrel", "jaskow", "vorrin", "tamsel"};

/** A sheet of captioned cells laid out left to right, top to bottom. */
class Sheet
{
public:
    Sheet (int width, int height, int cellWidth, int cellHeight)
        : image (juce::Image::ARGB, width, height, true)
        , g (image)
        , cellW (cellWidth)
        , cellH (cellHeight)
    {
        // An opaque backdrop, so translucent shadows and glows are seen against a known colour.
        g.fillAll (juce::Colour (0xffe9e4ee));
    }

    // Calls paint before returning, which is why the callers' lambdas may capture loop variables
    // and locals by reference. The sheet does not grow: whoever adds a row must also raise the
    // height given to the constructor, and a span must fit the sheet's width.
    void cell (const juce::String& caption, const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& paint, int span = 1)
    {
        // Wraps when the cell would cross the right edge. On a sheet 1200 wide with cells of 150,
        // the eighth cell ends exactly at 1200 and still fits, and the ninth starts a new row.
        if (x + cellW * span > image.getWidth())
        {
            x = 0;
            y += cellH;
        }
        const juce::Rectangle<int> area (x, y, cellW * span, cellH);
        g.setColour (juce::Colour (0x22000000));
        g.drawRect (area);
        {
            // Undoes the clip, origin, colour and font that paint leaves behind, so they cannot
            // reach the caption or the next cell.
            juce::Graphics::ScopedSaveState save (g);
            // Keeps the painting 1 px inside the cell, so it cannot cover the border or spill into
            // a neighbour.
            g.reduceClipRegion (area.reduced (1));
            // Images are drawn with the opacity of the current colour. Without this line they
            // would take the faint alpha of the border colour set above.
            g.setOpacity (1.0f);
            // The painter gets the cell less 12 px on each side and 16 px more at the bottom. A
            // cell of 150 by 170 gives 126 by 130.
            paint (g, area.reduced (12).withTrimmedBottom (16).toFloat());
        }
        g.setColour (ink);
        g.setFont (makeUiFont (11.0f));
        // The caption takes the bottom 18 px, and text that is too long is cut off with an
        // ellipsis.
        g.drawText (caption, area.withTrimmedTop (cellH - 18).reduced (4, 0), juce::Justification::centred, true);
        x += cellW * span;
    }

    void newRow()
    {
        // Does nothing at the start of a row, so two calls in succession leave no blank row. After
        // an exactly full row x equals the sheet's width, and this moves down once, just as the
        // next cell would have done.
        if (x > 0)
        {
            x = 0;
            y += cellH;
        }
    }

    // Must stay declared before g: members are initialised in this order, and g draws into this
    // image.
    juce::Image image;
    juce::Graphics g;

private:
    // The top-left corner of the next cell is at (x, y).
    int cellW, cellH, x = 0, y = 0;
};

// The size is kept even where it exceeds the area, so a shape may reach beyond it on both sides.
// The cell's clip is then the limit.
juce::Rectangle<float> centred (juce::Rectangle<float> area, float w, float h)
{
    return juce::Rectangle<float> (w, h).withCentre (area.getCentre());
}

juce::Image imagesSheet()
{
    // Eight columns and three rows: six cells in the first row, twelve slugs over the next two,
    // and the double cell after the last slug.
    Sheet sheet (1200, 510, 150, 170);
    sheet.cell ("orvane_badge_128.png", [] (auto& g, auto r)
                { g.drawImageAt (getEmbeddedImage ("orvane_badge_128.png"), (int) r.getCentreX() - 64, (int) r.getCentreY() - 64); });
    const auto& strip = getKnobImage ("nubrel", 128);
    // The first and last frames with three between them. The source rectangle starts at row frame
    // * 128 of the strip.
    for (const auto frame : {0, 16, 32, 48, 63})
        sheet.cell ("base frame " + juce::String (frame), [&] (auto& g, auto r)
                    { g.drawImage (strip.base, (int) r.getCentreX() - 64, (int) r.getCentreY() - 64, 128, 128, 0, frame * 128, 128, 128); });
    sheet.newRow();
    for (const auto* slug : slugs)
        sheet.cell (juce::String ("knob_") + slug + "_128.png", [slug] (auto& g, auto r)
                    {
                        const auto& images = getKnobImage (slug, 128);
                        const auto at = juce::Point<int> ((int) r.getCentreX() - 64, (int) r.getCentreY() - 64);
                        // Frame 32, the one for a knob at half, starts at row 4096. The base goes
                        // first because the face lies on top of it.
                        g.drawImage (images.base, at.x, at.y, 128, 128, 0, 32 * 128, 128, 128);
                        g.drawImageAt (images.face, at.x, at.y); });
    // 260 reduced by 2 on each side is 256, the face's own size, so it is drawn unscaled.
    sheet.cell (
        "knob_tamsel_256.png",
        [] (auto& g, auto r)
        { g.drawImage (getKnobImage ("tamsel", 256).face, centred (r, 260, 260).reduced (2)); },
        2);
    // The copy is a handle that shares the pixels, so they outlive the sheet and its Graphics.
    return sheet.image;
}

juce::Image kitSheet()
{
    // Seven rows of 110 take up 770 of the 780 px.
    Sheet sheet (1400, 780, 200, 110);
    const juce::Colour red (0xffff2d55), blue (0xff2a9dff);

    struct PillCase
    {
        const char* caption;
        bool exact, glow, pressed;
    };
    for (const auto& c : {PillCase{"pill pastel", false, false, false}, PillCase{"pill exact", true, false, false}, PillCase{"pill highlighted", true, true, false}, PillCase{"pill pressed", true, true, true}, PillCase{"pill pastel highlighted", false, true, false}})
        sheet.cell (c.caption, [&] (auto& g, auto r)
                    {
                        // Needs to be a variable, since drawPillButton shrinks the rectangle it is
                        // given when pressed.
                        auto face = centred (r, 150, 34);
                        drawPillButton (g, face, blue, c.exact, c.glow, c.pressed, blue.brighter (0.4f)); });
    sheet.newRow();
    for (const auto halo : {false, true})
        sheet.cell (halo ? "badge with halo" : "badge", [&] (auto& g, auto r)
                    { drawPillBadge (g, centred (r, 120, 20), red, halo); });
    sheet.cell ("screen frame", [] (auto& g, auto r)
                { drawScreenFrame (g, r.reduced (10, 0), juce::Colour (0xff2a0f45)); });
    sheet.newRow();
    struct SprinkleCase
    {
        const char* caption;
        float progress;
        bool active, highlighted;
    };
    // Progress 1.5 goes beyond the range on purpose, and its fill should be that of a full bar.
    for (const auto& c : {SprinkleCase{"sprinkle 0", 0.0f, false, false}, SprinkleCase{"sprinkle 0 highlighted", 0.0f, false, true}, SprinkleCase{"sprinkle 0.5 active", 0.5f, true, false}, SprinkleCase{"sprinkle 1 active", 1.0f, true, false}, SprinkleCase{"sprinkle 1.5", 1.5f, false, false}})
        sheet.cell (c.caption, [&] (auto& g, auto r)
                    { drawSprinkleFace (g, centred (r, 160, 40), c.progress, c.active, c.highlighted); });
    sheet.newRow();
    // The last flag is set for the middle knob of each slug. Comparing p with 0.5f is exact here,
    // because p is copied from that same literal. A 90 px knob reaches from 2 to 92 px below the
    // cell's top and so ends where the caption begins.
    for (const auto* slug : {"nubrel", "jaskow"})
        for (const auto p : {0.0f, 0.5f, 1.0f})
            sheet.cell (juce::String (slug) + " knob " + juce::String (p, 1), [&] (auto& g, auto r)
                        { drawKnobImage (g, centred (r, 90, 90), p, getKnobImage (slug, 128), juce::Colour (0xff00d4ff), p == 0.5f); });
    sheet.newRow();
    for (const auto p : {0.0f, 0.5f, 1.0f})
        sheet.cell ("vector knob " + juce::String (p, 1), [&] (auto& g, auto r)
                    { drawVectorKnob (g, centred (r, 80, 80), p, juce::Colour (0xff9b5cff), juce::Colours::white); });
    sheet.newRow();
    for (const auto p : {0.0f, 0.5f, 1.0f})
        sheet.cell ("fader " + juce::String (p, 1), [&] (auto& g, auto r)
                    { drawFader (g, centred (r, 60, 80), p, juce::Colour (0xffff2d95)); });
    sheet.cell (
        "sparkle, star, bubble",
        [] (auto& g, auto r)
        {
            const auto c = r.getCentre();
            drawSparkle (g, c.translated (-55, 0), 16, juce::Colour (0xffffd400));
            drawStar (g, c, 10, juce::Colour (0xffff4f7b), 0.0f);
            drawStar (g, c.translated (0, 0).translated (30, 0), 30, juce::Colour (0xffffd400), 0.3f);
            drawBubble (g, c.translated (-20, 0), 14);
        },
        2);
    sheet.newRow();
    sheet.cell (
        "title and UI fonts",
        [] (auto& g, auto r)
        {
            g.setColour (ink);
            g.setFont (makeTitleFont (24));
            // removeFromTop cuts the upper half off r and returns it, so the second line of text
            // lands in what is left. The two draws cannot change places.
            g.drawText ("ORVANE Title 24", r.removeFromTop (r.getHeight() / 2), juce::Justification::centredLeft);
            g.setFont (makeUiFont (14));
            g.drawText ("THRESH  RELEASE  OUTPUT  -12.0 dB", r, juce::Justification::centredLeft);
        },
        3);
    return sheet.image;
}

juce::Image boardSheet()
{
    // Six columns and four rows. The spans of the first two rows, 3 + 3 and 4 + 2, fill them
    // exactly.
    Sheet sheet (1440, 600, 240, 150);
    for (const auto seed : {0, 1})
        sheet.cell (
            "background seed " + juce::String (seed),
            [seed] (auto& g, auto r)
            {
                // The clip must be set before the background is drawn, as it is what gives the
                // painting the outline of the board.
                juce::Graphics::ScopedSaveState save (g);
                clipToBoardShape (g, r);
                drawBoardBackground (g, r, seed == 0 ? wendroPalette : nubrelPalette, seed);
            },
            3);
    sheet.newRow();
    sheet.cell (
        "board: background, bezel, frame, title",
        [] (auto& g, auto r)
        {
            juce::Graphics::ScopedSaveState save (g);
            {
                // An inner scope ends the clip after the background, so the bezel and the frame
                // can paint across the board's edge. The title and flower come last and lie over
                // all of it.
                juce::Graphics::ScopedSaveState clip (g);
                clipToBoardShape (g, r);
                drawBoardBackground (g, r, nubrelPalette, 200);
            }
            drawBoardBezel (g, r);
            drawBoardFrame (g, r);
            drawTitleText (g, "Nubrel", r.withTrimmedLeft (20).withHeight (62), 50, juce::Colour (nubrelPalette[3]), juce::Justification::centredLeft);
            drawTitleFlower (g, {r.getX() + 250, r.getY() + 34}, 26, 0.2f);
        },
        4);
    sheet.cell (
        "narrow board (halftone from the left)",
        [] (auto& g, auto r)
        {
            // A board of 180 by 110 in a cell whose area is 456 wide, to show the background at a
            // narrow shape.
            const auto narrow = centred (r, 180, r.getHeight());
            juce::Graphics::ScopedSaveState clip (g);
            clipToBoardShape (g, narrow);
            drawBoardBackground (g, narrow, wendroPalette, 3);
        },
        2);
    sheet.newRow();
    sheet.cell (
        "title text",
        [] (auto& g, auto r)
        { drawTitleText (g, "WENDRO", r, 50, juce::Colour (wendroPalette[3]), juce::Justification::centred); },
        2);
    sheet.cell ("title flower", [] (auto& g, auto r)
                { drawTitleFlower (g, r.getCentre(), 40, 0.0f); });
    sheet.cell ("chrome panel", [] (auto& g, auto r)
                { drawChromePanel (g, r.reduced (10), 18); });
    sheet.cell ("tinted panel", [] (auto& g, auto r)
                {
                    // A pink ground under the panel, so that its tint and shadow are seen on a
                    // colour other than the sheet's backdrop.
                    g.setColour (juce::Colour (0xffffb8d9));
                    g.fillRect (r);
                    drawPanel (g, r.reduced (10), 16, juce::Colour (wendroPalette[2])); });
    sheet.newRow();
    sheet.cell ("rivets 4, 9, 16", [] (auto& g, auto r)
                {
                    const auto c = r.getCentre();
                    drawRivet (g, c.translated (-60, 0), 4, juce::Colour (wendroPalette[2]));
                    drawRivet (g, c.translated (-30, 0), 9, juce::Colour (nubrelPalette[2]));
                    drawRivet (g, c.translated (20, 0), 16, juce::Colour (0xffff2d95)); });
    sheet.cell ("cartoon eyes 30 / 22", [] (auto& g, auto r)
                {
                    const auto c = r.getCentre();
                    drawCartoonEye (g, c.translated (-45, 0), 30, juce::Colour (wendroPalette[2]));
                    drawCartoonEye (g, c.translated (40, 0), 22, juce::Colour (0xffff2d95)); });
    return sheet.image;
}

/** Paints a control through the shared look and feel, as its parent would. */
void paintControl (juce::Graphics& g, juce::Component& c, juce::Rectangle<float> area)
{
    // The control has no parent to inherit from, so without this it would be drawn with the
    // default look and feel.
    c.setLookAndFeel (&sharedLookAndFeel());
    // The control's own width and height are used, so callers must set its size before the call. A
    // control of zero size would paint nothing.
    c.setBounds (centred (area, (float) c.getWidth(), (float) c.getHeight()).toNearestInt());
    juce::Graphics::ScopedSaveState save (g);
    // paintEntireComponent draws from the control's own (0, 0), so the origin is moved to its
    // place on the sheet. The saved state puts it back.
    g.setOrigin (c.getPosition());
    c.paintEntireComponent (g, false);
    // Detaches the control, which is a local of the caller and is destroyed soon after.
    c.setLookAndFeel (nullptr);
}

juce::Image lookAndFeelSheet()
{
    // Six columns and three rows. The icon buttons fill the first row exactly, three icons in two
    // states.
    Sheet sheet (1200, 360, 200, 120);
    const juce::Colour accent (0xff9b5cff);

    for (int icon = 0; icon < 3; ++icon)
        for (const auto on : {false, true})
            sheet.cell ("preset icon " + juce::String (icon) + (on ? " on" : " off"), [&] (auto& g, auto r)
                        {
                            juce::TextButton button ("Forest Rain");
                            button.setSize (150, 36);
                            // Both colours are the same, so the on and off cells differ by what
                            // the look and feel draws and not by the accent.
                            button.setColour (juce::TextButton::buttonColourId, accent);
                            button.setColour (juce::TextButton::buttonOnColourId, accent);
                            // The style travels in named properties, here popIcon and further down
                            // sprinkle, progress and knob. The spelling must match what the look
                            // and feel reads.
                            button.getProperties().set ("popIcon", icon);
                            button.setToggleState (on, juce::dontSendNotification);
                            paintControl (g, button, r); });
    sheet.newRow();
    for (const auto progress : {0.0, 0.5})
        sheet.cell ("SPRINKLE " + juce::String (progress, 1), [&] (auto& g, auto r)
                    {
                        juce::TextButton button ("SPRINKLE");
                        button.setSize (170, 52);
                        button.getProperties().set ("sprinkle", true);
                        button.getProperties().set ("progress", progress);
                        // Progress 0 shows the button at rest, and 0.5 shows it switched on.
                        button.setToggleState (progress > 0, juce::dontSendNotification);
                        paintControl (g, button, r); });
    sheet.cell ("text button (no icon)", [&] (auto& g, auto r)
                {
                    // No style property is set, so this shows the look and feel's plain text
                    // button.
                    juce::TextButton button ("MONO");
                    button.setSize (90, 30);
                    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffff4f7b));
                    paintControl (g, button, r); });
    sheet.newRow();
    struct KnobCase
    {
        const char* caption;
        const char* slug;
        double value;
    };
    // Covers a slider with a known face, one with no knob property, and one naming a face that
    // does not exist. For the last, the image set has a base and a null face.
    for (const auto& k : {KnobCase{"knob slug nubrel", "nubrel", 0.3}, KnobCase{"knob slug tamsel", "tamsel", 0.8}, KnobCase{"no knob property", nullptr, 0.5}, KnobCase{"unknown slug", "nosuch", 0.5}})
        sheet.cell (k.caption, [&] (auto& g, auto r)
                    {
                        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
                        // With a range of 0 to 1, the value is also the proportion that is shown.
                        slider.setRange (0.0, 1.0);
                        slider.setValue (k.value, juce::dontSendNotification);
                        slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff00d4ff));
                        slider.setColour (juce::Slider::thumbColourId, juce::Colours::white);
                        // A null slug leaves the property unset, which is a different case from
                        // setting an unknown or empty name.
                        if (k.slug != nullptr)
                            slider.getProperties().set ("knob", k.slug);
                        slider.setSize (90, 90);
                        paintControl (g, slider, r); });
    sheet.cell ("fader slider", [&] (auto& g, auto r)
                {
                    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
                    slider.setRange (0.0, 1.0);
                    slider.setValue (0.7, juce::dontSendNotification);
                    // The fader takes its accent from the rotary fill colour as well, although
                    // this slider is linear.
                    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffff2d95));
                    // At 96 px the fader is taller than the 80 px area. Centred, it runs from 4 to
                    // 100 px below the cell's top and just clears the caption, which starts at
                    // 102.
                    slider.setSize (60, 96);
                    paintControl (g, slider, r); });
    sheet.cell ("label", [&] (auto& g, auto r)
                {
                    juce::Label label ({}, "THRESH");
                    label.setFont (makeUiFont (11.0f));
                    label.setJustificationType (juce::Justification::centred);
                    label.setColour (juce::Label::textColourId, ink);
                    label.setSize (120, 20);
                    paintControl (g, label, r); });
    return sheet.image;
}

/** A rendered sheet must hold real drawing, not just its backdrop. */
bool looksRendered (const juce::Image& image)
{
    // A null image has no pixels to sample, so it fails before the lookup below.
    if (!image.isValid())
        return false;
    const auto backdrop = image.getPixelAt (image.getWidth() - 1, image.getHeight() - 1);
    int differing = 0;
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            if (image.getPixelAt (x, y) != backdrop)
                ++differing;
    // Sampling one pixel in three both ways makes 400 * 170 = 68000 samples of a 1200 by 510
    // sheet, so the limit is about 3 % of them.
    return differing > 2000;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // A JUCE file stream opened on an existing file appends to it. Without the delete, a second
    // run would put the new PNG behind the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    // The check comes first, so nothing is encoded into a stream that failed to open.
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    // Must come before any JUCE object and live until main returns, since the fonts and components
    // below need the library running. The variable shares its name with the namespace, yet
    // juce::File still resolves, because a name before :: is not looked up among variables.
    juce::ScopedJuceInitialiser_GUI juce;
    // A relative argument is taken from the working directory and an absolute one is used as it
    // stands. With no argument the folder is called gallery.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? juce::String::fromUTF8 (argv[1]) : juce::String ("gallery"));
    // A folder that already exists counts as success, so the program can be run again on the same
    // output.
    if (!folder.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    struct Entry
    {
        const char* fileName;
        juce::Image (*render)();
    };
    // A new sheet needs its function and an entry here. The loop below does the rest.
    const Entry sheets[] = {{"gallery_images.png", imagesSheet}, {"gallery_drawing_kit.png", kitSheet}, {"gallery_board_decoration.png", boardSheet}, {"gallery_look_and_feel.png", lookAndFeelSheet}};

    int failures = 0;
    for (const auto& sheet : sheets)
    {
        const auto image = sheet.render();
        const auto file = folder.getChildFile (sheet.fileName);
        // A sheet that looks empty is not written, and a file of that name from an earlier run
        // stays untouched.
        const auto ok = looksRendered (image) && writePng (image, file);
        std::printf ("%s %s\n", ok ? "rendered" : "FAILED", file.getFullPathName().toRawUTF8());
        // The loop goes on after a failure, so one run reports on all the sheets before the exit
        // code turns to 1.
        failures += ok ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
