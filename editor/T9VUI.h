#pragma once

#include "editor/PanelLayout.h"
#include "editor/VersionCheck.h"
#include "processor/T9v210AudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace Tessaro9V
{
class TessaroKnob;
class TessaroSwitch;
class TessaroGreenButton;
class TessaroRedButton;
class TessaroYellowButton;
class LinkButton;
struct TestAccess;
} // namespace Tessaro9V

// The front panel: every control over the two painted halves, turning user actions into
// host-visible parameter changes and polling the processor to show its state.
class T9VUI : public juce::Component,
              public juce::MultiTimer,
              public juce::Slider::Listener,
              public juce::Button::Listener
{
public:
    // Timer ids.
    static constexpr int refreshTimer = 0, levelTimer = 2, versionTimer = 5;

    explicit T9VUI (Tessaro9V::T9v210AudioProcessor* processor);
    ~T9VUI() override;

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback (int timerID) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    static juce::String formatFreq (double frequencyHz);

    // The children by name, in creation (and stacking, and deletion) order; the editor
    // owns them through its binding rows.
    juce::Label *highpassFreqLabel = nullptr, *lowpassFreqLabel = nullptr, *versionLabel = nullptr;
    Tessaro9V::TessaroKnob *inputKnob = nullptr, *outputKnob = nullptr, *hiBoostKnob = nullptr, *lowBoostKnob = nullptr,
                           *lowpassKnob = nullptr, *highpassKnob = nullptr;
    Tessaro9V::TessaroGreenButton* eqButton = nullptr;
    Tessaro9V::TessaroYellowButton* polarityButton = nullptr;
    Tessaro9V::TessaroRedButton* analogButton = nullptr;
    Tessaro9V::TessaroSwitch *hiFreqSwitch = nullptr, *lowFreqSwitch = nullptr;
    Tessaro9V::TessaroYellowButton *lowpassOnButton = nullptr, *highpassOnButton = nullptr;
    Tessaro9V::TessaroGreenButton *lowpassSlopeButton = nullptr, *highpassSlopeButton = nullptr;
    juce::ImageButton* powerLed = nullptr;
    std::array<juce::ImageButton*, 5> meterLeds{}, lowpassSlopeLeds{}, highpassSlopeLeds{};
    Tessaro9V::LinkButton* linkButton = nullptr;
    juce::HyperlinkButton* versionNotice = nullptr;

private:
    // Tests point the version check at a local server and feed it lists directly.
    friend struct Tessaro9V::TestAccess;

    static double levelDisplay (float meterLevel);
    void applyVersionList (const juce::String& text);

    std::unique_ptr<juce::Component> createChild (const Tessaro9V::PanelLayout::Child& row);
    void nameChildren();
    template <std::size_t row, typename Control>
    void name (Control*& member);
    template <std::size_t firstRow, typename Control, std::size_t count>
    void name (std::array<Control*, count>& members);
    // The row of a child, or -1 for a component that is not one.
    int rowOf (const juce::Component* child) const;

    void refreshFromProcessor();
    void refresh (std::size_t row, const Tessaro9V::Settings& s);
    void showLevel();
    void startVersionCheck();
    void write (int index, double value);
    void toggle (int index);
    void stepSlope (int slopeIndex);
    // Switches a parameter on that the panel holds a cached state of, if that state is off.
    void switchOn (int index);
    bool* cachedStateOf (int index);

    // One owned child per row of the panel's binding table, in the table's order.
    std::array<std::unique_ptr<juce::Component>, Tessaro9V::PanelLayout::children.size()> owned;

    Tessaro9V::T9v210AudioProcessor* processor = nullptr;
    bool cachedLink = true, cachedEqOn = true, cachedLowFilterOn = false, cachedHighFilterOn = false;
    juce::Image back, backSide;
    juce::URL versionListUrl;
    std::unique_ptr<Tessaro9V::VersionListFetcher> versionFetcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (T9VUI)
};
