#pragma once

#include "processor/ParameterTable.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace Tessaro9V::PanelLayout
{
// What sits at a place of the front panel; the LED kinds name the glow image they show.
enum class Kind
{
    label,   // fixed text (the version)
    readout, // a filter's corner frequency
    knob,
    toggleSwitch,
    greenButton,
    yellowButton,
    redButton,
    greenLed,
    yellowLed,
    redLed,
    linkButton,
    hyperlink
};

// What a control does with its parameter.
enum class Role
{
    none,        // shows nothing of the parameters, or is driven by another timer
    setsValue,   // a knob or switch: writes its position, shown at the stored value
    toggles,     // a lamp button: a click flips the parameter, the lamp shows it
    stepsSlope,  // a slope button: a click walks the five slopes, its LEDs show them
    showsCorner, // a read-out of a filter's corner frequency
    showsStep    // a slope LED, lit at its step
};

// How a control's position relates to its parameter: the taper from position to value and
// its inverse from the stored working value to position (the parameter laws hold both).
enum class Scale
{
    asIs,     // the position is the normalised value, and the stored value too
    gain,     // stored as a linear gain: shown at its gain position
    boost,    // the boost taper, and its inverse
    threeStep // stored as a step 0..2: shown at step x 0.5, other steps keep the place
};

// How a control is tied to the parameters.
struct Binding
{
    Role role = Role::none;
    int parameter = -1; // the parameter written or shown
    Scale scale = Scale::asIs;
    int switchesOn = -1;     // set to 1 by a change of this control while it is off
    int mirrors = -1;        // set to 1 - position while Link is on
    double resetValue = 0.0; // a knob's double-click value
    int step = -1;           // the slope step a slope LED shows
};

struct Child
{
    std::string_view member;
    Kind kind;
    int x, y, width, height;
    Binding binding{};
};

inline constexpr int editorWidth = 300;
inline constexpr int editorHeight = 525;

namespace detail
{
constexpr Binding knob (int parameter, double resetValue, Scale scale = Scale::asIs)
{
    return { .role = Role::setsValue, .parameter = parameter, .scale = scale, .resetValue = resetValue };
}
constexpr Binding boostKnob (int parameter)
{
    auto b = knob (parameter, 0.0, Scale::boost);
    b.switchesOn = kEqOn;
    return b;
}
constexpr Binding gainKnob (int parameter, int mirrored)
{
    auto b = knob (parameter, 0.5, Scale::gain);
    b.mirrors = mirrored;
    return b;
}
constexpr Binding filterKnob (int parameter, double resetValue, int filterOn)
{
    auto b = knob (parameter, resetValue);
    b.switchesOn = filterOn;
    return b;
}
constexpr Binding frequencySwitch (int parameter)
{
    return { .role = Role::setsValue, .parameter = parameter, .scale = Scale::threeStep, .switchesOn = kEqOn };
}
constexpr Binding toggles (int parameter) { return { .role = Role::toggles, .parameter = parameter }; }
constexpr Binding stepsSlope (int parameter, int filterOn)
{
    return { .role = Role::stepsSlope, .parameter = parameter, .switchesOn = filterOn };
}
constexpr Binding readout (int parameter) { return { .role = Role::showsCorner, .parameter = parameter }; }
constexpr Binding slopeLed (int parameter, int step)
{
    return { .role = Role::showsStep, .parameter = parameter, .step = step };
}
} // namespace detail

// Every child of the panel in creation (and stacking, and deletion) order, in editor
// pixels, with what it writes and shows.
inline constexpr std::array<Child, 36> children = []
{
    using namespace detail;
    return std::array<Child, 36>{ {
        { "highpassFreqLabel", Kind::readout, 165, 280, 128, 12, readout (kHighpassFrequency) },
        { "lowpassFreqLabel", Kind::readout, 165, 56, 128, 12, readout (kLowpassFrequency) },
        { "versionLabel", Kind::label, 160, 32, 128, 12 },
        { "inputKnob", Kind::knob, 8, 70, 84, 84, gainKnob (kInputGain, kOutputLevel) },
        { "outputKnob", Kind::knob, 58, 161, 84, 84, gainKnob (kOutputLevel, kInputGain) },
        { "hiBoostKnob", Kind::knob, 8, 251, 84, 84, boostKnob (kHiBoost) },
        { "lowBoostKnob", Kind::knob, 58, 349, 84, 84, boostKnob (kLowBoost) },
        { "lowpassKnob", Kind::knob, 183, 70, 84, 84, filterKnob (kLowpassFrequency, 1.0, kLowFilterOn) },
        { "highpassKnob", Kind::knob, 184, 295, 84, 84, filterKnob (kHighpassFrequency, 0.0, kHighFilterOn) },
        { "eqButton", Kind::greenButton, -1, 435, 60, 60, toggles (kEqOn) },
        { "polarityButton", Kind::yellowButton, 47, 435, 60, 60, toggles (kPolarity) },
        { "analogButton", Kind::redButton, 95, 435, 60, 60, toggles (kAnalog) },
        { "hiFreqSwitch", Kind::toggleSwitch, 92, 268, 40, 47, frequencySwitch (kHiFrequency) },
        { "lowFreqSwitch", Kind::toggleSwitch, 15, 366, 40, 47, frequencySwitch (kLowFrequency) },
        { "lowpassOnButton", Kind::yellowButton, 230, 201, 60, 60, toggles (kLowFilterOn) },
        { "highpassOnButton", Kind::yellowButton, 230, 427, 60, 60, toggles (kHighFilterOn) },
        { "lowpassSlopeButton", Kind::greenButton, 167, 201, 60, 60, stepsSlope (kLowpassSlope, kLowFilterOn) },
        { "highpassSlopeButton", Kind::greenButton, 167, 427, 60, 60, stepsSlope (kHighpassSlope, kHighFilterOn) },
        { "powerLed", Kind::greenLed, 22, 219, 17, 17 },
        { "meterLeds[0]", Kind::greenLed, 112, 125, 17, 17 },
        { "meterLeds[1]", Kind::greenLed, 112, 109, 17, 17 },
        { "meterLeds[2]", Kind::yellowLed, 112, 93, 17, 17 },
        { "meterLeds[3]", Kind::yellowLed, 112, 78, 17, 17 },
        { "meterLeds[4]", Kind::redLed, 112, 62, 17, 17 },
        { "lowpassSlopeLeds[0]", Kind::greenLed, 169, 178, 17, 17, slopeLed (kLowpassSlope, 0) },
        { "lowpassSlopeLeds[1]", Kind::greenLed, 193, 178, 17, 17, slopeLed (kLowpassSlope, 1) },
        { "lowpassSlopeLeds[2]", Kind::greenLed, 216, 178, 17, 17, slopeLed (kLowpassSlope, 2) },
        { "lowpassSlopeLeds[3]", Kind::greenLed, 240, 178, 17, 17, slopeLed (kLowpassSlope, 3) },
        { "lowpassSlopeLeds[4]", Kind::greenLed, 264, 178, 17, 17, slopeLed (kLowpassSlope, 4) },
        { "highpassSlopeLeds[0]", Kind::greenLed, 169, 403, 17, 17, slopeLed (kHighpassSlope, 0) },
        { "highpassSlopeLeds[1]", Kind::greenLed, 193, 403, 17, 17, slopeLed (kHighpassSlope, 1) },
        { "highpassSlopeLeds[2]", Kind::greenLed, 216, 403, 17, 17, slopeLed (kHighpassSlope, 2) },
        { "highpassSlopeLeds[3]", Kind::greenLed, 240, 403, 17, 17, slopeLed (kHighpassSlope, 3) },
        { "highpassSlopeLeds[4]", Kind::greenLed, 264, 403, 17, 17, slopeLed (kHighpassSlope, 4) },
        { "linkButton", Kind::linkButton, 20, 184, 15, 15, toggles (kLink) },
        { "versionNotice", Kind::hyperlink, 150, 504, 150, 21 },
    } };
}();

// The row of a member, by name; a name that is not on the panel does not compile.
consteval std::size_t indexOf (std::string_view member)
{
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i].member == member)
            return i;
    throw "not a child of the panel";
}

