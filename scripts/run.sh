#!/usr/bin/env bash
# Installs what is missing, builds Tessaro and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The release preset's folder and type, so this build and the checks' share one cache.
cmake --preset release >/dev/null
cmake --build --preset release
exec build/bin/Tessaro "$@"
