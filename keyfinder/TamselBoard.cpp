/*
 * Draws the key finder's board and turns its clicks and file drops into work for the processor or
 * a FileAnalysis. Each due timer tick copies a result into shownResult, words the status line and
 * repaints the parts that follow them; paint takes keys, chroma and tuning from that copy. The
 * mode decides the source: 1 with an analysis present shows the dropped file, otherwise the live
 * detector is shown. The two exclude each other: starting to listen discards the file analysis,
 * and a drop stops listening.
 */
#include "TamselBoard.h"

#include "BoardDecoration.h"
#include "DrawingKit.h"
#include "KeyCandidate.h"
#include "OrvaneLookAndFeel.h"
#include "PresetNames.h"
#include "Tamsel.h"

#include <cmath>

#ifndef JucePlugin_ManufacturerWebsite
#define JucePlugin_ManufacturerWebsite ""
#endif

namespace orvane
{
namespace
{
const juce::Colour pink (0xffff2d95);
const juce::Colour darkText (0xff10260a);
const juce::Colour violet (0xff1b1030);
const juce::Colour white (0xffffffff);

constexpr const char* knobIds[] = {"bass", "low", "high", "memory"};
constexpr const char* knobCaptions[] = {"BASS WEIGHT", "LOW LIMIT", "HIGH LIMIT", "MEMORY"};

const juce::String dropExtensions ("wav;aif;aiff;flac;mp3;m4a;caf;ogg");

juce::Rectangle<float> box (float x, float y, float w, float h)
{
    return {x, y, w, h};
}

void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> area, float height, juce::Colour colour, juce::Justification j)
{
    g.setColour (colour);
    g.setFont (makeTitleFont (height));
    g.drawText (s, area, j, true);
}

void fittedText (juce::Graphics& g, const juce::String& s, juce::Rectangle<int> area, float height, juce::Colour colour, juce::Justification j, int maxLines)
{
    g.setColour (colour);
    g.setFont (makeTitleFont (height));
    g.drawFittedText (s, area, j, maxLines, 0.0f);
}

double parameterValue (Tamsel& p, const char* id)
{
    const auto* raw = p.parameters.getRawParameterValue (id);
    return raw != nullptr ? (double) raw->load() : 0.0;
}
} // namespace

//==============================================================================
TamselBoard::TamselBoard (Tamsel& p)
    : processor (p)
{
    if (&getLookAndFeel() != &sharedLookAndFeel())
        setLookAndFeel (&sharedLookAndFeel());
    listenButton.onClick = [this]
    { listenClicked(); };
    addAndMakeVisible (listenButton);

    const auto& names = presetName();
    for (int k = 0; k < Tamsel::numPrograms; ++k)
    {
        const auto name = names[k];
        // The caption is what follows the first space, so "A B C" shows "B C". A name without a
        // space leaves the button blank, with its tooltip to tell it apart.
        const auto shortName = name.contains (" ") ? name.fromFirstOccurrenceOf (" ", false, false) : juce::String();
        auto* b = presetButtons.add (new juce::TextButton (shortName));
        b->setName (shortName);
        b->setColour (juce::TextButton::buttonColourId, pink);
        // Lit, the button keeps the accent rather than JUCE's dark default.
        b->setColour (juce::TextButton::buttonOnColourId, pink);
        b->setTooltip (name);
        b->getProperties().set ("popIcon", k % 3);
        b->onClick = [this, k]
        { processor.setCurrentProgram (k); };
        addAndMakeVisible (b);
    }

    for (int k = 0; k < 4; ++k)
    {
        auto* knob = knobs.add (new juce::Slider());
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 70, 15);
        knob->setColour (juce::Slider::rotarySliderFillColourId, pink);
        knob->setColour (juce::Slider::thumbColourId, white);
        knob->setColour (juce::Slider::textBoxTextColourId, darkText);
        knob->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
        knob->getProperties().set ("knob", "tamsel");
        addAndMakeVisible (knob);

        if (processor.parameters.getParameter (knobIds[k]) != nullptr)
            attachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (processor.parameters, knobIds[k], *knob));

        auto* label = labels.add (new juce::Label ({}, knobCaptions[k]));
        label->setFont (makeUiFont (11.0f));
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, darkText);
        addAndMakeVisible (label);
    }

    // Comes after the children exist, since setSize calls resized(), which indexes all four labels
    // and knobs.
    setSize (boardWidth, boardHeight);
    timerCallback();
    pacer.start();
}

