# The shared code: every source of the plug-in compiled once, with the framework, into the
# static library T9v210 that each format target wraps; tests, tools and benchmarks link the
# same code through t9v210_shared.
file(GLOB_RECURSE T9V_SOURCES CONFIGURE_DEPENDS
  processor/*.cpp dsp/*.cpp editor/*.cpp resources/*.cpp plugin/*.cpp)
# The LV2 wrapper is a module of its own (plugin/lv2/Lv2Bundle.cmake); the VST2 entry compiles
# the framework's wrapper and belongs to the VST2 target alone.
list(FILTER T9V_SOURCES EXCLUDE REGEX "/plugin/(lv2|vst2)/")
target_sources(T9v210 PRIVATE ${T9V_SOURCES})
target_include_directories(T9v210 PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

target_compile_definitions(T9v210
  PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=0
    # VST3 class IDs derived from the VST2 unique ID (the wrapper then reads VST2 preset
    # chunks through plugin/vst2compat, our own declaration of the VST 2 interface).
    JUCE_VST3_CAN_REPLACE_VST2=1
    # Channel configurations, in the order every format lists them: stereo, then mono.
    "JucePlugin_PreferredChannelConfigurations={2,2},{1,1}"
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    T9V_COMPANY_WEBSITE="${T9V_COMPANY_WEBSITE}")

# Debian's juce_audio_formats is built against the system libFLAC, which JUCE's CMake does
# not link: take it from pkg-config.
find_package(PkgConfig REQUIRED)
pkg_check_modules(T9V_FLAC REQUIRED IMPORTED_TARGET flac)
# Vectorised maths functions for the analog stages.
pkg_check_modules(T9V_SLEEF REQUIRED IMPORTED_TARGET sleef)
target_link_libraries(T9v210
  PRIVATE
    PkgConfig::T9V_FLAC
    PkgConfig::T9V_SLEEF
    juce::juce_audio_utils
    juce::juce_audio_processors
    juce::juce_audio_formats
    juce::juce_gui_basics
  PUBLIC
    juce::juce_recommended_config_flags
)

# Our own code builds with warnings as errors (cmake/Warnings.cmake).
set_source_files_properties(${T9V_SOURCES} PROPERTIES COMPILE_OPTIONS "${T9V_WARNINGS}")

# An interface target `name` through which others link the static library `code` and get
# all its include paths and definitions, the framework's modules' included: the framework
# is compiled once, inside `code`, never again in whoever links `name`.
function(t9v_add_linking_target name code)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${code})
  target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${code},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${code},COMPILE_DEFINITIONS>)
endfunction()

# Tests, tools and benchmarks link the very code that ships: the shared-code target.
t9v_add_linking_target(t9v210_shared T9v210)
