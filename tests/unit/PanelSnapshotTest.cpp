// The whole front panel rendered in-process (no display needed) and compared with reference
// images in tests/data/panel, plus where the drawn parts sit on the painted plates.
//
// To rewrite the references after an intended change of the panel's look:
//   T9V_UPDATE_PANEL_SNAPSHOTS=1 build/tests/t9v210_tests --gtest_filter='PanelSnapshot.*'
// and look at the new PNGs before committing them.
#include "editor/PanelLayout.h"
#include "editor/PluginEditor.h"
#include "editor/T9VUI.h"
#include "editor/controls/TessaroButtons.h"
#include "editor/controls/TessaroKnob.h"
#include "editor/controls/TessaroSwitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace Tessaro9V;

namespace
{
namespace Layout = PanelLayout;

int brightness (juce::Colour c) { return (c.getRed() + c.getGreen() + c.getBlue()) / 3; }

int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

// The comparison. The panel is drawn by the framework's own software renderer from fixed
// PNGs, so the same build draws the same pixels; what may still vary between machines is
// text: the glyph outlines come from the installed DejaVu Sans, whose version shifts edge
// pixels a little. So a pixel counts as different only beyond a channel tolerance, and a
// region fails when more than a small share of it differs: every child's place on its
// own (a control moved by two or three pixels changes far more of its own area than
// that) and the whole panel. Text drawn a third of a pixel off changes about as many
// pixels as text moved by two, so a label's region is judged by where its white ink is
// instead: its centre may not move by a pixel, nor its amount change by a quarter.
struct Comparison
{
    static constexpr int pixelTolerance = 40;
    static constexpr double controlShare = 0.02, labelShare = 0.1, panelShare = 0.004;
    static constexpr double inkShift = 1.0, inkChange = 0.25;

    std::vector<std::string> failures;

    bool matches() const { return failures.empty(); }
};

int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > Comparison::pixelTolerance ? 1 : 0;
    return n;
}

struct Ink
{
    double amount = 0;
    juce::Point<double> centre;
};

// The label text's white, weighted by how far each pixel is above the plate's colours.
Ink inkOf (const juce::Image& image, juce::Rectangle<int> area)
{
    Ink ink;
    double sx = 0, sy = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const double w = std::max (0, std::min ({ c.getRed(), c.getGreen(), c.getBlue() }) - 125);
            ink.amount += w;
            sx += w * x;
            sy += w * y;
        }
    if (ink.amount > 0)
        ink.centre = { sx / ink.amount, sy / ink.amount };
    return ink;
}

Comparison compare (const juce::Image& actual, const juce::Image& expected)
{
    Comparison result;
    if (actual.getBounds() != expected.getBounds())
    {
        result.failures.push_back ("size " + actual.getBounds().toString().toStdString() + ", expected " +
                                   expected.getBounds().toString().toStdString());
        return result;
    }
    const auto check = [&] (std::string_view what, juce::Rectangle<int> area, double share)
    {
        area = area.getIntersection (actual.getBounds());
        const int n = differingPixels (actual, expected, area);
        if (n > share * area.getWidth() * area.getHeight())
            result.failures.push_back (std::string (what) + ": " + std::to_string (n) + " of " +
                                       std::to_string (area.getWidth() * area.getHeight()) + " pixels differ");
    };
    for (const auto& c : Layout::children)
    {
        const juce::Rectangle<int> area (c.x, c.y, c.width, c.height);
        if (c.kind != Layout::Kind::label && c.kind != Layout::Kind::readout)
        {
            check (c.member, area, Comparison::controlShare);
            continue;
        }
        check (c.member, area, Comparison::labelShare);
        const auto a = inkOf (actual, area), e = inkOf (expected, area);
        const auto shift = a.centre - e.centre;
        if (std::abs (a.amount - e.amount) > Comparison::inkChange * e.amount ||
            std::max (std::abs (shift.x), std::abs (shift.y)) > Comparison::inkShift)
            result.failures.push_back (std::string (c.member) + ": text moved by " + shift.toString().toStdString() +
                                       " or its ink changed from " + std::to_string (e.amount) + " to " +
                                       std::to_string (a.amount));
    }
    check ("whole panel", actual.getBounds(), Comparison::panelShare);
    return result;
}