// The entry of a member, by name, or nullptr for a name that is not on the panel.
constexpr const Child* find (std::string_view member)
{
    for (const auto& c : children)
        if (c.member == member)
            return &c;
    return nullptr;
}

// Whether the refresh shows the parameter on this control.
constexpr bool isRefreshed (const Child& c)
{
    return c.binding.role == Role::setsValue || c.binding.role == Role::toggles ||
           c.binding.role == Role::showsCorner || c.binding.role == Role::showsStep;
}

// The rows the refresh updates, in its order: the parameters in index order and, within
// one parameter, the controls in creation order with the read-out after its knob.
inline constexpr auto refreshOrder = []
{
    constexpr auto key = [] (const Child& c) { return c.binding.parameter * 2 + (c.kind == Kind::readout ? 1 : 0); };
    constexpr std::size_t count = []
    {
        std::size_t n = 0;
        for (const auto& c : children)
            n += isRefreshed (c) ? 1 : 0;
        return n;
    }();
    std::array<std::size_t, count> order{};
    std::size_t n = 0;
    for (int k = 0; k < kNumParameters * 2; ++k)
        for (std::size_t i = 0; i < children.size(); ++i)
            if (isRefreshed (children[i]) && key (children[i]) == k)
                order[n++] = i;
    return order;
}();
} // namespace Tessaro9V::PanelLayout
