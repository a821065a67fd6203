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
if [ ! -f "$build/compile_commands.json" ]; then
  echo "no $build/compile_commands.json: run cmake --preset release first" >&2
  exit 2
fi
# The sources as the build names them, wherever that checkout is: a regex made from this
# checkout's folder would match nothing in another's build and pass having checked nothing.
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
files=${2:-"^$source_dir/(src|platform|components)/.*\.cpp$"}
matched=$(python3 -c 'import json, re, sys
pattern = re.compile(sys.argv[2])
print(sum(1 for entry in json.load(open(sys.argv[1])) if pattern.search(entry["file"])))' "$build/compile_commands.json" "$files")
if [ "$matched" -eq 0 ]; then
  echo "lint: no source in $build/compile_commands.json matches $files" >&2
  exit 1
fi
tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy)
status=0
output=$("$tidy" -p "$build" -j "$(nproc)" -quiet -extra-arg=-Werror "$files" 2>&1 | sed "s/\x1b\[[0-9;]*m//g") || status=$?
findings=$(grep -E ': (warning|error): ' <<<"$output" | sed 's/,-warnings-as-errors\]$/]/' | sort -u || true)
if [ -n "$findings" ] || [ "$status" -ne 0 ]; then
  printf '%s\n' "${findings:-$output}" >&2
  echo "lint: $(grep -c . <<<"$findings") findings" >&2
  exit 1
fi
echo "lint: clean ($matched files)"
