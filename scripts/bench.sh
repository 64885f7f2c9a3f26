#!/usr/bin/env bash
# Runs Kwintar's benchmarks; each prints its own figures.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build

# Valuation and allocation of a generated portfolio: a native Release build, then the same
# calls through the WebAssembly module that `make build` made, and the ratio of the two.
# The compiler's output is shown only when the build fails.
if ! log=$(cmake -S core/bench -B "$build/core-bench" -DCMAKE_BUILD_TYPE=Release 2>&1 &&
  cmake --build "$build/core-bench" -j "$(nproc)" --target kwintar_core_bench 2>&1); then
  echo "$log" >&2
  exit 1
fi
native=$("$build/core-bench/kwintar_core_bench" --workload "$build/core-bench/workload.json")
echo "$native"
native_ms=$(awk '/^native:/ {print $2}' <<<"$native")
if [ -f "$build/core-wasm/kwintar-core.wasm" ]; then
  node core/bench/module_bench.mjs "$build/core-bench/workload.json" "$build/core-wasm" "$native_ms"
else
  echo "module: not built (run make core-wasm first)"
fi

# Saving a 10 MB image: durable write, the db_write command and the ratio to a plain memcpy.
if [ -x "$build/shell/kwintar_storage_bench" ]; then
  "$build/shell/kwintar_storage_bench"
else
  echo "storage: not built (run make shell first)"
fi
