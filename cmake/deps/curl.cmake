# libcurl (cmake/deps/curl.sh), static with Schannel; the process-wide set-up is called by
# the windowed start.
if(NOT EXISTS ${ORL_DEPS_ROOT}/curl/lib/libcurl.a)
  message(FATAL_ERROR "curl missing in ${ORL_DEPS_ROOT}: run cmake/build-deps.sh")
endif()
add_library(orl_curl STATIC IMPORTED GLOBAL)
set_target_properties(orl_curl PROPERTIES
  IMPORTED_LOCATION ${ORL_DEPS_ROOT}/curl/lib/libcurl.a
  INTERFACE_INCLUDE_DIRECTORIES ${ORL_DEPS_ROOT}/curl/include
  INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB
  INTERFACE_LINK_LIBRARIES "ws2_32;crypt32;bcrypt;winmm;advapi32")
