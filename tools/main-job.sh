#!/usr/bin/env bash
# Builds the installer and performs a real silent installation with it under Wine, in a
# fresh prefix, then reports what it did. Installs what is missing first (Debian 12,
# as root); safe to repeat. Usage: tools/main-job.sh [build folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}

bash "$top/cmake/setup-host.sh"
deps=$(bash "$top/cmake/build-deps.sh")
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-mingw32.cmake" \
  -DORL_DEPS_ROOT="$deps" >/dev/null
cmake --build "$build" --target orlinstaller

# A fresh prefix with a virtual display (a message box would have somewhere to show).
envdir="$build/main-job"
"$top/cmake/test-env.sh" start "$envdir" >/dev/null
trap '"$top/cmake/test-env.sh" stop "$envdir"' EXIT
# shellcheck disable=SC1091
source "$envdir/env.sh"
prefix=$WINEPREFIX
installer="$build/bin/orlinstaller.exe"
echo "== installer: $installer ($(stat -c %s "$installer") bytes)"
echo "== running: orlinstaller.exe /InstallSlience true   (prefix $prefix)"
set +e
timeout 600 wine "$installer" /InstallSlience true
rc=$?
set -e
echo "== exit code: $rc"

temp="$prefix/drive_c/users/$(id -un)/Temp"
log=$(ls -1 "$temp"/PLInstall_*.log 2>/dev/null | tail -n1 || true)
if [ -n "$log" ]; then
  echo "== log: $log"
  sed 's/^/   /' "$log"
else
  echo "== no log file was written"
fi
exit $rc
