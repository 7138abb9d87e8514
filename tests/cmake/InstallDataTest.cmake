# What "cmake --install" puts beside the program: the build's own install
# into a prefix with blanks (the program, its desktop entry and icon in the
# standard places, the entry checked by desktop-file-validate), then the
# standard definitions option on a small project using the same rules.
# Run as: cmake -DSOURCE=<checkout> -DBUILD=<build dir> -DWORK=<dir>
# -DGENERATOR=<the build's generator> -DMAKE_PROGRAM=<its build program> -P
# Says "SKIPPED" when desktop-file-validate is missing.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
set(failures "")
set(id "com.tarnix.QP11211")

# The build's install.
set(prefix "${WORK}/opt/Configurator QP11211")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE text)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${text}")
endif()
set(entry "${prefix}/share/applications/${id}.desktop")
set(icon "${prefix}/share/icons/hicolor/128x128/apps/${id}.png")
foreach(file "${prefix}/configurator" "${prefix}/LANGUAGE/English.lng" "${entry}" "${icon}")
  if(NOT EXISTS "${file}")
    string(APPEND failures "not installed: ${file}\n")
  endif()
endforeach()
if(EXISTS "${entry}")
  file(STRINGS "${entry}" lines)
  foreach(wanted "Exec=\"${prefix}/configurator\"" "Icon=${id}" "Type=Application")
    if(NOT wanted IN_LIST lines)
      string(APPEND failures "the desktop entry lacks the line ${wanted}:\n${lines}\n")
    endif()
  endforeach()
endif()
if(EXISTS "${icon}")
  file(READ "${icon}" head LIMIT 24 HEX)
  # A PNG of 128 x 128 pixels: the signature, then the header's width and height.
  if(NOT head MATCHES "^89504e470d0a1a0a0000000d494844520000008000000080$")
    string(APPEND failures "the icon is no PNG of 128 x 128 pixels: ${head}\n")
  endif()
endif()

# The option on a small project with the same rules: a file the program
# would read is installed into IOLink_StaDef; a path with the characters
# an Exec key must escape is written so that the entry stays valid.
set(stadef "${WORK}/package/IODD-StandardDefinitions1.1.xml")
file(WRITE "${stadef}" "<?xml version=\"1.0\"?>\n<IODDStandardDefinitions><VariableCollection/></IODDStandardDefinitions>\n")
set(not_one "${WORK}/other/IODD-StandardDefinitions1.1.xml")
file(WRITE "${not_one}" "<IODevice/>\n")
set(project "${WORK}/project")
file(WRITE "${project}/CMakeLists.txt"
     "cmake_minimum_required(VERSION 3.25)\nproject(InstallData NONE)\n"
     "include(\"${SOURCE}/cmake/InstallData.cmake\")\n"
     "cfg_install_data(PROGRAM configurator ICON \"${SOURCE}/src/shellcore/resources/app_icon.png\"\n"
     "                 SOURCE_DIR \"${SOURCE}/src/app\")\n")
function(configure name definitions out_result out_text)
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${project}" -B "${WORK}/${name}" -G "${GENERATOR}"
                          "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCFG_STANDARD_DEFINITIONS=${definitions}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()
configure(good "${stadef}" result text)
set(odd "${WORK}/odd \"quote\" $dollar `back` 100%")
if(NOT result EQUAL 0)
  string(APPEND failures "a standard definitions file was refused:\n${text}\n")
else()
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${WORK}/good" --prefix "${odd}" RESULT_VARIABLE result
                  OUTPUT_QUIET ERROR_VARIABLE text)
  file(READ "${stadef}" given)
  if(NOT result EQUAL 0 OR NOT EXISTS "${odd}/IOLink_StaDef/IODD-StandardDefinitions1.1.xml")
    string(APPEND failures "the standard definitions file was not installed:\n${text}\n")
  else()
    file(READ "${odd}/IOLink_StaDef/IODD-StandardDefinitions1.1.xml" installed)
    if(NOT installed STREQUAL given)
      string(APPEND failures "the installed standard definitions differ from the given file\n")
    endif()
  endif()
  file(STRINGS "${odd}/share/applications/${id}.desktop" exec REGEX "^Exec=")
  set(quoted "Exec=\"${WORK}/odd \\\\\"quote\\\\\" \\\\$dollar \\\\`back\\\\` 100%%/configurator\"")
  if(NOT exec STREQUAL quoted)
    string(APPEND failures "the Exec key of an odd prefix is ${exec}, not ${quoted}\n")
  endif()
endif()
foreach(refused "${not_one}" "${WORK}/package/missing.xml")
  configure(refused "${refused}" result text)
  string(FIND "${text}" "${refused}" named)
  if(result EQUAL 0 OR named EQUAL -1)
    string(APPEND failures "${refused} was not refused by name:\n${text}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
find_program(VALIDATE desktop-file-validate)
if(NOT VALIDATE)
  message("SKIPPED: desktop-file-validate is missing (Debian package desktop-file-utils): the entries were not validated")
  return()
endif()
foreach(file "${entry}" "${odd}/share/applications/${id}.desktop")
  execute_process(COMMAND "${VALIDATE}" "${file}" RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
  if(NOT result EQUAL 0 OR NOT text STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate refuses ${file}:\n${text}")
  endif()
endforeach()
