#!/usr/bin/env bash
# Builds the installer and performs a real silent installation with it under Wine, in a
# fresh prefix, then reports what it did: folder and files, registry values, shortcuts,
# Run entry, service, statistics journal and log. With --uninstall it then runs the
# product's uninstaller unattended and reports what remains. Installs what is missing
# first (Debian 12, as root); safe to repeat.
# Usage: tools/main-job.sh [--uninstall] [build folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
uninstall=0
if [ "${1:-}" = "--uninstall" ]; then uninstall=1; shift; fi
build=${1:-$top/build}

bash "$top/cmake/setup-host.sh"
deps=$(bash "$top/cmake/build-deps.sh")
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-mingw32.cmake" \
  -DORL_DEPS_ROOT="$deps" >/dev/null
cmake --build "$build" --target orlinstaller

# A fresh prefix with a virtual display (a message box would have somewhere to show).
envdir="$build/main-job"
"$top/cmake/test-env.sh" start "$envdir" >/dev/null
collector_pid=""
cleanup() {
  [ -n "$collector_pid" ] && kill "$collector_pid" 2>/dev/null || true
  "$top/cmake/test-env.sh" stop "$envdir"
}
trap cleanup EXIT
# shellcheck disable=SC1091
source "$envdir/env.sh"
prefix=$WINEPREFIX
drive_c="$prefix/drive_c"
report="$drive_c/orl-report"
mkdir -p "$report"

# Statistics go to a collector on loopback; the stand-in library journals every call.
posts="$report/collector.txt"
: >"$posts"
exec 3< <(python3 "$top/tools/collector.py" "$posts" 900)
collector_pid=$!
read -r port <&3
export KQSTAT_COLLECTOR="http://127.0.0.1:$port" KQSTAT_JOURNAL='C:\orl-report\kqstat.journal'
export PELMOCLEAN_JOURNAL='C:\orl-report\RODOzizoreDezi.journal'

installer="$build/bin/orlinstaller.exe"
folder="$drive_c/Program Files (x86)/PelmoClean"
product="TovliC盘清理"
section() { printf '\n== %s\n' "$*"; }
reg_show() { wine reg query "$1" ${2:+/v "$2"} /reg:32 2>/dev/null | tr -d '\r' | sed '/^$/d; s/^/   /' || echo "   (absent)"; }

show_state() {
  section "installation folder: C:\\Program Files (x86)\\PelmoClean"
  if [ -d "$folder" ]; then (cd "$folder" && find . -type f -printf '   %-28p %10s bytes\n' | sort); else echo "   (absent)"; fi
  section "registry (32-bit view)"
  for key in 'HKLM\SOFTWARE\PelmoClean' 'HKCU\SOFTWARE\PelmoClean' \
             'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\PelmoClean'; do
    echo "   [$key]"; reg_show "$key"
  done
  section "Run entry"
  reg_show 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' PelmoClean
  section "shortcuts"
  find "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$product" "$drive_c/users" \
       -path "*$product*" -name '*.lnk' 2>/dev/null | sed "s|$drive_c|   C:|" || true
  section "service PelmoCleanSvc"
  wine sc query PelmoCleanSvc 2>/dev/null | tr -d '\r' | grep -E 'STATE|SERVICE_NAME|FAILED' | sed 's/^/   /' || echo "   (absent)"
}

echo "== installer: $installer ($(stat -c %s "$installer") bytes)"
echo "== running: orlinstaller.exe /InstallSlience true   (prefix $prefix)"
set +e
timeout 600 wine "$installer" /InstallSlience true
rc=$?
set -e
# The installer's exit codes are the Windows Installer's (README, "Exit codes").
exit_meaning() {
  case $1 in
    0) echo "installed" ;;
    1602) echo "cancelled by the user" ;;
    1603) echo "install failure" ;;
    1618) echo "another installation is already running" ;;
    1150) echo "needs a newer Windows" ;;
    1638) echo "another installation of the product exists" ;;
    124) echo "did not end within the time limit" ;;
    *) echo "unexpected" ;;
  esac
}
echo "== exit code: $rc ($(exit_meaning "$rc"))"
show_state
section "statistics journal (kqstat.dll calls)"
sed 's/^/   /' "$report/kqstat.journal" 2>/dev/null || echo "   (none)"
section "statistics collector on 127.0.0.1:$port"
sed 's/^/   /' "$posts"
log=$(ls -1 "$drive_c/users/$(id -un)/Temp"/PLInstall_*.log 2>/dev/null | tail -n1 || true)
section "log: ${log:-none}"
[ -n "$log" ] && sed 's/^/   /' "$log"

if [ $uninstall = 1 ]; then
  section "uninstalling: Uninstall.exe /S"
  set +e
  timeout 600 wine "$folder/Uninstall.exe" /S
  urc=$?
  set -e
  echo "   exit code: $urc"
  echo; echo "== what remains after the uninstallation"
  show_state
  section "statistics journal after the uninstallation"
  sed 's/^/   /' "$report/kqstat.journal" 2>/dev/null || echo "   (none)"
  ulog=$(ls -1 "$drive_c/users/$(id -un)/Temp"/PLUninstall_*.log 2>/dev/null | tail -n1 || true)
  section "uninstall log: ${ulog:-none}"
  [ -n "$ulog" ] && sed 's/^/   /' "$ulog"
fi
exit $rc
