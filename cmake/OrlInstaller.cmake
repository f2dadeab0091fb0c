# orl_add_installer(<target> CONFIG_SCRIPT f INSTALL_SCRIPT f UNINSTALL_SCRIPT f
#                   [PAYLOAD_DIR dir] [PAYLOAD_DEPENDS targets-or-files...])
# One installer executable: the host linked with the three script chunks (compiled to
# stripped 32-bit chunks by luac.exe under Wine; a file ending in .luac is taken as it
# is), the payload folder packed as the "_7Z" resource, the icon and the version block.
function(orl_compile_chunk out_var source)
  get_filename_component(name ${source} NAME_WE)
  get_filename_component(ext ${source} EXT)
  if(ext STREQUAL ".luac")
    set(${out_var} ${source} PARENT_SCOPE)
    return()
  endif()
  string(MD5 key ${source})
  set(out ${CMAKE_BINARY_DIR}/chunks/${name}-${key}.luac)
  if(NOT TARGET chunk_${key})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/chunks
      COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${ORL_LUAC} -s -o ${out} ${source}
      DEPENDS ${source} VERBATIM)
    add_custom_target(chunk_${key} DEPENDS ${out})
  endif()
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()

function(orl_add_installer target)
  cmake_parse_arguments(A "" "CONFIG_SCRIPT;INSTALL_SCRIPT;UNINSTALL_SCRIPT;PAYLOAD_DIR" "PAYLOAD_DEPENDS" ${ARGN})
  orl_compile_chunk(config ${A_CONFIG_SCRIPT})
  orl_compile_chunk(install ${A_INSTALL_SCRIPT})
  orl_compile_chunk(uninstall ${A_UNINSTALL_SCRIPT})

  set(gen ${CMAKE_BINARY_DIR}/installers/${target})
  set(payload ${gen}/app.7z.swapped)
  if(A_PAYLOAD_DIR)
    # A folder made by the build (PAYLOAD_DEPENDS given) is represented by those
    # dependencies; scanning it at configure time would only see a stale state.
    if(A_PAYLOAD_DEPENDS)
      set(payload_files "")
    else()
      file(GLOB_RECURSE payload_files CONFIGURE_DEPENDS ${A_PAYLOAD_DIR}/*)
    endif()
    add_custom_command(OUTPUT ${payload}
      COMMAND ${CMAKE_COMMAND} -DPAYLOAD_DIR=${A_PAYLOAD_DIR} -DOUT=${payload} -DWORK=${gen}/payload
              -P ${CMAKE_SOURCE_DIR}/cmake/PackPayload.cmake
      DEPENDS ${payload_files} ${A_PAYLOAD_DEPENDS} ${CMAKE_SOURCE_DIR}/cmake/PackPayload.cmake VERBATIM)
    set(payload_line "APP.7Z _7Z \"${payload}\"")
    set(payload_dep ${payload})
  else()
    set(payload_line "")
    set(payload_dep "")
  endif()

  set(ORL_RC_CONFIG ${config})
  set(ORL_RC_INSTALL ${install})
  set(ORL_RC_UNINSTALL ${uninstall})
  set(ORL_RC_PAYLOAD ${payload_line})
  set(ORL_RC_ICON ${CMAKE_SOURCE_DIR}/orlinstaller/res/app.ico)
  configure_file(${CMAKE_SOURCE_DIR}/orlinstaller/res/installer.rc.in ${gen}/installer.rc @ONLY)
  set_source_files_properties(${gen}/installer.rc PROPERTIES
    OBJECT_DEPENDS "${config};${install};${uninstall};${ORL_RC_ICON};${payload_dep}")

  add_executable(${target} WIN32 ${CMAKE_SOURCE_DIR}/orlinstaller/main.cpp ${gen}/installer.rc)
  target_link_libraries(${target} PRIVATE orl_installer_core)
  # Large-address aware: the payload's mapped image and the decoder share 32-bit space.
  target_link_options(${target} PRIVATE -municode -s -Wl,--large-address-aware)
endfunction()
