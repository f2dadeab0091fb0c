# The LZMA SDK's 7z decoder (cmake/deps/lzma.sh); headers as <lzma/7z.h> etc.
if(NOT EXISTS ${ORL_DEPS_ROOT}/lzma/lib/liblzmasdk.a)
  message(FATAL_ERROR "lzma missing in ${ORL_DEPS_ROOT}: run cmake/build-deps.sh")
endif()
add_library(orl_lzma STATIC IMPORTED GLOBAL)
set_target_properties(orl_lzma PROPERTIES
  IMPORTED_LOCATION ${ORL_DEPS_ROOT}/lzma/lib/liblzmasdk.a
  INTERFACE_INCLUDE_DIRECTORIES ${ORL_DEPS_ROOT}/lzma/include)
# The SDK's reference extractor, for the payload benchmark.
set(ORL_7ZDEC ${ORL_DEPS_ROOT}/lzma/bin/7zdec.exe)
