/*
 * Builds a plugin's whole editor surface from its PluginSpec: preset buttons, a knob, fader or
 * choice button for each parameter, a display, two stereo meters and the painted art around them.
 * The constructor creates the children in parameter order and then sets the size, which runs
 * resized(); both take rows and columns from computeBoardLayout, so size and placement agree.
 * After that the paced timer drives everything: it reads the processor's state, refreshes the
 * buttons and repaints just the regions whose picture has changed. Painting happens in two layers,
 * static art and status line below the children, ripples and meter bars above them.
 */
#include "OrvaneBoard.h"

#include "BoardDecoration.h"
#include "DrawingKit.h"
#include "EmbeddedImages.h"
#include "OrvaneLookAndFeel.h"
#include "OrvaneProcessor.h"
#include "PluginSpec.h"
#include "PresetNames.h"
#include "editor/FramedEditor.h"
#include "screens/CurveDisplay.h"
#include "screens/RackDisplay.h"
#include "screens/RiderDisplay.h"
#include "screens/ScopeDisplay.h"
#include "screens/VUDisplay.h"

#include <cmath>

namespace orvane
{
namespace
{
const juce::Colour ink (0xff1b1030);

// Decides whether a parameter takes a 60 px fader column or shares a 70 px knob column. The
// counting in computeBoardLayout, the slider style in the constructor and the placement in
// resized() all rely on this one answer; if they differed, cells would be miscounted.
bool isFader (const ParamSpec& p)
{
    return p.choices.isEmpty() && p.unit == "dB" && (p.name == "Gain" || p.name == "Output" || p.name == "Level");
}

// Pulls a stray group number to the nearest real group, so the result can index the per-group
// vectors. With three groups, 5 becomes 2 and -1 becomes 0.
int groupOf (const ParamSpec& p, int numGroups)
{
    return juce::jlimit (0, numGroups - 1, p.group);
}

// At least one, so a spec without group names still has a group to hold its parameters and the
// range in groupOf stays valid.
int numGroupsOf (const PluginSpec& spec)
{
    return juce::jmax (1, spec.groupNames.size());
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundHalfAway (float v)
{
    return (int) std::round (v);
}

void setBoundsClamped (juce::Component& c, int x, int y, int w, int h)
{
    c.setBounds (x, y, juce::jmax (0, w), juce::jmax (0, h));
}

// Loaded on the first call and kept for later paints. The image may be invalid, which
// paintStaticArt checks before making room for it.
const juce::Image& badgeImage()
{
    static const juce::Image image = getEmbeddedImage ("orvane_badge_128.png");
    return image;
}

// A kind without a case gives null, meaning a board with no display, so each use of the display
// member tests it first.
std::unique_ptr<ScreenView> makeDisplay (OrvaneProcessor& p, DisplayKind kind)
{
    switch (kind)
    {
        case DisplayKind::curve:
            return std::make_unique<CurveDisplay> (p);
        case DisplayKind::scope:
            return std::make_unique<ScopeDisplay> (p);
        case DisplayKind::vu:
            return std::make_unique<VUDisplay> (p);
        case DisplayKind::rider:
            return std::make_unique<RiderDisplay> (p);
        case DisplayKind::rack:
            return std::make_unique<RackDisplay> (p);
        default:
            break;
    }
    return {};
}
} // namespace

//==============================================================================
BoardLayout computeBoardLayout (const PluginSpec& spec)
{
    BoardLayout layout;
    const int G = numGroupsOf (spec);
    layout.knobCounts.assign ((size_t) G, 0);
    layout.faderCounts.assign ((size_t) G, 0);
    layout.columnCounts.assign ((size_t) G, 0);

    for (const auto& p : spec.params)
    {
        const auto g = (size_t) groupOf (p, G);
        if (isFader (p))
            ++layout.faderCounts[g];
        else
            ++layout.knobCounts[g];
    }

    // Tries one, two, then three rows and keeps the first that fits in 1280 px. Four groups of six
    // knobs need 76 + 4 * 428 = 1788 px in one row, but 76 + 4 * 218 = 948 px in two, so two rows
    // are used. Three is the limit, even if the board is then wider than 1280.
    for (layout.rows = 1;; ++layout.rows)
    {
        layout.width = 12 * G + 28;
        for (size_t i = 0; i < (size_t) G; ++i)
        {
            // Division rounded up: seven knobs in three rows need (7 + 2) / 3 = 3 columns. Faders
            // are not stacked, so each keeps a column of its own whatever the row count.
            layout.columnCounts[i] = (layout.knobCounts[i] + layout.rows - 1) / layout.rows;
            layout.width += 70 * layout.columnCounts[i] + 60 * layout.faderCounts[i] + 8;
        }
        if (layout.width <= 1280 || layout.rows == 3)
            break;
    }
    return layout;
}

// Counts the dots drawMeterBar would light for the same area and level, without drawing.
// timerCallback compares these counts to decide on repaints, so the arithmetic here must stay in
// step with drawMeterBar, or a bar could change without being redrawn.
int meterLitDots (juce::Rectangle<float> area, float levelDb)
{
    // Maps -60 dB to 0 and +3 dB to 1. At -15 dB this is 45 / 63, about 0.71, which lights 11 dots
    // of a 15-dot bar; at -60 dB or below no dot is lit.
    const float lit = juce::jlimit (0.0f, 1.0f, (levelDb + 60.0f) / 63.0f);
    const float iw = juce::jmax (0.0f, area.getWidth() - 4.0f);
    const float ih = juce::jmax (0.0f, area.getHeight() - 10.0f);
    const float d = juce::jmin (9.0f, iw);
    // A bar 15 px wide and 182 px high has 9 px dots and 172 px of inner height, so 172 / 11 gives
    // 15 dots. The minimum of four keeps n usable as a divisor when the area is tiny or empty.
    const int n = juce::jmax (4, (int) (ih / (d + 2.0f)));
    int count = 0;
    while (count < n && (float) count / (float) n < lit)
        ++count;
    return count;
}

void drawMeterBar (juce::Graphics& g, juce::Rectangle<float> area, float levelDb, juce::Colour c0)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 140));
    g.fillRoundedRectangle (x, y, w, h, w / 2.0f);

    const float lit = juce::jlimit (0.0f, 1.0f, (levelDb + 60.0f) / 63.0f);
    const float iw = juce::jmax (0.0f, w - 4.0f);
    const float ih = juce::jmax (0.0f, h - 10.0f);
    const float d = juce::jmin (9.0f, iw);
    const int n = juce::jmax (4, (int) (ih / (d + 2.0f)));
    const float step = ih / (float) n;

    for (int i = 0; i < n; ++i)
    {
        const float p = (float) i / (float) n;
        // The colour depends on the dot's place and not on the level. In a 15-dot bar, dots 0 to
        // 11 take c0, dots 12 and 13 are yellow and dot 14 is red.
        const juce::Colour colour = p > 0.92f ? juce::Colour (0xffff2d55) : p > 0.75f ? juce::Colour (0xffffd400)
                                                                                      : c0;
        // Odd and even dots lean 0.8 px to opposite sides, giving the column a slight zigzag.
        const float cx = x + 2.0f + iw / 2.0f + ((i % 2) != 0 ? 0.8f : -0.8f);
        // Dot 0 sits at the bottom and the index rises upwards, so the lit part grows from below.
        const float cy = y + 5.0f + ih - ((float) i + 0.5f) * step;
        const auto dot = juce::Rectangle<float> (d, d).withCentre ({cx, cy});
        if (p < lit)
        {
            g.setGradientFill (juce::ColourGradient (colour.brighter (0.7f), cx - 0.2f * d, cy - 0.3f * d, colour.darker (0.2f), cx + d / 2.0f, cy + d / 2.0f, true));
            g.fillEllipse (dot);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 217));
            g.fillEllipse (cx - 0.325f * d, cy - 0.345f * d, 0.35f * d, 0.25f * d);
        }
        else
        {
            g.setColour (colour.withAlpha ((juce::uint8) 36));
            g.fillEllipse (dot);
        }
    }
}

