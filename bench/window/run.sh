#!/usr/bin/env bash
# Installer window: process start to the window's first paint against a minimal Win32
# window program, and the window thread's longest unanswered message while a real
# installation runs (probe against the idle minimal window), on a fresh prefix and
# virtual display of its own.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
for exe in window_bench window_bench_minimal orlinstaller; do
  [ -f "$build/bin/$exe.exe" ] || { echo "$exe.exe missing: ninja -C $build $exe" >&2; exit 1; }
done
env_dir="$build/bench-window-env"
bash "$src/cmake/test-env.sh" start "$env_dir" >/dev/null
trap 'bash "$src/cmake/test-env.sh" stop "$env_dir" >/dev/null' EXIT
ORL_TEST_ENV="$env_dir/env.sh" bash "$src/cmake/wine-run.sh" "$build/bin/window_bench.exe" "${ORL_WINDOW_BENCH_ROUNDS:-5}" | tr -d '\r'
