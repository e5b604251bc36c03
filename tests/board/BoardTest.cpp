/*
 * Checks the board's layout arithmetic, its controls, the sprinkle button, click ripples, the
 * meter bars and how the board idles while minimised. A typical test builds a specification, a
 * TestProcessor on it and a board on that, in this order, because each refers to the one before.
 * Changes reach the processor through clicks, which need pumpMessages to arrive, and come back to
 * the buttons when the test calls board.timerCallback() by hand. Tests that need a real window
 * skip themselves when there is no display.
 */
#include "BoardFixture.h"
#include "FramePacer.h"
#include "TestEnvironment.h"

#include "Nubrel.h"
#include "board/OrvaneBoard.h"
#include "editor/FramedEditor.h"
#include "platform/SystemLook.h"
#include "screens/CurveDisplay.h"
#include "screens/RackDisplay.h"
#include "screens/RiderDisplay.h"
#include "screens/ScopeDisplay.h"
#include "screens/VUDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orvane;
using orvane::test::TestProcessor;

namespace
{
// Records what a host would see of one parameter, in order of arrival; true in gestures is a begin
// and false an end. Tests remove it from the parameter before it goes out of scope, as the
// parameter keeps a pointer to it.
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float v) override { values.push_back (v); }
    void parameterGestureChanged (int, bool starting) override { gestures.push_back (starting); }
    std::vector<float> values;
    std::vector<bool> gestures;
};

juce::RangedAudioParameter& param (OrvaneProcessor& p, const char* id)
{
    auto* r = p.parameters.getParameter (id);
    EXPECT_NE (r, nullptr) << id;
    return *r;
}

// Takes the value in the parameter's own unit and normalises it, since hosts speak in 0 to 1. This
// way the change notifies listeners, unlike a direct store into paramValues.
void setRaw (OrvaneProcessor& p, const char* id, float raw)
{
    auto& r = param (p, id);
    r.setValueNotifyingHost (r.convertTo0to1 (raw));
}
} // namespace

TEST (BoardLayoutTest, RowsAndWidthFollowTheKnobCount)
{
    struct Case
    {
        std::initializer_list<int> groups;
        int rows, width, boardW, boardH;
    };
    // The widths fit 28 px plus, per group, 20 px and 70 px a column. {8, 6, 4} on two rows has 4
    // + 3 + 2 columns: 28 + 3 * 20 + 9 * 70 = 718. On one row it would need 18 columns and 1348
    // px, more than the usual 980. The first two cases still get a 980 px board; the last one
    // widens the board to its layout.
    const Case cases[] = {
        {{12}, 1, 888, 980, 650},
        {{8, 6, 4}, 2, 718, 980, 700},
        // Stays too wide at 3 rows: keeps 3 rows and its width.
        {{30, 30}, 3, 12 * 2 + 28 + 2 * (70 * 10 + 8), 1468, 780},
    };
    for (const auto& c : cases)
    {
        const auto spec = test::makeKnobSpec (c.groups);
        const auto layout = computeBoardLayout (spec);
        EXPECT_EQ (layout.rows, c.rows);
        EXPECT_EQ (layout.width, c.width);

        TestProcessor p (spec);
        OrvaneBoard board (p);
        EXPECT_EQ (board.getWidth(), c.boardW);
        EXPECT_EQ (board.getHeight(), c.boardH);
    }
}

TEST (BoardLayoutTest, GroupIndicesAreClampedAndMissingNamesMeanOneGroup)
{
    auto spec = test::makeKnobSpec ({2});
    spec.groupNames.clear();
    // With no group names there is a single group 0, so an index above the range and one below it
    // both have to land there.
    spec.params[0].group = 7;
    spec.params[1].group = -3;
    const auto layout = computeBoardLayout (spec);
    ASSERT_EQ (layout.knobCounts.size(), 1u);
    EXPECT_EQ (layout.knobCounts[0], 2);

    TestProcessor p (spec);
    OrvaneBoard board (p);
    ASSERT_EQ (board.getGroupAreas().size(), 1u);
    // The panel spans the board less 20 px on either side (980 - 40 = 940) and ends 34 px above
    // its bottom edge: 386 + 230 = 616 of 650.
    EXPECT_EQ (board.getGroupAreas()[0], juce::Rectangle<int> (20, 386, 940, 650 - 420));
}

