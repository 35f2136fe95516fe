#!/usr/bin/env bash
# Checks what a reviewer would otherwise catch by eye: every tracked C++ file in the formatter's
# style, and no leftover of a merge, a patch or an editor (a stale copy is found by searches
# before the live file).
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
stale=$(git ls-files | grep -E '\.(orig|rej|bak|swp)$|~$' || true)
if [ -n "$stale" ]; then
  echo "Stale copies are tracked:"
  echo "$stale"
  status=1
fi
./scripts/setup.sh clang-format-14
format=$(command -v clang-format-14 || command -v clang-format)
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" --dry-run --Werror; then
  echo "Files differ from .clang-format: run 'cmake --build build --target format'"
  status=1
fi
exit $status
