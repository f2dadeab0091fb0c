# stb_image (header only); ui/ compiles its implementation once.
if(NOT EXISTS ${ORL_DEPS_ROOT}/stb)
  message(FATAL_ERROR "stb missing in ${ORL_DEPS_ROOT}: run cmake/build-deps.sh")
endif()
add_library(orl_stb INTERFACE)
target_include_directories(orl_stb SYSTEM INTERFACE ${ORL_DEPS_ROOT}/stb/include)
