#pragma once

#include "FramePacer.h"
#include "editor/FramedEditor.h"
#include "screens/ScreenView.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace orvane
{
class OrvaneProcessor;
struct PluginSpec;

/** Rows and natural width of a board laid out from a specification. */
struct BoardLayout
{
    int rows = 1;
    int width = 0;
    std::vector<int> knobCounts;   ///< knobs and choice buttons per group
    std::vector<int> columnCounts; ///< columns per group at `rows` rows
    std::vector<int> faderCounts;  ///< faders per group
};

BoardLayout computeBoardLayout (const PluginSpec& spec);

/** An effect's editor: a FramedEditor owning a new board for the processor. */
juce::AudioProcessorEditor* createBoardEditor (OrvaneProcessor& processor);

/** The dots a level bar of that area lights at a level (its whole picture). */
int meterLitDots (juce::Rectangle<float> area, float levelDb);

/** A level bar of dots; -60 dB shows nothing, +3 dB fills it. */
void drawMeterBar (juce::Graphics& g, juce::Rectangle<float> area, float levelDb, juce::Colour colour);

/** A click ripple at progress t (0 at the click, 1 at its end). */
void drawClickRipple (juce::Graphics& g, juce::Point<float> centre, float t, juce::Colour colour);

/** The control surface of every effect, laid out from the processor's
    specification: one control per parameter in panels by group, the seven
    presets, the SPRINKLE button, level meters and one display screen.
    Message thread only; the processor outlives the board. While the board
    cannot be seen its timer neither updates nor repaints anything. */
class OrvaneBoard : public juce::Component, public juce::Timer, public StaticBoardArt
{
public:
    struct Ripple
    {
        float x = 0.0f, y = 0.0f; ///< board coordinates of the click
        double timeMs = 0.0;      ///< clock reading at the click
    };

    static constexpr int maxRipples = 8;
    static constexpr double rippleDrawMs = 480.0;
    static constexpr double rippleLifeMs = 520.0;

    explicit OrvaneBoard (OrvaneProcessor& processor);
    ~OrvaneBoard() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    void timerCallback() override;

    /** Everything paint draws but the status line. */
    void paintStaticArt (juce::Graphics&) override;
    /** The display's static base. */
    void paintStaticChildArt (juce::Graphics&) override;

    /** Whether the timer is idle because the board cannot be seen. */
    bool isIdle() const noexcept { return pacer.isIdle(); }

    /** Millisecond clock of the ripples (a monotonic high-resolution counter
        unless replaced, e.g. by a test). */
    std::function<double()> clock;

    juce::TextButton& getPresetButton (int i) { return *presetButtons[i]; }
    juce::TextButton& getSprinkleButton() { return sprinkleButton; }
    int getNumChoiceButtons() const { return choiceButtons.size(); }
    juce::TextButton& getChoiceButton (int i) { return *choiceButtons[i]; }
    /** Parameter index of choice button i. */
    int getChoiceParamIndex (int i) const { return choiceParamIndex[(size_t) i]; }
    /** Slider of parameter k; null for a choice parameter. */
    juce::Slider* getSlider (int k) const { return sliders[k]; }
    juce::Label& getLabel (int k) const { return *labels[k]; }
    ScreenView* getDisplay() const noexcept { return display.get(); }
    const std::vector<Ripple>& getRipples() const noexcept { return ripples; }
    juce::Rectangle<int> getScreenArea() const noexcept { return screenArea; }
    juce::Rectangle<int> getInMeterArea() const noexcept { return inMeterArea; }
    juce::Rectangle<int> getOutMeterArea() const noexcept { return outMeterArea; }
    const std::vector<juce::Rectangle<int>>& getGroupAreas() const noexcept { return groupAreas; }

private:
    // Clicks on child controls reach the board through this listener; clicks
    // on the board itself arrive at mouseDown directly. Registering the board
    // as its own nested listener would deliver those twice.
    struct ChildClicks : juce::MouseListener
    {
        explicit ChildClicks (OrvaneBoard& b)
            : board (b)
        {
        }
        void mouseDown (const juce::MouseEvent& e) override;
        OrvaneBoard& board;
    };

    void addRipple (const juce::MouseEvent& e);
    void clickChoice (int paramIndex);
    juce::Colour paletteColour (int n) const noexcept;
    void updateButtons();
    void paintStatusLine (juce::Graphics&);
    static std::array<int, 2> litDotsOf (juce::Rectangle<int> strip, const std::array<std::atomic<float>, 2>& peaks);

    OrvaneProcessor* processor;
    const PluginSpec* spec;
    juce::OwnedArray<juce::TextButton> presetButtons;
    juce::OwnedArray<juce::TextButton> choiceButtons;
    juce::TextButton sprinkleButton;
    std::vector<Ripple> ripples;
    juce::OwnedArray<juce::Label> labels;
    juce::OwnedArray<juce::Slider> sliders;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> attachments;
    std::vector<int> choiceParamIndex;
    std::unique_ptr<ScreenView> display;
    juce::Rectangle<int> screenArea, inMeterArea, outMeterArea;
    std::vector<juce::Rectangle<int>> groupAreas;
    ChildClicks childClicks{*this};
    FramePacer pacer{*this, *this, 33};
    std::array<int, 2> shownLitIn{{-1, -1}}, shownLitOut{{-1, -1}};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneBoard)
};
} // namespace orvane
