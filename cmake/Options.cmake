# The language, the build type and the project's options.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

option(T9V_BUILD_TESTS "Build the unit tests and the test hosts" ON)
option(T9V_BUILD_BENCH "Build the benchmarks" OFF)
option(T9V_BUILD_FUZZ "Build the fuzz targets (needs clang)" OFF)
option(T9V_COPY_PLUGINS "Copy the VST3, VST2 and LV2 plug-ins to ~/.vst3, ~/.vst and ~/.lv2 after building" OFF)
set(T9V_SANITIZE "" CACHE STRING "Sanitizers for the whole build: empty, 'address,undefined' or 'thread'")
set(T9V_AAX_SDK_PATH "" CACHE PATH "Path of an AAX SDK; the AAX format is built only when it is given")

# A compiler cache where there is one (CCACHE_BASEDIR lets worktrees share it).
find_program(T9V_CCACHE ccache)
if(T9V_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${T9V_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${T9V_CCACHE})
endif()