TamselBoard::~TamselBoard()
{
    stopTimer();
    setLookAndFeel (nullptr);
}

void TamselBoard::listenClicked()
{
    if (processor.listening.load())
    {
        processor.listening.store (false);
        return;
    }

    // Destroying a running analysis waits for its thread, normally about one block and at most 4
    // s.
    fileAnalysis.reset();
    mode = 0;
    // Requested before listening is switched on: when the audio thread sees listening, the request
    // is already there, so old histograms are cleared before new samples count. Clearing is left
    // to the feeding thread, because that is the one writing them.
    processor.getDetector().resetRequested.store (true);
    processor.listening.store (true);
}

//==============================================================================
void TamselBoard::resized()
{
    const int W = getWidth();
    // The row runs from 90 to 20 pixels short of the right edge. At a width of 920 each cell is
    // 810 / 7 = 115 pixels and each button 109, leaving 3 on either side.
    const int cell = (W - 110) / 7;
    int x = 90, left = W - 110;
    for (auto* b : presetButtons)
    {
        const int w = juce::jmin (cell, left);
        b->setBounds (x + 3, 96, juce::jmax (0, w - 6), 28);
        x += w;
        left -= w;
    }

    listenButton.setBounds (44, 140, 260, 260);

    for (int k = 0; k < 4; ++k)
    {
        const int kx = 622 + 72 * k;
        labels[k]->setBounds (kx, 476, 72, 16);
        knobs[k]->setBounds (kx, 492, 72, 96);
    }
}

//==============================================================================
juce::String TamselBoard::tuningText (double tuningCents)
{
    // An octave is 1200 cents, so +10 cents gives 440 x 2^(10 / 1200) = 442.5 Hz. Only the plus
    // sign needs adding below, as a negative number brings its own.
    const double hz = 440.0 * std::pow (2.0, tuningCents / 1200.0);
    return "TUNING  A4 = " + juce::String (hz, 1) + " Hz  (" + (tuningCents >= 0.0 ? "+" : "")
           + juce::String (tuningCents, 0) + " c)";
}

void TamselBoard::paint (juce::Graphics& g)
{
    // Seen again after an idle spell: refresh before this first frame.
    if (pacer.wake() > 0)
        timerCallback();

    const float W = (float) getWidth(), H = (float) getHeight();
    const auto whole = box (0.0f, 0.0f, W, H);

    // What follows the result comes after the static art, in the order of
    // the whole picture: the static art drawn in between never overlaps it.
    // Either path clips to the board's shape once.
    if (takeStaticArtFromFrame())
        clipToBoardShape (g, whole);
    else
        paintStaticArt (g);

    fittedText (g, statusLine, {24, 410, 300, 40}, 15.0f, darkText, juce::Justification::centred, 2);

    // Width inside the screen frame, which starts at 360 and is W - 394 wide: 14 pixels stay free
    // on either side.
    const float A = juce::jmax (0.0f, W - 422.0f);
    // With frames 2048 samples apart at 11025 Hz, the one second needed means six frames. A
    // cleared result also ends here, so the hint shows while a file is still being analysed.
    if (shownResult.ranking.empty() || shownResult.secondsAnalysed < 1.0)
    {
        const auto hint = processor.listening.load() ? juce::String ("listening... play at least a few bars")
                                                     : juce::String ("Press the tamsel and play your track,\nor drop an audio file here.");
        fittedText (g, hint, {374, 164, juce::roundToInt (A), 252}, 18.0f, white.withAlpha ((juce::uint8) 0xcc), juce::Justification::centred, 3);
    }
    else
    {
        paintRanking (g, A);
    }

    paintChroma (g);
    text (g, tuningText (shownResult.tuningCents), box (312, 478, 276, 22), 14.0f, darkText, juce::Justification::centredLeft);

    // The footer, bezel and frame come last: the chroma circle reaches under them.
    const float s = juce::jmin (H, 32.0f);
    text (g,
          juce::String ("ORVANE v0.2  |  free  |  chroma + Krumhansl-Kessler / Temperley / Albrecht-Shanahan profiles  |  ") + JucePlugin_ManufacturerWebsite,
          box (46, H - s, juce::jmax (0.0f, W - 92.0f), juce::jmax (0.0f, s - 9.0f)),
          11.0f,
          darkText.withAlpha ((juce::uint8) 0xcc),
          juce::Justification::centredLeft);

    drawBoardBezel (g, whole);
    drawBoardFrame (g, whole);
}

