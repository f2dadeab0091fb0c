#!/usr/bin/env bash
# UI engine: markup parse-and-build per element at 1k/10k/100k elements (ratio against
# the 1k run; flat = no quadratic behaviour) and a warm image lookup against a cold load.
set -euo pipefail
build=${1:?build folder}
here=$(cd "$(dirname "$0")" && pwd)
exe="$build/bin/ui_bench.exe"
[ -f "$exe" ] || { echo "ui_bench.exe missing: ninja -C $build ui_bench" >&2; exit 1; }
bash "$here/../../cmake/wine-run.sh" "$exe" | tr -d '\r'
