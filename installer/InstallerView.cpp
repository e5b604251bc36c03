/*
 * Draws the installer and moves one knob per product from a row into a tray, following the
 * progress of a worker thread. The constructor builds the plan and its sprites, and startInstall
 * gives the plan to a Worker. timerCallback then reads the worker's counters, moves sprites from
 * state 0 (in the row) through 1 (flying) to 2 (landed), and ends in an error or in done. paint
 * changes none of this: it works out positions and text from the sprite states and the clock,
 * through knobBox and statusText.
 */
#include "InstallerView.h"

#include "InstallPaths.h"
#include "InstallerImages.h"

#include <DrawingKit.h>
#include <EmbeddedImages.h>

#include <cmath>

namespace orvane::installer
{
namespace
{
const juce::Colour ink (0xFF1B1030);
const juce::Colour errorRed (0xFFB00040);

constexpr int viewWidth = 780, viewHeight = 560;
// The launch gap is shorter than a flight, so two knobs can be in the air together: when the
// second starts after 0.3 s, the first has 0.15 s left.
constexpr double flightSeconds = 0.45, squashSeconds = 0.22, sparkleSeconds = 0.6, launchGapSeconds = 0.3;
constexpr float pi = juce::MathConstants<float>::pi;

juce::String displayNameOf (int productIndex)
{
    return productTable()[(size_t) juce::jlimit (0, numProducts - 1, productIndex)].displayName;
}

// The folders named by the footnote: the Windows wording there, the actual
// places elsewhere (home shown as "~").
juce::String footnoteText()
{
#if JUCE_WINDOWS
    return "Installs to Common Files\\VST3 and Program Files\\ORVANE (TAMSEL). Nothing else is changed.";
#else
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    const auto shown = [&home] (const juce::File& f)
    {
        const auto path = f.getFullPathName();
        // The added "/" keeps a home of "/home/x" from matching "/home/xy"; the substring starts
        // at that slash, so it stays in the shown path.
        return path.startsWith (home + "/") ? "~" + path.substring (home.length()) : path;
    };
    return "Installs to " + shown (vst3InstallFolder()) + " and " + shown (applicationInstallFolder()) + " (TAMSEL). Nothing else is changed.";
#endif
}
} // namespace

InstallerView::InstallerView()
    : InstallerView (Options{})
{
}

InstallerView::InstallerView (Options options)
    : clock (std::move (options.clock))
    , onQuit (std::move (options.onQuit))
{
    logo = getInstallerImage ("logo.png");
    tray = getInstallerImage ("tray.png");
    cloud = getInstallerImage ("cloud.png");
    badge = getEmbeddedImage ("orvane_badge_128.png");
    // An explicit option wins over the reduced-motion setting.
    animate = options.animate.has_value() ? *options.animate : !isReducedMotion();

    plan = findPlugins (options.folder.has_value() ? *options.folder : installerFolder());

    const auto addSprite = [this] (int productIndex)
    {
        KnobSprite sprite;
        sprite.productIndex = productIndex;
        sprite.image = getEmbeddedImage ("knob_" + juce::String (productTable()[(size_t) productIndex].slug) + "_128.png");
        sprites.push_back (std::move (sprite));
    };
    // Without a plan the row still shows the full set of products, with the button disabled.
    // Otherwise sprites and plan have the same size and order, so one index serves both.
    if (plan.empty())
        for (int i = 0; i < numProducts; ++i)
            addSprite (i);
    else
        for (const auto& group : plan)
            addSprite (group.productIndex);

    button.onClick = [this]
    { startInstall(); };
    button.setEnabled (!plan.empty());
    addAndMakeVisible (button);

    setSize (viewWidth, viewHeight);
    startTimer (16);
}

InstallerView::~InstallerView()
{
    // The timer stops before the worker goes, because timerCallback reads the worker.
    stopTimer();
    if (worker != nullptr)
        worker->stopAndWait (5000);
    worker.reset();
}

// Sprite start times are compared with this value, so they have to come from the same clock.
double InstallerView::now() const
{
    // Seconds as a double: a float loses the animation's precision once the
    // counter has run for days.
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes() * 0.001;
}

void InstallerView::resized()
{
    button.setBounds (getWidth() / 2 - 120, 462, 240, 64);
}

juce::Rectangle<float> InstallerView::trayBounds() const
{
    const auto w = (float) getWidth();
    return {50.0f, 276.0f, w - 100.0f, (w - 100.0f) * 165.0f / 900.0f};
}

// Centres the row, with slots at most 60 pixels apart. Twelve knobs at width 780 get 680 / 12 =
// 56.7 each, less than the 64-pixel box, so neighbouring boxes overlap. The minimum of 1 avoids a
// division by zero.
juce::Rectangle<float> InstallerView::rowSlotBounds (int i) const
{
    const auto w = (float) getWidth();
    const auto n = (float) juce::jmax<size_t> (1, sprites.size());
    const auto step = juce::jmin ((w - 100.0f) / n, 60.0f);
    const auto x = w * 0.5f - n * step * 0.5f + ((float) i + 0.5f) * step - 32.0f;
    return {x, 168.0f, 64.0f, 64.0f};
}

// k counts landings, not products. The tray has 12 places and a smaller set is shifted towards the
// middle: 4 sprites give a shift of 4 and take places 4 to 7, around 5.5, where the formula yields
// half the width.
juce::Rectangle<float> InstallerView::landingSlotBounds (int k) const
{
    const auto w = (float) getWidth();
    const auto m = juce::jmin ((int) sprites.size(), 12);
    const auto j = (float) (k + (12 - m) / 2);
    const auto cx = ((j * 0.95f - 5.225f) * 96.774f + 600.0f) / 1200.0f * (w - 100.0f) + 50.0f;
    // Repeats the top and height used in trayBounds, so both must change together or the knobs
    // miss the tray.
    const auto cy = (w - 100.0f) * 165.0f / 900.0f * 0.36f + 276.0f;
    return {cx - 26.0f, cy - 26.0f, 52.0f, 52.0f};
}

// Works out the box from the sprite's state and t alone, so painting the same moment twice gives
// the same picture.
juce::Rectangle<float> InstallerView::knobBox (int i, double t) const
{
    const auto& sprite = sprites[(size_t) i];
    const auto r = rowSlotBounds (i);
    if (sprite.state == 0)
    {
        // The 0.8 per index shifts the phase from knob to knob, so the row moves as a wave, 4
        // pixels up and down.
        const auto bob = animate ? 4.0f * (float) std::sin (0.8 * i + 2.4 * t) : 0.0f;
        return {r.getX(), 168.0f + bob, 64.0f, 64.0f};
    }

    const auto since = t - sprite.startTime;
    // A landed sprite is pinned to the end of its path, whatever the clock says.
    const auto p = sprite.state == 2 ? 1.0f : (float) juce::jlimit (0.0, 1.0, since / flightSeconds);
    // Fast start, slow end: at half the flight time p is 0.5 and e is already 0.875, with the size
    // at 64 - 10.5 = 53.5.
    const auto e = 1.0f - std::pow (1.0f - p, 3.0f);
    const auto c = 64.0f - 12.0f * e;
    const auto l = landingSlotBounds (sprite.slot);
    const auto fromX = r.getX() + 32.0f, toX = l.getX() + 26.0f, toY = l.getY() + 26.0f;
    const auto cx = fromX + (toX - fromX) * e;
    // Starts at 200, the middle of a row slot. The sine lifts the path by up to 70 pixels halfway
    // and is zero at both ends, so start and landing points are met exactly.
    const auto cy = 200.0f + (toY - 200.0f) * e - 70.0f * std::sin (pi * p);
    juce::Rectangle<float> box (cx - c / 2.0f, cy - c / 2.0f, c, c);

    if (sprite.state == 2)
    {
        // The squash begins when the flight time is over; outside 0 to 1 the box stays square.
        const auto q = (float) juce::jlimit (0.0, 1.0, (since - flightSeconds) / squashSeconds);
        if (q > 0.0f && q < 1.0f)
        {
            // Halfway through, s is 0.16 and the 52-pixel box becomes about 60.3 wide and 43.7
            // high.
            const auto s = 0.16f * std::sin (pi * q);
            const auto bottom = box.getBottom();
            box = juce::Rectangle<float> ((1.0f + s) * c, (1.0f - s) * c).withCentre ({cx, 0.0f});
            // Puts the bottom edge back, so the knob flattens onto the tray and not around its
            // middle; the centre height of 0 above is only temporary.
            box.setY (bottom - box.getHeight());
        }
    }
    return box;
}

void InstallerView::drawKnob (juce::Graphics& g, int i, double t) const
{
    const auto& sprite = sprites[(size_t) i];
    const auto box = knobBox (i, t);
    if (sprite.image.isValid())
        g.drawImage (sprite.image, box, juce::RectanglePlacement::centred);

    if (sprite.state != 2 || !animate)
        return;
    // Seconds since touchdown. Over 0.6 s the ring of six sparkles grows from radius 20 to 56
    // while their size shrinks from 5 to 0.
    const auto f = (float) (t - sprite.startTime - flightSeconds);
    if (f <= 0.0f || f >= (float) sparkleSeconds)
        return;
    const auto rr = 20.0f + 60.0f * f;
    const auto z = 5.0f * (1.0f - f / (float) sparkleSeconds);
    const juce::Colour colour (productTable()[(size_t) sprite.productIndex].colour);
    for (int k = 0; k < 6; ++k)
    {
        const auto a = juce::degreesToRadians (60.0f * (float) k);
        drawSparkle (g, {box.getCentreX() + rr * std::cos (a), box.getCentreY() + rr * std::sin (a)}, z, colour);
    }
}

void InstallerView::paint (juce::Graphics& g)
{
    // Read once, so the clouds and knobs of one frame show the same moment.
    const auto t = now();
    const auto w = (float) getWidth(), h = (float) getHeight();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFFFE1F0), 0.0f, 0.0f, juce::Colour (0xFFDCECFF), 0.0f, h, false));
    g.fillAll();

    const auto drift = animate ? 18.0f * (float) std::sin (0.15 * t) : 0.0f;
    const auto fit = juce::RectanglePlacement::centred;
    if (cloud.isValid())
    {
        g.setOpacity (0.9f);
        g.drawImage (cloud, {drift - 40.0f, 120.0f, 260.0f, 143.0f}, fit);
        g.drawImage (cloud, {w - 210.0f - drift, 40.0f, 230.0f, 126.0f}, fit);
        g.setOpacity (0.6f);
        g.drawImage (cloud, {0.5f * w + 120.0f + 0.6f * drift, 410.0f, 180.0f, 99.0f}, fit);
        // Without this reset the logo and badge would be drawn at the last cloud's 0.6.
        g.setOpacity (1.0f);
    }
    if (logo.isValid())
        g.drawImage (logo, {0.0f, 14.0f, w, 112.0f}, fit);
    if (badge.isValid())
        g.drawImage (badge, {w - 96.0f, 12.0f, 80.0f, 80.0f}, fit);

    g.setColour (ink);
    g.setFont (makeTitleFont (15.0f));
    g.drawText ("INSTALLER  -  v" + juce::String (ORVANE_INSTALLER_VERSION), juce::Rectangle<float> (0.0f, 124.0f, w, 20.0f), juce::Justification::centred, true);

    g.setColour (juce::Colour (0xB2FFFFFF));
    g.fillRoundedRectangle (34.0f, 150.0f, w - 68.0f, 104.0f, 40.0f);
    g.setColour (juce::Colours::white);
    g.drawRoundedRectangle (35.0f, 151.0f, juce::jmax (w - 70.0f, 0.0f), 102.0f, 40.0f, 2.0f);

    if (tray.isValid())
        g.drawImage (tray, trayBounds(), juce::RectanglePlacement::stretchToFit);

    // Drawn after the tray so that landed knobs lie in front of it.
    for (int i = 0; i < (int) sprites.size(); ++i)
        drawKnob (g, i, t);

    g.setColour (errorText.isNotEmpty() ? errorRed : ink);
    g.setFont (makeTitleFont (17.0f));
    g.drawFittedText (statusText(), {30, 418, getWidth() - 60, 44}, juce::Justification::centred, 2);

    g.setFont (makeTitleFont (12.0f));
    g.setColour (juce::Colour (0xBF1B1030));
    g.drawFittedText (footnoteText(), {30, 528, getWidth() - 60, 28}, juce::Justification::centred, 2);
}

