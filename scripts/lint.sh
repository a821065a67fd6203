#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy's checks) over the program's own sources as the release build
# compiles them (build/compile_commands.json, made by `cmake --preset release`); any finding
# fails, listed once however many sources include its header. Tests and benchmarks are left
# out: slow to analyse, and their findings would mostly be GoogleTest's macros.
# Compiler warnings count as findings with or without CI, so a local run sees what CI sees.
# Usage: scripts/lint.sh [BUILD-FOLDER] [FILE-REGEX]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
files=${2:-"$PWD/(src|platform|components)/.*\.cpp$"}
tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy)
if [ ! -f "$build/compile_commands.json" ]; then
  echo "no $build/compile_commands.json: run cmake --preset release first" >&2
  exit 2
fi
status=0
output=$("$tidy" -p "$build" -j "$(nproc)" -quiet -extra-arg=-Werror "$files" 2>&1 | sed "s/\x1b\[[0-9;]*m//g") || status=$?
findings=$(grep -E ': (warning|error): ' <<<"$output" | sed 's/,-warnings-as-errors\]$/]/' | sort -u || true)
if [ -n "$findings" ] || [ "$status" -ne 0 ]; then
  printf '%s\n' "${findings:-$output}" >&2
  echo "lint: $(grep -c . <<<"$findings") findings" >&2
  exit 1
fi
echo "lint: clean"
