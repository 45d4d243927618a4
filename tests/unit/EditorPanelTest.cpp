// The front panel driven in-process: user actions to parameters, and the refresh back.
#include "editor/PluginEditor.h"
#include "editor/T9VUI.h"
#include "editor/controls/TessaroButtons.h"
#include "editor/controls/TessaroKnob.h"
#include "editor/controls/TessaroSwitch.h"
#include "processor/RelaxedAccess.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tessaro9V;

namespace
{
struct PanelFixture : ::testing::Test
{
    void SetUp() override
    {
        editor.reset (processor.createEditor());
        // The cast assumes that createEditor returns a _9v210AudioProcessorEditor. The fixture
        // keeps only a raw pointer to the panel, and that pointer is valid only while the editor
        // lives.
        panel = static_cast<_9v210AudioProcessorEditor*> (editor.get())->getPanel();
        ASSERT_NE (panel, nullptr);
    }

    // A synchronous notification runs the panel's slider listener before setValue returns, so the
    // test can read the parameters on the very next line without pumping a message loop.
    void move (juce::Slider& s, double v) { s.setValue (v, juce::sendNotificationSync); }
    // Calls the panel's handler directly with the button, skipping the button's own click
    // handling. This is also how the LED clicks reach the panel.
    void click (juce::Button& b) { panel->buttonClicked (&b); }
    // Reads the processor's normalised value for parameter index i, such as kInputGain. Every
    // expectation in these tests is in that normalised form.
    float param (int i) { return processor.getParameter (i); }
    // Runs the refresh timer's callback by hand, so a test sees the panel catch up with the stored
    // settings at once instead of waiting for the 80 ms timer.
    void refresh() { panel->timerCallback (T9VUI::refreshTimer); }

    // The processor is declared before the editor, so members are destroyed in reverse order: the
    // editor goes first and never outlives the processor it was created from.
    T9v210AudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    T9VUI* panel = nullptr;
};
} // namespace

TEST_F (PanelFixture, ShellAndPanelAreFixedSizeAndPanelOwnsItsChildren)
{
    EXPECT_EQ (editor->getWidth(), 300);
    EXPECT_EQ (editor->getHeight(), 525);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 300, 525));
    EXPECT_EQ (editor->getIndexOfChildComponent (panel), 0);
    // 36 children are 19 named controls, three rows of 5 LEDs and the link button and version
    // notice, matching the list in childrenInCreationOrder.
    EXPECT_EQ (panel->getNumChildComponents(), 36);
    EXPECT_EQ (panel->getChildComponent (0), panel->highpassFreqLabel);
    EXPECT_EQ (panel->getChildComponent (35), panel->versionNotice);
    EXPECT_EQ (panel->inputKnob->getBounds(), juce::Rectangle<int> (8, 70, 84, 84));
    EXPECT_EQ (panel->eqButton->getBounds(), juce::Rectangle<int> (-1, 435, 60, 60));
    EXPECT_EQ (panel->meterLeds[4]->getBounds(), juce::Rectangle<int> (112, 62, 17, 17));
    EXPECT_EQ (panel->highpassSlopeLeds[2]->getBounds(), juce::Rectangle<int> (216, 403, 17, 17));
    EXPECT_EQ (panel->versionLabel->getText(), "1.0.2");
    EXPECT_FALSE (panel->versionNotice->isVisible());
    EXPECT_EQ (panel->versionNotice->getButtonText(), "New version available");
}