TEST (BoardLayoutTest, FixedAreasAtTheUsualWidth)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::scope);
    TestProcessor p (spec);
    OrvaneBoard board (p);
    ASSERT_EQ (board.getWidth(), 980);

    // Buttons of 118 px at a pitch of 124 leave gaps of 6 px; the seventh runs from 837 to 955.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (board.getPresetButton (i).getBounds(), juce::Rectangle<int> (93 + 124 * i, 96, 118, 28));
    EXPECT_EQ (board.getSprinkleButton().getBounds(), juce::Rectangle<int> (560, 12, 160, 48));
    EXPECT_EQ (board.getScreenArea(), juce::Rectangle<int> (20, 134, 940, 230));
    EXPECT_EQ (board.getInMeterArea(), juce::Rectangle<int> (34, 160, 34, 182));
    EXPECT_EQ (board.getOutMeterArea(), juce::Rectangle<int> (912, 160, 34, 182));
    ASSERT_NE (board.getDisplay(), nullptr);
    // The display fills the room between the meters with 12 px to spare on each side: the left
    // meter ends at 68 and the right one starts at 912.
    EXPECT_EQ (board.getDisplay()->getBounds(), juce::Rectangle<int> (80, 146, 820, 206));

    // A narrow board never gets negative sizes.
    board.setSize (40, 30);
    // At the usual width the display leaves 80 px free on either side. Taken from 40 px that would
    // give a width of -120, so the layout has to stop at zero.
    EXPECT_GE (board.getDisplay()->getWidth(), 0);
    for (int i = 0; i < 7; ++i)
        EXPECT_GE (board.getPresetButton (i).getWidth(), 0);
}

TEST (BoardControlsTest, FadersSitRightOfTheKnobsOfTheirGroup)
{
    auto spec = test::makeKnobSpec ({2});
    // Both new parameters are called "Gain", yet the one in dB becomes a fader and the one in % a
    // knob, so the name alone does not decide. The knob count of 3 is the two from makeKnobSpec
    // plus "gpc".
    spec.params.push_back (makeFloatParam ("gain", "Gain", "dB", -12.0f, 12.0f, 0.0f, 0.0f, 0, 1));
    spec.params.push_back (makeFloatParam ("gpc", "Gain", "%", 0.0f, 100.0f, 0.0f, 0.0f, 0, 0));
    const auto layout = computeBoardLayout (spec);
    EXPECT_EQ (layout.faderCounts[0], 1);
    EXPECT_EQ (layout.knobCounts[0], 3);

    TestProcessor p (spec);
    OrvaneBoard board (p);
    // Sliders are looked up by parameter index, not by their place on the panel: 2 is "gain" and 3
    // is "gpc".
    auto* fader = board.getSlider (2);
    auto* knob = board.getSlider (3);
    ASSERT_NE (fader, nullptr);
    ASSERT_NE (knob, nullptr);
    EXPECT_EQ (fader->getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_FALSE (fader->getProperties().contains ("knob"));
    EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob->getProperties()["knob"].toString(), "tester");

    const auto group = board.getGroupAreas()[0];
    // Knob 3 follows the fader in the parameter list but still sits to its left, so the layout
    // places a group's knobs before its faders.
    for (int k : {0, 1, 3})
        EXPECT_LT (board.getSlider (k)->getRight(), fader->getX()) << k;
    EXPECT_LE (fader->getRight(), group.getRight());
    // The controls start below 14 px of panel top and a label row of 16 px.
    EXPECT_EQ (fader->getY(), group.getY() + 14 + 16);
}

