#!/usr/bin/env bash
# Builds everything and runs all tests under Wine. Installs what is missing first
# (Debian 12, as root); safe to repeat. Usage: tools/test.sh [build folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
start=$(date +%s)

bash "$top/cmake/setup-host.sh"
deps=$(bash "$top/cmake/build-deps.sh")
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-mingw32.cmake" \
  -DORL_DEPS_ROOT="$deps" >/dev/null
cmake --build "$build"
cd "$build"
status=0
ctest --output-on-failure -j"$(nproc)" || status=$?
echo "tools/test.sh: finished in $(( $(date +%s) - start )) s"
exit $status