namespace
{
// Every child in creation order with its bounds.
std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> childrenInCreationOrder (T9VUI& p)
{
    // Rows are listed in the order the panel adds them, which is also their index in
    // getChildComponent, so one list checks both stacking and creation order.
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> rows{
        { p.highpassFreqLabel, { 165, 280, 128, 12 } },
        { p.lowpassFreqLabel, { 165, 56, 128, 12 } },
        { p.versionLabel, { 160, 32, 128, 12 } },
        { p.inputKnob, { 8, 70, 84, 84 } },
        { p.outputKnob, { 58, 161, 84, 84 } },
        { p.hiBoostKnob, { 8, 251, 84, 84 } },
        { p.lowBoostKnob, { 58, 349, 84, 84 } },
        { p.lowpassKnob, { 183, 70, 84, 84 } },
        { p.highpassKnob, { 184, 295, 84, 84 } },
        { p.eqButton, { -1, 435, 60, 60 } },
        { p.polarityButton, { 47, 435, 60, 60 } },
        { p.analogButton, { 95, 435, 60, 60 } },
        { p.hiFreqSwitch, { 92, 268, 40, 47 } },
        { p.lowFreqSwitch, { 15, 366, 40, 47 } },
        { p.lowpassOnButton, { 230, 201, 60, 60 } },
        { p.highpassOnButton, { 230, 427, 60, 60 } },
        { p.lowpassSlopeButton, { 167, 201, 60, 60 } },
        { p.highpassSlopeButton, { 167, 427, 60, 60 } },
        { p.powerLed, { 22, 219, 17, 17 } },
    };
    // meterY falls from 125 to 62, so meterLeds[0] is the bottom LED and meterLeds[4] the top.
    // Both slope rows share the same five x positions, stepping about 24 px left to right, at y
    // 178 and y 403.
    const int meterY[] = { 125, 109, 93, 78, 62 }, slopeX[] = { 169, 193, 216, 240, 264 };
    for (size_t i = 0; i < 5; ++i)
        rows.push_back ({ p.meterLeds[i], { 112, meterY[i], 17, 17 } });
    for (size_t i = 0; i < 5; ++i)
        rows.push_back ({ p.lowpassSlopeLeds[i], { slopeX[i], 178, 17, 17 } });
    for (size_t i = 0; i < 5; ++i)
        rows.push_back ({ p.highpassSlopeLeds[i], { slopeX[i], 403, 17, 17 } });
    // The link button and the version notice come after all fifteen LEDs, giving the last indices,
    // 34 and 35.
    rows.push_back ({ p.linkButton, { 20, 184, 15, 15 } });
    rows.push_back ({ p.versionNotice, { 150, 504, 150, 21 } });
    return rows;
}

// Records the order in which children are deleted.
struct DeletionLog : juce::ComponentListener
{
    // Called from inside the child's destructor, so the stored pointer is only ever compared,
    // never dereferenced.
    void componentBeingDeleted (juce::Component& c) override { deleted.push_back (&c); }
    std::vector<juce::Component*> deleted;
};

// Stands in for a child's cached image to log when the child asks to be redrawn, which it
// does whenever the refresh changes its value, text, toggle state or alpha.
struct RepaintLog : juce::CachedComponentImage
{
    // Holds references to the test's shared log and to the child it is attached to. After
    // setCachedComponentImage the child owns this object.
    RepaintLog (std::vector<juce::Component*>& l, juce::Component& c) : log (l), child (c) {}
    void paint (juce::Graphics&) override {}
    // Both whole and partial invalidations count as a redraw request from this child.
    bool invalidateAll() override { return note(); }
    bool invalidate (const juce::Rectangle<int>&) override { return note(); }
    void releaseResources() override {}
    bool note()
    {
        // Collapses back-to-back requests from the same child into one entry, so a child
        // invalidated several times in a row appears once. A child that comes back after another
        // child is logged again.
        if (log.empty() || log.back() != &child)
            log.push_back (&child);
        return true;
    }
    std::vector<juce::Component*>& log;
    juce::Component& child;
};
} // namespace

TEST_F (PanelFixture, ChildrenAreCreatedStackedPlacedAndDeletedInOrder)
{
    const auto rows = childrenInCreationOrder (*panel);
    // A count mismatch is fatal, since the loop below indexes getChildComponent by row.
    ASSERT_EQ (panel->getNumChildComponents(), static_cast<int> (rows.size()));
    DeletionLog log;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto [child, bounds] = rows[i];
        ASSERT_NE (child, nullptr) << i;
        EXPECT_EQ (panel->getChildComponent (static_cast<int> (i)), child) << i; // stacking order
        EXPECT_EQ (child->getBounds(), bounds) << i;
        child->addComponentListener (&log);
    }

    // Destroying the editor deletes the panel and with it every child. The log must then list them
    // in creation order, not in reverse.
    editor.reset();
    // Every listener fires exactly once, so no child is deleted twice or missed.
    ASSERT_EQ (log.deleted.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ (log.deleted[i], rows[i].first) << i;
}

