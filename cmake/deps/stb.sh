#!/usr/bin/env bash
# stb_image decodes PNG/JPEG/BMP skin images; header-only, from libstb-dev. Only the
# header is copied: /usr/include never goes on the cross compiler's path.
source "$(dirname "$0")/_common.bash"
ver=$(deb_version libstb-dev)
dep_cached stb "$ver" && exit 0
mkdir -p "$PREFIX/include/stb"
cp /usr/include/stb/stb_image.h "$PREFIX/include/stb/"
dep_done stb