// Draws one moment of a ripple, with t running from 0 at the press to 1 at the end. The squared
// term makes it spread fast and then slow down: the sparkles sit 6 px from the centre at t = 0,
// 22.5 px at 0.5 and 28 px at 1. Anything drawn here must stay inside the 90 px square that
// timerCallback repaints around each ripple.
void drawClickRipple (juce::Graphics& g, juce::Point<float> centre, float t, juce::Colour c0)
{
    const float b = 1.0f - t;
    const float e = 1.0f - b * b;
    const float r = 22.0f * e + 6.0f;
    const float s = 1.0f - t / 2.0f;
    const auto fade = [b] (juce::Colour c)
    {
        // Scales the alpha the colour already has, so a translucent colour fades from its own
        // strength instead of jumping to opaque first.
        const float a = (float) c.getAlpha() * b;
        return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (a)));
    };

    for (int i = 0; i < 7; ++i)
    {
        const float a = (float) i * juce::MathConstants<float>::twoPi / 7.0f + 0.4f;
        const juce::Colour c = i % 3 == 0 ? c0 : i % 3 == 1 ? juce::Colour (0xffffd400)
                                                            : juce::Colour (0xff8de8c2);
        drawSparkle (g, {centre.x + r * std::cos (a), centre.y + r * std::sin (a)}, s * ((i % 2) != 0 ? 4.5f : 6.5f), fade (c));
    }

    const float diameter = juce::jmax (0.0f, 40.0f * e + 10.0f);
    g.setColour (c0.withAlpha (juce::jlimit (0.0f, 1.0f, b * 0.35f)));
    g.drawEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre), 2.0f * b + 0.5f);
}

