#!/usr/bin/env bash
# Payload extraction benchmark (build folder in $1). Makes the ~50 MB mixed payload,
# packs it as the installer does, builds payload_bench_host (Lua_UnCompress7z from its
# own resource), the LZMA SDK's reference extractor (7zdec.exe from the same sources and
# compiler, cmake/deps/lzma.sh) and a solid-LZMA NSIS installer of the same folder, then
# times all three side by side on one Wine prefix and prints the ratios.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
work=$build/bench-payload
mkdir -p "$work"

python3 "$here/make_payload.py" "$work/payload"
cmake -DPAYLOAD_DIR="$work/payload" -DOUT="$work/app.7z.swapped" -DWORK="$work/pack" \
      -P "$src/cmake/PackPayload.cmake"
python3 -c "import sys; d=bytearray(open(sys.argv[1],'rb').read()); d[0],d[1]=d[1],d[0]; open(sys.argv[2],'wb').write(d)" \
        "$work/app.7z.swapped" "$work/app.7z"
ninja -C "$build" payload_bench_host >/dev/null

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

export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all
bash "$src/cmake/wine-prefix.sh" fresh "$WINEPREFIX" >/dev/null
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
# Start the prefix's background services before anything is timed.
wine cmd /c exit >/dev/null 2>&1 </dev/null
sevenzdec=$(sed -n 's/^ORL_DEPS_ROOT:PATH=//p' "$build/CMakeCache.txt")/lzma/bin/7zdec.exe
python3 "$here/bench.py" "$work" "$build/bin/payload_bench_host.exe" "$sevenzdec" "$work/nsis_bench.exe"
