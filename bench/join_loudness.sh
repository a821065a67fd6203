#!/usr/bin/env bash
# What evening out loudness costs: tessaro-join --loudness items against a plain join of the
# same files, for a short list (4 inputs of MINUTES min, mixed formats) and a long list (COUNT
# inputs of 20 s), on a first join (nothing measured yet) and a repeated one (the measurements
# cached). Each time is the best of RUNS. Then five pink-noise items from -35 to -14 LUFS are
# joined in items and in book mode and the output is measured by the ffmpeg tool's ebur128
# filter: each item's loudness and true peak, and the whole's.
#   bench/join_loudness.sh [BUILD_DIR] [MINUTES] [COUNT] [RUNS]
set -euo pipefail
build=${1:-build}
minutes=${2:-3}
count=${3:-60}
runs=${4:-3}
join="$build/bin/tessaro-join"
[ -x "$join" ] || { echo "build tessaro-join first ($join)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seconds=$((minutes * 60))
# The join's private folder, and so its cache, lives here; a first join empties it.
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
cache="$TMPDIR/tessaro-$(id -u)/loudness"

gen() { ffmpeg -v error -y "$@"; }
noise() { # noise SECONDS SEED DB OUTPUT [ENCODER OPTIONS...]
  local length=$1 seed=$2 db=$3 out=$4; shift 4
  gen -f lavfi -i "anoisesrc=color=pink:amplitude=0.25:seed=$seed:duration=$length" -af "volume=${db}dB" \
      -ac 2 -ar 44100 "$@" "$out"
}
echo "generating the lists in $work"
short=()
noise "$seconds" 1 -8 "$work/s1.mp3" -b:a 192k; short+=("$work/s1.mp3")
noise "$seconds" 2 4 "$work/s2.ogg" -c:a libvorbis; short+=("$work/s2.ogg")
noise "$seconds" 3 0 "$work/s3.flac"; short+=("$work/s3.flac")
noise "$seconds" 4 -3 "$work/s4.m4a" -c:a aac; short+=("$work/s4.m4a")
long=()
for ((i = 0; i < count; i++)); do
  noise 20 $((i + 10)) $((i % 13 - 8)) "$work/l$i.mp3" -b:a 128k
  long+=("$work/l$i.mp3")
done

best() { # best wall seconds of RUNS runs of the command; BEFORE runs before each
  local best_time=""
  for ((r = 0; r < runs; r++)); do
    eval "$before"
    /usr/bin/time -f "%e" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" || { cat "$work/stderr.txt" >&2; exit 1; }
    local t; t=$(cat "$work/time.txt")
    if [ -z "$best_time" ] || (( $(echo "$t < $best_time" | bc -l) )); then best_time=$t; fi
  done
  echo "$best_time"
}

report() { # report NAME FILES...
  local name=$1; shift
  before=":"
  local plain; plain=$(best "$join" "$work/out.wma" "$@")
  before="rm -rf '$cache'"
  local first; first=$(best "$join" --loudness items "$work/out.wma" "$@")
  before=":"
  "$join" --loudness items "$work/out.wma" "$@" 2>/dev/null
  local again; again=$(best "$join" --loudness items "$work/out.wma" "$@")
  printf '%-36s %8s %8s %+7.1f%% %8s %+7.1f%%\n' "$name" "$plain" "$first" \
    "$(echo "($first - $plain) * 100 / $plain" | bc -l)" "$again" "$(echo "($again - $plain) * 100 / $plain" | bc -l)"
}
echo
printf '%-36s %8s %8s %8s %8s %8s\n' "list (wall s, best of $runs)" plain first extra repeated extra
report "short: 4 x $minutes min" "${short[@]}"
report "long: $count x 20 s" "${long[@]}"

echo
echo "five items of 15 s at -35, -28, -23, -18 and -14 LUFS, measured by ffmpeg's ebur128"
five=()
i=0
for spec in "-35 mp3" "-28 flac" "-23 ogg" "-18 m4a" "-14 wav"; do
  set -- $spec
  i=$((i + 1))
  noise 15 $((i + 100)) "$(echo "$1 + 26.8" | bc)" "$work/five$i.$2"
  five+=("$work/five$i.$2")
done
ebur() { # ebur FILE [FROM TO]: "I LUFS  TP dBTP"
  local filter=ebur128=peak=true
  [ $# -eq 3 ] && filter="atrim=$2:$3,$filter"
  ffmpeg -hide_banner -nostats -i "$1" -af "$filter" -f null - 2>&1 |
    awk '/^ +I:/ {i=$2} /^ +Peak:/ {p=$2} END {printf "%6s LUFS %6s dBTP", i, p}'
}
for mode in off items book; do
  "$join" --loudness "$mode" "$work/five-$mode.wma" "${five[@]}" 2>/dev/null
done
printf '%-8s %-26s %-26s %-26s\n' item input "items (output)" "book (output)"
for ((k = 0; k < 5; k++)); do
  printf '%-8s %-26s %-26s %-26s\n' "$((k + 1))" "$(ebur "${five[$k]}")" \
    "$(ebur "$work/five-items.wma" $((k * 15)) $(((k + 1) * 15)))" "$(ebur "$work/five-book.wma" $((k * 15)) $(((k + 1) * 15)))"
done
printf '%-8s %-26s %-26s %-26s\n' whole "$(ebur "$work/five-off.wma")" "$(ebur "$work/five-items.wma")" "$(ebur "$work/five-book.wma")"
