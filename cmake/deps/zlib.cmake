# zlib inflates the deflated entries of the skin archive (ui/).
if(NOT EXISTS ${ORL_DEPS_ROOT}/zlib)
  message(FATAL_ERROR "zlib missing in ${ORL_DEPS_ROOT}: run cmake/build-deps.sh")
endif()
add_library(orl_zlib STATIC IMPORTED GLOBAL)
set_target_properties(orl_zlib PROPERTIES
  IMPORTED_LOCATION ${ORL_DEPS_ROOT}/zlib/lib/libz.a
  INTERFACE_INCLUDE_DIRECTORIES ${ORL_DEPS_ROOT}/zlib/include)
