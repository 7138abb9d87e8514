# The include check of the floors (cmake/CheckLayerIncludes.cmake) on a
# small tree: floor "low" with the rooms low/a below low/b, floor "high"
# above it. Run as: cmake -DCHECK=<CheckLayerIncludes.cmake> -DWORK=<dir> -P
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
set(src "${WORK}/src")
file(WRITE "${src}/low/a/A.h" "#pragma once\n")
file(WRITE "${src}/low/a/A.cpp" "#include \"low/a/A.h\"\n#include <vector>\n#include \"outside/Any.h\"\n")
file(WRITE "${src}/low/b/B.h" "#pragma once\n#include \"low/a/A.h\"\n")
file(WRITE "${src}/low/b/Sideways.cpp" "#include \"low/b/B.h\"\n  #  include \"low/a/A.h\"\n")
file(WRITE "${src}/high/H.cpp" "#include \"high/H.h\"\n#include \"low/b/B.h\"\n")
file(WRITE "${src}/high/H.h" "#pragma once\n")
# The faults: a room including the room above it, a floor including the
# floor above it (both in units and in headers).
file(WRITE "${src}/low/a/Up_Room.cpp" "#include \"low/b/B.h\"\n")
file(WRITE "${src}/low/b/Up_Floor.h" "#pragma once\n#include \"high/H.h\"\n")

set(rooms "low/a|low|0;low/b|low|1;high|high|0")
function(check layer below sources out_result out_text)
  set(config "${WORK}/${layer}.cmake")
  file(WRITE "${config}" "set(LAYER ${layer})\nset(BELOW \"${below}\")\nset(ROOMS \"${rooms}\")\n"
                         "set(SOURCE_ROOT \"${src}\")\nset(SOURCES \"${sources}\")\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DCONFIG=${config} -P "${CHECK}"
                  RESULT_VARIABLE result ERROR_VARIABLE text OUTPUT_VARIABLE text)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

set(failures "")
check(low "" "${src}/low/a/A.cpp;${src}/low/b/B.h;${src}/low/b/Sideways.cpp" result text)
if(NOT result EQUAL 0)
  string(APPEND failures "includes of the own room and the rooms below were refused:\n${text}\n")
endif()
check(high "low" "${src}/high/H.cpp;${src}/high/H.h" result text)
if(NOT result EQUAL 0)
  string(APPEND failures "includes of the floor below were refused:\n${text}\n")
endif()
check(low "" "${src}/low/a/A.cpp;${src}/low/a/Up_Room.cpp;${src}/low/b/Up_Floor.h" result text)
if(result EQUAL 0)
  string(APPEND failures "upward includes passed\n")
endif()
foreach(expected "low/a/Up_Room.cpp (room low/a) includes low/b/B.h of the room low/b above it"
                 "low/b/Up_Floor.h (floor low) includes high/H.h of the floor high above it")
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    string(APPEND failures "not named: ${expected}\n")
  endif()
endforeach()
string(FIND "${text}" "A.cpp" at)
if(NOT at EQUAL -1)
  string(APPEND failures "a sound unit was named among the faults:\n${text}\n")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
