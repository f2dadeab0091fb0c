#!/usr/bin/env bash
# Payload extraction benchmark (build folder in $1, then the payloads to measure; all
# three by default):
#   mixed           the ~50 MB mixed payload (make_payload.py)
#   big-file        one file of zeros, ORL_BENCH_BIG_MIB (default 1200) MiB
#   incompressible  one file of random bytes, ORL_BENCH_RANDOM_MIB (default 1024) MiB
# Each is packed as the installer does (the incompressible one at the fastest level: its
# blocks are stored either way), built into payload_bench_host (Lua_UnCompress7z from its
# own resource), and timed side by side with the LZMA SDK's reference extractor (7zdec.exe
# from the same sources and compiler, cmake/deps/lzma.sh) and a solid-LZMA NSIS installer
# of the same folder, on one Wine prefix; the table shows the ratios and our peak memory.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
shift
payloads=("$@")
[ ${#payloads[@]} -gt 0 ] || payloads=(mixed big-file incompressible)
top=$build/bench-payload
mkdir -p "$top"
swap='import sys; d=bytearray(open(sys.argv[1],"rb").read()); d[0],d[1]=d[1],d[0]; open(sys.argv[2],"wb").write(d)'

prepare() {
  local name=$1 work=$top/$1
  mkdir -p "$work"
  case $name in
    mixed) python3 "$here/make_payload.py" "$work/payload" ;;
    big-file) python3 "$here/make_payload.py" "$work/payload" --zeros "${ORL_BENCH_BIG_MIB:-1200}" ;;
    incompressible) python3 "$here/make_payload.py" "$work/payload" --random "${ORL_BENCH_RANDOM_MIB:-1024}" ;;
    *) echo "unknown payload $name" >&2; return 1 ;;
  esac
  if [ "$name" = incompressible ]; then
    rm -f "$work/app.7z"
    (cd "$work/payload" && 7zz a -t7z -mx=1 -ms=on -bd -bso0 -bsp0 "$work/app.7z" .)
    python3 -c "$swap" "$work/app.7z" "$work/app.7z.swapped"
  else
    cmake -DPAYLOAD_DIR="$work/payload" -DOUT="$work/app.7z.swapped" -DWORK="$work/pack" \
          -P "$src/cmake/PackPayload.cmake"
    python3 -c "$swap" "$work/app.7z.swapped" "$work/app.7z"
  fi
  # The bench host carries the payload in its resources: rebuilt for each.
  cp "$work/app.7z.swapped" "$top/app.7z.swapped"
  ninja -C "$build" payload_bench_host >/dev/null
  cp "$build/bin/payload_bench_host.exe" "$work/ours.exe"
  rm -f "$top/app.7z.swapped"
  cat > "$work/nsis_bench.nsi" <<NSI
Unicode true
SetCompressor /SOLID lzma
Name "payload bench"
OutFile "$work/nsis_bench.exe"
RequestExecutionLevel user
InstallDir "\$TEMP\\nsis_bench"
Section
  SetOutPath "\$INSTDIR"
  File /r "$work/payload/*"
SectionEnd
NSI
  makensis -V1 "$work/nsis_bench.nsi" >/dev/null
}

for name in "${payloads[@]}"; do prepare "$name"; done

export WINEPREFIX="$top/wineprefix" WINEDEBUG=-all
bash "$src/cmake/wine-prefix.sh" fresh "$WINEPREFIX" >/dev/null
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
# Start the prefix's background services before anything is timed.
wine cmd /c exit >/dev/null 2>&1 </dev/null
sevenzdec=$(sed -n 's/^ORL_DEPS_ROOT:PATH=//p' "$build/CMakeCache.txt")/lzma/bin/7zdec.exe
status=0
for name in "${payloads[@]}"; do
  echo "-- $name"
  python3 "$here/bench.py" "$top/$name" "$sevenzdec" || status=1
done
exit $status