// Holds only what never follows the result or the listening state. paint may take this art from
// the frame instead, and repaintLiveAreas leaves most of it out, so changing content drawn here
// would go stale.
void TamselBoard::paintStaticArt (juce::Graphics& g)
{
    const float W = (float) getWidth();
    const auto whole = box (0.0f, 0.0f, W, (float) getHeight());

    clipToBoardShape (g, whole);
    drawBoardBackground (g, whole, tamselPalette, 77);

    drawTitleText (g, "TAMSEL", box (20, 6, 520, 62), 50.0f, pink, juce::Justification::centredLeft);

    const auto subtitle = box (22, 66, 190, 20);
    drawPillBadge (g, subtitle, violet, true);
    text (g, "AUTOMATIC KEY FINDER", subtitle, 12.0f, white, juce::Justification::centred);
    text (g, "press the tamsel, play your track, read the key", box (224, 66, 420, 20), 13.0f, darkText, juce::Justification::centredLeft);

    const auto family = box (W - 250.0f, 18, 120, 36);
    drawPillBadge (g, family, pink, true);
    text (g, "ORVANE", family, 20.0f, white, juce::Justification::centred);

    text (g, "PRESETS", box (20, 96, 70, 28), 12.0f, darkText, juce::Justification::centredLeft);

    drawChromePanel (g, box (346, 140, W - 366.0f, 300), 18.0f);
    for (const auto& rivet : {juce::Point<float> (357, 151), {W - 31.0f, 151}, {357, 429}, {W - 31.0f, 429}})
        drawRivet (g, rivet, 4.0f, pink);

    drawScreenFrame (g, box (360, 154, juce::jmax (0.0f, W - 394.0f), 272), juce::Colour (tamselPalette[5]));

    drawCartoonEye (g, {170, 530}, 22.0f, pink);

    drawPanel (g, box (300, 470, 300, 120), 16.0f, pink);
    fittedText (g,
                "Drop a WAV / AIFF / FLAC / MP3 / M4A here to analyse a whole file. In Logic: put TAMSEL on a track or the stereo out, press the tamsel, hit play.",
                {312, 504, 276, 78},
                12.0f,
                darkText,
                juce::Justification::topLeft,
                5);
}

