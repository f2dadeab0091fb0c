#!/usr/bin/env bash
# Builds a product maker's installer without CMake knowledge:
#   tools/make-installer.sh --config global_var.lua --install instscript.lua \
#     --uninstall uninstscript.lua --payload DIR [--skin DIR] --out NAME.exe [--build DIR]
# Installs what is missing (Debian 12, as root), checks the inputs and that the scripts
# compile, builds only that installer in a folder of its own (default build-maker/NAME
# beside the sources) and copies it to --out. Every refusal is one line on stderr and a
# non-zero exit, before anything long starts.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
me=make-installer

fail() { echo "$me: $*" >&2; exit 1; }
usage="usage: tools/make-installer.sh --config FILE --install FILE --uninstall FILE --payload DIR [--skin DIR] --out NAME.exe [--build DIR]"

config='' install='' uninstall='' payload='' skin='' out='' build=''
while [ $# -gt 0 ]; do
  case $1 in
    --config|--install|--uninstall|--payload|--skin|--out|--build)
      [ $# -ge 2 ] || fail "$1 needs a value ($usage)"
      declare "${1#--}=$2"; shift 2 ;;
    -h|--help) echo "$usage"; exit 0 ;;
    *) fail "unknown argument '$1' ($usage)" ;;
  esac
done
for option in config install uninstall payload out; do
  [ -n "${!option}" ] || fail "--$option is missing ($usage)"
done

# Inputs: regular readable files and searchable folders (reading is tried, since a
# check of the permission bits says nothing when run as root).
readable_file() {
  [ -f "$2" ] && head -c 1 -- "$2" >/dev/null 2>&1 || fail "$1 '$2' is not a readable file"
}
readable_dir() {
  [ -d "$2" ] && ls -- "$2" >/dev/null 2>&1 || fail "$1 '$2' is not a readable folder"
}
readable_file "configuration script" "$config"
readable_file "install script" "$install"
readable_file "uninstall script" "$uninstall"
readable_dir "payload folder" "$payload"
[ -z "$(find "$payload" -mindepth 1 -print -quit)" ] && fail "payload folder '$payload' is empty"
unreadable=$(find "$payload" ! -readable -print -quit 2>/dev/null || true)
[ -z "$unreadable" ] || fail "payload entry '$unreadable' is not readable"
if [ -n "$skin" ]; then
  readable_dir "skin folder" "$skin"
  [ -f "$skin/Layout/Layout.xml" ] || fail "skin folder '$skin' has no Layout/Layout.xml"
else
  skin=$top/orlinstaller/skin
fi

# The installer's name is the output's file name; it also names the build target.
name=$(basename -- "$out")
case $name in *.exe) name=${name%.exe} ;; *) fail "--out '$out' must end in .exe" ;; esac
[[ $name =~ ^[A-Za-z0-9_][A-Za-z0-9_.-]*$ ]] || fail "installer name '$name' may hold only letters, digits, '_', '.' and '-'"
out_dir=$(dirname -- "$out")
[ -d "$out_dir" ] && [ -w "$out_dir" ] || fail "output folder '$out_dir' does not exist or is not writable"

abs() { (cd "$(dirname -- "$1")" && echo "$(pwd)/$(basename -- "$1")"); }
config=$(abs "$config") install=$(abs "$install") uninstall=$(abs "$uninstall")
payload=$(cd "$payload" && pwd) skin=$(cd "$skin" && pwd)
out=$(abs "$out")
build=${build:-$top/build-maker/$name}

# What the build needs; both steps do nothing when it is there already. Their output goes
# to the log so that a refusal below stays one line.
mkdir -p "$build"
log=$build/make-installer.log
: >"$log"
bash "$top/cmake/setup-host.sh" >>"$log" 2>&1 || fail "installing the build tools failed (log: $log)"
deps=$(bash "$top/cmake/build-deps.sh" 2>>"$log") || fail "building the dependencies failed (log: $log)"

# The build compiles the scripts with this compiler; a script that does not compile is
# refused now, not after the long build. Files ending in .luac are taken as they are.
for script in "$config" "$install" "$uninstall"; do
  case $script in *.luac) continue ;; esac
  if ! message=$(cd / && "$top/cmake/wine-run.sh" "$deps/lua/bin/luac.exe" -p "$script" 2>&1 </dev/null); then
    message=$(printf '%s\n' "$message" | grep -v '^\s*$' | head -n 1 | tr -d '\r' | sed 's/^.*luac\.exe: //')
    fail "$(basename -- "$script") does not compile: ${message:-luac failed}"
  fi
done

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
echo "$me: building $name in $build (log: $log)" >&2
if ! { cmake -S "$top" -B "$build" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-mingw32.cmake" \
         -DORL_DEPS_ROOT="$deps" -DORL_BUILD_TESTS=OFF -DORL_INSTALLER_NAME="$name" \
         -DORL_CONFIG_SCRIPT="$config" -DORL_INSTALL_SCRIPT="$install" -DORL_UNINSTALL_SCRIPT="$uninstall" \
         -DORL_PAYLOAD_DIR="$payload" -DORL_SKIN_DIR="$skin" &&
       cmake --build "$build" --target "$name" -j"${ORL_JOBS:-$(nproc)}"; } >>"$log" 2>&1; then
  tail -n 30 "$log" >&2
  fail "the build failed (log: $log)"
fi
cp -- "$build/bin/$name.exe" "$out"
echo "$me: $out ($(stat -c %s -- "$out") bytes)"
