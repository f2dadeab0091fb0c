#!/usr/bin/env bash
# A product maker's own installer: configure a separate build with other scripts, another
# payload folder, another skin folder and another name, build just that installer, and
# run it silently under Wine. Its log must show the maker's scripts at work.
set -euo pipefail
src=${1:?source} deps=${2:?deps root} out=${3:?build folder}
fixtures="$src/tests/host/fixtures"
cmake -S "$src" -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$src/cmake/toolchain-mingw32.cmake" \
  -DORL_DEPS_ROOT="$deps" -DORL_BUILD_TESTS=OFF -DORL_INSTALLER_NAME=makersetup \
  -DORL_CONFIG_SCRIPT="$fixtures/probe_config.lua" -DORL_INSTALL_SCRIPT="$fixtures/probe_inst.lua" \
  -DORL_UNINSTALL_SCRIPT="$src/scripts/uninstscript.lua" -DORL_PAYLOAD_DIR="$src/tests/custom/payload" \
  -DORL_SKIN_DIR="$src/tests/custom/skin" >/dev/null
cmake --build "$out" --target makersetup >/dev/null
exe="$out/bin/makersetup.exe"
[ -f "$exe" ] || { echo "no $exe"; exit 1; }

# The payload resource is the maker's folder, packed, its first two bytes exchanged.
packed="$out/installers/makersetup/app.7z.swapped"
python3 - "$packed" "$out/check.7z" <<'PY'
import sys
d = bytearray(open(sys.argv[1], 'rb').read())
assert d[:2] == b"z7", "payload bytes not exchanged"
d[0], d[1] = d[1], d[0]
open(sys.argv[2], 'wb').write(d)
PY
7zz l "$out/check.7z" | grep -q 'docs.readme\.txt' || { echo "payload lacks docs/readme.txt"; exit 1; }

# The skin resource is the maker's skin folder, packed (its background rendered at every
# scale, its vector sources left out), and the executable carries those bytes.
skins=("$out"/skins/*/skin.zip)
[ ${#skins[@]} = 1 ] || { echo "expected one packed skin, found: ${skins[*]}"; exit 1; }
listing=$(unzip -Z1 "${skins[0]}" | tr '\n' ' ')
[ "$listing" = "Image/MakerBk.png Image/MakerBk@125.png Image/MakerBk@150.png Image/MakerBk@175.png Image/MakerBk@200.png Image/MakerMark.svg Layout/Layout.xml font.xml " ] \
  || { echo "maker's skin archive holds: $listing"; exit 1; }
unzip -p "${skins[0]}" Layout/Layout.xml | cmp - "$src/tests/custom/skin/Layout/Layout.xml" || { echo "layout differs"; exit 1; }
python3 - "$exe" "${skins[0]}" <<'PY' || { echo "makersetup.exe does not carry the maker's skin archive"; exit 1; }
import sys
sys.exit(0 if open(sys.argv[2], "rb").read() in open(sys.argv[1], "rb").read() else 1)
PY

# Run it in the test run's prefix with a temporary folder of its own.
# shellcheck disable=SC1090
source "$ORL_TEST_ENV"
temp="$WINEPREFIX/drive_c/orl-makersetup-temp"
rm -rf "$temp"; mkdir -p "$temp"
# Wine takes TEMP from the prefix's registry, not from the Unix environment: set it inside.
winexe=$(winepath -w "$exe" 2>/dev/null)
WINEDEBUG=-all wine cmd /c "set TEMP=C:\orl-makersetup-temp&& set TMP=C:\orl-makersetup-temp&& $winexe /InstallSlience true" </dev/null
log=$(ls "$temp"/PLInstall_*.log)
for stage in BeforeInit BeforeInstall OnInstall BeforeComplete AfterComplete; do
  grep -q "log:stage:$stage" "$log" || { echo "stage $stage missing in $log"; cat "$log"; exit 1; }
done
echo "makersetup.exe ($(stat -c %s "$exe") bytes) ran the maker's scripts"
