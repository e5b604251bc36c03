/*
 * Works the board through its own entry points: clicks, file drops, knob moves and program changes
 * go in, and status lines, parameters, shown results and rendered pixels are read back. The tests
 * call timerCallback by hand, because button states and the status line follow the processor at a
 * tick. File analyses run alongside the test, so checks on their results come after waitForFile.
 * The board tests share a fixture that owns the processor, the board and a scratch folder, and
 * small colour predicates turn single pixels into yes or no answers.
 */
#include "TamselTestSupport.h"

#include "DrawingKit.h"
#include "OrvaneLookAndFeel.h"
#include "editor/FramedEditor.h"
#include "platform/SystemLook.h"

#include <gtest/gtest.h>

namespace orvane
{
namespace
{
using namespace orvane::test;

// The board is built on request, not in SetUp, so the editor test can let the processor create its
// own board instead.
class TamselBoardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Naming the folder after the running test keeps the tests of this fixture out of each
        // other's files.
        folder = outputFolder (::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short skips TearDown, so leftovers are cleared before the folder is
        // made anew.
        folder.deleteRecursively();
        folder.createDirectory();
    }
    void TearDown() override
    {
        // The board can still hold an analysis of a file in this folder, so it goes before the
        // files do.
        board.reset();
        folder.deleteRecursively();
    }

    // A second call replaces the board, which leaves the reference from the first call dangling.
    TamselBoard& makeBoard()
    {
        board = std::make_unique<TamselBoard> (processor);
        return *board;
    }

    // Members are destroyed in reverse order, so the processor has to stay declared above the
    // board that is built on it.
    Tamsel processor;
    std::unique_ptr<TamselBoard> board;
    juce::File folder;
};

// The accent 0xffff2d95 is red 255, green 45, blue 149 and passes all three limits. White fails on
// green.
bool isPinkish (juce::Colour c) { return c.getRed() > 180 && c.getGreen() < 120 && c.getBlue() > 80; }
// The upper limit on red keeps white and the pink accent out, and the one on blue keeps out white
// and cyan.
bool isGreenish (juce::Colour c) { return c.getGreen() > 150 && c.getRed() < 190 && c.getBlue() < 120; }
// Brightness is the largest of the three channels over 255, so each channel may be at most 76.
// Alpha is not looked at: a fully transparent black pixel counts as dark too.
bool isDark (juce::Colour c) { return c.getBrightness() < 0.3f; }

//==============================================================================
TEST_F (TamselBoardTest, ControlsAreBuiltAndLaidOutAtTheDesignSize)
{
    auto& b = makeBoard();
    EXPECT_EQ (b.getWidth(), 920);
    EXPECT_EQ (b.getHeight(), 620);
    // One listen button, seven preset buttons, four knobs and four labels make 16. Adding any
    // other direct child to the board fails here.
    EXPECT_EQ (b.getNumChildComponents(), 1 + 7 + 4 + 4);
    EXPECT_EQ (&b.getLookAndFeel(), &sharedLookAndFeel());
    EXPECT_EQ (b.getTimerInterval(), 100);

    EXPECT_EQ (b.getListenButton().getName(), "LISTEN");
    EXPECT_EQ (b.getListenButton().getBounds(), juce::Rectangle<int> (44, 140, 260, 260));

    // The buttons carry these short names in program order, while the tooltip must hold the full
    // program name from the processor.
    const char* shortNames[] = {"Forest Rain", "Deep Sea Breath", "Canyon Wind", "Morning Birdsong", "Tidal Harmony", "Aurora Glow", "Triad Resonance"};
    for (int k = 0; k < 7; ++k)
    {
        SCOPED_TRACE (k);
        auto* p = b.getPresetButton (k);
        EXPECT_EQ (p->getButtonText(), shortNames[k]);
        EXPECT_EQ (p->getName(), shortNames[k]);
        EXPECT_EQ (p->getTooltip(), processor.getProgramName (k));
        EXPECT_EQ ((int) p->getProperties()["popIcon"], k % 3);
        EXPECT_EQ (p->findColour (juce::TextButton::buttonColourId), juce::Colour (0xffff2d95));
        EXPECT_EQ (p->findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xffff2d95));
        // The step of 115 is the width of 109 plus a gap of 6, so the last button runs from x 783
        // to 892.
        EXPECT_EQ (p->getBounds(), juce::Rectangle<int> (93 + 115 * k, 96, 109, 28));
    }

