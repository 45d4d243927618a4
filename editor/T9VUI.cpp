/*
 * Builds the editor's front panel from the PanelLayout table, keeping one owned child per row and
 * tying named members to those rows with compile-time checks. User moves reach sliderValueChanged
 * and buttonClicked, which look up the row's binding and write normalised values to the processor,
 * notifying the host. While the panel is visible, two timers poll the processor: one loads a
 * Settings snapshot and moves each bound control to match it, the other lights the meter LEDs from
 * the level. One second after construction a one-shot timer starts a background download of a
 * version list, and a different listed version reveals a notice.
 */
#include "editor/T9VUI.h"

#include "editor/PanelLayout.h"
#include "editor/controls/TessaroButtons.h"
#include "editor/controls/TessaroKnob.h"
#include "editor/controls/TessaroSwitch.h"
#include "plugin/PluginIdentity.h"
#include "processor/ParameterText.h"
#include "processor/RelaxedAccess.h"
#include "resources/EmbeddedArtwork.h"

#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

using namespace Tessaro9V;

namespace
{
// Both addresses are built at compile time from the manufacturer website macro: the first is the
// page the notice opens, the second is the list the version check downloads.
constexpr const char* versionPage = JucePlugin_ManufacturerWebsite "/9v-210";
constexpr const char* versionListAddress = JucePlugin_ManufacturerWebsite "/versions.xml";

std::unique_ptr<juce::Label> makeLabel (const juce::String& text, float fontHeight, juce::Justification justification)
{
    auto label = std::make_unique<juce::Label> ("new label", text);
    label->setFont (juce::Font (fontHeight, juce::Font::plain));
    label->setJustificationType (justification);
    // Read-only, since neither a single nor a double click opens an editor, so the text changes
    // only through setText.
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    return label;
}

// Knobs are continuous, switches step by 0.5 (three positions); neither shows a text box.
void setUpSlider (juce::Slider& s, juce::Slider::SliderStyle style, double step, juce::Slider::Listener* listener)
{
    // Every control works in 0..1; each parameter's own scale is applied by valueOf when writing
    // and by positionOf when reading.
    s.setRange (0.0, 1.0, step);
    s.setSliderStyle (style);
    s.setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
    s.addListener (listener);
}

juce::Image artwork (const unsigned char* data, int size) { return juce::ImageCache::getFromMemory (data, size); }

// An indicator: clicks reach the listener and are ignored there.
std::unique_ptr<juce::ImageButton> makeLed (juce::Button::Listener& listener, const juce::Image& image)
{
    auto led = std::make_unique<juce::ImageButton> ("new button");
    led->addListener (&listener);
    const auto clear = juce::Colours::transparentBlack;
    // Only the normal image is given; it is rescaled with the button and keeps its proportions.
    led->setImages (false, true, true, image, 1.0f, clear, juce::Image(), 1.0f, clear, juce::Image(), 1.0f, clear,
                    0.0f);
    return led;
}

// The normalised value a control writes for its position: the taper of the boost knobs,
// the position itself for the others.
double valueOf (PanelLayout::Scale scale, double position)
{
    // Only boost knobs are reshaped on the way out; gain, three-step and asIs controls write their
    // 0..1 position unchanged.
    return scale == PanelLayout::Scale::boost ? laws::boostTaper (position) : position;
}
// Where a control stands for a stored working value.
double positionOf (PanelLayout::Scale scale, double stored)
{
    // Each scale maps a stored working value back to a 0..1 position in its own way, while asIs
    // passes the value straight through.
    switch (scale)
    {
        case PanelLayout::Scale::gain:
            return laws::gainPosition (stored);
        case PanelLayout::Scale::boost:
            return laws::boostPosition (stored);
        case PanelLayout::Scale::threeStep:
            return laws::threeStepPosition (stored);
        case PanelLayout::Scale::asIs:
            break;
    }
    return stored;
}

// "version X available", with as much of X as fits the notice's width and an ellipsis
// after a shortened one. Only a bounded prefix of X is ever measured.
juce::String noticeText (const juce::String& version, const juce::HyperlinkButton& notice)
{
    const auto textFor = [] (const juce::String& v) { return "version " + v + " available"; };
    // The button draws in a font 0.7 times its height (it resizes its font by default).
    const juce::Font font (static_cast<float> (notice.getHeight()) * 0.7f, juce::Font::underlined);
    const auto width = static_cast<float> (notice.getWidth());
    const auto fits = [&] (const juce::String& text) { return font.getStringWidthFloat (text) <= width; };

    // At most 256 characters are ever considered, so the search below needs only about nine width
    // measurements however long the listed version is.
    const auto prefix = version.substring (0, 256);
    // A complete version that fits is shown without an ellipsis; one longer than 256 characters
    // always goes through shortening.
    if (prefix.length() == version.length() && fits (textFor (version)))
        return textFor (version);
    const auto shortened = [&] (int n)
    { return textFor (prefix.substring (0, n) + juce::String::charToString (0x2026)); };
    int low = 0, high = prefix.length(); // the longest prefix that fits lies in [low, high]
    while (low < high)
    {
        // Rounding mid up keeps the loop moving when low and high are adjacent. Example: ten
        // characters of which four fit: mid 5 fails (high becomes 4), then 2, 3 and 4 fit, so low
        // ends at 4.
        const int mid = (low + high + 1) / 2;
        if (fits (shortened (mid)))
            low = mid;
        else
            high = mid - 1;
    }
    // If not even one character fits, low stays 0 and the text holds only the ellipsis where the
    // version would be.
    return shortened (low);
}
} // namespace