void TamselBoard::paintRanking (juce::Graphics& g, float A) const
{
    // The columns take their share of the width from left to right, each limited to what is left,
    // so a narrow board shrinks the last ones instead of producing negative widths. With A = 498,
    // the rank gets 42.4, the gap 12 and the name 190, and 253.6 remain for the code badge and the
    // bar.
    const float n = juce::jmin (A, 42.4f);
    const float gap = juce::jmin (A - n, 12.0f);
    const float nameX = 374.0f + n + gap;
    const float m = juce::jmin (A - n - gap, 190.0f);
    const float b = nameX + m;
    const float D = A - n - gap - m;

    float rowY = 164.0f, heightLeft = 252.0f;
    const int rows = juce::jmin (5, (int) shownResult.ranking.size());

    for (int r = 0; r < rows; ++r)
    {
        const auto& key = shownResult.ranking[(size_t) r];
        // Five rows of 50.4 fill the 252 pixels exactly. Less the 8 of spacing, a row is 42.4
        // high, which makes the full-width rank badge square.
        const float h = juce::jmin (50.4f, heightLeft);
        const float t = rowY + 4.0f;
        const float i = juce::jmax (0.0f, h - 8.0f);
        rowY += h;
        heightLeft -= h;

        const bool best = r == 0;
        const auto rankArea = box (374.0f, t, n, i);
        drawPillBadge (g, rankArea, best ? pink : juce::Colour (0xff3a5a2a), true);
        text (g, juce::String (r + 1), rankArea, 16.0f, white, juce::Justification::centred);

        text (g, keyName (key), box (nameX, t, m, i), best ? 28.0f : 21.0f, white, juce::Justification::centredLeft);

        const float bw = juce::jmin (D, 52.0f);
        const auto camelot = box (b + (bw - 48.0f) / 2.0f, t + (i - 24.0f) / 2.0f, 48.0f, 24.0f);
        drawPillBadge (g, camelot, juce::Colour (0xffffd400), true);
        text (g, camelotCode (key), camelot, 13.0f, violet, juce::Justification::centred);

        const float e = D - bw;
        const float barGap = juce::jmin (e, 12.0f);
        const float barX = b + bw + barGap;
        const float w = e - barGap;
        const float barY = t + (i - 20.0f) / 2.0f;
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
        g.fillRoundedRectangle (barX, barY, w, 20.0f, 10.0f);
        // Never narrower than its height of 20, so the rounded ends keep their shape. On a track
        // of 189.6 pixels a probability of 0.5 gives 94.8, but 0.05 gives 20 rather than 9.5; the
        // printed percentage tells small values apart.
        drawPillBadge (g, box (barX, barY, juce::jmax (20.0f, (float) key.probability * w), 20.0f), best ? pink : juce::Colour (0xff8fe02a), true);
        text (g,
              juce::String (key.probability * 100.0, 1) + "%",
              box (barX + 10.0f, barY, juce::jmax (0.0f, w - 20.0f), 20.0f),
              13.0f,
              white,
              juce::Justification::centredRight);
    }
}

void TamselBoard::paintChroma (juce::Graphics& g) const
{
    // The tiny floor prevents a division by zero when the chroma is all zero; each dot then gets v
    // = 0.
    double top = 1.0e-9;
    for (const double c : shownResult.chroma)
        top = juce::jmax (top, c);

    for (int k = 0; k < 12; ++k)
    {
        // A fifth is seven semitones, so k = 1 reads pitch class 7 (G) and k = 11 reads 77 % 12 =
        // 5 (F), in step with fifthsLabel. Subtracting a quarter turn puts C at the top, and as y
        // grows downwards the order runs clockwise.
        const int p = (7 * k) % 12;
        const float angle = (float) k * juce::MathConstants<float>::twoPi / 12.0f - juce::MathConstants<float>::halfPi;
        const float v = (float) (shownResult.chroma[(size_t) p] / top);
        // The strongest class gets radius 22, an absent one 9. A larger radius or orbit needs a
        // larger chroma rectangle in repaintLiveAreas.
        const float r = 9.0f + 13.0f * v;
        const float cx = 170.0f + 52.0f * std::cos (angle);
        const float cy = 530.0f + 52.0f * std::sin (angle);
        const auto dot = box (cx - r, cy - r, 2.0f * r, 2.0f * r);

        g.setColour (juce::Colour::fromHSV ((float) k / 12.0f, 0.75f, 1.0f, 0.35f + 0.65f * v));
        g.fillEllipse (dot);
        g.setColour (juce::Colours::black);
        g.drawEllipse (dot, 1.5f);
        text (g, fifthsLabel (k), box (cx - 15.0f, cy - 7.0f, 30.0f, 14.0f), 11.0f, juce::Colours::black, juce::Justification::centred);
    }
}

