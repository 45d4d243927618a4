# The tests (ctest, tests/) and the fuzz targets (tests/fuzz, a clang build of their own).
if(T9V_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests)
endif()
if(T9V_BUILD_FUZZ)
  add_subdirectory(tests/fuzz)
endif()