T9VUI::T9VUI (T9v210AudioProcessor* owner)
{
    // Children are created and added in table order, which is also their stacking order; naming
    // afterwards only points the public members at them.
    for (std::size_t i = 0; i < owned.size(); ++i)
    {
        owned[i] = createChild (PanelLayout::children[i]);
        addAndMakeVisible (owned[i].get());
    }
    nameChildren();

    back = artwork (resource_T9VUI_back_png, resource_T9VUI_back_pngSize);
    backSide = artwork (resource_T9VUI_backSide_png, resource_T9VUI_backSide_pngSize);

    // Only stored here; the listeners and timers that read it run after construction.
    processor = owner;

    versionLabel->setText (identity::version, juce::dontSendNotification);
    // Hidden until a fetched list names a version different from this one.
    versionNotice->setVisible (false);
    versionListUrl = juce::URL (versionListAddress);

    // A one-shot delay: timerCallback stops this timer before starting the download, so the check
    // runs once per editor.
    startTimer (versionTimer, 1000);
    // setSize triggers resized, which places every child at its fixed table bounds.
    setSize (PanelLayout::editorWidth, PanelLayout::editorHeight);

    cachedLink = true;
    cachedEqOn = true;
    cachedLowFilterOn = false;
    cachedHighFilterOn = false;
}

T9VUI::~T9VUI()
{
    // Destroying the fetcher marks its pending result dead, so a callback already queued for the
    // message thread never reaches applyVersionList on this destroyed editor.
    versionFetcher.reset(); // cancels a request in flight

    for (auto& child : owned) // in creation order; each pointer is cleared before its deletion
        child.reset();

    back = {};
    backSide = {};
}

