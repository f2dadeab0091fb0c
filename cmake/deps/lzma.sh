#!/usr/bin/env bash
# The LZMA SDK's 7z decoder (the C/ folder of Debian 12's 7zip source package) as a
# static C library, plus the SDK's own reference extractor 7zdec.exe (Util/7z/7zMain.c)
# built with the same compiler and flags, which the payload benchmark measures against.
source "$(dirname "$0")/_common.bash"
# Debian 12's package; trixie's carries a lower upstream release under a higher version.
ver=$(apt-cache madison 7zip | awk -F'|' '$3 ~ /bookworm\/main Sources/ {gsub(/ /,"",$2); print $2; exit}')
[ -n "$ver" ] || { echo "[deps] no bookworm source of 7zip" >&2; exit 1; }
dep_cached lzma "$ver" && exit 0
fetch_source 7zip -t bookworm; c=$SRC/C
flags=(-O2 -DZ7_PPMD_SUPPORT -DZ7_EXTRACT_ONLY -D_WIN32_WINNT=0x0601)
objs=()
for n in 7zAlloc 7zArcIn 7zBuf 7zBuf2 7zCrc 7zCrcOpt 7zDec 7zStream Bcj2 Bra Bra86 BraIA64 \
         CpuArch Delta Lzma2Dec LzmaDec Ppmd7 Ppmd7Dec; do
  o="$PREFIX/lib/$n.o"
  "$CC" "${flags[@]}" -c "$c/$n.c" -o "$o"; objs+=("$o")
done
"$AR" rcs "$PREFIX/lib/liblzmasdk.a" "${objs[@]}"; rm -f "${objs[@]}"
"$CC" "${flags[@]}" -I"$c" "$c/Util/7z/7zMain.c" "$c/7zFile.c" "$PREFIX/lib/liblzmasdk.a" \
  -static -static-libgcc -o "$PREFIX/bin/7zdec.exe"
mkdir -p "$PREFIX/include/lzma"
cp "$c"/*.h "$PREFIX/include/lzma/"
dep_done lzma