TEST (BoardLayoutTest, ControlBoundsFromThePanelArithmetic)
{
    using R = juce::Rectangle<int>;

    // Knob, choice and fader side by side at one row (worked by hand).
    {
        const auto spec = test::makeDisplaySpec (DisplayKind::vu); // drive | freq, mode, out
        TestProcessor p (spec);
        OrvaneBoard board (p);
        // The 940 px less a gap of 12 leave 928, shared out by column widths: 70 for the first
        // group against 200 for the second (knob and choice 70 each, fader 60). That gives 240.6
        // and 687.4, cut to whole pixels, so the last panel ends at 959 rather than 960.
        ASSERT_EQ (board.getGroupAreas(), (std::vector<R>{{20, 386, 240, 230}, {272, 386, 687, 230}}));

        EXPECT_EQ (board.getLabel (0).getBounds(), R (24, 400, 232, 16));
        EXPECT_EQ (board.getSlider (0)->getBounds(), R (78, 416, 124, 186));
        EXPECT_EQ (board.getLabel (1).getBounds(), R (276, 400, 237, 16));
        EXPECT_EQ (board.getSlider (1)->getBounds(), R (332, 416, 124, 186));
        EXPECT_EQ (board.getLabel (2).getBounds(), R (513, 400, 237, 16));
        // Knobs and faders take the full 186 px under the label, while the choice button keeps its
        // 84 x 30 and is centred there: 416 + (186 - 30) / 2 = 494.
        EXPECT_EQ (board.getChoiceButton (0).getBounds(), R (589, 494, 84, 30));
        EXPECT_EQ (board.getLabel (3).getBounds(), R (751, 400, 204, 16));
        EXPECT_EQ (board.getSlider (3)->getBounds(), R (818, 416, 70, 186));
    }

    // Two rows; a group that needs only one row is centred in its panel.
    {
        // Two rows give 5, 4 and 1 columns, ten in all, hence the layout width 28 + 3 * 20 + 10 *
        // 70 = 788.
        const auto spec = test::makeKnobSpec ({10, 8, 1});
        const auto layout = computeBoardLayout (spec);
        ASSERT_EQ (layout.rows, 2);
        ASSERT_EQ (layout.width, 788);
        TestProcessor p (spec);
        OrvaneBoard board (p);
        ASSERT_EQ (board.getHeight(), 700);
        // Two gaps of 12 leave 916 px for ten columns, 91.6 each. Five, four and one of them make
        // 458, 366 and 91 once the fractions are dropped.
        ASSERT_EQ (board.getGroupAreas(), (std::vector<R>{{20, 386, 458, 280}, {490, 386, 366, 280}, {868, 386, 91, 280}}));

        // Knob 7 of the first group: column 2, row 1 of 5 x 2 cells of 90 x 126.
        EXPECT_EQ (board.getLabel (7).getBounds(), R (204, 526, 90, 16));
        // The second row's label starts at 386 + 14 + 126 = 526. The label takes 16 px of the 126
        // px cell and leaves 110 for the knob.
        EXPECT_EQ (board.getSlider (7)->getBounds(), R (204, 542, 90, 110));
        // The lone knob of the third group sits half a row down.
        EXPECT_EQ (board.getLabel (18).getBounds(), R (872, 463, 83, 16));
        // Half of a 126 px row is 63, which moves the label from 400 to 463. Parameter 18 is this
        // knob because the groups before it hold 10 and 8.
        EXPECT_EQ (board.getSlider (18)->getBounds(), R (872, 479, 83, 110));
    }
}

TEST (BoardControlsTest, TextsPropertiesAndColours)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::vu);
    TestProcessor p (spec);
    OrvaneBoard board (p);

    const char* texts[] = {"Forest Rain", "Deep Sea Breath", "Canyon Wind", "Morning Birdsong", "Tidal Harmony", "Aurora Glow", "Triad Resonance"};
    for (int i = 0; i < 7; ++i)
    {
        auto& b = board.getPresetButton (i);
        EXPECT_EQ (b.getButtonText(), texts[i]);
        // The icons repeat after three buttons, so the seventh shows icon 0 again. The tooltip
        // counts from 1 where the index counts from 0.
        EXPECT_EQ ((int) b.getProperties()["popIcon"], i % 3);
        EXPECT_TRUE (b.getTooltip().startsWith ("P" + juce::String (i + 1) + " "));
        // Lit buttons keep the palette colour rather than JUCE's dark default.
        EXPECT_EQ (b.findColour (juce::TextButton::buttonOnColourId), juce::Colour (spec.palette[2]));
    }

    auto& sprinkle = board.getSprinkleButton();
    EXPECT_TRUE ((bool) sprinkle.getProperties()["sprinkle"]);
    EXPECT_EQ ((double) sprinkle.getProperties()["progress"], 0.0);
    EXPECT_EQ (sprinkle.getButtonText(), "SPRINKLE");
    EXPECT_EQ (sprinkle.getTooltip(), "Smart scan: play your track, press, and ORVANE listens for 6 s, then dials in a custom setting for it.");

    for (int k = 0; k < (int) spec.params.size(); ++k)
    {
        EXPECT_EQ (board.getLabel (k).getText(), spec.params[(size_t) k].name.toUpperCase());
        EXPECT_EQ (board.getLabel (k).findColour (juce::Label::textColourId), juce::Colour (spec.palette[4]));
    }

    // Choice buttons have a numbering of their own: button 0 belongs to parameter 2, "mode". That
    // parameter has no slider, so getSlider returns null for it and callers must check.
    ASSERT_EQ (board.getNumChoiceButtons(), 1);
    EXPECT_EQ (board.getSlider (2), nullptr);
    EXPECT_EQ (board.getChoiceParamIndex (0), 2);
    EXPECT_EQ (board.getChoiceButton (0).getButtonText(), "SOFT");
    // The button is unlit on the first choice; the stepping test below finds it lit on the third.
    EXPECT_FALSE (board.getChoiceButton (0).getToggleState());
    EXPECT_EQ (board.getChoiceButton (0).findColour (juce::TextButton::buttonOnColourId), juce::Colour (spec.palette[3]));
}

