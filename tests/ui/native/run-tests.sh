#!/usr/bin/env bash
# Builds and runs the window-free UI table tests natively (host compiler, GoogleTest from
# /usr/src/googletest, AddressSanitizer and UBSan); the same sources also run under Wine
# with the other UI tests.   run-tests.sh [WORK_DIR=/tmp/orl-ui-native]
set -euo pipefail
work=${1:-/tmp/orl-ui-native}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
gtest=/usr/src/googletest/googletest
CXX=${CXX:-g++}
flags=(-std=c++17 -O1 -g -fsanitize=address,undefined -fno-sanitize-recover=undefined)
mkdir -p "$work"
if [ ! -f "$work/libgtest.a" ]; then
  "$CXX" "${flags[@]}" -I"$gtest/include" -I"$gtest" -c "$gtest/src/gtest-all.cc" -o "$work/gtest-all.o"
  "$CXX" "${flags[@]}" -I"$gtest/include" -I"$gtest" -c "$gtest/src/gtest_main.cc" -o "$work/gtest_main.o"
  ar rcs "$work/libgtest.a" "$work/gtest-all.o" "$work/gtest_main.o"
fi
tests=(UiLayoutMathTest UiRenderGeometryTest)
core=(LayoutMath DpiScaler ImageGeometry ShadowAlpha DpiLevels PixelMath)
srcs=()
for c in "${core[@]}"; do srcs+=("$root/ui/core/$c.cpp"); done
for t in "${tests[@]}"; do
  "$CXX" "${flags[@]}" -I"$root" -I"$gtest/include" "$root/tests/ui/$t.cpp" "${srcs[@]}" \
    "$work/libgtest.a" -pthread -o "$work/$t"
  "$work/$t"
done