    const char* captions[] = {"BASS WEIGHT", "LOW LIMIT", "HIGH LIMIT", "MEMORY"};
    const char* texts[] = {"50 %", "50 Hz", "2100 Hz", "0 s"};
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE (k);
        auto* knob = b.getKnob (k);
        EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_TRUE (knob->isTextBoxEditable());
        EXPECT_EQ (knob->getTextBoxWidth(), 70);
        EXPECT_EQ (knob->getTextBoxHeight(), 15);
        EXPECT_EQ (knob->getProperties()["knob"].toString(), "tamsel");
        EXPECT_EQ (knob->findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0xffff2d95));
        EXPECT_EQ (knob->findColour (juce::Slider::textBoxOutlineColourId), juce::Colour (0x00000000));
        EXPECT_EQ (knob->findColour (juce::Slider::thumbColourId), juce::Colour (0xffffffff));
        EXPECT_EQ (knob->findColour (juce::Slider::textBoxTextColourId), juce::Colour (0xff10260a));
        // The default values go through the knob's own formatter, which drops the decimals of
        // whole numbers; 36.9 keeps its decimal in the next test.
        EXPECT_EQ (knob->getTextFromValue (knob->getValue()), texts[k]);
        EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (622 + 72 * k, 492, 72, 96));

        auto* label = b.getLabel (k);
        EXPECT_EQ (label->getText(), captions[k]);
        EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
        EXPECT_EQ (label->getFont(), makeUiFont (11.0f));
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xff10260a));
        // Each caption ends at y 476 + 16 = 492, exactly where its knob begins.
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (622 + 72 * k, 476, 72, 16));
    }
}

TEST_F (TamselBoardTest, KnobsAndPresetButtonsDriveTheParameters)
{
    auto& b = makeBoard();
    // The synchronous notification runs the listeners before setValue returns, so the parameter
    // can be read on the next line. The tolerance there allows for rounding in the parameter's
    // float value.
    b.getKnob (2)->setValue (3000.0, juce::sendNotificationSync);
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("high")->load(), 3000.0f, 0.01f);

    click (*b.getPresetButton (6));
    EXPECT_EQ (processor.getCurrentProgram(), 6);
    // No tick has been called since the click, so the knob has to follow the new program without
    // one.
    EXPECT_NEAR (b.getKnob (0)->getValue(), 36.9, 1.0e-3);
    EXPECT_EQ (b.getKnob (0)->getTextFromValue (b.getKnob (0)->getValue()), "36.9 %");

    // The lit state is refreshed by the tick, not by the click. The loop also checks that the
    // other six buttons stay unlit.
    b.timerCallback();
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ (b.getPresetButton (k)->getToggleState(), k == 6) << k;

    // A program set from the host shows at the next tick.
    processor.setCurrentProgram (2);
    b.timerCallback();
    EXPECT_TRUE (b.getPresetButton (2)->getToggleState());
    EXPECT_FALSE (b.getPresetButton (6)->getToggleState());
}

//==============================================================================
TEST_F (TamselBoardTest, ListenButtonStartsHoldsAndRestartsTheLiveAnalysis)
{
    auto& b = makeBoard();
    EXPECT_EQ (b.getStatusLine(), "Press the tamsel to listen");
    EXPECT_EQ (b.getMode(), 0);
    EXPECT_FALSE (b.getListenButton().listening);

    click (b.getListenButton());
    EXPECT_TRUE (processor.listening.load());
    // No audio block has been processed since the click, so the request for a reset is still
    // pending here.
    EXPECT_TRUE (processor.getDetector().resetRequested.load());
    b.timerCallback();
    EXPECT_TRUE (b.getListenButton().listening);
    EXPECT_EQ (b.getStatusLine(), "Listening...  0.0 s");
    const float phase = b.getListenButton().pulsePhase;
    b.timerCallback();
    // The phase moves by 0.08 a tick. At the timer interval of 100 ms that makes 0.8 a second.
    EXPECT_NEAR (b.getListenButton().pulsePhase - phase, 0.08f, 1.0e-6f);

    listenToChord (processor, 5.0);
    b.timerCallback();
    const double seconds = b.getShownResult().secondsAnalysed;
    // The count is of analysed time, which need not equal the 5 s fed. Only a lower bound is
    // tested, and the status text below is built from the number actually shown.
    EXPECT_GT (seconds, 3.0);
    EXPECT_EQ (b.getStatusLine(), "Listening...  " + juce::String (seconds, 1) + " s");
    ASSERT_FALSE (b.getShownResult().ranking.empty());
    EXPECT_EQ (keyName (b.getShownResult().ranking[0]), "C major");

    click (b.getListenButton());
    EXPECT_FALSE (processor.listening.load());
    b.timerCallback();
    EXPECT_FALSE (b.getListenButton().listening);
    EXPECT_EQ (b.getStatusLine(), "Held. Press to listen again.");
    // Stopping freezes the result: the ranking and the exact seconds must survive the tick that
    // follows the click.
    EXPECT_EQ (keyName (b.getShownResult().ranking[0]), "C major");
    EXPECT_DOUBLE_EQ (b.getShownResult().secondsAnalysed, seconds);

    // Listening again clears the histograms at the next fed block.
    click (b.getListenButton());
    // The reset is carried out while a block is processed, so one block has to pass before the
    // tick. Silence does the job because it clears the old time and adds none: frames below the
    // detector's gate are not counted.
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    juce::MidiBuffer midi;
    processor.processBlock (silence, midi);
    b.timerCallback();
    EXPECT_EQ (b.getStatusLine(), "Listening...  0.0 s");
}

