#!/usr/bin/env bash
# Runs Kwintar's benchmarks; each prints its own figures.
set -euo pipefail
cd "$(dirname "$0")/.."
found=0
for b in build/core-bench/kwintar_core_bench; do
  if [ -x "$b" ]; then found=1; "$b"; fi
done
[ "$found" = 1 ] || echo "bench: no benchmarks are built yet"