TEST (BoardControlsTest, LitPresetButtonIsDrawnInItsOwnColour)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::vu);
    TestProcessor p (spec);
    OrvaneBoard board (p);
    auto& b = board.getPresetButton (0);
    // A fresh board already shows preset 0 as the current program, so no click is needed to get a
    // lit button.
    ASSERT_TRUE (b.getToggleState());
    const auto lit = test::render (b);
    const auto accent = juce::Colour (spec.palette[2]);
    // Along the lower face (below the gloss, text aside) the accent shows.
    const int y = (int) (b.getHeight() * 0.7f);
    int inAccent = 0, total = 0;
    // Leaves out 20 px at both ends for the rounded corners. On a 118 px button that is 78 probes,
    // of which more than 39 must show the accent.
    for (int x = 20; x < b.getWidth() - 20; ++x, ++total)
    {
        const auto c = lit.getPixelAt (x, y);
        // Hue identifies the accent whatever its shading, while the saturation and brightness
        // limits throw out text and dark edges, whose hue means little. The accent's hue is about
        // 0.4, far from the wrap at 0 and 1, so a plain difference will do.
        inAccent += std::abs (c.getHue() - accent.getHue()) < 0.06f && c.getSaturation() > 0.4f && c.getBrightness() > 0.4f ? 1 : 0;
    }
    EXPECT_GT (inAccent, total / 2);
}

TEST (BoardControlsTest, ChoiceButtonStepsThroughItsChoicesInOneGesture)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::vu);
    TestProcessor p (spec);
    OrvaneBoard board (p);
    auto& mode = param (p, "mode");

    struct Case
    {
        float raw;
        int next;
    };
    // The current value is rounded before the step: 1.6 and 2.4 both count as choice 2 and wrap to
    // 0, and 0.4 counts as 0 and goes to 1. The case with 1.0 comes last so that the test ends on
    // choice 2, which the checks after the loop rely on.
    for (const auto c : {Case{2.4f, 0}, Case{1.6f, 0}, Case{0.4f, 1}, Case{0.0f, 1}, Case{1.0f, 2}})
    {
        // The host range snaps to whole steps, so write the raw value directly.
        p.paramValues[2]->store (c.raw);
        GestureLog log;
        mode.addListener (&log);
        // triggerClick only posts the click, so the messages have to be pumped before the result
        // can be read.
        board.getChoiceButton (0).triggerClick();
        test::pumpMessages (20);
        mode.removeListener (&log);
        EXPECT_EQ (p.getParamValue (2), (float) c.next) << c.raw;
        // Exactly one begin and one end, so a host records the step as a single edit.
        EXPECT_EQ (log.gestures, (std::vector<bool>{true, false})) << c.raw;
    }

    // The button's text and light are refreshed by the timer.
    board.timerCallback();
    EXPECT_EQ (board.getChoiceButton (0).getButtonText(), "WILD");
    EXPECT_TRUE (board.getChoiceButton (0).getToggleState());
}

TEST (BoardControlsTest, SlidersFollowTheirParameters)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::vu);
    TestProcessor p (spec);
    OrvaneBoard board (p);
    auto* drive = board.getSlider (0);
    ASSERT_NE (drive, nullptr);
    setRaw (p, "drive", 80.0f);
    test::pumpMessages (20);
    EXPECT_NEAR (drive->getValue(), 80.0, 1e-3);
}

