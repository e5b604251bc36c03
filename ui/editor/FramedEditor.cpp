/*
 * Shows one board on a drawn cabinet and scales both with the window, whose width alone sets the
 * scale. The cabinet and the board's static art are rendered into a cached image; each paint
 * copies it to the window and then sets a flag, by which the board's own paint, running next, can
 * tell that its static art is already there. While the editor opens, a stray size given to the
 * window is put back from the message loop, until a timer started by the first paint on screen
 * ends the hold.
 */
#include "FramedEditor.h"

#include "OrvaneLookAndFeel.h"

namespace orvane
{
FramedEditor::FramedEditor (juce::AudioProcessor& p, std::unique_ptr<juce::Component> b, const Palette& pal)
    : juce::AudioProcessorEditor (p)
    , board (std::move (b))
    , palette (pal)
{
    jassert (board != nullptr);
    boardWidth = board->getWidth();
    boardHeight = board->getHeight();
    // The frame adds 26 pixels left and right, 20 above and 70 below, so a 1000 x 500 board has a
    // 1052 x 590 design.
    designWidth = boardWidth + 52;
    designHeight = boardHeight + 90;

    sightChanged (true);
    addAndMakeVisible (*board);

    // The editor opens at 84 % of its design size, or smaller where that would be wider than 1040:
    // a design 1052 wide opens at 884, one 1600 wide at 0.65 and so at 1040.
    const double s0 = juce::jmin (1040.0 / designWidth, 0.84);
    setResizable (true, true);
    setResizeLimits ((int) (designWidth * 0.5), (int) (designHeight * 0.5), (int) (designWidth * 1.5), (int) (designHeight * 1.5));
    if (auto* c = getConstrainer())
        c->setFixedAspectRatio ((double) designWidth / (double) designHeight);
    openingWidth = juce::roundToInt (designWidth * s0);
    openingHeight = juce::roundToInt (designHeight * s0);
    // Null for a board without static art; the image then holds the frame alone.
    boardArt = dynamic_cast<StaticBoardArt*> (board.get());
    // This calls resized, which needs the board and the design size, so it comes last.
    setSize (openingWidth, openingHeight);
}

FramedEditor::~FramedEditor()
{
    // reset empties the pointer before it deletes the board, so a resize during the deletion finds
    // null and returns.
    board.reset();
    sightChanged (false);
}

void FramedEditor::sightChanged (bool onScreen)
{
    // A repeated report changes nothing; this also keeps the branches below from replacing a live
    // window or using an empty optional.
    if (onScreen == tooltipWindow.has_value())
        return;
    if (onScreen)
    {
        tooltipWindow.emplace (this);
        tooltipWindow->setLookAndFeel (&sharedLookAndFeel());
    }
    else
    {
        tooltipWindow->setLookAndFeel (nullptr);
        tooltipWindow.reset();
    }
}

void FramedEditor::resized()
{
    if (board == nullptr)
        return;

    const float s = (float) getWidth() / (float) designWidth;
    // The board keeps its own size and is scaled by the transform alone. With s = 0.5 its corner
    // lands at (13, 10), the margins of 26 and 20 halved.
    board->setBounds (0, 0, boardWidth, boardHeight);
    // A window of zero width would give a singular transform; keep the last one.
    if (!(s > 0.0f) || !std::isfinite (s))
        return;
    board->setTransform (juce::AffineTransform (s, 0.0f, (float) boardLeft * s, 0.0f, s, (float) boardTop * s));

    if (holdingOpeningSize && getPeer() != nullptr && (getWidth() != openingWidth || getHeight() != openingHeight))
        keepOpeningSize();
}

void FramedEditor::keepOpeningSize()
{
    // Undone from the message loop: inside a host's resize the wrapper would
    // not pass a size change back to the host.
    if (correctionPending)
        return;
    correctionPending = true;
    // The editor may be deleted before the message runs; the safe pointer is then null.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<FramedEditor> (this)]
                                     {
        if (auto* e = safe.getComponent())
        {
            // Cleared before setSize, which runs resized at once, so that a size that is wrong
            // again can ask for another correction.
            e->correctionPending = false;
            if (e->holdingOpeningSize)
                e->setSize (e->openingWidth, e->openingHeight);
        } });
}

