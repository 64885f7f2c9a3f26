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
  cmake --build "$build/core-bench" -j "$(nproc)" --target kwintar_core_bench kwintar_returns_bench \
    kwintar_rebalancing_bench 2>&1); then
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

# The same net worth end to end through the seam in Chromium: the page's wrappers over the built
# module, from the question of which prices are needed to the breakdown, against the native run.
if [ -f web/public/sql-wasm-browser.wasm ] && [ -x /usr/bin/chromium ]; then
  page_line=$( (cd web && npx vitest run --config vitest.bench.config.ts bench/networth 2>&1 || true) |
    grep -ao 'networth-page-ms [0-9.]* native [0-9.]* ratio [0-9.]* first [0-9.]* returning [0-9.]*' | tail -1)
  if [ -n "$page_line" ]; then
    awk '{printf "networth (Chromium, through the seam, once optimised): %s ms, native %s ms, module/native %sx (targets: under 50 ms, within 1.5x); first calculation after loading: %s ms, %.1fx the optimised (target: within 4x); after loading again (module cached): %s ms, %.1fx the optimised\n", $2, $4, $6, $8, $8 / $2, $10, $10 / $2}' <<<"$page_line"
  else
    echo "networth (Chromium): the page measurement failed"
  fi
else
  echo "networth (Chromium): Chromium or the module is missing"
fi

# The returns engine over ten years of daily history for 200 instruments, natively, against one
# pass over the same history rows; then the same program as WebAssembly under Node.
returns_native=$("$build/core-bench/kwintar_returns_bench" --image "$build/core-bench/returns.db" \
  "$build/core-bench/returns-args.json")
echo "$returns_native"
if log=$(emcmake cmake -S core/bench -B "$build/core-bench-wasm" -DCMAKE_BUILD_TYPE=Release 2>&1 &&
  cmake --build "$build/core-bench-wasm" -j "$(nproc)" --target kwintar_returns_bench 2>&1); then
  # Node 20 would fetch the .wasm by path and fail; without fetch the glue reads the file.
  returns_wasm=$(node --no-experimental-fetch "$build/core-bench-wasm/kwintar_returns_bench.js")
  native_engine=$(awk '/^returns: engine \(/ {print $(NF-1)}' <<<"$returns_native")
  wasm_engine=$(awk '/^returns: engine \(/ {print $(NF-1)}' <<<"$returns_wasm")
  echo "returns (module): engine $wasm_engine ms"
  awk -v w="$wasm_engine" -v n="$native_engine" \
    'BEGIN {printf "returns: module/native: %.2fx (target: within 1.5x)\n", w / n}'
  native_data=$(awk '/^returns: performance.data/ {print $(NF-1)}' <<<"$returns_native")
  wasm_data=$(awk '/^returns: performance.data/ {print $(NF-1)}' <<<"$returns_wasm")
  awk -v w="$wasm_data" -v n="$native_data" \
    'BEGIN {printf "returns: performance.data module %s ms, native %s ms, module/native: %.2fx\n", w, n, w / n}'
else
  echo "$log" >&2
  echo "returns (module): not built"
fi

# The dashboard's performance data of the same portfolio in Chromium, on the page's main thread
# (over 100 ms, the page computes it in a worker), and the image export the worker path costs.
if [ -f web/public/sql-wasm-browser.wasm ] && [ -x /usr/bin/chromium ]; then
  page_line=$( (cd web && npx vitest run --config vitest.bench.config.ts bench/performance 2>&1 || true) |
    grep -ao 'performance-page-ms [0-9.]* native [0-9.]* ratio [0-9.]* snapshot-ms [0-9.]* image-mb [0-9.]*' | tail -1)
  if [ -n "$page_line" ]; then
    awk '{printf "returns (Chromium, main thread): %s ms, native %s ms, module/native %sx (over 100 ms: computed in a worker); snapshot export %s ms for %s MB\n", $2, $4, $6, $8, $10}' <<<"$page_line"
  else
    echo "returns (Chromium): the page measurement failed"
  fi
else
  echo "returns (Chromium): Chromium or the module is missing"
fi

# One rebalancing plan (200 instruments, 10 accounts, cost lots from 10,000 transactions),
# natively and as WebAssembly under Node.
rebalancing_native=$("$build/core-bench/kwintar_rebalancing_bench")
echo "$rebalancing_native"
if log=$(cmake --build "$build/core-bench-wasm" -j "$(nproc)" --target kwintar_rebalancing_bench 2>&1); then
  rebalancing_wasm=$(node --no-experimental-fetch "$build/core-bench-wasm/kwintar_rebalancing_bench.js")
  native_plan=$(awk '/^rebalancing: plan/ {print $(NF-1)}' <<<"$rebalancing_native")
  wasm_plan=$(awk '/^rebalancing: plan/ {print $(NF-1)}' <<<"$rebalancing_wasm")
  echo "rebalancing (module): plan $wasm_plan ms"
  awk -v w="$wasm_plan" -v n="$native_plan" \
    'BEGIN {printf "rebalancing: module/native: %.2fx (target: within 1.5x)\n", w / n}'
else
  echo "$log" >&2
  echo "rebalancing (module): not built"
fi

# Saving a 10 MB image: durable write, the db_write command and the ratio to a plain memcpy.
if [ -x "$build/shell/kwintar_storage_bench" ]; then
  "$build/shell/kwintar_storage_bench"
else
  echo "storage: not built (run make shell first)"
fi

# The same save from the page: the module's export of a ~10 MB database, the bridge's round
# trips timed inside the real page under Xvfb, and the two together against a durable write
# (write, fsync, rename) of the same bytes.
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

# Cold start to the first screen on a fresh profile, in the shell and in Chromium, each against the
# module's own fetch and compile in the same page.
if [ -x "$build/shell/kwintar_start_bench" ]; then
  if [ "$(id -u)" = 0 ]; then export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1; fi
  bash scripts/with-xvfb.sh "$build/shell/kwintar_start_bench" \
    2> >(grep -v -e 'session bus' -e '^$' >&2)
else
  echo "start: not built (run make shell first)"
fi
if [ -f web/dist-app/index.html ] && [ -x /usr/bin/chromium ]; then
  node web/bench/start-bench.mjs
else
  echo "start: Chromium or the built page is missing"
fi

# One unlock (600000 PBKDF2-SHA-256 iterations, key unwrap, payload) in Chromium through the
# page's crypto module, against the same derivation by OpenSSL through Python's hashlib.
page_ms=$( (cd web && npx vitest run --config vitest.bench.config.ts bench/unlock 2>&1 || true) |
  awk '/unlock-page-ms/ {print $2}' | tail -1)
native_ms=$(python3 - <<'PY'
import hashlib, statistics, time
runs = []
for _ in range(3):
    start = time.perf_counter()
    hashlib.pbkdf2_hmac("sha256", "hasło do pomiaru czasu".encode(), bytes(16), 600000)
    runs.append((time.perf_counter() - start) * 1000)
print(f"{statistics.median(runs):.1f}")
PY
)
if [ -n "$page_ms" ]; then
  echo "unlock: page (Chromium, Web Crypto) ${page_ms} ms, native (OpenSSL via hashlib) ${native_ms} ms," \
    "ratio $(awk -v p="$page_ms" -v n="$native_ms" 'BEGIN {printf "%.2f", p / n}')"
else
  echo "unlock: the page measurement failed (run make web first)"
fi
