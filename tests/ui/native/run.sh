#!/usr/bin/env bash
# Fuzzes the UI engine's window-free parsers natively: the markup parser (with the node
# view, value and attribute-list parsers), the ZIP reader and the attribute/image-string
# parsers, the layout arithmetic (fuzz_layout.cpp) and the render geometry: image placement,
# nine-grid, tiles, shadow alpha and DPI levels (fuzz_geometry.cpp), each a libFuzzer binary with
# AddressSanitizer and UBSan (clang, Debian's libclang-rt). Seeds come from the generated skin
# fixture and tests/ui/fixtures.
#   run.sh [SECONDS_PER_TARGET=20] [WORK_DIR=/tmp/orl-ui-fuzz]
# A crash leaves its input in WORK_DIR/<target>/crash-*; keep it as
# tests/ui/fixtures/crash-<target>-<name> so the Wine mutation test replays it.
set -euo pipefail
seconds=${1:-20}
work=${2:-/tmp/orl-ui-fuzz}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
mkdir -p "$work"
# Only this script needs clang's fuzzer runtime; the test command does not install it.
if ! command -v clang++ >/dev/null || ! dpkg-query -W libclang-rt-14-dev >/dev/null 2>&1; then
  apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev zlib1g-dev >/dev/null
fi
CXX=${CXX:-clang++}
core=(CMarkup CMarkupNode TextDecode ValueSyntax CAttributeList CStdStringPtrMap CZipCrypto CZipReader DpiScaler ImageDrawParams LayoutMath
      ImageGeometry ShadowAlpha DpiLevels PixelMath)
srcs=()
for c in "${core[@]}"; do srcs+=("$root/ui/core/$c.cpp"); done

python3 "$root/tests/ui/make_skin.py" "$work/skin" >/dev/null
status=0
for target in markup zip attr layout geometry; do
  exe="$work/fuzz_$target"
  flag=FUZZ_$(echo "$target" | tr a-z A-Z)
  "$CXX" -std=c++17 -O1 -g -D"$flag" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" "$here/$(case $target in layout|geometry) echo "fuzz_$target.cpp" ;; *) echo fuzz_targets.cpp ;; esac)" \
    "${srcs[@]}" -lz -o "$exe"
  corpus="$work/$target/corpus"; mkdir -p "$corpus"
  case $target in
    markup) for f in "$work"/skin/plain/*.xml; do printf '\0' | cat - "$f" > "$corpus/seed-$(basename "$f")"; done ;;
    zip) cp "$work/skin/skin.zip" "$corpus/seed-skin.zip" ;;
    layout|geometry) head -c 600 /dev/urandom > "$corpus/seed-random" ;;
    attr) printf "f\0i\0l\0e\0=\0'\0a\0.\0p\0n\0g\0'\0 \0s\0o\0u\0r\0c\0e\x001\x002\x005\0=\0'\x001\0,\x002\0'\0" > "$corpus/seed-attr" ;;
  esac
  for f in "$root"/tests/ui/fixtures/crash-"$target"-*; do [ -e "$f" ] && cp "$f" "$corpus/"; done
  # The big fixture entry is legitimate; a lower RSS limit would only flag it.
  (cd "$work/$target" && "$exe" "$corpus" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
     -rss_limit_mb=2048 -print_final_stats=1 2>"$work/$target/log.txt") || status=1
  echo "== $target: $(grep -E 'stat::number_of_executed_units' "$work/$target/log.txt" | awk '{print $2}') runs in ${seconds}s," \
       "corpus $(ls "$corpus" | wc -l) inputs, coverage $(grep -oE 'cov: [0-9]+' "$work/$target/log.txt" | tail -1)"
  ls "$work/$target"/crash-* "$work/$target"/leak-* "$work/$target"/timeout-* 2>/dev/null && status=1
done
exit $status