std::string describe (const Comparison& c)
{
    std::string s;
    for (const auto& f : c.failures)
        s += "\n  " + f;
    return s;
}

juce::File referenceFile (const juce::String& name)
{
    return juce::File (T9V_TEST_DATA_DIR).getChildFile ("panel").getChildFile (name + ".png");
}

bool updatingReferences()
{
    return juce::SystemStats::getEnvironmentVariable ("T9V_UPDATE_PANEL_SNAPSHOTS", {}) == "1";
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

// Draws label text a third of a pixel to the side: its antialiased edges change about as
// much as with another build of the font.
struct ShiftedText : juce::LookAndFeel_V4
{
    void drawLabel (juce::Graphics& g, juce::Label& label) override
    {
        g.addTransform (juce::AffineTransform::translation (0.3f, 0.0f));
        LookAndFeel_V4::drawLabel (g, label);
    }
};

struct PanelSnapshot : ::testing::Test
{
    void SetUp() override
    {
        // The labels use the default sans-serif face, which the framework picks from the
        // installed fonts; pin it to the one the artwork uses (fonts-dejavu-core).
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName ("DejaVu Sans");
        juce::Typeface::clearTypefaceCache();

        editor.reset (processor.createEditor());
        panel = static_cast<_9v210AudioProcessorEditor*> (editor.get())->getPanel();
        ASSERT_NE (panel, nullptr);
        // A fixed version text, so that a release does not change the picture.
        panel->versionLabel->setText ("1.0.2", juce::dontSendNotification);
    }

    void TearDown() override
    {
        editor.reset();
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName ({});
        juce::Typeface::clearTypefaceCache();
    }

    juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

    void tick (float meterLevel)
    {
        processor.meterLevel.store (meterLevel);
        panel->timerCallback (T9VUI::refreshTimer);
        panel->timerCallback (T9VUI::levelTimer);
    }

    // Every lamp on, both slopes and frequency switches away from their defaults, the knobs
    // spread over their travel and two level LEDs lit.
    void showBusyProgram()
    {
        const std::pair<int, float> values[] = {
            { kInputGain, 0.8f },
            { kOutputLevel, 0.2f },
            { kLink, 1.0f },
            { kHiBoost, 0.575f },
            { kHiFrequency, 1.0f },
            { kLowBoost, 0.15f },
            { kLowFrequency, 0.0f },
            { kEqOn, 1.0f },
            { kPolarity, 1.0f },
            { kAnalog, 1.0f },
            { kLowpassFrequency, 0.5f },
            { kLowpassSlope, 0.5f },
            { kLowFilterOn, 1.0f },
            { kHighpassFrequency, 0.25f },
            { kHighpassSlope, 1.0f },
            { kHighFilterOn, 1.0f },
        };
        for (auto [index, value] : values)
            processor.setParameter (index, value);
        tick (0.1f);
    }

    // Compares with the named reference, or rewrites it when asked to.
    void expectMatchesReference (const juce::String& name)
    {
        const auto image = snapshot();
        const auto file = referenceFile (name);
        if (updatingReferences())
        {
            ASSERT_TRUE (writePng (image, file)) << file.getFullPathName();
            GTEST_SKIP() << "rewrote " << file.getFullPathName();
        }
        const auto reference = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (reference.isValid())
            << "no reference image " << file.getFullPathName() << " (T9V_UPDATE_PANEL_SNAPSHOTS=1 writes it)";
        const auto result = compare (image, reference);
        if (!result.matches())
        {
            const auto actualFile = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                        .getChildFile ("t9v210-panel-" + name + ".png");
            writePng (image, actualFile);
            ADD_FAILURE() << name << " differs from its reference:" << describe (result) << "\n  rendering saved as "
                          << actualFile.getFullPathName();
        }
    }

    T9v210AudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    T9VUI* panel = nullptr;
};

std::vector<juce::ImageButton*> allLeds (T9VUI& panel)
{
    std::vector<juce::ImageButton*> leds{ panel.powerLed };
    for (auto* row : { &panel.meterLeds, &panel.lowpassSlopeLeds, &panel.highpassSlopeLeds })
        for (auto& led : *row)
            leds.push_back (led);
    return leds;
}

// Weighted centre of the pixels of `area` that `weight` (x, y) scores above zero.
template <typename Weight>
std::optional<juce::Point<double>> centroid (juce::Rectangle<int> area, Weight&& weight)
{
    double sx = 0, sy = 0, sw = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const double w = weight (x, y); w > 0)
            {
                sx += w * (x + 0.5);
                sy += w * (y + 0.5);
                sw += w;
            }
    if (sw <= 0)
        return std::nullopt;
    return juce::Point<double> (sx / sw, sy / sw);
}
} // namespace