std::unique_ptr<juce::Component> T9VUI::createChild (const PanelLayout::Child& row)
{
    using PanelLayout::Kind;
    const auto led = [this] (const unsigned char* png, int size) { return makeLed (*this, artwork (png, size)); };
    const auto button = [this] (auto made)
    {
        made->addListener (this);
        return made;
    };

    switch (row.kind)
    {
        case Kind::readout:
            // Placeholder text; a row whose role is showsCorner has it replaced on each refresh
            // tick.
            return makeLabel (TRANS ("20 Hz"), 9.5f, juce::Justification::centredRight);
        case Kind::label:
            return makeLabel (TRANS ("version"), 11.2f, juce::Justification::centred);
        case Kind::knob:
        {
            auto knob = std::make_unique<TessaroKnob>();
            setUpSlider (*knob, juce::Slider::RotaryVerticalDrag, 0.0, this);
            // A double-click sets the row's reset value, which reaches sliderValueChanged and is
            // written like any drag.
            knob->setDoubleClickReturnValue (true, row.binding.resetValue);
            return knob;
        }
        case Kind::toggleSwitch:
        {
            auto toggleSwitch = std::make_unique<TessaroSwitch>();
            setUpSlider (*toggleSwitch, juce::Slider::LinearVertical, 0.5, this);
            return toggleSwitch;
        }
        case Kind::greenButton:
            return button (std::make_unique<TessaroGreenButton>());
        case Kind::yellowButton:
            return button (std::make_unique<TessaroYellowButton>());
        case Kind::redButton:
            return button (std::make_unique<TessaroRedButton>());
        case Kind::linkButton:
            return button (std::make_unique<LinkButton>());
        case Kind::greenLed:
            return led (resource_T9VUI_greenLed_png, resource_T9VUI_greenLed_pngSize);
        case Kind::yellowLed:
            return led (resource_T9VUI_yellowLed_png, resource_T9VUI_yellowLed_pngSize);
        case Kind::redLed:
            return led (resource_T9VUI_redLed_png, resource_T9VUI_redLed_pngSize);
        // The hyperlink kind leaves the switch so the notice is built after it; every other kind
        // has already returned.
        case Kind::hyperlink:
            break;
    }
    auto notice = std::make_unique<juce::HyperlinkButton> (TRANS ("New version available"), juce::URL (versionPage));
    notice->setTooltip (versionPage);
    notice->setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xccffffffu));
    return notice;
}

namespace
{
// Whether a row's kind is made as the class of the member that names it.
template <typename Control>
constexpr bool isMadeAs (PanelLayout::Kind kind)
{
    using PanelLayout::Kind;
    // Labels serve both label and readout rows, and the single ImageButton class serves all three
    // LED colours.
    if constexpr (std::is_same_v<Control, juce::Label>)
        return kind == Kind::label || kind == Kind::readout;
    else if constexpr (std::is_same_v<Control, TessaroKnob>)
        return kind == Kind::knob;
    else if constexpr (std::is_same_v<Control, TessaroSwitch>)
        return kind == Kind::toggleSwitch;
    else if constexpr (std::is_same_v<Control, TessaroGreenButton>)
        return kind == Kind::greenButton;
    else if constexpr (std::is_same_v<Control, TessaroYellowButton>)
        return kind == Kind::yellowButton;
    else if constexpr (std::is_same_v<Control, TessaroRedButton>)
        return kind == Kind::redButton;
    else if constexpr (std::is_same_v<Control, LinkButton>)
        return kind == Kind::linkButton;
    else if constexpr (std::is_same_v<Control, juce::ImageButton>)
        return kind == Kind::greenLed || kind == Kind::yellowLed || kind == Kind::redLed;
    else
        return std::is_same_v<Control, juce::HyperlinkButton> && kind == Kind::hyperlink;
}

// Rows first.. of an array member carry its name with the element's number.
constexpr bool namesElement (std::size_t row, std::size_t first, std::size_t element)
{
    // Example: a first row named meterLeds[0] gives the stem "meterLeds[", so row first+3 must be
    // named exactly meterLeds[3]. The element number is one digit, so only elements 0 to 9 can
    // match.
    const auto base = PanelLayout::children[first].member;
    const auto name = PanelLayout::children[row].member;
    const auto stem = base.substr (0, base.find ('[') + 1);
    return name.size() == stem.size() + 2 && name.starts_with (stem) &&
           name[stem.size()] == static_cast<char> ('0' + element) && name.ends_with (']');
}
} // namespace

