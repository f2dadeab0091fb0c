# Dependencies cross-built into the cache by cmake/build-deps.sh; ORL_DEPS_ROOT is the
# folder of links it prints.
set(ORL_DEPS_ROOT "/var/cache/orlinstaller/deps/root" CACHE PATH "cross-built dependencies")
foreach(dep lua spdlog gtest)
  if(NOT EXISTS ${ORL_DEPS_ROOT}/${dep})
    message(FATAL_ERROR "${dep} missing in ${ORL_DEPS_ROOT}: run cmake/build-deps.sh")
  endif()
endforeach()

add_library(orl_lua STATIC IMPORTED GLOBAL)
set_target_properties(orl_lua PROPERTIES
  IMPORTED_LOCATION ${ORL_DEPS_ROOT}/lua/lib/liblua52.a
  INTERFACE_INCLUDE_DIRECTORIES ${ORL_DEPS_ROOT}/lua/include)
set(ORL_LUAC ${ORL_DEPS_ROOT}/lua/bin/luac.exe)

add_library(orl_spdlog INTERFACE)
target_include_directories(orl_spdlog SYSTEM INTERFACE ${ORL_DEPS_ROOT}/spdlog/include)
target_compile_definitions(orl_spdlog INTERFACE SPDLOG_HEADER_ONLY FMT_HEADER_ONLY SPDLOG_FMT_EXTERNAL)

if(ORL_BUILD_TESTS)
  add_library(orl_gtest STATIC IMPORTED GLOBAL)
  set_target_properties(orl_gtest PROPERTIES
    IMPORTED_LOCATION ${ORL_DEPS_ROOT}/gtest/lib/libgtest.a
    INTERFACE_INCLUDE_DIRECTORIES ${ORL_DEPS_ROOT}/gtest/include)
  add_library(orl_gmock STATIC IMPORTED GLOBAL)
  set_target_properties(orl_gmock PROPERTIES
    IMPORTED_LOCATION ${ORL_DEPS_ROOT}/gtest/lib/libgmock.a
    INTERFACE_LINK_LIBRARIES orl_gtest)
endif()

# Further dependencies: cmake/deps/<name>.sh builds one into the cache and
# cmake/deps/<name>.cmake declares its targets; the libraries that use one link it by name.
file(GLOB orl_dep_modules ${CMAKE_CURRENT_LIST_DIR}/deps/*.cmake)
foreach(module ${orl_dep_modules})
  include(${module})
endforeach()
