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
# Every generator must build. The default one (Makefiles) builds, in a folder of its own
# and from the same dependency cache, an installer whose chunks another folder compiles.
make_build=${build}-make
cmake -S "$top" -B "$make_build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-mingw32.cmake" \
  -DORL_DEPS_ROOT="$deps" >/dev/null
if ! cmake --build "$make_build" --target orl_probe_installer -j"$(nproc)" >"$make_build/build.log" 2>&1; then
  tail -40 "$make_build/build.log"
  echo "tools/test.sh: the Makefile build failed (log: $make_build/build.log)" >&2
  exit 1
fi
cd "$build"
status=0
ctest --output-on-failure -j"$(nproc)" || status=$?
echo "tools/test.sh: finished in $(( $(date +%s) - start )) s"
exit $status
