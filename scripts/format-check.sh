#!/usr/bin/env bash
# Fails, listing them, when C++ files of the tree differ from .clang-format's layout.
# scripts/format-check.sh --fix formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format)
files() { git ls-files -z -- src platform components tests bench | grep -zE '\.(cpp|h)$'; }
if [ "${1:-}" = "--fix" ]; then
  files | xargs -0 -n 50 "$format" -i
  exit 0
fi
# One line a misplaced spot, "file:line:column: error: ..."; keep the file names.
unformatted=$(files | xargs -0 -n 50 "$format" --dry-run 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: .*code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
  echo "not formatted (scripts/format-check.sh --fix formats them):" >&2
  sed 's/^/  /' <<<"$unformatted" >&2
  exit 1
fi
echo "format: $(files | tr -cd '\0' | wc -c) files formatted"