// Hands the new board to the FramedEditor that wraps it. The caller receives the editor as a raw
// pointer and owns it, as JUCE's createEditor expects.
juce::AudioProcessorEditor* createBoardEditor (OrvaneProcessor& processor)
{
    return new FramedEditor (processor, std::make_unique<OrvaneBoard> (processor), processor.getSpec().palette);
}

//==============================================================================
OrvaneBoard::OrvaneBoard (OrvaneProcessor& p)
    : clock ([]
             { return juce::Time::getMillisecondCounterHiRes(); })
    , processor (&p)
    , spec (&p.getSpec())
{
    setLookAndFeel (&sharedLookAndFeel());

    const auto& names = presetName();
    for (int i = 0; i < PluginSpec::numPresets; ++i)
    {
        const auto name = names[i];
        // The face shows what follows the first space and the tooltip the full name, so a name
        // such as "01 Warm Bus" reads "Warm Bus". A name with no space leaves the face blank.
        auto* b = presetButtons.add (new juce::TextButton (name.contains (" ") ? name.fromFirstOccurrenceOf (" ", false, false) : juce::String()));
        b->setTooltip (name);
        b->setColour (juce::TextButton::buttonColourId, paletteColour (2));
        // A lit button keeps its colour; the drawing makes an unlit one pastel.
        b->setColour (juce::TextButton::buttonOnColourId, paletteColour (2));
        b->getProperties().set ("popIcon", i % 3);
        b->onClick = [this, i]
        { processor->setCurrentProgram (i); };
        addAndMakeVisible (b);
    }

    auto& state = processor->parameters;
    // Each parameter adds exactly one entry to labels and one to sliders, so both can be indexed
    // by k. Choice buttons exist just for discrete parameters and have their own shorter index,
    // with choiceParamIndex leading back to k.
    for (int k = 0; k < (int) spec->params.size(); ++k)
    {
        const auto& ps = spec->params[(size_t) k];

        auto* label = labels.add (new juce::Label ({}, ps.name.toUpperCase()));
        label->setFont (makeUiFont (11.0f));
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, paletteColour (4));
        addAndMakeVisible (label);

        if (ps.isDiscrete())
        {
            auto* b = choiceButtons.add (new juce::TextButton());
            b->setColour (juce::TextButton::buttonColourId, paletteColour (3));
            b->setColour (juce::TextButton::buttonOnColourId, paletteColour (3));
            // A click must not flip the lit state by itself: updateButtons sets it from the
            // parameter's value.
            b->setClickingTogglesState (false);
            b->onClick = [this, k]
            { clickChoice (k); };
            addAndMakeVisible (b);
            // An empty slot that keeps sliders aligned with the parameter index; resized() relies
            // on it.
            sliders.add (nullptr);
            choiceParamIndex.push_back (k);
            continue;
        }

        const bool fader = isFader (ps);
        auto* s = sliders.add (new juce::Slider (fader ? juce::Slider::LinearVertical : juce::Slider::RotaryHorizontalVerticalDrag,
                                                 juce::Slider::TextBoxBelow));
        s->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 74, 15);
        s->setColour (juce::Slider::rotarySliderFillColourId, paletteColour (2));
        s->setColour (juce::Slider::thumbColourId, juce::Colours::white);
        s->setColour (juce::Slider::textBoxTextColourId, paletteColour (4));
        s->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        s->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
        // Names the product whose knob image the look and feel should use; faders are left without
        // the property.
        if (!fader)
            s->getProperties().set ("knob", spec->slug);
        addAndMakeVisible (s);

        // Stays null when the processor has no parameter with this id, and the slider is then
        // shown unconnected. An attachment refers to its slider and unregisters from it on
        // destruction, so it has to be destroyed before the slider.
        std::unique_ptr<juce::SliderParameterAttachment> attachment;
        if (auto* param = state.getParameter (ps.id))
            attachment = std::make_unique<juce::SliderParameterAttachment> (*param, *s, state.undoManager);
        attachments.push_back (std::move (attachment));
    }

    sprinkleButton.getProperties().set ("sprinkle", true);
    // Stored as a double from the start, because updateButtons reads it back to see how far the
    // progress has moved.
    sprinkleButton.getProperties().set ("progress", 0.0);
    sprinkleButton.setButtonText ("SPRINKLE");
    sprinkleButton.setTooltip ("Smart scan: play your track, press, and ORVANE listens for " + juce::String (6)
                               + " s, then dials in a custom setting for it.");
    sprinkleButton.onClick = [this]
    { processor->toggleSprinkle(); };
    addAndMakeVisible (sprinkleButton);

    display = makeDisplay (p, spec->displayKind);
    if (display != nullptr)
    {
        addAndMakeVisible (*display);
        for (int i = 0; i < 12; ++i)
            display->tick();
    }

    const auto layout = computeBoardLayout (*spec);
    // setSize calls resized() at once, and that indexes the labels, sliders and choice buttons, so
    // all children must exist by now. The width is at least 980 px and the height follows the row
    // count.
    setSize (juce::jmax (980, layout.width), layout.rows == 1 ? 650 : layout.rows == 2 ? 700
                                                                                       : 780);

    // Run once before the pacer starts, when framesDue() still grants a frame to every call, so
    // the buttons show the processor's state before the first tick.
    timerCallback();
    pacer.start();

    // The true asks for events from nested children as well, so presses on knobs and buttons also
    // make ripples.
    addMouseListener (&childClicks, true);
}

