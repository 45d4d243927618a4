# The LV2 bundle: our own LV2 plug-ins (stereo and mono) around the processor, with Turtle
# written at build time from the parameter, port and program tables.
# Included from the top level after the shared-code target; builds T9v210_LV2 into
# T9v210_artefacts/<config>/LV2/<product>.lv2, where the framework's formats put theirs.
find_package(PkgConfig REQUIRED)
pkg_check_modules(T9V_LV2_HEADERS REQUIRED IMPORTED_TARGET lv2)

set(T9V_LV2_DIR ${CMAKE_CURRENT_LIST_DIR})
set(T9V_LV2_BUNDLE_DIR "${CMAKE_BINARY_DIR}/T9v210_artefacts/$<CONFIG>/LV2/${T9V_PRODUCT_NAME}.lv2")
set(T9V_LV2_DEFINITIONS
  T9V_LV2_URI="${T9V_LV2_URI}"
  T9V_LV2_MONO_URI="${T9V_LV2_MONO_URI}"
  T9V_LV2_UI_URI="${T9V_LV2_UI_URI}")

file(GLOB T9V_LV2_UI_SOURCES CONFIGURE_DEPENDS ${T9V_LV2_DIR}/ui/*.cpp)
set(T9V_LV2_SOURCES
  ${T9V_LV2_DIR}/Lv2Entry.cpp
  ${T9V_LV2_DIR}/Lv2Instance.cpp
  ${T9V_LV2_DIR}/Lv2Ports.cpp
  ${T9V_LV2_UI_SOURCES})
set_source_files_properties(${T9V_LV2_SOURCES} PROPERTIES COMPILE_OPTIONS "${T9V_WARNINGS}")
# GCC 12 warns falsely about std::string concatenation at -O3 (-Wrestrict).
set_source_files_properties(${T9V_LV2_DIR}/GenerateTurtle.cpp
  PROPERTIES COMPILE_OPTIONS "${T9V_WARNINGS};-Wno-restrict")

add_library(T9v210_LV2 MODULE ${T9V_LV2_SOURCES})
target_compile_definitions(T9v210_LV2 PRIVATE ${T9V_LV2_DEFINITIONS})
target_link_libraries(T9v210_LV2 PRIVATE t9v210_shared PkgConfig::T9V_LV2_HEADERS)
set_target_properties(T9v210_LV2 PROPERTIES
  PREFIX "lib"
  OUTPUT_NAME "${T9V_PRODUCT_NAME}"
  LIBRARY_OUTPUT_DIRECTORY "${T9V_LV2_BUNDLE_DIR}"
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
# Only the LV2 entry points leave the module; the framework stays private to it. Every
# symbol must resolve at link time, except under sanitizers, whose runtime the host brings.
target_link_options(T9v210_LV2 PRIVATE -Wl,--exclude-libs,ALL)
if(NOT T9V_SANITIZE AND NOT T9V_BUILD_FUZZ)
  target_link_options(T9v210_LV2 PRIVATE -Wl,--no-undefined)
endif()

# The Turtle files, from the same tables the plug-in reads.
add_executable(t9v210_lv2_turtle ${T9V_LV2_DIR}/GenerateTurtle.cpp ${T9V_LV2_DIR}/Lv2Ports.cpp)
target_compile_definitions(t9v210_lv2_turtle PRIVATE ${T9V_LV2_DEFINITIONS})
target_link_libraries(t9v210_lv2_turtle PRIVATE t9v210_shared PkgConfig::T9V_LV2_HEADERS)
# Runs on every build (it takes milliseconds), so the files follow every table change.
add_custom_target(T9v210_LV2_Turtle
  COMMAND ${CMAKE_COMMAND} -E make_directory "${T9V_LV2_BUNDLE_DIR}"
  # (In sanitizer builds the framework's process-lifetime allocations are not leaks.)
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:t9v210_lv2_turtle> "${T9V_LV2_BUNDLE_DIR}" $<TARGET_FILE_NAME:T9v210_LV2>
  COMMENT "Writing the LV2 bundle's Turtle files"
  VERBATIM)
add_dependencies(T9v210_LV2 T9v210_LV2_Turtle)

if(T9V_COPY_PLUGINS)
  add_custom_command(TARGET T9v210_LV2 POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory $<TARGET_FILE_DIR:T9v210_LV2>
            "$ENV{HOME}/.lv2/${T9V_PRODUCT_NAME}.lv2"
    VERBATIM)
endif()
