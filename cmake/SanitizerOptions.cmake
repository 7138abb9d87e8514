# cfg_sanitizer_environment(OUT): the options of scripts/sanitizer-options as
# ENVIRONMENT_MODIFICATION entries of a CTest test, each variable's options
# put before what the environment already holds, as the scripts that source
# the file do.
function(cfg_sanitizer_environment out)
  file(STRINGS "${PROJECT_SOURCE_DIR}/scripts/sanitizer-options" lines
       REGEX "^sanitizer_option [A-Z_]+ [^ ]+$")
  set(variables)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^sanitizer_option ([A-Z_]+) ([^ ]+)$" "\\1;\\2" pair "${line}")
    list(GET pair 0 variable)
    list(GET pair 1 option)
    list(APPEND variables ${variable})
    string(APPEND "options_${variable}" "${option}:")
  endforeach()
  list(REMOVE_DUPLICATES variables)
  set(entries)
  foreach(variable IN LISTS variables)
    list(APPEND entries "${variable}=string_prepend:${options_${variable}}")
  endforeach()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

# The command that runs a test script so that a sanitizer's report of any
# program it starts fails the test, whatever the script does with the
# program's error output (tests/tools/sanitizer_reports_checked.sh).
set(CFG_REPORTS_CHECKED bash "${PROJECT_SOURCE_DIR}/tests/tools/sanitizer_reports_checked.sh" bash)