void InstallerView::timerCallback()
{
    const auto t = now();
    // No worker before the first install and after an error; the repaint keeps the waiting knobs
    // and clouds moving.
    if (worker == nullptr)
    {
        repaint();
        return;
    }

    // Launch at most one knob per tick, only for groups already copied.
    const auto placed = worker->placedCount.load();
    const auto n = (int) sprites.size();
    // Looks for the first placed sprite still in the row and stops there, launched or not, which
    // keeps the order. The worker can be far ahead; the knobs catch up one launch gap at a time.
    for (int i = 0; i < juce::jmin (placed, n); ++i)
    {
        auto& sprite = sprites[(size_t) i];
        if (sprite.state != 0)
            continue;
        bool recentFlight = false;
        for (const auto& other : sprites)
            recentFlight = recentFlight || (other.state == 1 && t - other.startTime < launchGapSeconds);
        // Without animation there is no gap, and the sprite goes straight to landed.
        if (!(animate && recentFlight))
        {
            sprite.state = animate ? 1 : 2;
            sprite.slot = launched++;
            sprite.startTime = t;
        }
        break;
    }

    // The start time is kept on landing, because the squash and the sparkles are timed from it.
    for (auto& sprite : sprites)
        if (sprite.state == 1 && t - sprite.startTime >= flightSeconds)
            sprite.state = 2;

    if (worker->finished.load() && errorText.isEmpty())
    {
        const auto err = worker->getError();
        if (err.isNotEmpty())
        {
            errorText = err;
            button.setButtonText ("TRY AGAIN");
            button.setEnabled (true);
            worker->stopAndWait (1000);
            // Dropping the worker lets the next click start a new one. The sprites and the landing
            // count go back to zero with it, so the retry fills the tray from its first slot.
            worker.reset();
            launched = 0;
            for (auto& sprite : sprites)
                sprite.state = 0;
            repaint();
            // The worker is gone, so the code below must not run.
            return;
        }
    }

    // A finished worker is not enough: the last knob must also have been launched and have landed
    // before the button turns to DONE.
    if (worker->finished.load() && !done && launched == (int) plan.size())
    {
        bool flying = false;
        for (const auto& sprite : sprites)
            flying = flying || sprite.state == 1;
        if (!flying)
        {
            done = true;
            button.setButtonText ("DONE");
            button.setEnabled (true);
        }
    }
    repaint();
}

