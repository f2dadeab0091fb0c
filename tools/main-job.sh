#!/usr/bin/env bash
# Builds the installer and performs a real installation with it under Wine, in a fresh
# prefix, then reports what it did: folder and files, registry values, shortcuts, Run
# entry, service, statistics journal and log. By default the installation is silent; with
# --uninstall it then runs the product's uninstaller unattended and reports what remains;
# with --windowed the installer is started normally on the virtual display and a person's
# clicks (X events) take it through its three pages at 100 %, 125 % and 150 % DPI, each
# page saved as a screenshot. Installs what is missing first (Debian 12, as root); safe
# to repeat.
# Usage: tools/main-job.sh [--uninstall | --windowed] [build folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
uninstall=0
windowed=0
case "${1:-}" in
  --uninstall) uninstall=1; shift ;;
  --windowed) windowed=1; shift ;;
esac
build=${1:-$top/build}
mkdir -p "$build" && build=$(cd "$build" && pwd)

bash "$top/cmake/setup-host.sh"
deps=$(bash "$top/cmake/build-deps.sh")
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-mingw32.cmake" \
  -DORL_DEPS_ROOT="$deps" >/dev/null
cmake --build "$build" --target orlinstaller payload_kqstat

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

# --- The windowed run: X events on the installer's window, screenshots from the display.
# Places of the built-in layout's controls (orlinstaller/skin/Layout/Layout.xml), client
# pixels at 96 DPI; the window scales them with the DPI.
shots="$build/main-job-screens"
setup_dir="$drive_c/orl-setup"
im=/usr/bin   # ImageMagick's own programs
win_x=0 win_y=0 win_w=0 win_h=0 win_id=""

set_dpi() {  # the prefix's screen DPI, read by every Wine process of a new session
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -k 2>/dev/null || true
  wineserver -w
  wineserver -p </dev/null >/dev/null 2>&1
  setsid wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}
