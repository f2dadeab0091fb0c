#!/usr/bin/env bash
# spdlog and fmt are used header-only; Debian's -dev packages carry the headers.
source "$(dirname "$0")/_common.bash"
ver="$(deb_version libspdlog-dev)+fmt$(deb_version libfmt-dev)"
dep_cached spdlog "$ver" && exit 0
cp -r /usr/include/spdlog /usr/include/fmt "$PREFIX/include/"
dep_done spdlog