TEST_F (PanelSnapshot, DefaultProgram)
{
    tick (0.0f);
    expectMatchesReference ("defaults");
}

TEST_F (PanelSnapshot, BusyProgram)
{
    showBusyProgram();
    expectMatchesReference ("busy");
}

TEST_F (PanelSnapshot, FullScaleLevel)
{
    tick (1.0f);
    for (auto& led : panel->meterLeds)
        ASSERT_EQ (led->getAlpha(), 1.0f);
    expectMatchesReference ("level");
}

// The comparison must not pass a panel whose controls moved, yet must let text that is
// rendered a fraction of a pixel differently through.
TEST_F (PanelSnapshot, ComparisonCatchesMovedControlsButNotTextAntialiasing)
{
    showBusyProgram();
    const auto reference = snapshot();
    ASSERT_TRUE (compare (snapshot(), reference).matches());

    const struct
    {
        const char* name;
        juce::Component* child;
        int dx, dy;
    } moves[] = {
        { "inputKnob", panel->inputKnob, 3, 0 },
        { "lowpassKnob", panel->lowpassKnob, 0, -2 },
        { "hiFreqSwitch", panel->hiFreqSwitch, 0, 3 },
        { "eqButton", panel->eqButton, 2, 0 },
        { "highpassOnButton", panel->highpassOnButton, 0, 2 },
        { "lowpassSlopeLeds[2]", panel->lowpassSlopeLeds[2], 2, 0 },
        { "powerLed", panel->powerLed, 0, -2 },
        { "linkButton", panel->linkButton, 2, 0 },
        { "lowpassFreqLabel", panel->lowpassFreqLabel, -3, 0 },
        { "versionLabel", panel->versionLabel, 0, 2 },
    };
    for (const auto& m : moves)
    {
        const auto home = m.child->getBounds();
        m.child->setBounds (home.translated (m.dx, m.dy));
        EXPECT_FALSE (compare (snapshot(), reference).matches()) << m.name << " moved by " << m.dx << ", " << m.dy;
        m.child->setBounds (home);
    }
    ASSERT_TRUE (compare (snapshot(), reference).matches());

    ShiftedText shifted;
    for (auto* label : { panel->lowpassFreqLabel, panel->highpassFreqLabel, panel->versionLabel })
        label->setLookAndFeel (&shifted);
    const auto result = compare (snapshot(), reference);
    EXPECT_TRUE (result.matches()) << describe (result);
    for (auto* label : { panel->lowpassFreqLabel, panel->highpassFreqLabel, panel->versionLabel })
        label->setLookAndFeel (nullptr);
}

