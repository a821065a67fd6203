#!/usr/bin/env bash
# What tessaro-join costs before it joins anything: the libraries it loads, and the median wall
# and CPU time of `--version` and of a join of one 1 s file, over RUNS runs each. Figures are
# noisy on a busy machine: compare runs taken together.
#   bench/join_start.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-10}
join="$build/bin/tessaro-join"
[ -x "$join" ] || { echo "build tessaro-join first ($join)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=1:sample_rate=44100" -ac 2 "$work/in.ogg"

# The loader's own list, so that libraries loaded while running count too.
loaded=$(LD_DEBUG=files "$join" "$work/out.wma" "$work/in.ogg" 2>&1 >/dev/null | grep -c "calling init:" || true)
echo "libraries loaded by a join: $loaded"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
measure() { # label, then the command line
  local label=$1
  shift
  for _ in $(seq "$runs"); do
    rm -f "$work/out.wma"
    /usr/bin/time -f "%e %U %S" -o "$work/time.txt" "$@" >/dev/null 2>&1
    cat "$work/time.txt"
  done >"$work/times.txt"
  echo "$label: wall $(awk '{ print $1 }' "$work/times.txt" | median) s, CPU $(awk '{ print $2 + $3 }' "$work/times.txt" | median) s (median of $runs)"
}
measure "--version" "$join" --version
measure "join of 1 s" "$join" "$work/out.wma" "$work/in.ogg"