TEST (BoardControlsTest, UnknownParameterIdGetsASliderWithoutAttachment)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::vu);
    TestProcessor p (spec);
    // A board built for a specification whose id the state does not hold.
    auto other = spec;
    // Only the copy gets the new id; the processor's parameters are still created from the
    // original, under "drive".
    other.params[0].id = "nope";
    struct Swapped : TestProcessor
    {
        Swapped (const PluginSpec& built, const PluginSpec& shown)
            : TestProcessor (built)
        {
            // Runs after the base class has built its parameters, so the state keeps the ids of
            // built while the board reads those of shown.
            spec = &shown;
        }
    } q (spec, other);
    OrvaneBoard board (q);
    ASSERT_NE (board.getSlider (0), nullptr);
    // The slider has to exist and accept a value even though nothing is attached to it; the
    // parameter stays at its default of 50.
    board.getSlider (0)->setValue (0.3);
    EXPECT_FLOAT_EQ (q.getParamValue (0), 50.0f);
}

TEST (BoardControlsTest, PresetButtonsFollowTheProgram)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::vu);
    TestProcessor p (spec);
    OrvaneBoard board (p);
    board.getPresetButton (4).triggerClick();
    test::pumpMessages (20);
    EXPECT_EQ (p.getCurrentProgram(), 4);
    // The click changes the program in the processor, and this call brings the seven toggle states
    // in line with it.
    board.timerCallback();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (board.getPresetButton (i).getToggleState(), i == 4) << i;
}

//==============================================================================
TEST (BoardSprinkleTest, ButtonTextsThroughAScan)
{
    const auto spec = test::makeDisplaySpec (DisplayKind::vu);
    TestProcessor p (spec);
    OrvaneBoard board (p);
    auto& b = board.getSprinkleButton();
    const auto progress = [&]
    { return (double) b.getProperties()["progress"]; };

    // Before the host prepared anything a click does nothing.
    b.triggerClick();
    test::pumpMessages (20);
    // Without prepareToPlay there is no capture buffer to fill, so the scan must not start.
    EXPECT_EQ (p.sprinkleState.load(), (int) SprinkleState::idle);
    board.timerCallback();
    EXPECT_EQ (b.getButtonText(), "SPRINKLE");

    // Listening before the host prepared anything: no capacity, no progress.
    p.sprinkleState.store ((int) SprinkleState::listening);
    board.timerCallback();
    EXPECT_EQ (b.getButtonText(), "PRESS PLAY");
    EXPECT_EQ (progress(), 0.0);
    p.sprinkleState.store ((int) SprinkleState::idle);

    p.prepareToPlay (48000.0, 512);
    // Six seconds at 48000 Hz, the listening time that the button's tooltip promises.
    ASSERT_EQ (p.captureCapacity.load(), 288000);
    b.triggerClick();
    test::pumpMessages (20);
    ASSERT_EQ (p.sprinkleState.load(), (int) SprinkleState::listening);
    board.timerCallback();
    EXPECT_EQ (b.getButtonText(), "PRESS PLAY");
    EXPECT_TRUE (b.getToggleState());

    // Sets the count by hand instead of feeding three seconds of audio: 144000 of 288000 samples
    // is one half.
    p.captureCount.store (144000);
    board.timerCallback();
    EXPECT_EQ (b.getButtonText(), "LISTENING 50%");
    EXPECT_NEAR (progress(), 0.5, 1e-6);

    // Below the threshold nothing changes; above it the progress follows.
    p.captureCount.store (144000 + (int) (0.004 * 288000));
    board.timerCallback();
    // The stored progress ignores small changes. A step of 0.004 leaves it at 0.5, while 0.006
    // takes it to 0.506, so the threshold lies between the two.
    EXPECT_NEAR (progress(), 0.5, 1e-6);
    p.captureCount.store (144000 + (int) (0.006 * 288000));
    board.timerCallback();
    EXPECT_NEAR (progress(), 0.506, 1e-6);

    // Feed real blocks until the capture is full.
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 512; ++i)
        for (int ch = 0; ch < 2; ++ch)
            block.setSample (ch, i, 0.3f * std::sin (0.05f * (float) i));
    // Ends on the processor's own count, not after a fixed number of blocks. processBlock works in
    // place, so each pass needs a fresh copy to feed the same sine again.
    while (p.captureCount.load() < p.captureCapacity.load())
    {
        auto copy = block;
        p.processBlock (copy, midi);
    }
    board.timerCallback();
    // A full capture is not analysed at once: the button stays at 100% until the processor's timer
    // has run.
    EXPECT_EQ (b.getButtonText(), "LISTENING 100%");

    p.timerCallback(); // the processor's scan timer: analyse and apply
    ASSERT_TRUE (p.sprinkled.load());
    board.timerCallback();
    EXPECT_EQ (b.getButtonText(), "SPRINKLED!");
    EXPECT_TRUE (b.getToggleState());
    EXPECT_EQ (progress(), 0.0);
    // A sprinkled setting is none of the presets, so no preset button may stay lit.
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE (board.getPresetButton (i).getToggleState());

    // Choosing a program replaces the sprinkled setting, and the button goes back to its resting
    // text.
    p.setCurrentProgram (2);
    board.timerCallback();
    EXPECT_EQ (b.getButtonText(), "SPRINKLE");
    EXPECT_FALSE (b.getToggleState());
    EXPECT_TRUE (board.getPresetButton (2).getToggleState());
}

