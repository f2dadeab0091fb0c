#pragma once
// Lua is compiled as C++ (errors unwind with exceptions), so its headers are included
// without extern "C".
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
