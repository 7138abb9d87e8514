# cmake [-DGROUP=NAME] -P tests/fuzz/ListTargets.cmake prints the fuzz
# targets of Targets.cmake on one line: every one, or those of the group.
include(${CMAKE_CURRENT_LIST_DIR}/Targets.cmake)
set(listed ${CFG_FUZZ_TARGETS})
if(DEFINED GROUP)
  if(NOT DEFINED CFG_FUZZ_GROUP_${GROUP})
    message(FATAL_ERROR "no group of fuzz targets named \"${GROUP}\"")
  endif()
  set(listed ${CFG_FUZZ_GROUP_${GROUP}})
endif()
list(JOIN listed " " line)
execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${line}")