OrvaneBoard::~OrvaneBoard()
{
    stopTimer();
    // childClicks is a member and is destroyed before the Component base, whose listener list
    // would otherwise still point to it.
    removeMouseListener (&childClicks);
    setLookAndFeel (nullptr);
}

juce::Colour OrvaneBoard::paletteColour (int n) const noexcept
{
    return juce::Colour (spec->palette[(size_t) juce::jlimit (0, 5, n)]);
}

// Steps a discrete parameter to its next choice, wrapping after the last. The button's text is not
// touched here; updateButtons picks up the new value on a later tick.
void OrvaneBoard::clickChoice (int k)
{
    const auto& ps = spec->params[(size_t) k];
    auto* param = processor->parameters.getParameter (ps.id);
    const int n = ps.choices.size();
    if (param == nullptr || n <= 0)
        return;

    const int v = roundHalfAway (processor->getParamValue (k));
    // The second modulo keeps the result in 0 to n - 1 even for a negative value. With three
    // choices, 2 goes to 0, and -2 gives -1, then 2.
    const int next = (((v + 1) % n) + n) % n;
    // The gesture pair tells the host that this is one complete user edit, and the value goes out
    // normalised because setValueNotifyingHost expects 0 to 1.
    param->beginChangeGesture();
    param->setValueNotifyingHost (param->convertTo0to1 ((float) next));
    param->endChangeGesture();
}

//==============================================================================
void OrvaneBoard::ChildClicks::mouseDown (const juce::MouseEvent& e)
{
    // A press on the board itself reaches both this listener and OrvaneBoard::mouseDown. Skipping
    // it here prevents two ripples for one click.
    if (e.eventComponent != &board)
        board.addRipple (e);
}

void OrvaneBoard::mouseDown (const juce::MouseEvent& e)
{
    addRipple (e);
}

void OrvaneBoard::addRipple (const juce::MouseEvent& e)
{
    if (isReducedMotion())
        return;

    // The event may come from a child and be in that child's coordinates, while ripples are stored
    // in the board's.
    const auto pos = e.getEventRelativeTo (this).position;
    ripples.push_back ({pos.x, pos.y, clock()});
    // Drops the oldest. One removal is enough because ripples are added one at a time.
    if ((int) ripples.size() > maxRipples)
        ripples.erase (ripples.begin());
}