template <std::size_t row, typename Control>
void T9VUI::name (Control*& member)
{
    // Because of this check, the static_cast below always converts to the class the row's child
    // was made as.
    static_assert (isMadeAs<Control> (PanelLayout::children[row].kind), "the member's class does not fit its row");
    member = static_cast<Control*> (owned[row].get());
}

template <std::size_t firstRow, typename Control, std::size_t count>
void T9VUI::name (std::array<Control*, count>& members)
{
    // The index sequence unrolls the array into one name call per element, for rows firstRow,
    // firstRow+1 and so on.
    [&]<std::size_t... i> (std::index_sequence<i...>)
    {
        static_assert ((namesElement (firstRow + i, firstRow, i) && ...), "the array's rows are not in element order");
        (name<firstRow + i> (members[i]), ...);
    }
    (std::make_index_sequence<count>{});
}

// Ties each named member to its row: a name missing from the table, or a member whose
// class differs from its row's kind, does not compile.
void T9VUI::nameChildren()
{
    using PanelLayout::indexOf;
    // indexOf is evaluated at compile time, since its result is a template argument.
    name<indexOf ("highpassFreqLabel")> (highpassFreqLabel);
    name<indexOf ("lowpassFreqLabel")> (lowpassFreqLabel);
    name<indexOf ("versionLabel")> (versionLabel);
    name<indexOf ("inputKnob")> (inputKnob);
    name<indexOf ("outputKnob")> (outputKnob);
    name<indexOf ("hiBoostKnob")> (hiBoostKnob);
    name<indexOf ("lowBoostKnob")> (lowBoostKnob);
    name<indexOf ("lowpassKnob")> (lowpassKnob);
    name<indexOf ("highpassKnob")> (highpassKnob);
    name<indexOf ("eqButton")> (eqButton);
    name<indexOf ("polarityButton")> (polarityButton);
    name<indexOf ("analogButton")> (analogButton);
    name<indexOf ("hiFreqSwitch")> (hiFreqSwitch);
    name<indexOf ("lowFreqSwitch")> (lowFreqSwitch);
    name<indexOf ("lowpassOnButton")> (lowpassOnButton);
    name<indexOf ("highpassOnButton")> (highpassOnButton);
    name<indexOf ("lowpassSlopeButton")> (lowpassSlopeButton);
    name<indexOf ("highpassSlopeButton")> (highpassSlopeButton);
    name<indexOf ("powerLed")> (powerLed);
    name<indexOf ("meterLeds[0]")> (meterLeds);
    name<indexOf ("lowpassSlopeLeds[0]")> (lowpassSlopeLeds);
    name<indexOf ("highpassSlopeLeds[0]")> (highpassSlopeLeds);
    name<indexOf ("linkButton")> (linkButton);
    name<indexOf ("versionNotice")> (versionNotice);
}

int T9VUI::rowOf (const juce::Component* child) const
{
    // A linear search over every child; a component that is not among them, or null, gives -1 and
    // the listeners return at once.
    for (std::size_t i = 0; i < owned.size(); ++i)
        if (owned[i].get() == child)
            return static_cast<int> (i);
    return -1;
}

//==============================================================================
void T9VUI::visibilityChanged()
{
    // Polling runs only while the editor is shown, so a hidden editor neither loads settings nor
    // reads the meter.
    if (isVisible())
    {
        startTimer (refreshTimer, 80);
        startTimer (levelTimer, 50);
    }
    else
    {
        stopTimer (refreshTimer);
        stopTimer (levelTimer);
    }
}

void T9VUI::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    const int halfWidth = juce::roundToInt (getWidth() * 0.5);
    g.setColour (juce::Colours::black);
    // Each image is stretched to half the editor's width and its full height.
    g.drawImage (back, 0, 0, halfWidth, getHeight(), 0, 0, back.getWidth(), back.getHeight());
    g.setColour (juce::Colours::black);
    g.drawImage (backSide, 150, 0, halfWidth, getHeight(), 0, 0, backSide.getWidth(), backSide.getHeight());
}

