# nanosvg (header only); ui/ compiles its implementation once.
if(NOT EXISTS ${ORL_DEPS_ROOT}/nanosvg)
  message(FATAL_ERROR "nanosvg missing in ${ORL_DEPS_ROOT}: run cmake/build-deps.sh")
endif()
add_library(orl_nanosvg INTERFACE)
target_include_directories(orl_nanosvg SYSTEM INTERFACE ${ORL_DEPS_ROOT}/nanosvg/include)
