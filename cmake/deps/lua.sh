#!/usr/bin/env bash
# Lua 5.2 compiled as C++: a script error raised in a host function unwinds C++ frames
# (destructors run) instead of longjmp-ing over them. luac.exe writes 32-bit chunks.
source "$(dirname "$0")/_common.bash"
ver=$(src_version lua5.2)
dep_cached lua "$ver" && exit 0
fetch_source lua5.2; src=$SRC/src
objs=()
for f in "$src"/*.c; do
  case "$(basename "$f")" in lua.c|luac.c) continue ;; esac
  o="$PREFIX/lib/$(basename "${f%.c}").o"
  "$CXX" -x c++ -O2 -DLUA_COMPAT_ALL -c "$f" -o "$o"; objs+=("$o")
done
"$AR" rcs "$PREFIX/lib/liblua52.a" "${objs[@]}"; rm -f "${objs[@]}"
"$CXX" -x c++ -O2 -DLUA_COMPAT_ALL "$src/luac.c" -x none "$PREFIX/lib/liblua52.a" -static -o "$PREFIX/bin/luac.exe"
cp "$src"/{lua.h,luaconf.h,lualib.h,lauxlib.h} "$PREFIX/include/"
dep_done lua
