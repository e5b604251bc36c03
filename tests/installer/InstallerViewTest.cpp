/*
 * Drives InstallerView by hand: tests call timerCallback with a clock they advance themselves,
 * while a real worker thread copies bundles out of the fixture's download folder. The folder has
 * to be filled before a view is built; then startInstall begins a run and tickUntil carries it to
 * the wanted state. Layout and text tests skip the run and read bounds directly or place knobs
 * with setPlacedForSnapshot. A sprite has state 0 in the row, 1 in flight and 2 in the tray, and
 * its startTime anchors flight and squash.
 */
#include "InstallerFixture.h"

#include <InstallerView.h>

#include <memory>
#include <set>

namespace orvane::installer::test
{
namespace
{
void expectRect (juce::Rectangle<float> r, float x, float y, float w, float h)
{
    EXPECT_NEAR (r.getX(), x, 0.01f);
    EXPECT_NEAR (r.getY(), y, 0.01f);
    EXPECT_NEAR (r.getWidth(), w, 0.01f);
    EXPECT_NEAR (r.getHeight(), h, 0.01f);
}
} // namespace

/** A view on the fixture's download with a hand-driven clock and timer. */
class InstallerViewTest : public InstallFixture
{
protected:
    double clockSeconds = 1000.0;
    int quitRequests = 0;

    std::unique_ptr<InstallerView> makeView (bool animate)
    {
        InstallerView::Options options;
        options.folder = download;
        options.clock = [this]
        { return clockSeconds; };
        options.animate = animate;
        options.onQuit = [this]
        { ++quitRequests; };
        return std::make_unique<InstallerView> (options);
    }

    /** Ticks every 16 ms of view time until the condition holds; the worker
        copies in real time meanwhile. */
    bool tickUntil (InstallerView& view, const std::function<bool()>& condition, const std::function<void()>& eachTick = {})
    {
        // 20000 ticks are 320 s of view time and some 20 s of real sleep, so a hanging run ends in
        // false instead of blocking the suite.
        for (int i = 0; i < 20000; ++i)
        {
            clockSeconds += 0.016;
            view.timerCallback();
            if (eachTick)
                eachTick();
            if (condition())
                return true;
            juce::Thread::sleep (1);
        }
        return false;
    }

