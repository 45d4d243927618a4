# The host side shared by the host tests and the validator (tools/hosting/), and the tools:
# artwork, the offline renderer, the stress validator, the VST3 presets (tools/).
add_subdirectory(tools/hosting)
if(EXISTS ${CMAKE_SOURCE_DIR}/tools/CMakeLists.txt)
  add_subdirectory(tools)
endif()