//==============================================================================
class RippleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fixes the setting for the test, so the ripples do not depend on how the machine running
        // it is configured.
        platform::setReducedMotionOverride (false);
        board = std::make_unique<OrvaneBoard> (processor);
        // The board reads time through this hook, so a test ages ripples by changing now instead
        // of waiting.
        board->clock = [this]
        { return now; };
    }
    void TearDown() override
    {
        // The board goes before the override is lifted, so it never runs under the machine's own
        // setting.
        board.reset();
        platform::setReducedMotionOverride (std::nullopt);
    }

    void click (juce::Component& target, juce::Point<float> at)
    {
        // Through a desktop window, as a real click arrives, so that
        // every mouse listener sees it.
        auto* peer = board->getPeer();
        ASSERT_NE (peer, nullptr);
        // The peer expects positions relative to its window, which the board fills, so a control's
        // own coordinates are converted first.
        const auto pos = board->getLocalPoint (&target, at);
        // Each click is stamped 1000 ms after the one before, far enough apart that JUCE does not
        // take them for a double click.
        const auto t = juce::Time::getMillisecondCounter() + (juce::uint32) (++clicks * 1000);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, (juce::int64) t);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos, juce::ModifierKeys::noModifiers, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, (juce::int64) t + 50);
    }

    // Sends a single mouse event, where click sends a press and a release. Repeated calls with
    // down set and a moving position make a drag, and the call without it ends the drag.
    void press (juce::Component& target, juce::Point<float> at, bool down)
    {
        auto* peer = board->getPeer();
        ASSERT_NE (peer, nullptr);
        eventTime += 20;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, board->getLocalPoint (&target, at), down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys::noModifiers, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, eventTime);
    }

    // Puts the board in a real window and returns false when that is impossible, so the test can
    // skip. The wait for visibility gives up after 300 rounds of 10 ms, about 3 seconds, and still
    // returns true.
    bool onDesktop()
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return false;
        board->addToDesktop (0);
        board->setVisible (true);
        if (board->getPeer() == nullptr)
            return false;
        // The board's timers run frames only once its window can be seen,
        // which the window manager grants a moment after mapping it.
        for (int i = 0; i < 300 && !orvane::isOnScreen (*board); ++i)
            test::pumpMessages (10);
        return true;
    }

    // Members are destroyed in reverse order, so the specification outlives the processor and the
    // processor outlives the board.
    const PluginSpec spec = test::makeDisplaySpec (DisplayKind::vu);
    TestProcessor processor{spec};
    std::unique_ptr<OrvaneBoard> board;
    double now = 1000.0;
    int clicks = 0;
    juce::int64 eventTime = (juce::int64) juce::Time::getMillisecondCounter() + 100000;
};

TEST_F (RippleTest, OneRipplePerClickOnTheBoardOrAControl)
{
    if (!onDesktop())
        GTEST_SKIP() << "no display";

    click (*board, {500.0f, 20.0f});
    ASSERT_EQ (board->getRipples().size(), 1u);
    EXPECT_EQ (board->getRipples()[0].x, 500.0f);
    EXPECT_EQ (board->getRipples()[0].timeMs, 1000.0);

    auto& preset = board->getPresetButton (3);
    click (preset, {10.0f, 10.0f});
    ASSERT_EQ (board->getRipples().size(), 2u);
    // A click on a control is recorded in board coordinates, so the button's position is added to
    // the point inside it.
    EXPECT_EQ (board->getRipples()[1].x, (float) preset.getX() + 10.0f);
    EXPECT_EQ (board->getRipples()[1].y, (float) preset.getY() + 10.0f);
    // The ripple must not swallow the click: the preset button still does its own work.
    test::pumpMessages (20);
    EXPECT_EQ (processor.getCurrentProgram(), 3);
}

