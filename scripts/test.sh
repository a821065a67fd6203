#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless: once as shipped, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the threaded suites under
# ThreadSanitizer. Any failure or sanitizer report fails. Each build is a preset of
# CMakePresets.json, so one of them alone is e.g. `cmake --preset tsan && cmake --build --preset
# tsan && ctest --preset tsan`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

for preset in release sanitize tsan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
