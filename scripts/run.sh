#!/usr/bin/env bash
# Starts Kwintar: the desktop program on a display, or, without one, the built page served on
# loopback with its security policy (the address is printed).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/shell/kwintar "$@"
fi
exec node web/bench/serve-page.mjs
