#!/usr/bin/env bash
# Cross-builds every dependency once into the cache (see deps/_common.bash); prints the
# root folder the build takes as ORL_DEPS_ROOT.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache="${ORL_CACHE:-/var/cache/orlinstaller}"
mkdir -p "$cache/deps"
# Builds started at the same time take turns: a second one finds the first one's results.
exec 9>"$cache/deps/.lock"
flock 9
for s in "$here"/deps/*.sh; do bash "$s" >&2; done
echo "$cache/deps/root"