TEST_F (RippleTest, KeepsTheLastEightAndExpiresThem)
{
    if (!onDesktop())
        GTEST_SKIP() << "no display";

    // The clicks are 1 ms and 1 px apart, so each ripple can be told by its x. Nine go in and
    // eight are kept; the first, at x 400, drops out and 401 leads.
    for (int i = 0; i < 9; ++i)
    {
        now = 1000.0 + i;
        click (*board, {400.0f + (float) i, 30.0f});
    }
    ASSERT_EQ (board->getRipples().size(), 8u);
    EXPECT_EQ (board->getRipples().front().x, 401.0f);

    // The oldest ripple left dates from 1001. At an age of exactly 520 ms it stays and at 520.5 it
    // goes, while the next one, from 1002, is then only 519.5 ms old.
    now = 1001.0 + 520.0;
    board->timerCallback();
    EXPECT_EQ (board->getRipples().size(), 8u);
    now = 1001.0 + 520.5;
    board->timerCallback();
    EXPECT_EQ (board->getRipples().size(), 7u);
    // The newest ripple, from 1008, is 600 ms old by now, so none is left.
    now = 1008.0 + 600.0;
    board->timerCallback();
    EXPECT_TRUE (board->getRipples().empty());
}

TEST_F (RippleTest, DraggingAKnobReachesTheHostAsOneGesture)
{
    if (!onDesktop())
        GTEST_SKIP() << "no display";
    auto* drive = board->getSlider (0);
    auto& r = param (processor, "drive");
    GestureLog log;
    r.addListener (&log);
    const auto centre = drive->getLocalBounds().getCentre().toFloat();
    press (*drive, centre, true);
    // Five moves of 8 px take the pointer 40 px up, and the release follows at the same spot.
    // Dragging up raises the value from its default of 50.
    for (int i = 1; i <= 5; ++i)
        press (*drive, centre.translated (0.0f, -8.0f * (float) i), true);
    press (*drive, centre.translated (0.0f, -40.0f), false);
    r.removeListener (&log);
    ASSERT_FALSE (log.gestures.empty());
    EXPECT_EQ (log.gestures.front(), true);
    EXPECT_EQ (log.gestures.back(), false);
    // One begin for the whole drag; a begin per mouse move would give a host five edits instead of
    // one.
    EXPECT_EQ (std::count (log.gestures.begin(), log.gestures.end(), true), 1);
    EXPECT_GT (processor.getParamValue (0), 50.0f);
    EXPECT_FALSE (log.values.empty());
}

TEST_F (RippleTest, ReducedMotionAddsNone)
{
    if (!onDesktop())
        GTEST_SKIP() << "no display";
    // Switched after SetUp, which turned reduced motion off, so the board has to look at the
    // setting when the click arrives and not just when it is built.
    platform::setReducedMotionOverride (true);
    click (*board, {500.0f, 20.0f});
    click (board->getPresetButton (0), {5.0f, 5.0f});
    EXPECT_TRUE (board->getRipples().empty());
}

