#pragma once

#include "InstallPlan.h"
#include "PometButton.h"
#include "Worker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane::installer
{
/** One product knob: waiting in the row, flying to the tray or landed. */
struct KnobSprite
{
    int productIndex = 0;
    juce::Image image;      ///< the product's knob face; may be null
    int state = 0;          ///< 0 waiting, 1 flying, 2 landed
    int slot = 0;           ///< tray slot, the launch order
    double startTime = 0.0; ///< launch time on the view's clock, seconds
};

/** The installer window's content (780 x 560): clouds, logo, a row of knobs
    that fly into the tray as the worker finishes each product, the button and
    the status line. Message thread only. */
class InstallerView : public juce::Component, private juce::Timer
{
public:
    /** What the view takes from its surroundings; tests replace them. */
    struct Options
    {
        std::optional<juce::File> folder; ///< download folder; the installer's own when unset
        std::function<double()> clock;    ///< seconds; the high-resolution counter when unset
        std::optional<bool> animate;      ///< the system's motion setting when unset
        std::function<void()> onQuit;     ///< DONE pressed; asks the application to quit when unset
    };

    InstallerView();
    explicit InstallerView (Options options);
    ~InstallerView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    juce::String statusText() const;

    /** Shows the first n knobs landed, for a still picture; stops the timer. */
    void setPlacedForSnapshot (int n);

    juce::Rectangle<float> rowSlotBounds (int spriteIndex) const;
    juce::Rectangle<float> landingSlotBounds (int traySlot) const;
    juce::Rectangle<float> trayBounds() const;

    /** Where sprite i is drawn at time t (seconds). */
    juce::Rectangle<float> knobBox (int spriteIndex, double t) const;

    /** The button's click: start an attempt, or quit when done. */
    void startInstall();

    const InstallPlan& getPlan() const noexcept { return plan; }
    const std::vector<KnobSprite>& getSprites() const noexcept { return sprites; }
    const juce::Button& getButton() const noexcept { return button; }
    bool isDone() const noexcept { return done; }
    bool isAnimating() const noexcept { return animate; }
    /** The running or finished attempt, null when none. */
    const Worker* getWorker() const noexcept { return worker.get(); }

private:
    double now() const;
    void drawKnob (juce::Graphics& g, int spriteIndex, double t) const;

    juce::Image logo, tray, cloud, badge;
    InstallPlan plan;
    std::vector<KnobSprite> sprites;
    PometButton button{"INSTALL", juce::Colour (0xFFD9006F)};
    std::unique_ptr<Worker> worker;
    int launched = 0;
    int snapshotPlaced = 0;
    bool done = false;
    juce::String errorText;
    bool animate = true;
    std::function<double()> clock;
    std::function<void()> onQuit;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstallerView)
};
} // namespace orvane::installer
