#!/usr/bin/env bash
# Cross-builds every dependency once into the cache (see deps/_common.bash); prints the
# root folder the build takes as ORL_DEPS_ROOT.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for s in "$here"/deps/*.sh; do bash "$s" >&2; done
echo "${ORL_CACHE:-/var/cache/orlinstaller}/deps/root"