    void addProducts (std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
            addBundle ("ORVANE " + juce::String (name) + ".vst3");
    }
};

TEST_F (InstallerViewTest, GeometryOfRowTrayAndSlots)
{
    auto view = makeView (true); // empty download: the twelve table knobs
    ASSERT_EQ (view->getWidth(), 780);
    ASSERT_EQ (view->getHeight(), 560);
    ASSERT_EQ (view->getSprites().size(), 12u);

    // The tray keeps a 900 by 165 shape. The row divides the same 680 px into twelve cells of
    // 56.67: the first centre is 50 + 28.33 = 78.33, so a 64 px knob starts at 46.33 and
    // neighbours overlap by about 7 px.
    expectRect (view->trayBounds(), 50.0f, 276.0f, 680.0f, 680.0f * 165.0f / 900.0f);
    expectRect (view->rowSlotBounds (0), 46.333f, 168.0f, 64.0f, 64.0f);
    expectRect (view->rowSlotBounds (1), 103.0f, 168.0f, 64.0f, 64.0f);
    expectRect (view->rowSlotBounds (11), 669.667f, 168.0f, 64.0f, 64.0f);
    // Landing slots lie (650.53 - 77.47) / 11 = 52.1 px apart, just enough for 52 px knobs, and
    // are centred in the view: 77.47 + 650.53 + 52 = 780.
    expectRect (view->landingSlotBounds (0), 77.47f, 294.88f, 52.0f, 52.0f);
    expectRect (view->landingSlotBounds (11), 650.53f, 294.88f, 52.0f, 52.0f);
    EXPECT_EQ (view->getButton().getBounds(), juce::Rectangle<int> (270, 462, 240, 64));
}

TEST_F (InstallerViewTest, FewProductsLandInTheMiddleSlots)
{
    // Built while the download is empty, and it keeps its twelve knobs when bundles are added
    // later, so it can serve as the reference below.
    const auto twelve = makeView (true);
    addProducts ({"Pirrow"});
    const auto one = makeView (true);
    // The sixth slot: 77.47 + 5 * 52.096 = 337.95. The true middle lies between two slots, and the
    // left one is taken.
    expectRect (one->landingSlotBounds (0), 337.95f, 294.88f, 52.0f, 52.0f);

    addProducts ({"Nubrel", "Jaskow"});
    const auto three = makeView (true);
    ASSERT_EQ (three->getSprites().size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (three->landingSlotBounds (k), twelve->landingSlotBounds (k + 4));
}

TEST_F (InstallerViewTest, StatusLinesAndButtonStates)
{
    {
        const auto view = makeView (true);
        EXPECT_EQ (view->statusText(), "Couldn't find the plugins. Unzip the whole download first, then open the installer again.");
        EXPECT_FALSE (view->getButton().isEnabled());
        EXPECT_EQ (view->getButton().getButtonText(), "INSTALL");
    }
    // Counts are clamped to the knobs there are: -4 acts as 0 and 99 as 12. Placing for a snapshot
    // also enables the button and replaces the not-found text, although the plan is still empty.
    const struct
    {
        int count;
        const char* status;
        const char* button;
    } emptyPlanSnapshots[] = {
        {0, "12 orvanes are ready to move in. Press INSTALL!", "INSTALL"},
        {-4, "12 orvanes are ready to move in. Press INSTALL!", "INSTALL"},
        {3, "Placing Doskel into the tray...  3 of 12", "INSTALL"},
        {12, "All 12 in the tray! Rescan plugins in Ableton Live, FL Studio or Cakewalk.", "DONE"},
        {99, "All 12 in the tray! Rescan plugins in Ableton Live, FL Studio or Cakewalk.", "DONE"},
    };
    for (const auto& c : emptyPlanSnapshots)
    {
        const auto view = makeView (true);
        view->setPlacedForSnapshot (c.count);
        EXPECT_EQ (view->statusText(), c.status) << c.count;
        EXPECT_EQ (view->getButton().getButtonText(), c.button) << c.count;
        EXPECT_TRUE (view->getButton().isEnabled());
        int landed = 0;
        for (const auto& sprite : view->getSprites())
            landed += sprite.state == 2 ? 1 : 0;
        EXPECT_EQ (landed, juce::jlimit (0, 12, c.count));
    }

    addProducts ({"Marnet"});
    const auto one = makeView (true);
    EXPECT_EQ (one->statusText(), "1 orvane is ready to move in. Press INSTALL!");
    EXPECT_TRUE (one->getButton().isEnabled());
}

TEST_F (InstallerViewTest, ButtonFaceIsGreyWhileDisabled)
{
    // a point of the pill's face left of the text, below the gloss
    const auto facePixel = [] (InstallerView& view)
    {
        // At scale 1 pixels match view coordinates. The button starts at (270, 462), so this point
        // is 30 px from its left edge and 46 px down of 64.
        return view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f).getPixelAt (300, 508);
    };
    const auto isGrey = [] (juce::Colour c)
    { return std::abs (c.getRed() - c.getGreen()) < 8 && std::abs (c.getGreen() - c.getBlue()) < 8; };

    const auto nothingFound = makeView (true);
    const auto disabled = facePixel (*nothingFound);
    EXPECT_TRUE (isGrey (disabled)) << disabled.toDisplayString (true);

    addProducts ({"Marnet"});
    const auto ready = makeView (true);
    const auto enabled = facePixel (*ready);
    EXPECT_GT (enabled.getRed(), enabled.getGreen() + 100) << enabled.toDisplayString (true);
}

TEST_F (InstallerViewTest, SnapshotKnobsSitStillInTheirSlots)
{
    const auto view = makeView (true);
    view->setPlacedForSnapshot (3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (view->getSprites()[(size_t) i].slot, i);
        // long landed: no squash at any time
        EXPECT_EQ (view->knobBox (i, clockSeconds), view->landingSlotBounds (i));
        EXPECT_EQ (view->knobBox (i, 0.0), view->landingSlotBounds (i));
    }
}

TEST_F (InstallerViewTest, AnimatedRunFliesOneKnobPerGroupIntoTheTray)
{
    addProducts ({"Nubrel", "Krevin", "Lunvik", "Doskel"});
    const auto view = makeView (true);
    view->startInstall();
    EXPECT_FALSE (view->getButton().isEnabled());
    EXPECT_EQ (view->getButton().getButtonText(), "INSTALL");

    std::vector<double> launches;
    std::set<int> seenStates;
    const auto watch = [&]
    {
        for (const auto& s : view->getSprites())
        {
            seenStates.insert (s.state);
            // The size of launches is the next slot to record, so a knob is noted on the first
            // tick that sees it out of the row and skipped afterwards.
            if (s.state != 0 && (int) launches.size() <= s.slot)
                launches.push_back (s.startTime);
        }
        // never more knobs out of the row than groups copied
        if (const auto* w = view->getWorker())
        {
            int out = 0;
            for (const auto& s : view->getSprites())
                out += s.state != 0 ? 1 : 0;
            // The worker may raise placedCount meanwhile, but sprites move on ticks, so a late
            // read just loosens the limit and cannot cause a false failure.
            EXPECT_LE (out, w->placedCount.load());
        }
    };
    ASSERT_TRUE (tickUntil (
        *view,
        [&]
        { return view->isDone(); },
        watch));

    EXPECT_EQ (view->getButton().getButtonText(), "DONE");
    EXPECT_TRUE (view->getButton().isEnabled());
    EXPECT_EQ (view->statusText(), "All 4 in the tray! Rescan plugins in Ableton Live, FL Studio or Cakewalk.");
    // A flight lasts 0.45 s, about 28 ticks of 16 ms, so looking once a tick is enough to catch
    // it.
    EXPECT_TRUE (seenStates.count (1) == 1) << "knobs should fly";
    ASSERT_EQ (launches.size(), 4u);
    // Launches keep 0.3 s apart in view time however fast the copying goes; 1e-9 absorbs rounding
    // from adding 0.016 over and over.
    for (size_t i = 1; i < launches.size(); ++i)
        EXPECT_GE (launches[i] - launches[i - 1], 0.3 - 1e-9);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (view->getSprites()[(size_t) i].state, 2);
        EXPECT_EQ (view->getSprites()[(size_t) i].slot, i);
        EXPECT_EQ (view->knobBox (i, clockSeconds + 5.0), view->landingSlotBounds (i));
    }