//==============================================================================
void TamselBoard::timerCallback()
{
    if (pacer.framesDue() == 0)
        return;

    const int current = processor.getCurrentProgram();
    // Follows the processor, so a program chosen in the host lights its button too. No
    // notification is sent, or lighting a button would count as a click and load the preset again.
    for (int k = 0; k < presetButtons.size(); ++k)
        presetButtons[k]->setToggleState (k == current, juce::dontSendNotification);

    const bool listening = processor.listening.load();
    // Compared before the copy below is updated, so the button is also redrawn once after
    // listening ends.
    if (listening || listenButton.listening != listening)
        listenButton.repaint();
    listenButton.listening = listening;
    if (listening)
        listenButton.pulsePhase += 0.08f;

    if (mode == 1 && fileAnalysis != nullptr)
    {
        // done first: failed is final once done is seen, so a damaged file is
        // never taken for an analysed one.
        const auto name = fileAnalysis->file.getFileName();
        if (!fileAnalysis->done.load())
        {
            statusLine = "Analysing " + name + "  " + juce::String ((int) (fileAnalysis->progress.load() * 100.0)) + "%";
        }
        else if (fileAnalysis->failed.load())
        {
            shownResult.clear();
            statusLine = "Could not read " + name;
        }
        else
        {
            shownResult = fileAnalysis->getResult();
            statusLine = name + "  (" + juce::String (shownResult.secondsAnalysed, 0) + " s analysed)";
        }
    }
    else
    {
        // Computed anew on each due tick, listening or not. After a stop the histograms still hold
        // the last audio, so the seconds stay above 0 and the line reads as held.
        shownResult = processor.getLiveResult();
        if (listening)
            statusLine = "Listening...  " + juce::String (shownResult.secondsAnalysed, 1) + " s";
        else if (shownResult.secondsAnalysed > 0.0)
            statusLine = "Held. Press to listen again.";
        else
            statusLine = "Press the tamsel to listen";
    }

    repaintLiveAreas();
}

void TamselBoard::repaintLiveAreas()
{
    // Only the status line, the result screen, the chroma circle and the
    // tuning line follow the result; the rest of the board never changes.
    const int W = getWidth();
    repaint (24, 410, 300, 40);
    repaint (360, 154, juce::jmax (0, W - 394), 272);
    // The circle is centred on 170, 530: 52 to a dot's centre, 22 for its largest radius and half
    // the outline make 74.75, which the 76 on each side covers.
    repaint (94, 454, 152, 152);
    repaint (312, 478, 276, 22);
}

//==============================================================================
bool TamselBoard::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Exactly one file, judged by its extension without opening it; whether it can be decoded
    // shows only after the drop.
    return files.size() == 1 && juce::File (files[0]).hasFileExtension (dropExtensions);
}

void TamselBoard::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.isEmpty())
        return;

    processor.listening.store (false);

    // Read once at the drop: the analysis keeps these values, so turning a knob later does not
    // alter it. Memory is not passed on, because a file analysis runs without decay.
    const double bass = parameterValue (processor, "bass");
    const double low = parameterValue (processor, "low");
    const double high = parameterValue (processor, "high");

    // Released before the next is built, so the old thread has ended or had its 4 s before another
    // starts.
    fileAnalysis.reset();
    fileAnalysis = std::make_unique<FileAnalysis> (juce::File (files[0]), bass / 100.0, low, high);
    fileAnalysis->startThread();
    mode = 1;
    // Until the file's own result is in, nothing under its status line may
    // pass for its key.
    shownResult.clear();
}

} // namespace orvane
