#!/usr/bin/env bash
# The environment of one test run: a fresh Wine prefix, a virtual display and a
# persistent wineserver. "start DIR" makes it and writes DIR/env.sh, which wine-run.sh
# reads; "stop DIR" ends the display and the wineserver.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cmd=${1:?start|stop}; dir=${2:?folder}

stop() {
  [ -f "$dir/env.sh" ] || return 0
  # shellcheck disable=SC1091
  source "$dir/env.sh"
  wineserver -k 2>/dev/null || true
  [ -f "$dir/xvfb.pid" ] && kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
  rm -f "$dir/env.sh" "$dir/xvfb.pid"
}

case "$cmd" in
  start)
    stop
    mkdir -p "$dir"
    "$here/wine-prefix.sh" fresh "$dir/prefix" >/dev/null
    display=""
    for n in $(seq 91 250); do
      [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
      setsid Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp </dev/null >"$dir/xvfb.log" 2>&1 &
      echo $! >"$dir/xvfb.pid"
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      if [ -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
      kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
    done
    [ -n "$display" ] || { echo "no display could be started" >&2; exit 1; }
    printf 'export WINEPREFIX=%q DISPLAY=%q WINEDEBUG=-all\n' "$dir/prefix" "$display" >"$dir/env.sh"
    WINEPREFIX="$dir/prefix" wineserver -p </dev/null >/dev/null 2>&1
    # The first program of a session starts the prefix's service processes; start them
    # here, detached from the pipes through which CTest reads a test's output (CTest
    # would otherwise wait for those long-lived processes to close them).
    (source "$dir/env.sh"; setsid wine cmd /c exit </dev/null >/dev/null 2>&1) || true
    echo "test environment: prefix $dir/prefix, display $display" ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
