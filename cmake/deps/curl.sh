#!/usr/bin/env bash
# libcurl from Debian 12's curl source package: static, TLS through Windows' own Schannel,
# HTTP and HTTPS only, no compression and no other outside libraries.
source "$(dirname "$0")/_common.bash"
ver=$(apt-cache madison curl | awk -F'|' '$3 ~ /bookworm[^ ]*\/main Sources/ {gsub(/ /,"",$2); print $2}' | sort -V | tail -n1)
[ -n "$ver" ] || { echo "[deps] no bookworm source of curl" >&2; exit 1; }
dep_cached curl "$ver" && exit 0
fetch_source curl -t bookworm
cmake -S "$SRC" -B "$SCRATCH/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$PREFIX" \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
  -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DHTTP_ONLY=ON -DCURL_DISABLE_LDAP=ON \
  -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF \
  -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none \
  -DCMAKE_C_FLAGS="-ffunction-sections -fdata-sections" >/dev/null
cmake --build "$SCRATCH/build" -j2 >/dev/null
cmake --install "$SCRATCH/build" >/dev/null
dep_done curl