    // After a finished run the same call asks to quit instead of installing again.
    view->startInstall();
    EXPECT_EQ (quitRequests, 1);
}

TEST_F (InstallerViewTest, ReducedMotionLandsWithoutFlyingButStillSquashes)
{
    addProducts ({"Yarrel", "Vorrin"});
    const auto view = makeView (false);
    EXPECT_FALSE (view->isAnimating());

    // waiting knobs do not bob
    EXPECT_EQ (view->knobBox (0, 1.0), view->knobBox (0, 2.7));
    expectRect (view->knobBox (1, 3.3), view->rowSlotBounds (1).getX(), 168.0f, 64.0f, 64.0f);

    view->startInstall();
    bool flew = false;
    ASSERT_TRUE (tickUntil (
        *view,
        [&]
        { return view->isDone(); },
        [&]
        {
            for (const auto& s : view->getSprites())
                flew = flew || s.state == 1;
        }));
    EXPECT_FALSE (flew);

    // The squash is timed from startTime as if a 0.45 s flight had taken place: it runs from 0.45
    // to 0.67, so both ends give the plain slot and 0.56 is its peak.
    const auto start = view->getSprites()[0].startTime;
    const auto slot = view->landingSlotBounds (0);
    EXPECT_EQ (view->knobBox (0, start + 0.45), slot);
    EXPECT_EQ (view->knobBox (0, start + 0.67), slot);

    // 52 by 52 becomes 60.32 by 43.68. Bottom and centre stay put, so the knob flattens onto the
    // tray.
    const auto peak = view->knobBox (0, start + 0.56);
    EXPECT_NEAR (peak.getWidth(), 1.16f * 52.0f, 0.01f);
    EXPECT_NEAR (peak.getHeight(), 0.84f * 52.0f, 0.01f);
    EXPECT_NEAR (peak.getBottom(), slot.getBottom(), 0.01f);
    EXPECT_NEAR (peak.getCentreX(), slot.getCentreX(), 0.01f);
}

