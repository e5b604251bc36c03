#pragma once

#include "FileAnalysis.h"
#include "FramePacer.h"
#include "KeyResult.h"
#include "TamselButton.h"
#include "editor/FramedEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>

namespace orvane
{

class Tamsel;

/** The key finder's six colours: background tones 0, 1 and 3, the pink
    accent 2, dark text 4 and the screen frame 5. */
inline constexpr std::array<uint32_t, 6> tamselPalette{0xFF9FE03A, 0xFF6CC72A, 0xFFFF2D95, 0xFF1E7A12, 0xFF10260A, 0xFF102A0A};

/** The key finder's control surface, 920 x 620: listen button, presets, four
    knobs, and the five best keys with Camelot codes and probabilities, a
    chroma circle and the tuning of A4. A 100 ms timer refreshes the result
    from the live detector or from the analysis of a dropped audio file.
    Message thread only; the processor outlives it. While the board cannot
    be seen its timer neither refreshes nor repaints. */
class TamselBoard : public juce::Component, public juce::FileDragAndDropTarget, public juce::Timer, public StaticBoardArt
{
public:
    static constexpr int boardWidth = 920;
    static constexpr int boardHeight = 620;

    explicit TamselBoard (Tamsel& processor);
    ~TamselBoard() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void timerCallback() override;

    /** Everything paint draws that does not follow the result or the status. */
    void paintStaticArt (juce::Graphics&) override;

    /** Whether the timer is idle because the board cannot be seen. */
    bool isIdle() const noexcept { return pacer.isIdle(); }

    //==============================================================================
    // Read by tests and the gallery.
    TamselButton& getListenButton() noexcept { return listenButton; }
    juce::TextButton* getPresetButton (int index) const noexcept { return presetButtons[index]; }
    juce::Slider* getKnob (int index) const noexcept { return knobs[index]; }
    juce::Label* getLabel (int index) const noexcept { return labels[index]; }
    FileAnalysis* getFileAnalysis() const noexcept { return fileAnalysis.get(); }
    int getMode() const noexcept { return mode; }
    const KeyResult& getShownResult() const noexcept { return shownResult; }
    const juce::String& getStatusLine() const noexcept { return statusLine; }

    /** Shows a result as if it had come from the detector (tests, gallery). */
    void showResult (const KeyResult& result) { shownResult = result; }

    /** The text of the tuning line for a deviation in cents. */
    static juce::String tuningText (double tuningCents);

private:
    void listenClicked();
    void repaintLiveAreas();
    void paintRanking (juce::Graphics& g, float contentWidth) const;
    void paintChroma (juce::Graphics& g) const;

    Tamsel& processor;
    TamselButton listenButton;
    juce::OwnedArray<juce::TextButton> presetButtons;
    juce::OwnedArray<juce::Slider> knobs;
    juce::OwnedArray<juce::Label> labels;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> attachments;
    std::unique_ptr<FileAnalysis> fileAnalysis;
    int32_t mode = 0;
    KeyResult shownResult;
    juce::String statusLine;
    FramePacer pacer{*this, *this, 100};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TamselBoard)
};

} // namespace orvane
