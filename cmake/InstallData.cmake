# What "cmake --install" puts beside the program besides the program itself:
# the IO-Link standard definitions the installer gives, and the desktop entry
# and icon that make the desktop's menu list the installed copy.
#
# cfg_install_data(PROGRAM name ICON png SOURCE_DIR dir)
#   PROGRAM     the program's file name in the program folder (the prefix)
#   ICON        the 128 x 128 icon
#   SOURCE_DIR  the folder of the desktop entry's template
# Reads CFG_STANDARD_DEFINITIONS, the files to install into "IOLink_StaDef".

set(CFG_DESKTOP_ID "com.tarnix.QP11211")
set(CFG_INSTALL_DATA_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(CFG_STANDARD_DEFINITIONS "" CACHE STRING
    "IO-Link standard definitions files (IODD-StandardDefinitions1.1.xml, IODD-StandardDefinitions1.0.1.xml; a list) that cmake --install puts into IOLink_StaDef")

# A file the decoder would not find under its name, or that is no
# standard definitions file, stops the configuration naming it.
function(cfg_check_standard_definitions)
  foreach(file IN LISTS CFG_STANDARD_DEFINITIONS)
    get_filename_component(name "${file}" NAME)
    if(NOT EXISTS "${file}" OR IS_DIRECTORY "${file}")
      message(FATAL_ERROR "CFG_STANDARD_DEFINITIONS: no such file: ${file}")
    endif()
    if(NOT name MATCHES "^IODD-StandardDefinitions1\\.(1|0\\.1)\\.xml$")
      message(FATAL_ERROR "CFG_STANDARD_DEFINITIONS: ${file} is not named IODD-StandardDefinitions1.1.xml "
                          "or IODD-StandardDefinitions1.0.1.xml, the names the program looks for")
    endif()
    file(STRINGS "${file}" root LIMIT_COUNT 1 REGEX "<IODDStandardDefinitions[ \t>]")
    if(NOT root)
      message(FATAL_ERROR "CFG_STANDARD_DEFINITIONS: ${file} is not a standard definitions file "
                          "(no element IODDStandardDefinitions)")
    endif()
  endforeach()
endfunction()

function(cfg_install_data)
  cmake_parse_arguments(ARG "" "PROGRAM;ICON;SOURCE_DIR" "" ${ARGN})
  cfg_check_standard_definitions()
  if(CFG_STANDARD_DEFINITIONS)
    install(FILES ${CFG_STANDARD_DEFINITIONS} DESTINATION IOLink_StaDef)
  endif()
  # The entry starts the program by its full path, known only when the
  # prefix is: it is written at install time.
  set(entry "${CMAKE_CURRENT_BINARY_DIR}/${CFG_DESKTOP_ID}.desktop")
  install(CODE "set(CFG_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${ARG_PROGRAM}\")
set(CFG_ICON \"${CFG_DESKTOP_ID}\")
set(CFG_TEMPLATE \"${ARG_SOURCE_DIR}/desktop-entry.in\")
set(CFG_ENTRY \"${entry}\")
include(\"${CFG_INSTALL_DATA_DIR}/WriteDesktopEntry.cmake\")")
  install(FILES "${entry}" DESTINATION share/applications)
  install(FILES "${ARG_ICON}" DESTINATION share/icons/hicolor/128x128/apps RENAME "${CFG_DESKTOP_ID}.png")
endfunction()