find_window() {  # the installer window's X id and geometry, once it is mapped
  local tries=0 id=""
  while [ $tries -lt 300 ]; do
    id=$(xdotool search --onlyvisible --name '^TovliC' 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && break
    sleep 0.1; tries=$((tries + 1))
  done
  [ -n "$id" ] || return 1
  win_id=$id
  # The window is created at the layout's size and then scaled for the DPI: wait for that.
  tries=0
  while :; do
    eval "$(xdotool getwindowgeometry --shell "$id" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/win_&/p' | tr 'A-Z' 'a-z' | sed 's/^win_width/win_w/; s/^win_height/win_h/')"
    [ "$win_w" -eq $(( 600 * dpi / 96 )) ] && break
    tries=$((tries + 1)); [ $tries -lt 100 ] || break
    sleep 0.1
  done
}
at() {  # a layout point on the screen: "x y"
  echo "$(( win_x + $1 * dpi / 96 )) $(( win_y + $2 * dpi / 96 ))"
}
pixel() {  # "r g b" of a layout point as the display shows it
  local xy; xy=$(at "$1" "$2")
  "$im/import" -window root -crop "1x1+${xy% *}+${xy#* }" -depth 8 txt:- 2>/dev/null |
    sed -n '2s/.*(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3/p' | awk '{printf "%d %d %d\n", $1, $2, $3}'
}
is_blue() {  # the main buttons' blue: far more blue than red
  local r g b; read -r r g b < <(pixel "$1" "$2")
  [ "${b:-0}" -gt 180 ] && [ $(( ${b:-0} - ${r:-0} )) -gt 120 ]
}
wait_blue() {  # waits until a layout point shows the buttons' blue
  local tries=0
  until is_blue "$1" "$2"; do
    sleep 0.3; tries=$((tries + 1))
    [ $tries -lt "${3:-200}" ] || return 1
  done
}
click() {  # a person's click at a layout point
  local xy; xy=$(at "$1" "$2")
  xdotool mousemove --sync ${xy% *} ${xy#* } sleep 0.2 click 1
}
screenshot() {  # the window and its shadow
  local margin=$(( 24 * dpi / 96 ))
  "$im/import" -window root -crop "$(( win_w + 2 * margin ))x$(( win_h + 2 * margin ))+$(( win_x - margin ))+$(( win_y - margin ))" +repage "$1"
  echo "   screenshot: $1"
}

# One windowed installation at a DPI: first page, install, progress page, completion
# page, start button. Sets rc to the installer's exit code.
windowed_run() {
  dpi=$1
  local percent=$(( dpi * 100 / 96 ))
  set_dpi "$dpi"
  section "windowed installation at $percent % ($dpi DPI): setup.exe, started normally"
  wine "$setup_dir/setup.exe" &
  local pid=$!
  find_window || { echo "   no installer window"; rc=1; return; }
  echo "   window $win_id at ${win_x},${win_y}, ${win_w}x${win_h} pixels"
  wait_blue 300 383 || echo "   first page not seen"
  sleep 0.5
  screenshot "$shots/page1-first-$percent.png"
  click 300 363                       # BtnInstall
  wait_blue 52 388 60 || echo "   progress bar not seen"
  sleep 0.8
  screenshot "$shots/page2-progress-$percent.png"
  wait_blue 300 336 600 || { echo "   completion page not seen"; kill -0 $pid 2>/dev/null || echo "   the installer is gone"; }
  sleep 0.5
  screenshot "$shots/page3-complete-$percent.png"
  click 300 355                       # BtnStart
  local waited=0
  while kill -0 $pid 2>/dev/null && [ $waited -lt 120 ]; do sleep 0.5; waited=$((waited + 1)); done
  if kill -0 $pid 2>/dev/null; then
    echo "   the window did not close after the start button; ending it"
    kill $pid 2>/dev/null || true
  fi
  set +e
  wait $pid
  rc=$?
  set -e
  echo "   exit code: $rc ($(exit_meaning "$rc"))"
  # The started product would make the next installation ask to close it.
  local product_pid
  product_pid=$(sed -n 's/^pid=\([0-9]*\).*/\1/p' "$report/RODOzizoreDezi.journal" 2>/dev/null | tail -n1)
  [ -z "$product_pid" ] || wine taskkill /PID "$product_pid" /F >/dev/null 2>&1 || true
}

echo "== installer: $installer ($(stat -c %s "$installer") bytes)"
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
if [ $windowed = 1 ]; then
  command -v xdotool >/dev/null || { apt-get install -y -qq --no-install-recommends xdotool >/dev/null; }
  rm -rf "$shots"; mkdir -p "$shots" "$setup_dir"
  # Beside the statistics library, which the window's statistics module loads from there.
  cp "$installer" "$setup_dir/setup.exe"
  cp "$build/bin/payload/kqstat.dll" "$setup_dir/"
  echo "== running: C:\\orl-setup\\setup.exe   (prefix $prefix, display $DISPLAY)"
  windowed_run 96
  first_rc=$rc
else
  echo "== running: orlinstaller.exe /InstallSlience true   (prefix $prefix)"
  set +e
  timeout 600 wine "$installer" /InstallSlience true
  rc=$?
  set -e
  echo "== exit code: $rc ($(exit_meaning "$rc"))"
fi
show_state
section "statistics journal (kqstat.dll calls)"
sed 's/^/   /' "$report/kqstat.journal" 2>/dev/null || echo "   (none)"
section "statistics collector on 127.0.0.1:$port"
sed 's/^/   /' "$posts"
log=$(ls -1 "$drive_c/users/$(id -un)/Temp"/PLInstall_*.log 2>/dev/null | tail -n1 || true)
section "log: ${log:-none}"
[ -n "$log" ] && sed 's/^/   /' "$log"

if [ $windowed = 1 ]; then
  # The same road at the two larger scales (installations over the first one).
  windowed_run 120
  windowed_run 144
  set_dpi 96
  rc=$first_rc
  section "screenshots (first page, progress page, completion page at 100 %, 125 %, 150 %)"
  ls -1 "$shots"/*.png | sed 's/^/   /'
fi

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
