# The plug-in's identity (plugin/Identity.cmake, the one table of names, codes and version)
# and its formats: the framework's format targets around the shared code T9v210.
include(plugin/Identity.cmake)

# Formats through the framework: VST3, VST 2.4 (plugin/vst2) and Standalone everywhere; the
# others only where their SDKs exist. The LV2 plug-ins are our own (plugin/lv2).
set(T9V_FORMATS VST3 Standalone)
if(APPLE)
  list(APPEND T9V_FORMATS AU)
else()
  message(STATUS "9V-210: Audio Unit skipped (macOS only)")
endif()
include(plugin/vst2/Vst2Format.cmake)
if(T9V_AAX_SDK_PATH)
  juce_set_aax_sdk_path("${T9V_AAX_SDK_PATH}")
  list(APPEND T9V_FORMATS AAX)
else()
  message(STATUS "9V-210: AAX skipped (set T9V_AAX_SDK_PATH to build it)")
endif()

juce_add_plugin(T9v210
  PRODUCT_NAME "${T9V_PRODUCT_NAME}"
  PLUGIN_NAME "${T9V_PRODUCT_NAME}"
  DESCRIPTION "${T9V_DESCRIPTION}"
  COMPANY_NAME "${T9V_COMPANY_NAME}"
  COMPANY_WEBSITE "${T9V_COMPANY_WEBSITE}"
  COMPANY_EMAIL "${T9V_COMPANY_EMAIL}"
  BUNDLE_ID "${T9V_BUNDLE_ID}"
  PLUGIN_MANUFACTURER_CODE "${T9V_MANUFACTURER_CODE}"
  PLUGIN_CODE "${T9V_PLUGIN_CODE}"
  VERSION "${T9V_VERSION}"
  IS_SYNTH FALSE
  NEEDS_MIDI_INPUT FALSE
  NEEDS_MIDI_OUTPUT FALSE
  IS_MIDI_EFFECT FALSE
  EDITOR_WANTS_KEYBOARD_FOCUS FALSE
  VST3_CATEGORIES ${T9V_VST3_CATEGORIES}
  VST2_CATEGORY ${T9V_VST2_CATEGORY}
  AU_MAIN_TYPE ${T9V_AU_MAIN_TYPE}
  AU_EXPORT_PREFIX ${T9V_AU_EXPORT_PREFIX}
  AAX_IDENTIFIER ${T9V_AAX_IDENTIFIER}
  AAX_CATEGORY ${T9V_AAX_CATEGORY}
  DISABLE_AAX_MULTI_MONO TRUE
  NEEDS_CURL TRUE
  NEEDS_WEB_BROWSER FALSE
  COPY_PLUGIN_AFTER_BUILD ${T9V_COPY_PLUGINS}
  FORMATS ${T9V_FORMATS})
