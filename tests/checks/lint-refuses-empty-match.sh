#!/usr/bin/env bash
# scripts/lint.sh given a build whose sources are another checkout's (or none) must fail
# rather than report "clean" having looked at nothing.
set -uo pipefail
repository=$(cd "$(dirname "$0")/../.." && pwd)
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
echo "CMAKE_HOME_DIRECTORY:INTERNAL=/elsewhere/tessaro" >"$build/CMakeCache.txt"
echo '[{"directory": "/elsewhere/tessaro/build", "file": "/elsewhere/tessaro/tests/src/OnlyATest.cpp", "command": "c++ -c"}]' \
  >"$build/compile_commands.json"
output=$("$repository/scripts/lint.sh" "$build" 2>&1)
status=$?
if [ "$status" -eq 0 ] || ! grep -q "lint: no source in" <<<"$output"; then
  echo "lint.sh passed a build with no matching source (status $status): $output" >&2
  exit 1
fi
echo "lint.sh refused: $output"