//==============================================================================
void OrvaneBoard::resized()
{
    const int W = getWidth(), H = getHeight();

    // Seven equal slots start at x = 90, after the "PRESETS" caption. At a width of 980 the step
    // is 124, so buttons are 118 px wide with 6 px between them.
    const int step = (W - 110) / 7;
    for (int i = 0; i < presetButtons.size(); ++i)
        setBoundsClamped (*presetButtons[i], 90 + i * step + 3, 96, juce::jmax (0, step - 6), 28);

    // Ends at W - 260, just left of the logo capsule that paintStaticArt draws from W - 254. The
    // badge there is also sized to stop short of this button, so moving one means checking the
    // others.
    setBoundsClamped (sprinkleButton, W - 420, 12, 160, 48);

    screenArea = {20, 134, W - 40, 230};
    const int stripX = 34, stripY = 160, stripH = 182;
    const int stripW = juce::jmax (0, W - 68);
    // The left meter takes its width first, the right one from what remains, so neither goes
    // negative on a narrow board. At 980 px the strip is 912 px wide, the meters take 34 each, and
    // the display gets 820 with a 12 px gap on both sides.
    const int inW = juce::jmin (34, stripW);
    const int rest = stripW - inW;
    const int outW = juce::jmin (34, rest);
    inMeterArea = {stripX, stripY, inW, stripH};
    outMeterArea = {stripX + stripW - outW, stripY, outW, stripH};
    if (display != nullptr)
        setBoundsClamped (*display, stripX + inW + 12, 146, rest - outW - 24, 206);

    const auto layout = computeBoardLayout (*spec);
    const int G = numGroupsOf (*spec);
    int m = 0;
    for (size_t i = 0; i < (size_t) G; ++i)
        m += 70 * layout.columnCounts[i] + 60 * layout.faderCounts[i];
    // Stretches or shrinks the natural column widths to fill the board, less 20 px margins and 12
    // px gaps between groups. Four groups of three knob columns make m = 840, and at 980 px there
    // are 904 px to share, so the scale is about 1.08.
    const float scale = m > 0 ? (float) (W - 40 - 12 * G + 12) / (float) m : 0.0f;

    groupAreas.clear();
    int x = 20;
    for (size_t i = 0; i < (size_t) G; ++i)
    {
        // Cutting to whole pixels loses less than one pixel per group, so the row can end slightly
        // short of the right margin but does not run past it.
        const int w = (int) ((float) (70 * layout.columnCounts[i] + 60 * layout.faderCounts[i]) * scale);
        groupAreas.push_back ({x, 386, w, H - 420});
        x += w + 12;
    }

    std::vector<int> fadersPlaced ((size_t) G, 0), knobsPlaced ((size_t) G, 0);
    // Counts choice buttons in the order the constructor made them. Both loops walk spec->params
    // from the start, which is what pairs each button with its parameter.
    int choiceIndex = 0;
    for (int k = 0; k < (int) spec->params.size(); ++k)
    {
        const auto& ps = spec->params[(size_t) k];
        const auto g = (size_t) groupOf (ps, G);
        const auto r = groupAreas[g];
        const int c = layout.columnCounts[g];
        const int f = layout.faderCounts[g];

        const int B = juce::jmax (0, r.getWidth() - 8);
        const int J = juce::jmax (0, r.getHeight() - 28);
        const float denom = (float) (60 * f) + (float) (70 * c);
        // Knobs take the left part of a group and faders the right, in the 70 to 60 proportion
        // used for the layout. Three knob columns and one fader in 262 px give 262 * 210 / 270 =
        // 203 px to knobs and 59 to the fader.
        const int knobArea = denom > 0.0f ? juce::jmax (0, (int) ((float) B * (float) (70 * c) / denom)) : 0;
        const int faderArea = juce::jmax (0, B - knobArea);

        int cx, cy, cellW, cellH;
        const bool fader = isFader (ps);
        if (fader)
        {
            const int slot = fadersPlaced[g]++;
            cellW = faderArea / juce::jmax (1, f);
            cx = r.getX() + 4 + knobArea + slot * cellW;
            cy = r.getY() + 14;
            cellH = J;
        }
        else
        {
            const int n = knobsPlaced[g]++;
            const int u = juce::jmax (1, c);
            const int col = n % u, row = n / u;
            cellW = knobArea / u;
            cellH = J / layout.rows;
            const int usedRows = (layout.knobCounts[g] + c - 1) / u;
            cx = r.getX() + 4 + col * cellW;
            // Knobs fill row by row, and a group that uses fewer rows than the board is centred
            // vertically. Four knobs on a three-row board make two columns and two used rows, so
            // they start half a cell lower.
            cy = r.getY() + 14 + ((layout.rows - usedRows) * cellH) / 2 + row * cellH;
        }

        const int labelH = juce::jmin (cellH, 16);
        setBoundsClamped (*labels[k], cx, cy, cellW, labelH);
        cy += labelH;
        cellH -= labelH;

        if (ps.isDiscrete())
        {
            const int M = juce::jmin (cellW - 6, 84);
            setBoundsClamped (*choiceButtons[choiceIndex++], cx + (cellW - M) / 2, cy + (cellH - 30) / 2, M, 30);
        }
        else if (auto* s = sliders[k])
        {
            // A knob follows the cell height, less 20 px for its value box, within 78 to 124 px,
            // and is then limited to the cell width. With 110 px of height left under the label it
            // is 90 px wide.
            const int N = fader ? 70 : juce::jmax (78, juce::jmin (124, cellH - 20));
            const int M = juce::jmin (N, cellW);
            setBoundsClamped (*s, cx + (cellW - M) / 2, cy, M, cellH);
        }
    }
}

//==============================================================================
void OrvaneBoard::paint (juce::Graphics& g)
{
    // Seen again after an idle spell: the display catches up before it is
    // painted in this same pass, and the buttons show today's state.
    if (display != nullptr)
        display->wakeIfIdle();
    if (pacer.wake() > 0)
        updateButtons();

    // When the frame supplies the static art, the display is told its base is already there and
    // need not be drawn again. paintOverChildren withdraws that once the children are painted, so
    // the promise lasts for one pass.
    if (takeStaticArtFromFrame())
    {
        if (display != nullptr)
            display->baseHeldForThisPass (true);
    }
    else
    {
        paintStaticArt (g);
    }
    // Drawn on both paths, because its text changes with the sprinkle state and so cannot be part
    // of the static art.
    paintStatusLine (g);
}

