#!/usr/bin/env bash
# Installs what the build and the Wine test runs need on a Debian 12 machine (as root).
# Safe to repeat: every step checks first and does nothing when already done.
set -euo pipefail

log() { printf '[setup] %s\n' "$*"; }

need_pkgs=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# Apt sources: i386 for Wine, backports for a QEMU that starts Wine fast, deb-src for
# the libraries we cross-build from Debian's own sources.
sources_changed=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386; sources_changed=1
fi
if [ ! -f /etc/apt/sources.list.d/orl-extra.sources ]; then
  cat > /etc/apt/sources.list.d/orl-extra.sources <<'SRC'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm trixie
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  sources_changed=1
fi

pkgs=(g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
      mingw-w64-i686-dev cmake ninja-build dpkg-dev
      wine wine32:i386 wine64 xvfb fonts-wine fonts-wqy-microhei x11-apps x11-utils imagemagick
      googletest libspdlog-dev libfmt-dev 7zip python3 nsis libarchive-tools
      libz-mingw-w64-dev libstb-dev librsvg2-bin fontconfig)
for p in "${pkgs[@]}"; do have "$p" || need_pkgs+=("$p"); done
have qemu-user || need_pkgs+=(qemu-user)

if [ ${#need_pkgs[@]} -gt 0 ] || [ $sources_changed = 1 ]; then
  log "installing: ${need_pkgs[*]:-none}"
  apt-get update -qq
  export DEBIAN_FRONTEND=noninteractive
  base=()
  for p in "${need_pkgs[@]}"; do [ "$p" = qemu-user ] || base+=("$p"); done
  [ ${#base[@]} -eq 0 ] || apt-get install -y -qq --no-install-recommends "${base[@]}" >/dev/null
  if ! have qemu-user; then
    apt-get install -y -qq --no-install-recommends -t bookworm-backports qemu-user >/dev/null
  fi
fi

# 32-bit Linux programs (Wine's loader) need user-mode emulation on kernels that
# cannot run them natively.
if ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
  [ -d /proc/sys/fs/binfmt_misc ] || { log "binfmt_misc missing"; exit 1; }
  [ -e /proc/sys/fs/binfmt_misc/register ] || mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  [ -e /proc/sys/fs/binfmt_misc/qemu-i386 ] || printf '%s\n' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386:F' > /proc/sys/fs/binfmt_misc/register
  [ -e /proc/sys/fs/binfmt_misc/qemu-i386dyn ] || printf '%s\n' ':qemu-i386dyn:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x03\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386:F' > /proc/sys/fs/binfmt_misc/register
  /lib/ld-linux.so.2 --version >/dev/null 2>&1 || { log "32-bit emulation did not take"; exit 1; }
  log "registered 32-bit emulation"
fi
log "host ready"