TEST_F (PanelFixture, RefreshUpdatesControlsInParameterOrder)
{
    auto& s = processor.settings;
    // The first refresh brings every control in line with the current settings, so later redraws
    // come only from the changes made below.
    refresh();

    std::vector<juce::Component*> redrawn;
    for (auto* child : panel->getChildren())
        child->setCachedComponentImage (new RepaintLog (redrawn, *child)); // owned by the child
    // Drops any invalidations caused by installing the images, so only the second refresh is
    // logged.
    redrawn.clear();

    // Every shown value moves away from where it was.
    const auto flip = [] (auto& field) { relaxedStore (field, !relaxedLoad (field)); };
    const size_t lowSlope = relaxedLoad (s.lowpassSlope), highSlope = relaxedLoad (s.highpassSlope);
    // Adding 2 or 3 modulo 5 always lands on a different step; for example, lowSlope 4 becomes 1.
    // Exactly two LEDs per row change, one dimming and one lighting, and they appear in index
    // order, hence min then max below.
    const size_t newLowSlope = (lowSlope + 2) % 5, newHighSlope = (highSlope + 3) % 5;
    relaxedStore (s.inputGain, 2.0);
    relaxedStore (s.outputLevel, 0.5);
    flip (s.link);
    relaxedStore (s.hiBoost, 0.37);
    relaxedStore (s.hiFrequency, (relaxedLoad (s.hiFrequency) + 1) % 3);
    relaxedStore (s.lowBoost, 0.41);
    relaxedStore (s.lowFrequency, (relaxedLoad (s.lowFrequency) + 1) % 3);
    flip (s.eqOn);
    flip (s.polarity);
    flip (s.analog);
    relaxedStore (s.lowpassFrequency, 0.37);
    relaxedStore (s.lowpassSlope, static_cast<uint32_t> (newLowSlope));
    flip (s.lowFilterOn);
    relaxedStore (s.highpassFrequency, 0.63);
    relaxedStore (s.highpassSlope, static_cast<uint32_t> (newHighSlope));
    flip (s.highFilterOn);
    // A single refresh after all the stores. The expected list follows parameter order, not
    // creation order; the link button, for instance, is created near the end but redrawn third.
    refresh();

    auto& p = *panel;
    const std::vector<juce::Component*> expected{
        p.inputKnob,
        p.outputKnob,
        p.linkButton,
        p.hiBoostKnob,
        p.hiFreqSwitch,
        p.lowBoostKnob,
        p.lowFreqSwitch,
        p.eqButton,
        p.polarityButton,
        p.analogButton,
        p.lowpassKnob,
        p.lowpassFreqLabel,
        p.lowpassSlopeLeds[std::min (lowSlope, newLowSlope)],
        p.lowpassSlopeLeds[std::max (lowSlope, newLowSlope)],
        p.lowpassOnButton,
        p.highpassKnob,
        p.highpassFreqLabel,
        p.highpassSlopeLeds[std::min (highSlope, newHighSlope)],
        p.highpassSlopeLeds[std::max (highSlope, newHighSlope)],
        p.highpassOnButton,
    };
    // Comparing whole vectors fails on a missing, extra or misordered redraw alike.
    EXPECT_EQ (redrawn, expected);
    // Each child deletes its logging image. No image then still refers to the local redrawn vector
    // when the fixture destroys the editor after this scope ends.
    for (auto* child : panel->getChildren())
        child->setCachedComponentImage (nullptr);
}

TEST_F (PanelFixture, LinkCouplesTheGainsBothWaysOnlyWhenOn)
{
    // With link on, the two normalised gains always sum to 1: input 0.625 puts output at 0.375,
    // and output 0.7 puts input at 0.3.
    move (*panel->inputKnob, 0.625); // +6 dB
    EXPECT_FLOAT_EQ (param (kInputGain), 0.625f);
    EXPECT_FLOAT_EQ (param (kOutputLevel), 0.375f);
    move (*panel->outputKnob, 0.7);
    // Near rather than equal, because 1 - 0.7 is not exact in float.
    EXPECT_NEAR (param (kInputGain), 0.3f, 1e-6);

    // Link starts on, so one click turns it off.
    click (*panel->linkButton);
    EXPECT_EQ (param (kLink), 0.0f);
    refresh(); // the cached Link state follows at the next refresh
    move (*panel->inputKnob, 0.9);
    // With link off, moving the input leaves the output at the 0.7 set earlier.
    EXPECT_NEAR (param (kOutputLevel), 0.7f, 1e-6);
}