// Lit LEDs glow on the lenses painted on the plates, and knobs and lamps sit on their
// holes: measured in the composed panel, from the pixels alone. (A switch's pivot is not at
// the centre of its bounds; the artwork tests place it.)
TEST_F (PanelSnapshot, GlowsSitOnTheirLensesAndControlsOnTheirHoles)
{
    // The bounds are whole pixels and the plates are drawn at twice the resolution, so a
    // part may sit up to a pixel and a half off its place.
    constexpr double tolerance = 1.5;
    tick (0.0f);
    const auto leds = allLeds (*panel);
    for (auto* led : leds)
        led->setAlpha (0.0f);
    const auto dark = snapshot();
    for (auto* led : leds)
        led->setAlpha (1.0f);
    const auto lit = snapshot();

    for (auto* led : leds)
    {
        const auto centre = led->getBounds().getCentre();
        const auto window = juce::Rectangle<int> (centre.x - 7, centre.y - 7, 15, 15);
        const auto glow =
            centroid (window, [&] (int x, int y)
                      { return brightness (lit.getPixelAt (x, y)) - brightness (dark.getPixelAt (x, y)); });
        // The lens is found from the LED's place by re-centring the window on the dark lens
        // pixels, so that the window does not follow a misplaced LED.
        std::optional<juce::Point<double>> lens = centre.toDouble();
        for (int step = 0; step < 4 && lens; ++step)
        {
            const auto at = lens->roundToInt();
            lens = centroid (juce::Rectangle<int> (at.x - 7, at.y - 7, 15, 15),
                             [&] (int x, int y) { return brightness (dark.getPixelAt (x, y)) < 80; });
        }
        ASSERT_TRUE (glow && lens) << led->getBounds().toString();
        EXPECT_LT (glow->getDistanceFrom (*lens), tolerance)
            << "glow at " << glow->toString() << ", lens at " << lens->toString();
    }

    // The plates alone, every child hidden: a knob's hole is the darkest part under it.
    std::vector<juce::Component*> shown;
    for (auto* child : panel->getChildren())
        if (child->isVisible())
            shown.push_back (child);
    for (auto* child : shown)
        child->setVisible (false);
    const auto plates = snapshot();
    for (auto* child : shown)
        child->setVisible (true);

    const auto holeCentre = [&] (juce::Rectangle<int> window)
    { return centroid (window, [&] (int x, int y) { return brightness (plates.getPixelAt (x, y)) < 45; }); };
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{ panel->inputKnob, panel->outputKnob, panel->hiBoostKnob,
                                                  panel->lowBoostKnob, panel->lowpassKnob, panel->highpassKnob })
    {
        const auto hole = holeCentre (c->getBounds());
        ASSERT_TRUE (hole) << c->getBounds().toString();
        EXPECT_LT (hole->getDistanceFrom (c->getBounds().toDouble().getCentre()), tolerance)
            << c->getBounds().toString() << ": hole at " << hole->toString();
    }

    // Lamps: the lens that lights is over the button's place on the plate, a dark hole on
    // the left plate and a white ring on the right one.
    const std::vector<juce::Button*> lamps{ panel->eqButton,           panel->polarityButton,
                                            panel->analogButton,       panel->lowpassOnButton,
                                            panel->highpassOnButton,   panel->lowpassSlopeButton,
                                            panel->highpassSlopeButton };
    for (auto* b : lamps)
        b->setToggleState (false, juce::dontSendNotification);
    const auto off = snapshot();
    for (auto* b : lamps)
        b->setToggleState (true, juce::dontSendNotification);
    const auto on = snapshot();
    for (auto* b : lamps)
    {
        const auto centre = b->getBounds().getCentre();
        const auto window = juce::Rectangle<int> (centre.x - 20, centre.y - 20, 41, 41);
        const auto lens =
            centroid (window, [&] (int x, int y)
                      { return std::abs (brightness (on.getPixelAt (x, y)) - brightness (off.getPixelAt (x, y))); });
        auto hole = holeCentre (window);
        if (!hole)
            hole = centroid (window, [&] (int x, int y) { return brightness (plates.getPixelAt (x, y)) > 200; });
        ASSERT_TRUE (lens && hole) << b->getBounds().toString();
        EXPECT_LT (lens->getDistanceFrom (*hole), tolerance)
            << b->getBounds().toString() << ": lens at " << lens->toString() << ", hole at " << hole->toString();
    }
}