TEST_F (InstallerViewTest, FlightFollowsTheArc)
{
    addProducts ({"Hobrin"});
    const auto view = makeView (true);
    view->startInstall();
    ASSERT_TRUE (tickUntil (*view, [&]
                            { return view->getSprites()[0].state == 1; }));
    const auto start = view->getSprites()[0].startTime;
    const auto row = view->rowSlotBounds (0);
    const auto slot = view->landingSlotBounds (0);

    EXPECT_EQ (view->knobBox (0, start), row); // p = 0: still on its row place
    const auto half = view->knobBox (0, start + 0.225);
    // Cubic ease-out, 1 - (1 - p)^3, gives 0.875, so the width is 64 - 12 * 0.875 = 53.5.
    const auto e = 1.0f - 0.125f; // ease at p = 0.5
    EXPECT_NEAR (half.getWidth(), 64.0f - 12.0f * e, 0.01f);
    EXPECT_NEAR (half.getCentreX(), row.getCentreX() + (slot.getCentreX() - row.getCentreX()) * e, 0.01f);
    // 200 is the row's centre, 168 + 32, and 70 the lift of the arc at half time: 200 + 120.88 *
    // 0.875 - 70 = 235.77.
    EXPECT_NEAR (half.getCentreY(), 200.0f + (slot.getCentreY() - 200.0f) * e - 70.0f, 0.01f);
    ASSERT_TRUE (tickUntil (*view, [&]
                            { return view->isDone(); }));
}

TEST_F (InstallerViewTest, WorkerErrorSendsEveryKnobBackAndOffersTryAgain)
{
    addProducts ({"Nubrel", "Krevin", "Tamsel"});
    addApplication();
    // the application's folder cannot be created: the third group fails
    const auto blocker = root.getChildFile ("programs");
    blocker.replaceWithText ("x");
    const auto view = makeView (true);
    // Three bundles and the application make three groups, so the application shares one with a
    // bundle.
    ASSERT_EQ (view->getPlan().size(), 3u);

    view->startInstall();
    const auto* firstWorker = view->getWorker();
    view->startInstall(); // pressing while running changes nothing
    EXPECT_EQ (view->getWorker(), firstWorker);

    ASSERT_TRUE (tickUntil (*view, [&]
                            { return view->getButton().getButtonText() == "TRY AGAIN"; }));
    const auto expected = "Couldn't create " + blocker.getChildFile ("ORVANE").getFullPathName();
    EXPECT_EQ (view->statusText(), expected);
    EXPECT_TRUE (view->getButton().isEnabled());
    EXPECT_EQ (view->getWorker(), nullptr);
    for (const auto& sprite : view->getSprites())
        EXPECT_EQ (sprite.state, 0);

    // the retry copies again from the first group and fails the same way
    view->startInstall();
    EXPECT_NE (view->getWorker(), nullptr);
    EXPECT_FALSE (view->getButton().isEnabled());
    // The label stays during the retry, so the wait below has to watch the worker; the text would
    // match at once.
    EXPECT_EQ (view->getButton().getButtonText(), "TRY AGAIN");
    EXPECT_TRUE (view->statusText().startsWith ("Placing ")) << view->statusText();
    ASSERT_TRUE (tickUntil (*view, [&]
                            { return view->getWorker() == nullptr; }));
    EXPECT_EQ (view->statusText(), expected);
    EXPECT_EQ (quitRequests, 0);
}

TEST_F (InstallerViewTest, DamagedBundleIsTheError)
{
    addProducts ({"Nubrel", "Krevin"});
    moduleOfBundle (download.getChildFile ("VST3/ORVANE Krevin.vst3")).replaceWithText ("garbage");
    const auto view = makeView (true);
    view->startInstall();
    ASSERT_TRUE (tickUntil (*view, [&]
                            { return view->getButton().getButtonText() == "TRY AGAIN"; }));
    EXPECT_EQ (view->statusText(), "Couldn't copy ORVANE Krevin.vst3: the download is damaged. Download it again.");
    // What was copied before the error stays installed; the damaged bundle leaves nothing at the
    // destination.
    EXPECT_TRUE (vst3Destination().getChildFile ("ORVANE Nubrel.vst3").isDirectory());
    EXPECT_FALSE (vst3Destination().getChildFile ("ORVANE Krevin.vst3").exists());
}

TEST_F (InstallerViewTest, ClosingDuringACopyWaitsForTheWorker)
{
    addAllBundles();
    auto view = makeView (true);
    view->startInstall();
    // One placed group shows that the thread has begun copying before the view goes.
    ASSERT_TRUE (tickUntil (*view, [&]
                            { return view->getWorker()->placedCount.load() >= 1; }));
    view.reset(); // must not leave a thread running into a deleted worker
    SUCCEED();
}
} // namespace orvane::installer::test
