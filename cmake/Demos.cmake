# The demo programs under tools/, each registered by one call.
#
# cfg_add_demo(target folder)
#   Adds folder (its CMakeLists.txt makes the program target into bin/)
#   and, in a configuration with tests, the CTest test demo.<target>.starts:
#   the program started offscreen with --screenshot FILE must end with
#   status 0 and leave a picture of a drawn window
#   (tests/tools/demo_start_test.sh), skipped without python3.

include("${CMAKE_CURRENT_LIST_DIR}/SanitizerOptions.cmake")

function(cfg_add_demo target folder)
  add_subdirectory(${folder})
  if(NOT TARGET ${target})
    message(FATAL_ERROR "cfg_add_demo: ${folder} makes no target ${target}")
  endif()
  if(CFG_TESTS)
    add_test(NAME demo.${target}.starts
             COMMAND ${CFG_REPORTS_CHECKED} "${PROJECT_SOURCE_DIR}/tests/tools/demo_start_test.sh"
                     "${PROJECT_BINARY_DIR}/tests/demo-${target}" $<TARGET_FILE:${target}>)
    # As the tests under tests/ have it: the sanitizers' options, and a
    # skip (exit code 77, tests/tools/skips.sh) reported as skipped.
    cfg_sanitizer_environment(sanitizer_environment)
    set_tests_properties(demo.${target}.starts PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                         ENVIRONMENT_MODIFICATION "${sanitizer_environment}" SKIP_RETURN_CODE 77)
  endif()
endfunction()
