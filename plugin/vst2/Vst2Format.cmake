# The VST 2.4 format: the framework's VST wrapper built on our own declaration of the
# interface (plugin/vst2compat, which also gives the VST3 wrapper its VST 2 preset-chunk
# record), producing 9V-210.so. Included from the top level before juce_add_plugin.
juce_set_vst2_sdk_path(${CMAKE_CURRENT_LIST_DIR}/../vst2compat)
list(APPEND T9V_FORMATS VST)

# Our entry translation unit replaces the framework's: it compiles the wrapper itself
# behind the plug-in's own front (plugin/vst2/Vst2Entry.cpp).
set_property(TARGET juce_audio_plugin_client_VST PROPERTY INTERFACE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Vst2Entry.cpp)

# Once the plug-in's targets exist: the module is 9V-210.so (no "lib" prefix, as VST hosts
# list file names) and exports only the front's entry point.
function(t9v_finish_vst2_target)
  set_target_properties(T9v210_VST PROPERTIES PREFIX "")
  target_link_options(T9v210_VST PRIVATE
    -Wl,--version-script=${CMAKE_SOURCE_DIR}/plugin/vst2/exports.map)
  set_property(TARGET T9v210_VST APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/plugin/vst2/exports.map)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL t9v_finish_vst2_target)
