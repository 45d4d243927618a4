#pragma once

// The LV2 names of the plug-ins, their panel and their saved state, compiled in from
// plugin/Identity.cmake.
namespace Tessaro9V::lv2
{
inline constexpr const char* stereoUri = T9V_LV2_URI;
inline constexpr const char* monoUri = T9V_LV2_MONO_URI;
inline constexpr const char* uiUri = T9V_LV2_UI_URI;
// The state document travels as one string property under this key.
inline constexpr const char* stateKeyUri = T9V_LV2_URI "#state";

// Port indices after the seventeen control ports (port i is parameter i).
inline constexpr int levelPort = 17;
inline constexpr int firstAudioPort = 18; // inputs, then as many outputs
} // namespace Tessaro9V::lv2
