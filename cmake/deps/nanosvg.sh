#!/usr/bin/env bash
# nanosvg parses and rasterises SVG skin images (two headers in src/). Only trixie has
# it; its .dsc is not served there, so the original tarball is fetched and unpacked.
source "$(dirname "$0")/_common.bash"
ver=$(src_version nanosvg)
dep_cached nanosvg "$ver" && exit 0
fetch_source nanosvg --tar-only
tarball=$(find "$SCRATCH" -maxdepth 1 -name 'nanosvg_*.orig.tar.*' | head -n1)
[ -n "$tarball" ] || { echo "[deps] nanosvg tarball missing" >&2; exit 1; }
tar -xf "$tarball" -C "$SCRATCH"
src=$(find "$SCRATCH" -mindepth 1 -maxdepth 1 -type d | head -n1)
mkdir -p "$PREFIX/include/nanosvg"
cp "$src/src/nanosvg.h" "$src/src/nanosvgrast.h" "$PREFIX/include/nanosvg/"
dep_done nanosvg
