# The folders' include direction (CheckLayers.py holds the table) is checked when the
# build is configured and again whenever a source file changes; every library of ours
# waits for the check, so a wrong-way include stops the build before anything links.
set(ORL_LAYERS_CHECK ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.py)
execute_process(COMMAND python3 ${ORL_LAYERS_CHECK} ${CMAKE_SOURCE_DIR} RESULT_VARIABLE orl_layers_result)
if(NOT orl_layers_result EQUAL 0)
  message(FATAL_ERROR "an include goes against the folders' direction (listed above)")
endif()
file(GLOB_RECURSE ORL_LAYERED_FILES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/utility/*.h ${CMAKE_SOURCE_DIR}/utility/*.cpp
  ${CMAKE_SOURCE_DIR}/log/*.h ${CMAKE_SOURCE_DIR}/log/*.cpp
  ${CMAKE_SOURCE_DIR}/ui/*.h ${CMAKE_SOURCE_DIR}/ui/*.cpp
  ${CMAKE_SOURCE_DIR}/stat/*.h ${CMAKE_SOURCE_DIR}/stat/*.cpp
  ${CMAKE_SOURCE_DIR}/orlinstaller/*.h ${CMAKE_SOURCE_DIR}/orlinstaller/*.cpp
  ${CMAKE_SOURCE_DIR}/payload/*.h ${CMAKE_SOURCE_DIR}/payload/*.cpp)
set(ORL_LAYERS_STAMP ${CMAKE_BINARY_DIR}/layers.stamp)
add_custom_command(OUTPUT ${ORL_LAYERS_STAMP}
  COMMAND python3 ${ORL_LAYERS_CHECK} ${CMAKE_SOURCE_DIR} ${ORL_LAYERS_STAMP}
  DEPENDS ${ORL_LAYERS_CHECK} ${ORL_LAYERED_FILES}
  COMMENT "Checking the folders' include direction" VERBATIM)
add_custom_target(orl_layers DEPENDS ${ORL_LAYERS_STAMP})

# Called after the product's folders are added: every library and program built in
# them (found by walking the folders, so a new library needs no entry here) waits for
# the check.
function(orl_layers_guard)
  set(dirs ${ARGN})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$")
        add_dependencies(${target} orl_layers)
      endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
  endwhile()
endfunction()
