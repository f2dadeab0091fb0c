#!/usr/bin/env bash
# Runs every benchmark (bench/<topic>/run.sh) against the build in $1 (default: build)
# and prints their tables: each row is a measurement of ours beside its reference, as a
# ratio, all taken side by side in the same run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
status=0
for runner in "$here"/*/run.sh; do
  [ -e "$runner" ] || continue
  echo "== $(basename "$(dirname "$runner")")"
  bash "$runner" "$build" || status=1
done
exit $status