TEST_F (PanelFixture, BoostTaperAndEqSwitchOn)
{
    // Knob position to stored boost: 0.5 gives 0.125 and 0.6 gives 0.15, while the remaining 0.4
    // of travel covers the rest up to 1.0.
    const std::pair<double, double> taper[] = {
        { 0.0, 0.0 }, { 0.5, 0.125 }, { 0.6, 0.15 }, { 0.8, 0.575 }, { 1.0, 1.0 }
    };
    for (auto [v, expected] : taper)
        EXPECT_NEAR (laws::boostTaper (v), expected, 1e-12) << v;

    processor.setParameter (kEqOn, 0.0f);
    // The refresh makes the panel cache EQ as off, so the next knob move also switches EQ on.
    refresh();
    move (*panel->hiBoostKnob, 0.8);
    EXPECT_FLOAT_EQ (param (kHiBoost), 0.575f);
    EXPECT_EQ (param (kEqOn), 1.0f);

    // While EQ is on, only the control's own parameter is written.
    refresh();
    // No refresh follows, so the panel still holds EQ as on and writes only the low boost, leaving
    // the parameter at 0. This shows the decision uses the state cached at the last refresh.
    processor.setParameter (kEqOn, 0.0f); // changed behind the editor's back
    move (*panel->lowBoostKnob, 0.5);
    // 0.125 is the taper's value at position 0.5 from the table above.
    EXPECT_FLOAT_EQ (param (kLowBoost), 0.125f);
    EXPECT_EQ (param (kEqOn), 0.0f);

    refresh();
    // The refresh at 357 cached EQ as off again, so the frequency switch also turns EQ on, as the
    // boost knob did.
    move (*panel->hiFreqSwitch, 1.0);
    EXPECT_EQ (param (kHiFrequency), 1.0f);
    EXPECT_EQ (param (kEqOn), 1.0f);
}

TEST_F (PanelFixture, FilterKnobsSwitchTheirFilterOn)
{
    // Filter knobs write their position unchanged (0.4 stays 0.4, with no taper) and switch their
    // own filter on.
    move (*panel->lowpassKnob, 0.4);
    EXPECT_FLOAT_EQ (param (kLowpassFrequency), 0.4f);
    EXPECT_EQ (param (kLowFilterOn), 1.0f);
    move (*panel->highpassKnob, 0.2);
    EXPECT_FLOAT_EQ (param (kHighpassFrequency), 0.2f);
    EXPECT_EQ (param (kHighFilterOn), 1.0f);
}

TEST_F (PanelFixture, SlopeButtonsWalkFiveStepsAndWrap)
{
    processor.setParameter (kLowpassSlope, 0.0f);
    // From 0.0, each click adds 0.25, and the fifth click wraps from 1.0 back to 0.0. The filter
    // is switched on at every step.
    const float expected[] = { 0.25f, 0.5f, 0.75f, 1.0f, 0.0f };
    for (int i = 0; i < 5; ++i)
    {
        click (*panel->lowpassSlopeButton);
        EXPECT_EQ (param (kLowpassSlope), expected[i]) << i;
        EXPECT_EQ (param (kLowFilterOn), 1.0f);
    }
    click (*panel->highpassSlopeButton); // from the new instance's step 1
    EXPECT_EQ (param (kHighpassSlope), 0.5f);
    EXPECT_EQ (param (kHighFilterOn), 1.0f);
}

TEST_F (PanelFixture, TogglesFlipTheirParameterAndLedsIgnoreClicks)
{
    const std::pair<juce::Button*, int> toggles[] = {
        { panel->eqButton, kEqOn },
        { panel->polarityButton, kPolarity },
        { panel->analogButton, kAnalog },
        { panel->lowpassOnButton, kLowFilterOn },
        { panel->highpassOnButton, kHighFilterOn },
        { panel->linkButton, kLink },
    };
    for (auto [button, index] : toggles)
    {
        const float before = param (index);
        click (*button);
        // 1.0 - before holds only because each toggle's parameter is exactly 0 or 1.
        EXPECT_EQ (param (index), 1.0f - before) << index;
        click (*button);
        EXPECT_EQ (param (index), before) << index;
    }

    // The whole saved state is compared, so a parameter change anywhere from clicking an LED or
    // the power LED would show up.
    juce::MemoryBlock before, after;
    processor.getStateInformation (before);
    click (*panel->powerLed);
    for (auto* leds : { &panel->meterLeds, &panel->lowpassSlopeLeds, &panel->highpassSlopeLeds })
        for (auto& led : *leds)
            click (*led);
    processor.getStateInformation (after);
    EXPECT_EQ (before, after);
}

