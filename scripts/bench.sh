#!/usr/bin/env bash
# Runs Kwintar's benchmarks; each prints its own figures.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build

# Valuation and allocation of a generated portfolio, and its net worth read from a database: a
# native Release build, then the same calls through the WebAssembly module that `make build`
# made, and the ratio of the two.
# The compiler's output is shown only when the build fails.
if ! log=$(cmake -S core/bench -B "$build/core-bench" -DCMAKE_BUILD_TYPE=Release 2>&1 &&
  cmake --build "$build/core-bench" -j "$(nproc)" --target kwintar_core_bench 2>&1); then
  echo "$log" >&2
  exit 1
fi
"$build/core-bench/kwintar_core_bench" --workload "$build/core-bench/workload.json" \
  --image "$build/core-bench/networth.db"
if [ -f "$build/core-wasm/kwintar-core.wasm" ]; then
  node core/bench/module_bench.mjs "$build/core-bench/workload.json" "$build/core-wasm"
else
  echo "module: not built (run make core-wasm first)"
fi

# Saving a 10 MB image: durable write, the db_write command and the ratio to a plain memcpy.
if [ -x "$build/shell/kwintar_storage_bench" ]; then
  "$build/shell/kwintar_storage_bench"
else
  echo "storage: not built (run make shell first)"
fi

# The same save from the page: the module's export of a ~10 MB database, the bridge's round
# trips timed inside the real page under Xvfb, and the two together against a memcpy.
export_ms=""
image_bytes=$((10 * 1024 * 1024))
if [ -f "$build/core-wasm/kwintar-core.wasm" ]; then
  exported=$(node core/bench/export_bench.mjs "$build/core-wasm")
  echo "$exported"
  image_bytes=$(awk '/^export: image/ {print $3}' <<<"$exported")
  export_ms=$(awk '/^export: kw_export and copy out/ {print $(NF-1)}' <<<"$exported")
else
  echo "export: not built (run make core-wasm first)"
fi
if [ -x "$build/shell/kwintar_bridge_bench" ]; then
  # WebKit's sandbox cannot start as root under Xvfb; the program itself never sets this.
  if [ "$(id -u)" = 0 ]; then export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1; fi
  # GTK's notes about the missing session bus are not figures.
  bridge_args=("$image_bytes")
  if [ -n "$export_ms" ]; then bridge_args+=("$export_ms"); fi
  bash scripts/with-xvfb.sh "$build/shell/kwintar_bridge_bench" "${bridge_args[@]}" \
    2> >(grep -v -e 'session bus' -e '^$' >&2)
else
  echo "bridge: not built (run make shell first)"
fi
