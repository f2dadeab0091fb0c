#!/usr/bin/env bash
# zlib for the skin archive: Debian ships it already built for mingw
# (libz-mingw-w64-dev); the static library and headers are copied into the cache.
source "$(dirname "$0")/_common.bash"
ver=$(deb_version libz-mingw-w64-dev)
dep_cached zlib "$ver" && exit 0
cp /usr/$CROSS/include/zlib.h /usr/$CROSS/include/zconf.h "$PREFIX/include/"
cp /usr/$CROSS/lib/libz.a "$PREFIX/lib/"
dep_done zlib
