/*
 * Checks the geometry and painting of the frame around a plug-in's board, then the whole editor
 * that a real plug-in builds. The frame tests pair a stub processor with an empty board of a
 * chosen size, so the expected numbers depend on the frame alone. The last test goes through
 * createEditor and compares the result with the plug-in's own spec and computed layout. Each test
 * declares the processor before the editor, because locals are destroyed in reverse order and an
 * editor must not outlive its processor.
 */
#include "BoardFixture.h"

#include "Nubrel.h"
#include "board/OrvaneBoard.h"
#include "editor/FramedEditor.h"
#include "screens/CurveDisplay.h"

#include <gtest/gtest.h>

using namespace orvane;
using orvane::test::TestProcessor;

namespace
{
struct SizedBoard : juce::Component
{
    SizedBoard (int w, int h) { setSize (w, h); }
};

// The spec is a function-local static because the base class is constructed first: a data member
// of Dummy would not exist yet when that constructor needs it.
struct Dummy : TestProcessor
{
    Dummy()
        : TestProcessor (spec())
    {
    }
    static const PluginSpec& spec()
    {
        static const PluginSpec s = test::makeDisplaySpec (DisplayKind::vu);
        return s;
    }
};
} // namespace

TEST (FramedEditorTest, DesignSizeOpeningScaleAndLimits)
{
    struct Case
    {
        int boardW, boardH, openW, openH;
    };
    // The frame adds 52 by 90 to the board and opens at the smaller of 0.84 and 1040 / design
    // width. A 980 by 650 board gives 1032 * 0.84 = 866.88, so 867, and 740 * 0.84 = 621.6, so
    // 622. A board 1348 wide has a design width of 1400, where 1040 / 1400 = 0.743 is the smaller
    // factor.
    for (const auto c : {Case{980, 650, 867, 622}, Case{980, 780, 867, 731}, Case{1348, 780, 1040, 646}})
    {
        Dummy p;
        FramedEditor editor (p, std::make_unique<SizedBoard> (c.boardW, c.boardH), test::testPalette());
        EXPECT_EQ (editor.getDesignWidth(), c.boardW + 52);
        EXPECT_EQ (editor.getDesignHeight(), c.boardH + 90);
        EXPECT_EQ (editor.getWidth(), c.openW) << c.boardW << "x" << c.boardH;
        EXPECT_EQ (editor.getHeight(), c.openH) << c.boardW << "x" << c.boardH;
        EXPECT_TRUE (editor.isResizable());

        auto* limits = editor.getConstrainer();
        ASSERT_NE (limits, nullptr);
        EXPECT_EQ (limits->getMinimumWidth(), (int) ((c.boardW + 52) * 0.5));
        EXPECT_EQ (limits->getMaximumHeight(), (int) ((c.boardH + 90) * 1.5));
        // Locking the ratio to the design size lets one scale factor fit both axes.
        EXPECT_DOUBLE_EQ (limits->getFixedAspectRatio(), (double) (c.boardW + 52) / (double) (c.boardH + 90));
    }

    Dummy p;
    FramedEditor editor (p, std::make_unique<SizedBoard> (980, 650), test::testPalette());
    auto* limits = editor.getConstrainer();
    EXPECT_EQ (limits->getMinimumWidth(), 516);
    EXPECT_EQ (limits->getMinimumHeight(), 370);
    EXPECT_EQ (limits->getMaximumWidth(), 1548);
    EXPECT_EQ (limits->getMaximumHeight(), 1110);
}

TEST (FramedEditorTest, BoardKeepsItsLogicalBoundsAndScalesWithTheWindow)
{
    Dummy p;
    FramedEditor editor (p, std::make_unique<SizedBoard> (980, 650), test::testPalette());
    auto* board = editor.getBoard();

    editor.setSize (1032, 740);
    EXPECT_EQ (board->getBounds(), juce::Rectangle<int> (0, 0, 980, 650));
    // At design size the scale is 1, and the 52 by 90 margin splits into 26 on either side, 20
    // above and 70 below.
    EXPECT_EQ (board->getTransform(), juce::AffineTransform::translation (26.0f, 20.0f));
    EXPECT_EQ (board->getBoundsInParent(), juce::Rectangle<int> (26, 20, 980, 650));

    editor.setSize (516, 370);
    const auto t = board->getTransform();
    // The offsets shrink with the board: 26 and 20 become 13 and 10.
    EXPECT_FLOAT_EQ (t.mat00, 0.5f);
    EXPECT_FLOAT_EQ (t.mat11, 0.5f);
    EXPECT_FLOAT_EQ (t.mat02, 13.0f);
    EXPECT_FLOAT_EQ (t.mat12, 10.0f);

    // A zero-width window keeps the last usable transform.
    editor.setBounds (0, 0, 0, 0);
    // A scale of zero gives a matrix without an inverse, so points could not be mapped back to the
    // board.
    EXPECT_FALSE (board->getTransform().isSingularity());
    EXPECT_EQ (board->getTransform(), t);
}

