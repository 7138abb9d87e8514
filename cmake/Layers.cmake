# One CMake library per floor; the sources of a floor are the .cpp files of
# its rooms (folders under src/), so a new unit needs no change here.
#
# cfg_add_layer(name ROOMS room... DEPENDS target... [PCH header... | PCH_FROM layer])
#   ROOMS are listed from the bottom up: a unit may include headers of its
#   own room, of the rooms listed before it and of the floors it depends on,
#   never of a room listed after it or of a floor above. A room that holds
#   other rooms keeps only the units no deeper room claims.
# cfg_check_layers() then makes every floor's build check its includes.

function(cfg_glob_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp"
         "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h"
         "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.qrc")
    list(APPEND files ${found})
  endforeach()
  list(REMOVE_DUPLICATES files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(cfg_add_layer name)
  cmake_parse_arguments(L "" "PCH_FROM" "ROOMS;DEPENDS;PCH" ${ARGN})
  cfg_glob_sources(all ${L_ROOMS})
  add_library(${name} STATIC ${all})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${L_DEPENDS})
  if(L_PCH)
    target_precompile_headers(${name} PRIVATE ${L_PCH})
  elseif(L_PCH_FROM)
    target_precompile_headers(${name} REUSE_FROM ${L_PCH_FROM})
  endif()

  # The floors below: the floors named in DEPENDS and what lies below them.
  set(below)
  foreach(dep IN LISTS L_DEPENDS)
    get_property(known GLOBAL PROPERTY CFG_LAYERS)
    if(dep IN_LIST known)
      get_property(dep_below GLOBAL PROPERTY CFG_LAYER_BELOW_${dep})
      list(APPEND below ${dep} ${dep_below})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES below)
  set_property(GLOBAL PROPERTY CFG_LAYER_BELOW_${name} ${below})
  set_property(GLOBAL PROPERTY CFG_LAYER_ROOMS_${name} ${L_ROOMS})
  set_property(GLOBAL PROPERTY CFG_LAYER_SOURCES_${name} ${all})
  set_property(GLOBAL APPEND PROPERTY CFG_LAYERS ${name})
endfunction()

function(cfg_check_layers)
  get_property(layers GLOBAL PROPERTY CFG_LAYERS)
  set(room_list)
  foreach(layer IN LISTS layers)
    get_property(rooms GLOBAL PROPERTY CFG_LAYER_ROOMS_${layer})
    set(rank 0)
    foreach(room IN LISTS rooms)
      list(APPEND room_list "${room}|${layer}|${rank}")
      math(EXPR rank "${rank} + 1")
    endforeach()
  endforeach()
  foreach(layer IN LISTS layers)
    get_property(below GLOBAL PROPERTY CFG_LAYER_BELOW_${layer})
    get_property(sources GLOBAL PROPERTY CFG_LAYER_SOURCES_${layer})
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${layer}_layer_check.cmake")
    file(WRITE "${script}.new"
         "set(LAYER ${layer})\nset(BELOW \"${below}\")\nset(ROOMS \"${room_list}\")\n"
         "set(SOURCE_ROOT \"${PROJECT_SOURCE_DIR}/src\")\nset(SOURCES \"${sources}\")\n")
    # Rewritten only when it changes, so a configure alone does not rerun it.
    file(COPY_FILE "${script}.new" "${script}" ONLY_IF_DIFFERENT)
    file(REMOVE "${script}.new")
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${layer}_layer_check.stamp")
    add_custom_command(OUTPUT "${stamp}"
      COMMAND ${CMAKE_COMMAND} -DCONFIG=${script} -P "${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake"
      COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
      DEPENDS ${sources} "${script}" "${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake"
      COMMENT "Checking that ${layer} includes nothing above it"
      VERBATIM)
    add_custom_target(${layer}_layer_check DEPENDS "${stamp}")
    add_dependencies(${layer} ${layer}_layer_check)
  endforeach()
endfunction()