// One button, three cases: quit when done, nothing while a worker exists, otherwise start or
// retry.
void InstallerView::startInstall()
{
    if (done)
    {
        if (onQuit)
            onQuit();
        else if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
        return;
    }
    if (worker != nullptr)
        return;

    // A leftover error would keep timerCallback from picking up the new worker's error.
    errorText.clear();
    worker = std::make_unique<Worker> (plan);
    button.setEnabled (false);
    worker->startThread();
}

// The order of the tests decides: an error hides everything else, and the empty plan is handled
// before count - 1 is used as an index.
juce::String InstallerView::statusText() const
{
    const auto count = (int) plan.size();
    if (errorText.isNotEmpty())
        return errorText;
    if (plan.empty())
        return "Couldn't find the plugins. Unzip the whole download first, then open the installer again.";
    if (snapshotPlaced > 0 && !done)
    {
        const auto s = juce::jmin (snapshotPlaced, count - 1);
        return "Placing " + displayNameOf (plan[(size_t) s].productIndex) + " into the tray...  " + juce::String (snapshotPlaced) + " of " + juce::String (count);
    }
    if (done)
        return "All " + juce::String (count) + " in the tray! Rescan plugins in Ableton Live, FL Studio or Cakewalk.";
    if (worker == nullptr)
        return juce::String (count) + (count == 1 ? " orvane is" : " orvanes are") + " ready to move in. Press INSTALL!";
    // The limit keeps the index valid once the last group is placed but its knob is not down: with
    // 12 of 12 placed, the text names the twelfth and says 11 of 12.
    const auto k = juce::jmin (count - 1, worker->placedCount.load());
    return "Placing " + displayNameOf (plan[(size_t) k].productIndex) + " into the tray...  " + juce::String (k) + " of " + juce::String (count);
}

void InstallerView::setPlacedForSnapshot (int n)
{
    stopTimer();
    // Groups without items give statusText names and a count, where an empty plan would show the
    // message about missing plugins.
    if (plan.empty())
        for (const auto& sprite : sprites)
            plan.push_back ({sprite.productIndex, {}});

    const auto k = n < 0 ? 0 : juce::jmin (n, (int) sprites.size());
    for (int i = 0; i < k; ++i)
    {
        auto& sprite = sprites[(size_t) i];
        sprite.state = 2;
        sprite.slot = i;
        // Ten seconds before clock zero puts the squash and sparkles in the past for any clock
        // value from 0 up.
        sprite.startTime = -10.0;
    }
    launched = k;
    snapshotPlaced = k;
    // With 12 sprites, a request for 20 is cut to 12 and shows the done state, while 5 shows "5 of
    // 12".
    done = k == (int) sprites.size();
    button.setButtonText (done ? "DONE" : "INSTALL");
    button.setEnabled (true);
}
} // namespace orvane::installer
