#!/usr/bin/env bash
# UI engine: markup parse-and-build per element at 1k/10k/100k elements (ratio against
# the 1k run; flat = no quadratic behaviour) and a warm image lookup against a cold load;
# then a full repaint of a 600x460 layered window against a plain UpdateLayeredWindow of
# the same area, with the skin reads of repeated repaints (on a virtual display).
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
for exe in ui_bench ui_paint_bench; do
  [ -f "$build/bin/$exe.exe" ] || { echo "$exe.exe missing: ninja -C $build $exe" >&2; exit 1; }
done
bash "$src/cmake/wine-run.sh" "$build/bin/ui_bench.exe" | tr -d '\r'
# The paint benchmark needs windows: its own prefix and display for the run.
env_dir="$build/bench-ui-env"
bash "$src/cmake/test-env.sh" start "$env_dir" >/dev/null
trap 'bash "$src/cmake/test-env.sh" stop "$env_dir" >/dev/null' EXIT
ORL_TEST_ENV="$env_dir/env.sh" bash "$src/cmake/wine-run.sh" "$build/bin/ui_paint_bench.exe" | tr -d '\r'