void FramedEditor::parentHierarchyChanged()
{
    // On a window the image covers the editor and nothing behind it need be
    // painted: it is drawn on the black the plug-in wrapper would paint.
    // Offscreen (snapshots) the frame stays see-through at its edges.
    setOpaque (getPeer() != nullptr);
}

void FramedEditor::renderArt (int pixelWidth, int pixelHeight, float pixelScale)
{
    art = juce::Image (juce::Image::ARGB, pixelWidth, pixelHeight, true);
    artScale = pixelScale;
    artOnBlack = isOpaque();
    juce::Graphics g (art);
    if (artOnBlack)
        g.fillAll (juce::Colours::black);
    g.addTransform (juce::AffineTransform::scale (pixelScale));
    {
        // paintFrame adds a scale of its own; without the restore it would multiply with the
        // board's transform below.
        const juce::Graphics::ScopedSaveState frameState (g);
        paintFrame (g);
    }

    if (boardArt != nullptr)
    {
        // As JUCE paints a transformed child: transform, then its bounds.
        g.addTransform (board->getTransform());
        if (g.reduceClipRegion (board->getBounds()))
        {
            {
                const juce::Graphics::ScopedSaveState boardState (g);
                boardArt->paintStaticArt (g);
            }
            boardArt->paintStaticChildArt (g);
        }
    }
}

void FramedEditor::paint (juce::Graphics& g)
{
    if (designWidth <= 0 || getWidth() <= 0 || getHeight() <= 0)
        return;

    if (holdingOpeningSize && !releaseScheduled && getPeer() != nullptr)
    {
        releaseScheduled = true;
        holdRelease.startTimer (openingHoldMs);
    }

    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The image is sized in device pixels: an editor 884 wide at a scale of 1.5 needs 1326.
    const int pw = juce::roundToInt ((float) getWidth() * pixelScale);
    const int ph = juce::roundToInt ((float) getHeight() * pixelScale);
    if (pw <= 0 || ph <= 0)
        return;
    if (!art.isValid() || art.getWidth() != pw || art.getHeight() != ph || artScale != pixelScale || artOnBlack != isOpaque())
        renderArt (pw, ph, pixelScale);

    if (pixelScale == 1.0f)
        g.drawImageAt (art, 0, 0);
    else
        g.drawImage (art, getLocalBounds().toFloat());

    // JUCE paints the children after this returns, so the board finds the flag set;
    // paintOverChildren clears it if the board did not.
    if (boardArt != nullptr)
        boardArt->paintedByFrame = true;
}

void FramedEditor::paintOverChildren (juce::Graphics&)
{
    // A pass that never reached the board must not leave it without its art.
    if (boardArt != nullptr)
        boardArt->paintedByFrame = false;
}