//==============================================================================
TEST_F (TamselBoardTest, OnlyOneAudioFileOfAKnownTypeIsAccepted)
{
    auto& b = makeBoard();
    // The test creates none of these files, so acceptance has to be decided from the names alone.
    const auto path = [] (const char* name)
    { return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name).getFullPathName(); };

    struct Case
    {
        juce::StringArray files;
        bool accepted;
    };
    // The upper-case AIFF shows that letter case does not matter. Two files are refused even
    // though each would pass by itself, and so is an empty list.
    const Case cases[] = {
        {{path ("song.wav")}, true},
        {{path ("song.AIFF")}, true},
        {{path ("song.aif")}, true},
        {{path ("song.flac")}, true},
        {{path ("song.mp3")}, true},
        {{path ("song.m4a")}, true},
        {{path ("song.caf")}, true},
        {{path ("song.ogg")}, true},
        {{path ("notes.txt")}, false},
        {{path ("song")}, false},
        {{path ("a.wav"), path ("b.wav")}, false},
        {{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (b.isInterestedInFileDrag (c.files), c.accepted) << c.files.joinIntoString (", ");
}

TEST_F (TamselBoardTest, DroppedFileIsAnalysedWithTheSettingsOfTheDrop)
{
    auto& b = makeBoard();
    const auto file = writeChordWav (folder.getChildFile ("chord.wav"), 6.0);
    // The value is set before the drop, because the analysis takes its settings at that moment.
    // For this parameter the normalised 0.8 is also the weight 0.8.
    processor.parameters.getParameter ("bass")->setValueNotifyingHost (0.8f);
    click (b.getListenButton());
    ASSERT_TRUE (processor.listening.load());

    b.filesDropped ({file.getFullPathName()}, 10, 10);
    // A drop ends live listening, and the mode goes from 0, live, to 1, file.
    EXPECT_FALSE (processor.listening.load());
    EXPECT_EQ (b.getMode(), 1);
    ASSERT_NE (b.getFileAnalysis(), nullptr);
    EXPECT_DOUBLE_EQ (b.getFileAnalysis()->bassWeight, 0.8);
    EXPECT_DOUBLE_EQ (b.getFileAnalysis()->lowHz, 50.0);
    EXPECT_DOUBLE_EQ (b.getFileAnalysis()->highHz, 2100.0);

    b.timerCallback();
    const auto& status = b.getStatusLine();
    // The analysis may finish at any moment. Done is read after the tick, so if it is still false
    // here it was false during the tick, and the status must be the running text. Reading it
    // before the tick would let the analysis end in between and fail the check by chance.
    if (!b.getFileAnalysis()->done.load())
    {
        EXPECT_TRUE (status.startsWith ("Analysing chord.wav  ") && status.endsWith ("%")) << status;
    }

    // Knob moves during the analysis do not reach it.
    processor.parameters.getParameter ("bass")->setValueNotifyingHost (0.1f);
    ASSERT_TRUE (waitForFile (b));
    EXPECT_DOUBLE_EQ (b.getFileAnalysis()->bassWeight, 0.8);
    const auto& result = b.getShownResult();
    ASSERT_FALSE (result.ranking.empty());
    EXPECT_EQ (keyName (result.ranking[0]), "C major");
    EXPECT_EQ (b.getStatusLine(), "chord.wav  (" + juce::String (result.secondsAnalysed, 0) + " s analysed)");

    // The live detector was not fed meanwhile; pressing listen returns to it.
    click (b.getListenButton());
    // The drop had switched listening off, so this click switches it on, and it also discards the
    // finished file analysis.
    EXPECT_EQ (b.getMode(), 0);
    EXPECT_EQ (b.getFileAnalysis(), nullptr);
    EXPECT_TRUE (processor.listening.load());
}

/** A WAV header claiming 4 GiB of samples with none behind it. */
juce::File writeHeaderOnlyWav (const juce::File& file)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // Written as four 0xff bytes, which a reader takes as the unsigned size 4294967295.
    out.writeInt (-1);
    out.write ("WAVEfmt ", 8);
    // A 16-byte format chunk follows: PCM, one channel, 44100 Hz, 16 bits. The byte rate is 44100
    // * 2 = 88200 and the block size 2 bytes; these fields have to agree if the rate or width is
    // changed.
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (1);
    out.writeInt (44100);
    out.writeInt (88200);
    out.writeShort (2);
    out.writeShort (16);
    out.write ("data", 4);
    // The data size is the largest 32-bit value, yet the file stops right here, after 44 bytes.
    out.writeInt (-1);
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

// The best key's badge, pink whenever a ranking is painted.
bool showsARanking (const juce::Image& board) { return isPinkish (board.getPixelAt (380, 189)); }

TEST_F (TamselBoardTest, UnderAFileStatusOnlyThatFilesRankingIsShown)
{
    auto& b = makeBoard();
    // The live ranking is put on screen first and the pixel probe confirmed, so that its later
    // absence means something.
    click (b.getListenButton());
    listenToChord (processor, 5.0);
    b.timerCallback();
    ASSERT_FALSE (b.getShownResult().ranking.empty());
    ASSERT_TRUE (showsARanking (render (b)));

    // While a file is analysed, the live ranking is gone.
    const auto song = writeChordWav (folder.getChildFile ("song.wav"), 20.0);
    b.filesDropped ({song.getFullPathName()}, 0, 0);
    // There is no tick between the drop and this check, so the drop itself has to empty the shown
    // result.
    EXPECT_TRUE (b.getShownResult().ranking.empty());
    EXPECT_EQ (b.getShownResult().secondsAnalysed, 0.0);
    EXPECT_FALSE (showsARanking (render (b)));
    ASSERT_TRUE (waitForFile (b));
    EXPECT_TRUE (b.getStatusLine().startsWith ("song.wav  (")) << b.getStatusLine();
    EXPECT_TRUE (showsARanking (render (b)));

    // Unreadable or damaged files end with no ranking at all, not the last
    // one, and are never called analysed.
    const auto memo = folder.getChildFile ("voice memo.m4a");
    memo.replaceWithText ("not audio");
    // These fail in different ways: the memo has no audio header at all, while the damaged file
    // has a well-formed header with no samples after it.
    for (const auto& file : {memo, writeHeaderOnlyWav (folder.getChildFile ("damaged.wav"))})
    {
        SCOPED_TRACE (file.getFileName());
        b.filesDropped ({file.getFullPathName()}, 0, 0);
        // Ticking by hand looks at the status at many moments of the analysis. The limit of 2000
        // ticks, each with a 1 ms sleep, keeps a stuck analysis from hanging the test here.
        for (int tick = 0; tick < 2000 && !b.getFileAnalysis()->done.load(); ++tick)
        {
            b.timerCallback();
            EXPECT_FALSE (b.getStatusLine().contains ("analysed")) << b.getStatusLine();
            juce::Thread::sleep (1);
        }
        ASSERT_TRUE (waitForFile (b));
        EXPECT_TRUE (b.getFileAnalysis()->failed.load());
        EXPECT_EQ (b.getStatusLine(), "Could not read " + file.getFileName());
        EXPECT_TRUE (b.getShownResult().ranking.empty());
        EXPECT_FALSE (showsARanking (render (b)));
    }
}

TEST_F (TamselBoardTest, SecondDropReplacesTheFirstAnalysis)
{
    auto& b = makeBoard();
    // The first file is 15 times as long as the second, which makes it likely to be still in work
    // when the second drop comes. The checks below hold either way.
    const auto first = writeChordWav (folder.getChildFile ("first.wav"), 30.0);
    const auto second = writeChordWav (folder.getChildFile ("second.wav"), 2.0);
    b.filesDropped ({first.getFullPathName()}, 0, 0);
    b.filesDropped ({second.getFullPathName()}, 0, 0);
    ASSERT_EQ (b.getFileAnalysis()->file, second);
    ASSERT_TRUE (waitForFile (b));
    EXPECT_TRUE (b.getStatusLine().startsWith ("second.wav  (")) << b.getStatusLine();
}

//==============================================================================
TEST (TamselBoardText, TuningLine)
{
    struct Case
    {
        double cents;
        const char* text;
    };
    // The pitch is 440 * 2^(cents / 1200): 12 cents give 443.06, shown as 443.1, and -50 give
    // 427.47, shown as 427.5. Zero carries a plus sign, and cents show decimals only where they
    // have some.
    const Case cases[] = {
        {0.0, "TUNING  A4 = 440.0 Hz  (+0 c)"},
        {12.0, "TUNING  A4 = 443.1 Hz  (+12 c)"},
        {-3.25, "TUNING  A4 = 439.2 Hz  (-3.25 c)"},
        {-50.0, "TUNING  A4 = 427.5 Hz  (-50 c)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (TamselBoard::tuningText (c.cents), c.text);
}

TEST_F (TamselBoardTest, RankingRowsColourTheBestKeyAndKeepThinBarsVisible)
{
    auto& b = makeBoard();
    // The probabilities are deliberately not in falling order. The pink of row 0 can then only
    // come from its place in the list, not from having the largest value.
    b.showResult (scriptedResult ({0.001, 0.001, 0.5, 0.3, 0.2}));
    const auto image = render (b);
    // The picture goes beside the test's own folder, which TearDown deletes.
    savePng (image, folder.getParentDirectory().getChildFile ("ranking-check.png"));

    // Columns for W = 920: bars start at 374 + 42.4 + 12 + 190 + 52 + 12 = 682.4 and are 189.6 wide.
    const float barX = 682.4f;
    // Rows are 50.4 apart and 42.4 high, so the centres of the first three lie at y 189.2, 239.6
    // and 290.
    const auto rowCentre = [] (int r)
    { return 168.0f + 50.4f * (float) r + 21.2f; };

    // A probability of 0.001 still paints a 20-pixel pill; past it lies the dark track.
    EXPECT_TRUE (isPinkish (image.getPixelAt ((int) barX + 8, (int) rowCentre (0)))) << image.getPixelAt ((int) barX + 8, (int) rowCentre (0)).toString();
    // The true share would be 189.6 * 0.001, about 0.2 pixels. The pill ends near x 702, so x 690
    // hits it and x 722 hits the track.
    EXPECT_TRUE (isDark (image.getPixelAt ((int) barX + 40, (int) rowCentre (0))));
    EXPECT_TRUE (isGreenish (image.getPixelAt ((int) barX + 8, (int) rowCentre (1))));
    EXPECT_TRUE (isDark (image.getPixelAt ((int) barX + 40, (int) rowCentre (1))));
    // Half the bar for 0.5 on a lower row, in light green.
    EXPECT_TRUE (isGreenish (image.getPixelAt ((int) (barX + 60), (int) rowCentre (2))));
    // Half of 189.6 is 94.8, which ends the fill at x 777.2: x 742 lies inside it and x 802
    // beyond.
    EXPECT_TRUE (isDark (image.getPixelAt ((int) (barX + 120), (int) rowCentre (2))));
    // The rank badge of the best key is pink, the others olive.
    EXPECT_TRUE (isPinkish (image.getPixelAt (380, (int) rowCentre (0))));
    // The badge column begins at x 374, so x 380 is a little inside its left edge.
    EXPECT_FALSE (isPinkish (image.getPixelAt (380, (int) rowCentre (1))));

    // The ranking needs a full second of analysis; below it the screen shows the hint.
    for (const double seconds : {0.99, 1.0})
    {
        auto result = scriptedResult ({0.9, 0.05, 0.03, 0.01, 0.01});
        // Both rounds use the same ranking, so only the seconds can decide whether the pink badge
        // is painted. Exactly 1.0 is enough.
        result.secondsAnalysed = seconds;
        b.showResult (result);
        EXPECT_EQ (isPinkish (render (b).getPixelAt (380, (int) rowCentre (0))), seconds >= 1.0) << seconds;
    }
}

TEST_F (TamselBoardTest, LitPresetButtonKeepsTheAccent)
{
    auto& b = makeBoard();
    processor.setCurrentProgram (3);
    b.timerCallback();
    auto& lit = *b.getPresetButton (3);
    ASSERT_TRUE (lit.getToggleState());
    const auto image = render (lit);
    const juce::Colour accent (0xffff2d95);

    // Along the lower face (below the gloss, icon and text aside) the accent
    // shows, and nothing of JUCE's dark default.
    const int y = (int) (lit.getHeight() * 0.7f);
    // With a button width of 109 the loop covers x 24 to 88, 65 columns, so at least 33 must show
    // the accent. The rest leaves room for icon and text.
    int inAccent = 0, dark = 0, total = 0;
    for (int x = 24; x < lit.getWidth() - 20; ++x, ++total)
    {
        const auto c = image.getPixelAt (x, y);
        dark += isDark (c) ? 1 : 0;
        // Hue runs in a circle from 0 to 1, but the plain difference is enough here: the accent's
        // hue is about 0.917, so the accepted band of 0.06 either way ends before 1.
        inAccent += std::abs (c.getHue() - accent.getHue()) < 0.06f && c.getSaturation() > 0.6f && c.getBrightness() > 0.6f ? 1 : 0;
    }
    EXPECT_GT (inAccent, total / 2);
    EXPECT_EQ (dark, 0);
}

TEST_F (TamselBoardTest, ListenButtonGlowsAndPulsesOnlyWithMotionAllowed)
{
    auto& b = makeBoard();
    auto& button = b.getListenButton();
    // The fields are written straight to the button and rendered without a tick, since a tick
    // would set the listening state from the processor again.
    const auto renderWith = [&] (bool listening, float phase)
    {
        button.listening = listening;
        button.pulsePhase = phase;
        return render (button);
    };

    // Forcing the setting both ways makes the result independent of the machine's own
    // accessibility option.
    platform::setReducedMotionOverride (false);
    const auto idle = renderWith (false, 0.0f);
    const auto still = renderWith (true, 0.0f);
    const auto pulsed = renderWith (true, 0.7f);
    platform::setReducedMotionOverride (true);
    const auto reduced = renderWith (true, 0.7f);
    // The override outlives this test, so it is lifted before the first check.
    platform::setReducedMotionOverride (std::nullopt);

    const auto differs = [] (const juce::Image& x, const juce::Image& y)
    {
        // The loops run over the size of the first image. Both images come from the same button,
        // so the sizes match.
        for (int py = 0; py < x.getHeight(); ++py)
            for (int px = 0; px < x.getWidth(); ++px)
                if (x.getPixelAt (px, py) != y.getPixelAt (px, py))
                    return true;
        return false;
    };
    EXPECT_TRUE (differs (idle, still));
    EXPECT_TRUE (differs (still, pulsed));
    // The frame at phase 0.7 under reduced motion must equal the one at phase 0, so the phase is
    // ignored while the glow stays.
    EXPECT_FALSE (differs (still, reduced));

    // The glow ring lies just outside the knob box, on the left edge.
    EXPECT_EQ (idle.getPixelAt (4, 130).getAlpha(), 0);
    // The button is 260 pixels square, so this point is halfway down and 4 pixels in from the
    // left.
    EXPECT_GT (still.getPixelAt (4, 130).getAlpha(), 0);
}

TEST_F (TamselBoardTest, EditorFramesTheBoardWithThePalette)
{
    // The test owns the editor. As a local it is destroyed before the fixture's processor, which
    // it must not outlive, and the pointers taken from it below own nothing.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* framed = dynamic_cast<FramedEditor*> (editor.get());
    ASSERT_NE (framed, nullptr);
    auto* inner = dynamic_cast<TamselBoard*> (framed->getBoard());
    ASSERT_NE (inner, nullptr);
    // The frame adds 52 to the width and 90 to the height, giving a design size of 972 x 710.
    EXPECT_EQ (framed->getDesignWidth(), 920 + 52);
    EXPECT_EQ (framed->getDesignHeight(), 620 + 90);
}

} // namespace
} // namespace orvane