void OrvaneBoard::paintStaticChildArt (juce::Graphics& g)
{
    if (display == nullptr || !display->isVisible())
        return;
    const juce::Graphics::ScopedSaveState state (g);
    // The display's bounds are in board coordinates, so the clip has to be set before the origin
    // moves. The saved state undoes both afterwards.
    if (g.reduceClipRegion (display->getBounds()))
    {
        g.setOrigin (display->getPosition());
        display->paintStaticBase (g);
    }
}

void OrvaneBoard::paintStatusLine (juce::Graphics& g)
{
    const float W = (float) getWidth();
    // Repeats the category pill's width from paintStaticArt, so the text begins 12 px after the
    // pill. Change the font or padding in both places together.
    const float cw = makeTitleFont (12.0f).getStringWidthFloat (spec->category.toUpperCase()) + 36.0f;
    const juce::Rectangle<int> area (juce::roundToInt (cw + 34.0f), 66, juce::roundToInt (W - cw - 322.0f), 20);
    if (!g.clipRegionIntersects (area))
        return;

    g.setColour (paletteColour (4));
    g.setFont (makeTitleFont (13.0f));
    const auto status = processor->sprinkled.load() ? processor->statusLine : spec->tagline;
    g.drawFittedText (status, area, juce::Justification::centredLeft, 1, 0.8f);
}

void OrvaneBoard::paintStaticArt (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const juce::Rectangle<float> all (0.0f, 0.0f, W, H);
    const auto white = juce::Colours::white;

    clipToBoardShape (g, all);
    // The low byte of the name's hash, 0 to 255, gives a product the same number on every paint,
    // while different names usually get different ones.
    drawBoardBackground (g, all, spec->palette, (int) ((juce::uint32) spec->displayName.hashCode() & 0xffu));

    drawTitleText (g, spec->displayName, {20.0f, 6.0f, 620.0f, 62.0f}, 50.0f, paletteColour (3), juce::Justification::centredLeft);
    const float tw = makeTitleFont (50.0f).getStringWidthFloat (spec->displayName);
    if (spec->titleFlower)
        drawTitleFlower (g, {tw + 54.0f, 36.0f}, 24.0f, 0.3f);

    const auto& badge = badgeImage();
    if (badge.isValid())
    {
        const float bx = tw + (spec->titleFlower ? 60.0f : 0.0f) + 38.0f;
        // The badge shrinks to end 10 px before the SPRINKLE button and is left out below 36 px.
        // On a 980 px board, bx = 498 leaves room for 52 px, while bx = 518 leaves 32 and nothing
        // is drawn.
        const float size = juce::jmin (64.0f, W - 430.0f - bx);
        if (size >= 36.0f)
        {
            // drawImage uses the opacity of the current fill, so whatever the title drawing left
            // behind must not carry over.
            g.setOpacity (1.0f);
            g.drawImage (badge, {bx, 34.0f - size / 2.0f, size, size}, juce::RectanglePlacement::centred);
        }
    }

    const auto category = spec->category.toUpperCase();
    const float cw = makeTitleFont (12.0f).getStringWidthFloat (category) + 36.0f;
    drawPillBadge (g, {22.0f, 66.0f, cw, 20.0f}, ink, true);
    g.setColour (white);
    g.setFont (makeTitleFont (12.0f));
    g.drawText (category, juce::Rectangle<float> (22.0f, 66.0f, cw, 20.0f), juce::Justification::centred, true);

    // The status line (paintStatusLine) sits here, clear of everything
    // drawn after it.

    const float X = W - 250.0f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff6fbff), 0.0f, 14.0f, juce::Colour (0xff7f95b3), 0.0f, 58.0f, false));
    g.fillRoundedRectangle (X - 4.0f, 14.0f, 128.0f, 44.0f, 22.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (X - 4.0f, 14.0f, 128.0f, 44.0f, 22.0f, 1.5f);
    drawPillBadge (g, {X, 18.0f, 120.0f, 36.0f}, juce::Colour (0xffff2d95), true);
    drawSparkle (g, {X + 114.0f, 20.0f}, 7.0f, white);
    drawSparkle (g, {tw + 20.0f + (spec->titleFlower ? 66.0f : 14.0f), 18.0f}, 8.0f, white);
    g.setColour (white);
    g.setFont (makeTitleFont (20.0f));
    g.drawText ("ORVANE", juce::Rectangle<float> (X, 18.0f, 120.0f, 36.0f), juce::Justification::centred, true);

    g.setColour (paletteColour (4));
    g.setFont (makeTitleFont (12.0f));
    g.drawText ("PRESETS", juce::Rectangle<float> (20.0f, 96.0f, 70.0f, 28.0f), juce::Justification::centredLeft, true);

    const auto sa = screenArea.toFloat();
    drawChromePanel (g, sa, 18.0f);
    for (const auto& corner : {sa.getTopLeft(), sa.getTopRight(), sa.getBottomLeft(), sa.getBottomRight()})
    {
        // Moves each rivet 11 px inwards on both axes, whichever corner it starts from.
        const juce::Point<float> towardMiddle (corner.x < sa.getCentreX() ? 11.0f : -11.0f, corner.y < sa.getCentreY() ? 11.0f : -11.0f);
        drawRivet (g, corner + towardMiddle, 4.0f, paletteColour (2));
    }

    const std::pair<juce::Rectangle<int>, const char*> housings[] = {{inMeterArea, "IN"}, {outMeterArea, "OUT"}};
    for (const auto& [area, label] : housings)
    {
        const auto a = area.toFloat();
        drawPanel (g, {a.getX() - 5.0f, a.getY() - 20.0f, a.getWidth() + 10.0f, a.getHeight() + 26.0f}, 9.0f, paletteColour (2));
        g.setColour (ink);
        g.setFont (makeTitleFont (11.0f));
        g.drawText (label, juce::Rectangle<float> (a.getX(), a.getY() - 16.0f, a.getWidth(), 14.0f), juce::Justification::centred, true);
    }

    g.setFont (makeTitleFont (11.0f));
    for (size_t j = 0; j < groupAreas.size(); ++j)
    {
        const auto r = groupAreas[j].toFloat();
        drawPanel (g, r, 16.0f, paletteColour (2));
        // StringArray returns an empty string for an index out of range, so the fallback group of
        // a spec without names gets a blank pill.
        const auto name = spec->groupNames[(int) j].toUpperCase();
        const float pw = makeTitleFont (11.0f).getStringWidthFloat (name) + 24.0f;
        const juce::Rectangle<float> pill (r.getX() + r.getWidth() / 2.0f - pw / 2.0f, r.getY() - 9.0f, pw, 18.0f);
        drawPillBadge (g, pill, paletteColour (2), true);
        g.setColour (white);
        g.drawText (name, pill, juce::Justification::centred, true);
    }

    g.setColour (paletteColour (4).withAlpha ((juce::uint8) 204));
    g.setFont (makeTitleFont (11.0f));
    const float footH = juce::jmin (32.0f, H);
    g.drawText ("ORVANE v0.2  |  64-bit DSP  |  3-6-9 anchors 396 / 639 / 963 Hz  |  ",
                juce::Rectangle<float> (46.0f, H - footH, juce::jmax (0.0f, W - 92.0f), juce::jmax (0.0f, footH - 9.0f)),
                juce::Justification::centredLeft,
                true);

    // Bezel and frame come last so that they lie over the edges of everything drawn before them.
    drawBoardBezel (g, all);
    drawBoardFrame (g, all);
}