//==============================================================================
TEST (MeterBarTest, DotsLightFromTheBottomByLevel)
{
    // The usual 34 x 182 strip: two bars 15 wide, 19 apart, 15 dots of 9 px.
    const juce::Rectangle<float> bar (0.0f, 0.0f, 15.0f, 182.0f);
    // The dots share the 172 px between margins of 5 px, counted from the bottom: dot 0 is centred
    // near y 171 and dot 14 near y 11.
    const auto dotCentreY = [] (int i)
    { return juce::roundToInt (5.0f + 172.0f - ((float) i + 0.5f) * 172.0f / 15.0f); };
    // The dots are set in a slight zigzag, 0.8 px left of the middle for even ones and right for
    // odd ones, which rounds to x 7 and 8.
    const auto dotCentreX = [] (int i)
    { return juce::roundToInt (2.0f + 5.5f + (i % 2 != 0 ? 0.8f : -0.8f)); };
    const auto accent = juce::Colour (0xff20c060);

    const auto draw = [&] (float db)
    {
        juce::Image image (juce::Image::ARGB, 15, 182, true);
        juce::Graphics g (image);
        drawMeterBar (g, bar, db, accent);
        return image;
    };

    // Just below the top dot's level: dots 0 to 13 are lit and dot 14 stays dark.
    const auto hot = draw (-3.2f);
    for (int i = 0; i < 14; ++i)
        EXPECT_GT (hot.getPixelAt (dotCentreX (i), dotCentreY (i)).getPerceivedBrightness(), 0.45f) << i;
    const auto dim = hot.getPixelAt (dotCentreX (14), dotCentreY (14));
    EXPECT_LT (dim.getPerceivedBrightness(), 0.2f);

    // Dots 12 and 13 are yellow, 14 red (here seen lit at +3 dB).
    const auto full = draw (3.0f);
    // Yellow needs both red and green high, whereas the top dot must have high red with little
    // green; the accent, a green, would fail both checks.
    const auto yellow = full.getPixelAt (dotCentreX (12), dotCentreY (12));
    EXPECT_GT (yellow.getGreen(), 150);
    EXPECT_GT (yellow.getRed(), 150);
    const auto red = full.getPixelAt (dotCentreX (14), dotCentreY (14));
    EXPECT_GT (red.getRed(), 150);
    EXPECT_LT (red.getGreen(), 110);

    const auto silent = draw (-60.0f);
    for (int i = 0; i < 15; ++i)
        EXPECT_LT (silent.getPixelAt (dotCentreX (i), dotCentreY (i)).getPerceivedBrightness(), 0.2f) << i;
}

//==============================================================================
namespace
{
/** Counts the passes that repaint any of the area it covers; draws nothing. */
struct PaintProbe : juce::Component
{
    // The probe lies over the whole board, so it must let mouse events through to the controls.
    PaintProbe() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};
} // namespace

TEST (BoardPresenceTest, AMinimisedBoardIdlesAndItsScreenCatchesUpWhenRestored)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";
    // JUCE's Windows windows paint their repaints on the display's vertical
    // blank; wine on a virtual display delivers only the first paints.
    if (orvane::test::runningUnderWine())
        GTEST_SKIP() << "under wine a window's repaints are not delivered at the frame rate";

    const auto spec = test::makeDisplaySpec (DisplayKind::vu);
    TestProcessor processor (spec);
    OrvaneBoard board (processor);
    auto* screen = dynamic_cast<VUDisplay*> (board.getDisplay());
    ASSERT_NE (screen, nullptr);
    PaintProbe probe;
    // Covering the full board makes any repaint count, whichever part asked for it.
    board.addAndMakeVisible (probe);
    probe.setBounds (board.getLocalBounds());

    // Low on the screen, clear of where the window tests place editors.
    board.setTopLeftPosition (500, 800);
    board.addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar);
    board.setVisible (true);
    ASSERT_NE (board.getPeer(), nullptr);
    test::pumpMessages (600);
    EXPECT_FALSE (board.isIdle());
    EXPECT_FALSE (screen->isIdle());
    const int shownPaints = probe.paints;
    EXPECT_GT (shownPaints, 5);

    board.getPeer()->setMinimised (true);
    test::pumpMessages (400);
    // Some window managers ignore the request, and then there is no idle state to check.
    if (!board.getPeer()->isMinimised())
        GTEST_SKIP() << "the window manager does not minimise";
    EXPECT_TRUE (board.isIdle());
    EXPECT_TRUE (screen->isIdle());

    // Off screen nothing is painted and the needle does not move.
    const int idlePaints = probe.paints;
    const float needle = screen->getNeedleDb();
    // The meter changes while the window is minimised, so a needle that kept running would leave
    // its old position during the next 800 ms.
    processor.moduleMeters[0].store (12.0f);
    test::pumpMessages (800);
    EXPECT_EQ (probe.paints, idlePaints);
    EXPECT_EQ (screen->getNeedleDb(), needle);

    // Restored: the first frame shows the needle settled on today's value.
    board.getPeer()->setMinimised (false);
    test::pumpMessages (400);
    EXPECT_FALSE (board.isIdle());
    EXPECT_FALSE (screen->isIdle());
    EXPECT_GT (probe.paints, idlePaints);
    // A tolerance of 0.01 dB leaves no room for a needle that is still travelling towards 12.
    EXPECT_NEAR (screen->getNeedleDb(), 12.0f, 0.01f);
    board.removeFromDesktop();
}