void T9VUI::resized()
{
    // Bounds come straight from the table, so the layout does not scale with the editor's size.
    for (std::size_t i = 0; i < owned.size(); ++i)
    {
        const auto& row = PanelLayout::children[i];
        owned[i]->setBounds (row.x, row.y, row.width, row.height);
    }
}

//==============================================================================
double T9VUI::levelDisplay (float x)
{
    // Converts a linear level to decibels plus 22; silence, and anything at or below -100 dB,
    // shows as -78. Example: 0.1 gives -20 dB, displayed as 2.
    if (x > 0.0f)
    {
        const float d = 20.0f * std::log10 (x);
        if (d > -100.0f)
            return static_cast<double> (d) + 22.0;
    }
    return -78.0;
}

// The same text that hosts show for the two frequency parameters.
juce::String T9VUI::formatFreq (double f) { return juce::String (presentation::formatFreq (f)); }

//==============================================================================
void T9VUI::write (int index, double value)
{
    // Narrowed to float; every write notifies the host, so each move becomes a change the host can
    // see.
    processor->setParameterNotifyingHost (index, static_cast<float> (value));
}

// Flips 0 and 1; a value in between maps to its complement, for example 0.25 becomes 0.75.
void T9VUI::toggle (int index) { write (index, 1.0f - processor->getParameter (index)); }

void T9VUI::stepSlope (int slopeIndex)
{
    // Slopes cycle through 0, 0.25, 0.5, 0.75 and 1; from 1 the sum 1.25 exceeds 1 and wraps back
    // to 0.
    float s = processor->getParameter (slopeIndex) + 0.25f;
    if (s > 1.0f)
        s = 0.0f;
    write (slopeIndex, s);
}

bool* T9VUI::cachedStateOf (int index)
{
    // Only these four parameters have a cached flag; any other index, a negative one included,
    // gives null.
    switch (index)
    {
        case kLink:
            return &cachedLink;
        case kEqOn:
            return &cachedEqOn;
        case kLowFilterOn:
            return &cachedLowFilterOn;
        case kHighFilterOn:
            return &cachedHighFilterOn;
        default:
            return nullptr;
    }
}

void T9VUI::switchOn (int index)
{
    // Writes only when the cached flag says off, so a parameter already on is not rewritten on
    // every move.
    if (const bool* on = cachedStateOf (index); on != nullptr && !*on)
        write (index, 1.0);
}

void T9VUI::sliderValueChanged (juce::Slider* slider)
{
    const int row = rowOf (slider);
    if (row < 0)
        return;
    const auto& b = PanelLayout::children[static_cast<std::size_t> (row)].binding;
    // Only rows that set values act here; a slider row with another role ignores the move.
    if (b.role != PanelLayout::Role::setsValue)
        return;

    const double v = slider->getValue();
    write (b.parameter, valueOf (b.scale, v));
    // With link on, the mirrored parameter gets the complement of the raw position, not of the
    // tapered value: a position of 0.3 writes 0.7.
    if (b.mirrors >= 0 && cachedLink)
        write (b.mirrors, 1.0 - v);
    // Moving a control also switches on the parameter named by switchesOn if the cache shows it
    // off; an index without a cached flag does nothing.
    switchOn (b.switchesOn);
}

void T9VUI::buttonClicked (juce::Button* button)
{
    const int row = rowOf (button);
    if (row < 0)
        return;
    const auto& b = PanelLayout::children[static_cast<std::size_t> (row)].binding;
    if (b.role == PanelLayout::Role::toggles)
        toggle (b.parameter);
    else if (b.role == PanelLayout::Role::stepsSlope)
        stepSlope (b.parameter);
    else
        return; // LEDs reach here too and are ignored
    switchOn (b.switchesOn);
}

