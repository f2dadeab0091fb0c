#!/usr/bin/env bash
# GoogleTest from the sources Debian ships in /usr/src/googletest.
source "$(dirname "$0")/_common.bash"
ver=$(deb_version googletest)
dep_cached gtest "$ver" && exit 0
work=$(mktemp -d /tmp/orl-gtest.XXXX)
cmake -S /usr/src/googletest -B "$work" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_GMOCK=ON \
  -DCMAKE_CROSSCOMPILING_EMULATOR= >/dev/null
cmake --build "$work" >/dev/null
cmake --install "$work" >/dev/null
rm -rf "$work"
dep_done gtest