TEST_F (PanelFixture, DoubleClickResetValues)
{
    const std::pair<juce::Slider*, double> resets[] = {
        { panel->inputKnob, 0.5 },    { panel->outputKnob, 0.5 },  { panel->hiBoostKnob, 0.0 },
        { panel->lowBoostKnob, 0.0 }, { panel->lowpassKnob, 1.0 }, { panel->highpassKnob, 0.0 },
    };
    for (auto [knob, value] : resets)
    {
        EXPECT_TRUE (knob->isDoubleClickReturnEnabled());
        EXPECT_EQ (knob->getDoubleClickReturnValue(), value);
    }
}

TEST_F (PanelFixture, RefreshMapsStoredValuesToControls)
{
    auto& s = processor.settings;
    // Stored values are not normalised: an inputGain of 1.0 sits at knob 0.5, boosts go through
    // the inverse taper (0.575 at 0.8, 0.1 at 0.4), and frequency steps 1 and 2 become switch
    // values 0.5 and 1.0.
    relaxedStore (s.inputGain, 1.0);
    relaxedStore (s.outputLevel, 0.0);
    relaxedStore (s.hiBoost, 0.575);
    relaxedStore (s.lowBoost, 0.1);
    relaxedStore (s.hiFrequency, 1u);
    relaxedStore (s.lowFrequency, 2u);
    relaxedStore (s.lowpassFrequency, 0.5);
    relaxedStore (s.highpassFrequency, 0.0);
    relaxedStore (s.lowpassSlope, 3u);
    relaxedStore (s.highpassSlope, 5u);
    relaxedStore (s.polarity, true);
    relaxedStore (s.lowFilterOn, true);
    refresh();

    EXPECT_DOUBLE_EQ (panel->inputKnob->getValue(), 0.5);
    EXPECT_DOUBLE_EQ (panel->outputKnob->getValue(), 0.0); // -76/48, clamped
    EXPECT_NEAR (panel->hiBoostKnob->getValue(), 0.8, 1e-12);
    EXPECT_NEAR (panel->lowBoostKnob->getValue(), 0.4, 1e-12);
    EXPECT_EQ (panel->hiFreqSwitch->getValue(), 0.5);
    EXPECT_EQ (panel->lowFreqSwitch->getValue(), 1.0);
    EXPECT_EQ (panel->lowpassFreqLabel->getText(), "632 Hz");
    EXPECT_EQ (panel->highpassFreqLabel->getText(), "20 Hz");
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (panel->lowpassSlopeLeds[(size_t)i]->getAlpha(), i == 3 ? 1.0f : 0.0f);
        EXPECT_EQ (panel->highpassSlopeLeds[(size_t)i]->getAlpha(), 0.0f); // step 5 lights none
    }
    EXPECT_TRUE (panel->polarityButton->getToggleState());
    EXPECT_TRUE (panel->lowpassOnButton->getToggleState());
    EXPECT_FALSE (panel->highpassOnButton->getToggleState());
    // No link value is stored in this test, so the toggle shows the default, on.
    EXPECT_TRUE (panel->linkButton->getToggleState());

    // An out-of-range frequency step leaves the switch where it was.
    relaxedStore (s.hiFrequency, 3u);
    refresh();
    EXPECT_EQ (panel->hiFreqSwitch->getValue(), 0.5);

    // The refresh never writes back: nothing changed the stored values.
    EXPECT_EQ (relaxedLoad (s.hiFrequency), 3u);
    EXPECT_EQ (relaxedLoad (s.outputLevel), 0.0);

    // Every refreshed boost position fed back through the taper gives the stored value.
    for (double b : { 0.1, 0.15, 0.575, 1.0 })
        EXPECT_NEAR (laws::boostTaper (laws::boostPosition (b)), b, 1e-12);
}

