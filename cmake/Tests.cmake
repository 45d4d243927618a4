# The tests (ctest, tests/) and the fuzz targets (tests/fuzz, a clang build of their own).
if(T9V_BUILD_TESTS)
  enable_testing()

  # The tools of the tests that look at the panel on a display of their own
  # (tests/support/panel-display.sh), and xvfb-run for the host tests' windows.
  find_program(T9V_XVFB Xvfb)
  find_program(T9V_XDOTOOL xdotool)
  find_program(T9V_XWD xwd)
  find_program(T9V_IM_COMPARE compare)
  find_program(T9V_XVFB_RUN xvfb-run)
  if(T9V_XVFB AND T9V_XDOTOOL AND T9V_XWD AND T9V_IM_COMPARE)
    set(T9V_PANEL_DISPLAY ON)
  else()
    set(T9V_PANEL_DISPLAY OFF)
  endif()

  # A host test executable's tests in ctest, named PREFIX<suite>.<test>; the suites that
  # open windows (WINDOWS, a gtest filter) run as one test, WINDOW_TEST, on a display of
  # their own, with the environment WINDOW_ENV (xvfb-run -a takes a free display number, so
  # that builds running side by side do not collide).
  function(t9v_add_host_tests target)
    cmake_parse_arguments(ARG "" "PREFIX;WINDOWS;WINDOW_TEST;WINDOW_TIMEOUT" "WINDOW_ENV" ${ARGN})
    gtest_discover_tests(${target}
      TEST_PREFIX "${ARG_PREFIX}"
      TEST_FILTER "-${ARG_WINDOWS}"
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 120 LABELS host)
    if(T9V_XVFB_RUN)
      add_test(NAME ${ARG_WINDOW_TEST}
        COMMAND ${T9V_XVFB_RUN} -a -s "-screen 0 1280x1024x24 -nolisten tcp"
                ${CMAKE_COMMAND} -E env ${ARG_WINDOW_ENV} $<TARGET_FILE:${target}> --gtest_filter=${ARG_WINDOWS})
      set_tests_properties(${ARG_WINDOW_TEST} PROPERTIES TIMEOUT ${ARG_WINDOW_TIMEOUT} LABELS "host;window")
    else()
      message(STATUS "9V-210: xvfb-run not found, ${ARG_WINDOW_TEST} is skipped (install xvfb)")
    endif()
  endfunction()

  add_subdirectory(tests)
endif()
if(T9V_BUILD_FUZZ)
  add_subdirectory(tests/fuzz)
endif()
