#!/usr/bin/env bash
# Checks the page (ESLint, Prettier, TypeScript) and the formatting of the C++ sources of core/ and shell/.
set -euo pipefail
cd "$(dirname "$0")/.."

(cd web && npm run lint)

# Sources only: build folders and generated files are not ours to format.
cpp_files=()
for dir in core shell; do
  [ -d "$dir" ] || continue
  while IFS= read -r -d '' file; do
    cpp_files+=("$file")
  done < <(find "$dir" \
    \( -type d \( -name 'build' -o -name 'build-*' -o -name 'cmake-build-*' -o -name 'generated' -o -name 'node_modules' \) -prune \) \
    -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print0)
done
if ((${#cpp_files[@]})); then
  clang-format --dry-run --Werror "${cpp_files[@]}"
  echo "lint: clang-format clean (${#cpp_files[@]} files)"
else
  echo "lint: no C++ sources to check"
fi
