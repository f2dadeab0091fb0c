# orl_add_installer(<target> CONFIG_SCRIPT f INSTALL_SCRIPT f UNINSTALL_SCRIPT f
#                   [PAYLOAD_DIR dir] [PAYLOAD_DEPENDS targets-or-files...] [SKIN_DIR dir])
# One installer executable: the host linked with the three script chunks (compiled to
# stripped 32-bit chunks by luac.exe under Wine; a file ending in .luac is taken as it
# is), the payload folder packed as the "_7Z" resource, the skin folder (ORL_SKIN_DIR
# unless SKIN_DIR is given) packed as the "ZIP" resource 249, the icon and the version block.
#
# A chunk (and a skin archive) is made once per source by a custom command in the folder
# that asked first; installers in other folders reach it through its target, since
# Makefile generators see custom command outputs only inside their own folder.
function(orl_compile_chunk out_var target_var source)
  get_filename_component(name ${source} NAME_WE)
  get_filename_component(ext ${source} EXT)
  if(ext STREQUAL ".luac")
    set(${out_var} ${source} PARENT_SCOPE)
    set(${target_var} "" PARENT_SCOPE)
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
  set(${target_var} chunk_${key} PARENT_SCOPE)
endfunction()

# The skin archive of a skin folder, packed once per folder (PackSkin.py renders the
# Background/*.svg sources at every DPI scale); its path goes to out_var, the target that
# makes it to <out_var>_TARGET.
function(orl_pack_skin out_var skin_dir)
  get_filename_component(skin_dir ${skin_dir} ABSOLUTE)
  string(MD5 key ${skin_dir})
  set(out ${CMAKE_BINARY_DIR}/skins/${key}/skin.zip)
  if(NOT TARGET skin_${key})
    file(GLOB_RECURSE skin_files CONFIGURE_DEPENDS ${skin_dir}/*)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/skins/${key}
      COMMAND python3 ${CMAKE_SOURCE_DIR}/cmake/PackSkin.py ${skin_dir} ${out}
      DEPENDS ${skin_files} ${CMAKE_SOURCE_DIR}/cmake/PackSkin.py VERBATIM)
    add_custom_target(skin_${key} DEPENDS ${out})
  endif()
  set(${out_var} ${out} PARENT_SCOPE)
  set(${out_var}_TARGET skin_${key} PARENT_SCOPE)
endfunction()

# Every import that is not a known system library becomes a delay import (see
# delay-link.sh), whatever libraries the installer links now or later.
set(ORL_DELAY_LINK "${CMAKE_SOURCE_DIR}/cmake/delay-link.sh ${CMAKE_NM} ${CMAKE_OBJDUMP} ${CMAKE_SOURCE_DIR}/cmake/known-system-dlls.txt --")

function(orl_add_installer target)
  cmake_parse_arguments(A "" "CONFIG_SCRIPT;INSTALL_SCRIPT;UNINSTALL_SCRIPT;PAYLOAD_DIR;SKIN_DIR" "PAYLOAD_DEPENDS" ${ARGN})
  if(NOT A_SKIN_DIR)
    set(A_SKIN_DIR ${ORL_SKIN_DIR})
  endif()
  orl_pack_skin(skin ${A_SKIN_DIR})
  orl_compile_chunk(config config_target ${A_CONFIG_SCRIPT})
  orl_compile_chunk(install install_target ${A_INSTALL_SCRIPT})
  orl_compile_chunk(uninstall uninstall_target ${A_UNINSTALL_SCRIPT})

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
  set(ORL_RC_SKIN ${skin})
  set(ORL_RC_ICON ${CMAKE_SOURCE_DIR}/orlinstaller/res/app.ico)
  configure_file(${CMAKE_SOURCE_DIR}/orlinstaller/res/installer.rc.in ${gen}/installer.rc @ONLY)
  set_source_files_properties(${gen}/installer.rc PROPERTIES
    OBJECT_DEPENDS "${config};${install};${uninstall};${ORL_RC_ICON};${payload_dep};${skin}")

  add_executable(${target} WIN32 ${CMAKE_SOURCE_DIR}/orlinstaller/main.cpp ${gen}/installer.rc)
  target_link_libraries(${target} PRIVATE orl_installer_core orl_stat orl_curl)
  # Large-address aware: the payload's mapped image and the decoder share 32-bit space.
  # libcurl's process-wide set-up is part of every installer (the windowed start calls it),
  # so its size counts from the start. i686 C symbols carry a leading underscore.
  target_link_options(${target} PRIVATE -municode -s -Wl,--large-address-aware
    -Wl,--undefined=_curl_global_init -Wl,--undefined=_curl_global_cleanup)
  foreach(made_target ${skin_TARGET} ${config_target} ${install_target} ${uninstall_target})
    add_dependencies(${target} ${made_target})
  endforeach()
  set_target_properties(${target} PROPERTIES RULE_LAUNCH_LINK "${ORL_DELAY_LINK}"
    LINK_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/delay-link.sh;${CMAKE_SOURCE_DIR}/cmake/delay-resolve.c;${CMAKE_SOURCE_DIR}/cmake/known-system-dlls.txt")
endfunction()
