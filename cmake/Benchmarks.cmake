# Google Benchmark timings and the output digests (bench/); not part of the test command.
if(T9V_BUILD_BENCH)
  add_subdirectory(bench)
endif()
