# Shared by the dependency scripts: a versioned cache outside the checkout.
#   $ORL_CACHE/deps/<name>-<version>/   one cross-built dependency (include/, lib/, bin/)
#   $ORL_CACHE/deps/root/<name>         link to the version the build uses
set -euo pipefail
ORL_CACHE="${ORL_CACHE:-/var/cache/orlinstaller}"
DEPS="$ORL_CACHE/deps"
CROSS=i686-w64-mingw32
CC="$CROSS-gcc-posix"
CXX="$CROSS-g++-posix"
AR="$CROSS-ar"
TOOLCHAIN="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/toolchain-mingw32.cmake"
mkdir -p "$DEPS/root"

# Version of an installed binary package, or of the newest source package.
deb_version() { dpkg-query -W -f='${Version}' "$1"; }
src_version() { apt-cache showsrc "$1" | awk '/^Version:/{print $2}' | sort -V | tail -n1; }

# dep_cached NAME VERSION: true (and linked) when this version is already built.
dep_cached() {
  PREFIX="$DEPS/$1-$2"
  if [ -f "$PREFIX/.complete" ]; then ln -sfn "$PREFIX" "$DEPS/root/$1"; return 0; fi
  rm -rf "$PREFIX"; mkdir -p "$PREFIX"/{include,lib,bin}
  echo "[deps] building $1 $2"
  return 1
}

dep_done() { touch "$PREFIX/.complete"; ln -sfn "$PREFIX" "$DEPS/root/$1"; }

# Fetches a Debian source package (extra apt-get flags after the name) into a scratch
# folder that is removed when the script ends; sets SRC to the unpacked tree.
fetch_source() {
  local pkg=$1; shift
  SCRATCH=$(mktemp -d "/tmp/orl-src-$pkg.XXXX"); trap 'rm -rf "$SCRATCH"' EXIT
  (cd "$SCRATCH" && apt-get source -qq "$@" "$pkg" >/dev/null 2>&1) || { echo "[deps] apt-get source $pkg failed" >&2; exit 1; }
  SRC=$(find "$SCRATCH" -mindepth 1 -maxdepth 1 -type d | head -n1)
}
