# Read by ctest before it runs (TEST_INCLUDE_FILES of tests/): lists the
# cases of one test executable and adds a test per shard, which runs a few
# of its suites in one process (cmake/test-shard), and a test per case,
# which shows what the case printed in that run and passes on its "OK"
# line. Set by the including file: name exe filter shard_cases results
# runner env env_modification.
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${exe}")
  add_test("${name}_NOT_BUILT" "${name}_NOT_BUILT")
  return()
endif()
set(list_file "${results}/${name}.tests.cmake")
if(NOT EXISTS "${list_file}" OR NOT "${list_file}" IS_NEWER_THAN "${exe}"
   OR NOT "${list_file}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}"
   OR NOT "${list_file}" IS_NEWER_THAN "${CMAKE_PARENT_LIST_FILE}")
  execute_process(COMMAND "${exe}" --gtest_list_tests "--gtest_filter=${filter}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE listed TIMEOUT 120)
  if(NOT listed EQUAL 0)
    # One test that lists again and shows why.
    add_test("${name}.list" "${exe}" --gtest_list_tests)
    return()
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" listing "${listing}")
  # suites: the suites in order; cases_<suite>: its cases.
  set(suites)
  foreach(line IN LISTS listing)
    string(REGEX REPLACE " +#.*" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set("cases_${suite}")
    elseif(line MATCHES "^  (.+)$")
      list(APPEND "cases_${suite}" "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  set(script)
  set(shard 0)
  set(shard_suites)
  set(shard_size 0)
  macro(add_shard)
    if(shard_suites)
      math(EXPR shard "${shard} + 1")
      set(shard_name "${name}.shard${shard}")
      set(shard_dir "${results}/${shard_name}")
      list(JOIN shard_suites ".*:" shard_filter)
      string(APPEND script
        "add_test([==[${shard_name}]==] [==[${runner}]==] [==[${shard_dir}]==] "
        "[==[${exe}]==] [==[--gtest_filter=${shard_filter}.*]==])\n"
        "set_tests_properties([==[${shard_name}]==] PROPERTIES FIXTURES_SETUP [==[${shard_name}]==] "
        "TIMEOUT 1200 ENVIRONMENT [==[${env}]==] ENVIRONMENT_MODIFICATION [==[${env_modification}]==])\n")
      foreach(s IN LISTS shard_suites)
        foreach(c IN LISTS "cases_${s}")
          string(REPLACE "/" "%" file "${s}.${c}.case")
          string(APPEND script
            "add_test([==[${s}.${c}]==] cat [==[${shard_dir}/${file}]==])\n"
            "set_tests_properties([==[${s}.${c}]==] PROPERTIES FIXTURES_REQUIRED [==[${shard_name}]==] "
            "PASS_REGULAR_EXPRESSION [==[\\[       OK \\] ]==] SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\] ]==])\n")
        endforeach()
      endforeach()
      set(shard_suites)
      set(shard_size 0)
    endif()
  endmacro()
  foreach(suite IN LISTS suites)
    list(LENGTH "cases_${suite}" size)
    math(EXPR grown "${shard_size} + ${size}")
    if(grown GREATER shard_cases)
      add_shard()
    endif()
    list(APPEND shard_suites "${suite}")
    math(EXPR shard_size "${shard_size} + ${size}")
  endforeach()
  add_shard()
  file(WRITE "${list_file}" "${script}")
endif()
include("${list_file}")
