# Sanitizers for the whole build, the framework included (scripts/sanitize.sh).
if(T9V_SANITIZE)
  add_compile_options(-fsanitize=${T9V_SANITIZE} -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${T9V_SANITIZE})
endif()

# Fuzzing instruments everything (JUCE's parser included) for coverage; the fuzz targets
# link libFuzzer itself. Sanitizers come from T9V_SANITIZE (scripts/fuzz.sh sets them).
if(T9V_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "T9V_BUILD_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize-recover=all)
endif()