TEST (FramedEditorTest, OwnsATooltipWindow)
{
    Dummy p;
    FramedEditor editor (p, std::make_unique<SizedBoard> (980, 650), test::testPalette());
    int tooltipWindows = 0;
    for (auto* child : editor.getChildren())
        tooltipWindows += dynamic_cast<juce::TooltipWindow*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (tooltipWindows, 1);
}

TEST (FramedEditorTest, PaintsTheCabinetAroundTheBoard)
{
    Dummy p;
    FramedEditor editor (p, std::make_unique<SizedBoard> (980, 650), test::testPalette());
    editor.setSize (1032, 740);
    const auto image = test::render (editor);
    // The feet: 0xff2a1a3a at (90..160, 692..704).
    EXPECT_EQ (image.getPixelAt (100, 700), juce::Colour (0xff2a1a3a));
    EXPECT_EQ (image.getPixelAt (980 - 108 + 30, 700), juce::Colour (0xff2a1a3a));
    // Corners are background: opaque everywhere.
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 255);
}

TEST (NubrelEditorTest, CreateEditorBuildsTheFramedBoard)
{
    Nubrel nubrel;
    std::unique_ptr<juce::AudioProcessorEditor> editor (nubrel.createEditor());
    auto* framed = dynamic_cast<FramedEditor*> (editor.get());
    ASSERT_NE (framed, nullptr);
    auto* board = dynamic_cast<OrvaneBoard*> (framed->getBoard());
    ASSERT_NE (board, nullptr);
    EXPECT_NE (dynamic_cast<CurveDisplay*> (board->getDisplay()), nullptr);

    const auto& spec = nubrel.getSpec();
    const auto layout = computeBoardLayout (spec);
    EXPECT_EQ (board->getWidth(), juce::jmax (980, layout.width));
    EXPECT_EQ (framed->getDesignWidth(), board->getWidth() + 52);
    const double s0 = juce::jmin (1040.0 / framed->getDesignWidth(), 0.84);
    EXPECT_EQ (framed->getWidth(), juce::roundToInt (framed->getDesignWidth() * s0));
    EXPECT_NEAR (board->getTransform().mat00, framed->getWidth() / (float) framed->getDesignWidth(), 1e-6);

    // One control per parameter, each attached: moving the host value moves it.
    int sliders = 0;
    for (int k = 0; k < (int) spec.params.size(); ++k)
    {
        if (auto* s = board->getSlider (k))
        {
            ++sliders;
            // The property must be present on rotary styles and absent on vertical faders, so both
            // directions are checked.
            EXPECT_EQ (s->getProperties().contains ("knob"), s->getSliderStyle() != juce::Slider::LinearVertical) << k;
        }
    }
    EXPECT_EQ (sliders + board->getNumChoiceButtons(), (int) spec.params.size());

    auto* first = nubrel.parameters.getParameter (spec.params[0].id);
    ASSERT_NE (first, nullptr);
    first->setValueNotifyingHost (0.75f);
    test::pumpMessages (50);
    // Parameter 0 may be shown as a choice button, and then there is no slider to read.
    if (auto* s = board->getSlider (0))
    {
        // The slider holds the value in the parameter's own units, so it is normalised before the
        // comparison with 0.75.
        EXPECT_NEAR (first->convertTo0to1 ((float) s->getValue()), 0.75f, 1e-3f);
    }

    // Every control lies inside its board.
    for (auto* child : board->getChildren())
        EXPECT_TRUE (board->getLocalBounds().contains (child->getBounds())) << child->getName();
}