TEST_F (PanelFixture, LevelLedsLightAtInclusiveThresholds)
{
    // Counts the LEDs whose alpha is above 0.5, that is, the lit ones.
    const auto lit = [this]
    {
        int n = 0;
        for (auto& led : panel->meterLeds)
            n += led->getAlpha() > 0.5f ? 1 : 0;
        return n;
    };
    const auto show = [this] (float level)
    {
        // Stores the level the audio side would publish and runs the level timer's callback
        // directly.
        processor.meterLevel.store (level);
        panel->timerCallback (T9VUI::levelTimer);
    };
    show (1.0f);
    EXPECT_EQ (lit(), 5);
    show (0.1f);
    // Level 0.1 lights two LEDs, while 0 and NaN light none, so a NaN level never counts as loud.
    EXPECT_EQ (lit(), 2);
    show (0.0f);
    EXPECT_EQ (lit(), 0);
    show (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (lit(), 0);

    // A level whose single-precision decibels are exactly -34 lights the bottom LED.
    float x = std::pow (10.0f, -34.0f / 20.0f);
    // Starts from 10^(-34/20), about 0.01995, and moves one float step at a time, up if the
    // decibels are below -34 and down if above, for at most 64 steps until they are exactly -34.
    for (int i = 0; i < 64 && 20.0f * std::log10 (x) != -34.0f; ++i)
        x = std::nextafter (x, 20.0f * std::log10 (x) < -34.0f ? 1.0f : 0.0f);
    ASSERT_EQ (20.0f * std::log10 (x), -34.0f);
    show (x);
    EXPECT_EQ (lit(), 1);
    show (std::nextafter (x, 0.0f));
    // The next float down may still round to -34 dB, so the expected count is worked out the same
    // way instead of assumed to be 0.
    EXPECT_EQ (lit(), 20.0f * std::log10 (std::nextafter (x, 0.0f)) >= -34.0f ? 1 : 0);
}

TEST_F (PanelFixture, TimersRunOnlyWhileVisible)
{
    // All three timers start with the panel. Hiding it stops the refresh and level timers, and
    // showing it again restarts them at 80 ms and 50 ms.
    EXPECT_TRUE (panel->isTimerRunning (T9VUI::refreshTimer));
    EXPECT_TRUE (panel->isTimerRunning (T9VUI::levelTimer));
    EXPECT_TRUE (panel->isTimerRunning (T9VUI::versionTimer));
    panel->setVisible (false);
    EXPECT_FALSE (panel->isTimerRunning (T9VUI::refreshTimer));
    EXPECT_FALSE (panel->isTimerRunning (T9VUI::levelTimer));
    panel->setVisible (true);
    EXPECT_TRUE (panel->isTimerRunning (T9VUI::refreshTimer));
    EXPECT_EQ (panel->getTimerInterval (T9VUI::refreshTimer), 80);
    EXPECT_EQ (panel->getTimerInterval (T9VUI::levelTimer), 50);
}

TEST (PanelText, FormatFreq)
{
    // Below 1 kHz the value is truncated toward zero to whole hertz (999.9 gives 999, and -5.5
    // gives -5). From 1 kHz it is shown in kHz with one decimal, and the exact half, 1.25 kHz,
    // rounds up to 1.3.
    const std::pair<double, const char*> cases[] = {
        { 20.0, "20 Hz" },       { 999.9, "999 Hz" },   { 1000.0, "1.0 kHz" }, { 1260.0, "1.3 kHz" },
        { 20000.0, "20.0 kHz" }, { 1250.0, "1.3 kHz" }, { -5.5, "-5 Hz" },     { 632.45, "632 Hz" },
    };
    for (auto [f, text] : cases)
        EXPECT_EQ (T9VUI::formatFreq (f), text) << f;
}

TEST (PanelLifecycle, OpeningAndClosingRepeatedly)
{
    T9v210AudioProcessor processor;
    for (int i = 0; i < 20; ++i)
    {
        // Each pass creates and destroys an editor on the same processor. Every editor has exactly
        // one child, the panel.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        ASSERT_EQ (editor->getNumChildComponents(), 1);
    }
}