namespace
{
// Splits a strip into two bars with a 4 px gap: a 34 px strip gives two of 15 px. Used for both
// counting and drawing, so the two work on the same geometry.
juce::Rectangle<float> meterBarArea (juce::Rectangle<int> strip, int channel)
{
    const auto a = strip.toFloat();
    const float half = (a.getWidth() - 4.0f) / 2.0f;
    return {a.getX() + (float) channel * (half + 4.0f), a.getY(), juce::jmax (0.0f, half), a.getHeight()};
}

// The floor of 1e-12 turns silence into -240 dB instead of minus infinity, far below the meter's
// bottom. A relaxed load is enough, since the peak is read alone and orders no other data.
float peakDb (const std::atomic<float>& peak)
{
    return (float) (20.0 * std::log10 (juce::jmax (1e-12, (double) peak.load (std::memory_order_relaxed))));
}
} // namespace

std::array<int, 2> OrvaneBoard::litDotsOf (juce::Rectangle<int> strip, const std::array<std::atomic<float>, 2>& peaks)
{
    return {meterLitDots (meterBarArea (strip, 0), peakDb (peaks[0])), meterLitDots (meterBarArea (strip, 1), peakDb (peaks[1]))};
}

void OrvaneBoard::paintOverChildren (juce::Graphics& g)
{
    // Children are painted: a display left out of this pass draws its own base next time.
    if (display != nullptr)
        display->baseHeldForThisPass (false);

    const double now = clock();
    for (const auto& r : ripples)
    {
        // Age as a fraction of the drawing time. A ripple may stay in the list after reaching 1,
        // but it is no longer drawn.
        const auto t = (float) ((now - r.timeMs) / rippleDrawMs);
        if (t < 1.0f)
            drawClickRipple (g, {r.x, r.y}, t, paletteColour (3));
    }

    const auto bars = [&] (juce::Rectangle<int> area, const std::array<std::atomic<float>, 2>& peaks)
    {
        if (!g.clipRegionIntersects (area.expanded (2)))
            return;
        for (int j = 0; j < 2; ++j)
            drawMeterBar (g, meterBarArea (area, j), peakDb (peaks[(size_t) j]), paletteColour (2));
    };
    bars (inMeterArea, processor->inputPeaks);
    bars (outMeterArea, processor->outputPeaks);
}