//==============================================================================
void T9VUI::timerCallback (int timerID)
{
    if (timerID == refreshTimer)
        refreshFromProcessor();
    else if (timerID == levelTimer)
        showLevel();
    else if (timerID == versionTimer)
    {
        stopTimer (versionTimer);
        startVersionCheck();
    }
}

void T9VUI::refreshFromProcessor()
{
    // One snapshot per tick, so every row in this pass shows the same state; rows are visited in
    // refreshOrder rather than table order.
    const Settings s = loadSettings (processor->settings);
    for (const auto row : PanelLayout::refreshOrder)
        refresh (row, s);
}

namespace
{
// A parameter's stored working value (gain, step, switch) as a number.
double storedValue (const Settings& s, int index)
{
    // Each parameter's field is a pointer to a Settings member of its own type; visit reads it and
    // widens it to double.
    return std::visit ([&s] (auto field) { return static_cast<double> (s.*field); }, parameterInfo (index).field);
}
} // namespace

void T9VUI::refresh (std::size_t row, const Settings& s)
{
    using PanelLayout::Role;
    const auto& b = PanelLayout::children[row].binding;
    auto& child = *owned[row];
    const double stored = storedValue (s, b.parameter);
    const auto none = juce::dontSendNotification;
    switch (b.role)
    {
        case Role::setsValue:
        {
            const double position = positionOf (b.scale, stored);
            if (!std::isnan (position)) // a step beyond the switch's places leaves it where it is
                static_cast<juce::Slider&> (child).setValue (position, none);
            break;
        }
        case Role::toggles:
            // The cached flags change only here and in the constructor, so the listeners act on
            // state at most one refresh tick old.
            if (bool* cached = cachedStateOf (b.parameter))
                *cached = stored != 0.0;
            static_cast<juce::Button&> (child).setToggleState (stored != 0.0, none);
            break;
        case Role::showsCorner:
            // The stored value is turned into a corner frequency in Hz and formatted the way hosts
            // show it.
            static_cast<juce::Label&> (child).setText (formatFreq (laws::cornerFrequencyHz (stored)), none);
            break;
        case Role::showsStep:
            // Each slope LED row has its own step value; only the LEDs whose step equals the
            // stored one are shown.
            child.setAlpha (stored == b.step ? 1.0f : 0.0f);
            break;
        case Role::none:
        case Role::stepsSlope:
            break;
    }
}

void T9VUI::showLevel()
{
    const double level = levelDisplay (processor->meterLevel.load (std::memory_order_relaxed));
    // LED i lights once the displayed level reaches thresholds[i]; at a displayed 2, only the
    // first two light.
    constexpr double thresholds[] = { -12.0, 0.0, 3.0, 6.0, 16.0 };
    for (size_t i = 0; i < meterLeds.size(); ++i)
        meterLeds[i]->setAlpha (level >= thresholds[i] ? 1.0f : 0.0f);
}

//==============================================================================
void T9VUI::startVersionCheck()
{
    // Assigning a new fetcher destroys any previous one, which cancels its request; the result
    // arrives later on the message thread.
    versionFetcher = std::make_unique<VersionListFetcher>();
    versionFetcher->start (versionListUrl, {}, [this] (juce::String text) { applyVersionList (text); });
}

void T9VUI::applyVersionList (const juce::String& text)
{
    // A list that cannot be read, or has no entry for this product, leaves the notice as it was.
    const auto listed = findListedVersion (text, identity::productName);
    if (!listed.has_value())
        return;
    // Any difference, compared without regard to case, shows the notice; which version is newer is
    // not checked.
    if (isDifferentVersion (*listed, identity::version))
    {
        versionNotice->setButtonText (noticeText (*listed, *versionNotice));
        versionNotice->setVisible (true);
    }
    else
    {
        versionNotice->setVisible (false);
    }
}
