#!/usr/bin/env bash
# Runs one Windows program under Wine. Uses $WINEPREFIX when the caller set one (a test
# run's own prefix); otherwise the build's private prefix, made from the cached template.
set -e
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# A test run's environment (prefix, display) when CTest points at one.
if [ -n "${ORL_TEST_ENV:-}" ] && [ -f "$ORL_TEST_ENV" ]; then
  # shellcheck disable=SC1090
  source "$ORL_TEST_ENV"
fi
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX="${ORL_BUILD_WINEPREFIX:-/tmp/orl-build-wineprefix-$(id -u)}"
  # Parallel build steps share the prefix: the first one makes it, the others wait.
  if [ ! -f "$WINEPREFIX/.complete" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    (flock 9; [ -f "$WINEPREFIX/.complete" ] || "$here/wine-prefix.sh" fresh "$WINEPREFIX" >/dev/null) 9>"$WINEPREFIX.lock"
  fi
fi
export WINEDEBUG=${WINEDEBUG:--all}
exec wine "$@"