void FramedEditor::paintFrame (juce::Graphics& g) const
{
    const float s = (float) getWidth() / (float) designWidth;
    if (!(s > 0.0f))
        return;
    g.addTransform (juce::AffineTransform::scale (s));

    const float W = (float) designWidth, H = (float) designHeight;
    const float bw = (float) boardWidth, bh = (float) boardHeight;
    const float cx = 26.0f + bw / 2.0f;
    const auto white = juce::Colours::white;
    const auto black = juce::Colours::black;

    // Background and the light from above.
    const auto colour = [this] (int n)
    { return juce::Colour (palette[(size_t) n]); };
    const auto base = colour (5).interpolatedWith (juce::Colour (0xff1b1030), 0.4f);
    g.setGradientFill (juce::ColourGradient (base.brighter (0.35f), 0.0f, 0.0f, base.darker (0.5f), 0.0f, H, false));
    g.fillRect (0.0f, 0.0f, W, H);
    g.setGradientFill (juce::ColourGradient (white.withAlpha ((juce::uint8) 20), W / 2.0f, 0.0f, white.withAlpha ((juce::uint8) 0), W / 2.0f, 0.7f * H, true));
    g.fillRect (0.0f, 0.0f, W, H);

    const auto glow = colour (2).interpolatedWith (colour (3), 0.25f);
    const float gy = bh + 54.0f;

    g.setGradientFill (juce::ColourGradient (glow.withAlpha ((juce::uint8) 230), cx, gy, glow.withAlpha ((juce::uint8) 0), cx + 0.6f * bw, gy, true));
    // The glow reaches zero at 0.6 of the board's width, inside the ellipse's half width of 0.625,
    // so its ends show no edge.
    g.fillEllipse (cx - 0.625f * bw, gy - 57.2f, 1.25f * bw, 114.4f);

    g.setGradientFill (juce::ColourGradient (glow.brighter (0.6f).withAlpha ((juce::uint8) 255), cx, gy, glow.withAlpha ((juce::uint8) 0), cx + 0.4f * bw, gy, true));
    g.fillEllipse (cx - 0.45f * bw, bh + 21.6f, 0.9f * bw, 52.8f);

    const float riseTop = 0.4f * bh + 20.0f;
    g.setGradientFill (juce::ColourGradient (glow.withAlpha ((juce::uint8) 71), cx, bh + 20.0f, glow.withAlpha ((juce::uint8) 0), cx, riseTop, false));
    g.fillRect (0.0f, riseTop, W, juce::jmax (0.0f, H - riseTop));

    // Shadow: six stacked layers below the board.
    for (int i = 0; i < 6; ++i)
    {
        // Each layer is 2 pixels larger on every side than the last; the six blacks of 15/255 add
        // up to about 30 % where they all overlap and thin out towards the rim.
        const float fi = (float) i;
        g.setColour (black.withAlpha ((juce::uint8) 15));
        g.fillRoundedRectangle (26.0f - 2.0f * fi, 50.0f - 2.0f * fi, juce::jmax (0.0f, bw + 4.0f * fi), juce::jmax (0.0f, bh + 4.0f * fi), 34.0f + 2.0f * fi);
    }

    // Cabinet with its lip.
    const auto c = colour (2).interpolatedWith (colour (0), 0.35f).darker (0.45f);
    g.setGradientFill (juce::ColourGradient (c.brighter (0.15f), 0.0f, bh - 14.0f, c.darker (0.8f), 0.0f, bh + 46.0f, false));
    g.fillRoundedRectangle (26.0f, 20.0f, bw, bh + 26.0f, 34.0f);

    juce::ColourGradient lip (black.withAlpha ((juce::uint8) 89), 26.0f, 0.0f, black.withAlpha ((juce::uint8) 89), bw + 26.0f, 0.0f, false);
    lip.addColour (0.5, white.withAlpha ((juce::uint8) 31));
    g.setGradientFill (lip);
    g.fillRoundedRectangle (26.0f, bh + 16.0f, bw, 30.0f, 34.0f);

    g.setColour (white.withAlpha ((juce::uint8) 71));
    g.drawRoundedRectangle (27.0f, 21.0f, juce::jmax (0.0f, bw - 2.0f), juce::jmax (0.0f, bh - 2.0f), 33.0f, 1.2f);

    juce::Path line;
    // Both ends stop 34 pixels, the corner radius, inside the cabinet, whose right edge is at bw +
    // 26.
    line.startNewSubPath (60.0f, bh + 43.0f);
    line.lineTo (bw - 8.0f, bh + 43.0f);
    g.setColour (glow.brighter (0.6f).withAlpha ((juce::uint8) 230));
    g.strokePath (line, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (black.withAlpha ((juce::uint8) 217));
    g.drawRoundedRectangle (26.0f, 20.0f, bw, bh + 26.0f, 34.0f, 1.6f);

    // Each bar is 70 wide and sits 64 pixels in from its side: 26 + 64 = 90, and bw + 26 - 64 - 70
    // = bw - 108.
    for (const float x : {90.0f, bw - 108.0f})
    {
        g.setColour (juce::Colour (0xff2a1a3a));
        g.fillRoundedRectangle (x, bh + 42.0f, 70.0f, 12.0f, 6.0f);
        g.setColour (white.withAlpha ((juce::uint8) 51));
        g.fillRect (x + 8.0f, (float) (int) (bh + 42.0f) + 2.0f, 54.0f, 1.0f);
    }
}
} // namespace orvane
