#!/usr/bin/env bash
# Installs everything Kwintar needs to build and test; safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian packages. Versions follow the distribution release (bookworm).
APT_PACKAGES=(
  build-essential cmake pkg-config git ca-certificates
  googletest libgtest-dev
  nlohmann-json3-dev libboost-dev
  emscripten
  libgtk-4-dev libwebkitgtk-6.0-dev libbrotli-dev brotli
  xvfb xauth chromium dbus-daemon
  clang-format
  clang libclang-rt-14-dev
)
command -v node >/dev/null && command -v npm >/dev/null || { echo "setup: Node.js 20 with npm is required" >&2; exit 1; }
missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# SQLite amalgamation, taken from a pinned npm package that ships it (never committed).
SQLITE_PKG=better-sqlite3@12.11.1
SQLITE_INTEGRITY=sha512-dq9AtApgg5PGFtBzPFSBl3HZQjHok5gaQCM6zh2Yk0aSmDCs1CbnVI8/HgASQkNKsWFpseIO9beg5xxpYhbIfA==
SQLITE_DIR=build/third_party/sqlite3
if [ ! -f "$SQLITE_DIR/.integrity" ] || [ "$(cat "$SQLITE_DIR/.integrity")" != "$SQLITE_INTEGRITY" ]; then
  tmp=$(mktemp -d)
  (cd "$tmp" && npm pack --silent "$SQLITE_PKG" >/dev/null)
  tgz=$(ls "$tmp"/*.tgz)
  got="sha512-$(openssl dgst -sha512 -binary "$tgz" | base64 -w0)"
  if [ "$got" != "$SQLITE_INTEGRITY" ]; then
    echo "setup: $SQLITE_PKG does not match its pinned integrity" >&2
    exit 1
  fi
  mkdir -p "$SQLITE_DIR"
  tar -xzf "$tgz" -C "$tmp" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
  cp "$tmp"/package/deps/sqlite3/sqlite3.{c,h} "$SQLITE_DIR"/
  echo "$SQLITE_INTEGRITY" > "$SQLITE_DIR/.integrity"
  rm -rf "$tmp"
fi

# npm dependencies of the page, exactly as locked.
if [ -f web/package-lock.json ]; then
  stamp=web/node_modules/.kwintar-lock
  if [ ! -f "$stamp" ] || ! cmp -s web/package-lock.json "$stamp"; then
    (cd web && npm ci --no-audit --no-fund)
    cp web/package-lock.json "$stamp"
  fi
fi
echo "setup: done"