//==============================================================================
void OrvaneBoard::updateButtons()
{
    const int cur = processor->getCurrentProgram();
    const bool sprinkled = processor->sprinkled.load();
    // A sprinkled setting belongs to no preset, so all preset buttons go dark. The state is set
    // without notification because this follows the processor and must not count as a click.
    for (int i = 0; i < presetButtons.size(); ++i)
        presetButtons[i]->setToggleState (i == cur && !sprinkled, juce::dontSendNotification);

    const bool listening = processor->sprinkleState.load() == (int) SprinkleState::listening;
    float frac = 0.0f;
    juce::String text;
    if (listening)
    {
        const int capacity = processor->captureCapacity.load();
        // Guards against a capacity not yet set. With 12000 of 48000 captured the text is
        // "LISTENING 25%"; with nothing captured it asks for playback instead.
        frac = capacity < 1 ? 0.0f : (float) processor->captureCount.load() / (float) capacity;
        text = frac > 0.0f ? "LISTENING " + juce::String ((int) (frac * 100.0f)) + "%" : juce::String ("PRESS PLAY");
    }
    else
    {
        text = sprinkled ? "SPRINKLED!" : "SPRINKLE";
    }

    const double progress = (double) sprinkleButton.getProperties()["progress"];
    // Called on every tick, so it acts just when the text differs or progress has moved by more
    // than half a percent. The comparison is with the last stored value, so slow progress adds up
    // until it passes the threshold.
    if (text != sprinkleButton.getButtonText() || std::abs (progress - (double) frac) > 0.005)
    {
        sprinkleButton.getProperties().set ("progress", (double) frac);
        if (text != sprinkleButton.getButtonText())
            sprinkleButton.setButtonText (text);
        // Can sit inside this branch because each text goes with one lit state: "SPRINKLE" is dark
        // and all the others are lit. A new text that breaks that pairing would need the state set
        // outside.
        sprinkleButton.setToggleState (listening || sprinkled, juce::dontSendNotification);
        sprinkleButton.repaint();
        // Covers y from 60 to 90, where paintStatusLine draws, because the status text changes
        // together with the sprinkle state.
        const int stripH = juce::jmin (90, getHeight()) - 60;
        if (getWidth() > 0 && stripH > 0)
            repaint (0, 60, getWidth(), stripH);
    }

    for (int i = 0; i < choiceButtons.size(); ++i)
    {
        const int k = choiceParamIndex[(size_t) i];
        const auto& ps = spec->params[(size_t) k];
        const int L = roundHalfAway (processor->getParamValue (k));
        const int count = ps.choices.size();
        choiceButtons[i]->setButtonText (count > 0 ? ps.choices[juce::jlimit (0, count - 1, L)] : juce::String());
        // Lit for any choice after the first, so the first one reads as the off position.
        choiceButtons[i]->setToggleState (L > 0, juce::dontSendNotification);
    }
}

void OrvaneBoard::timerCallback()
{
    // Just zero matters here. Frames missed while idle need no replay, since the code below works
    // from current values and clock times rather than counting frames.
    if (pacer.framesDue() == 0)
        return;

    updateButtons();

    // A bar's picture is its number of lit dots: repaint a strip only when
    // one of its two bars gains or loses a dot.
    const auto bounds = getLocalBounds();
    const auto litIn = litDotsOf (inMeterArea, processor->inputPeaks);
    const auto litOut = litDotsOf (outMeterArea, processor->outputPeaks);
    if (litIn != shownLitIn)
        repaint (inMeterArea.expanded (2).getIntersection (bounds));
    if (litOut != shownLitOut)
        repaint (outMeterArea.expanded (2).getIntersection (bounds));
    shownLitIn = litIn;
    shownLitOut = litOut;

    if (!ripples.empty())
    {
        const double now = clock();
        // Repaints before removing, so a ripple that expires on this tick still has its area
        // redrawn and leaves no trace behind.
        for (const auto& r : ripples)
            repaint (juce::Rectangle<int> ((int) (r.x - 45.0f), (int) (r.y - 45.0f), 90, 90).getIntersection (bounds));
        ripples.erase (std::remove_if (ripples.begin(), ripples.end(), [now] (const Ripple& r)
                                       { return now - r.timeMs > rippleLifeMs; }),
                       ripples.end());
    }
}
} // namespace orvane
