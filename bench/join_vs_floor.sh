#!/usr/bin/env bash
# How close tessaro-join comes to the floor of a join: the wall time of the ffmpeg tool only
# encoding a 44 100 Hz 16-bit stereo WAV of the output's sound to wmav2 at 128 kbit/s in ASF.
# Also keeps the ffmpeg tool doing the whole join (decode, resample, concatenate, encode) in the
# comparison. Four workloads, run interleaved RUNS times each; prints every ratio's median, min
# and max, the median wall times and the peak memory (largest of the runs) of each side.
#   bench/join_vs_floor.sh [BUILD_DIR] [RUNS] [WORKLOADS]
# WORKLOADS: comma-separated from mixed (four 150 s files: MP3, Ogg, FLAC, MP4), short (300
# files of 3 s: MP3, Ogg and FLAC), long (one 60-minute FLAC), hires (two 5-minute 96 kHz
# 24-bit WAVs); default all. Inputs are generated once and kept in TESSARO_BENCH_INPUTS
# (default ~/.cache/tessaro-bench). BASELINE_JOIN=/path/to/another/tessaro-join runs that one
# too, interleaved, for a before/after table. Wall times are noisy on a loaded machine: run
# it on an idle one, or read the medians.
set -euo pipefail
build=${1:-build}
runs=${2:-5}
workloads=${3:-mixed,short,long,hires}
join="$build/bin/tessaro-join"
baseline=${BASELINE_JOIN:-}
inputs=${TESSARO_BENCH_INPUTS:-$HOME/.cache/tessaro-bench}
[ -x "$join" ] || { echo "build tessaro-join first ($join)" >&2; exit 1; }
[ -z "$baseline" ] || [ -x "$baseline" ] || { echo "no such join: $baseline" >&2; exit 1; }
if [ ! -x /usr/bin/time ]; then
  apt-get install -y time >/dev/null
fi
mkdir -p "$inputs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gen() { ffmpeg -v error -y "$@"; }
# A tone with a little noise under it, so the coders see more than a pure sine.
sound() { # seconds rate frequency
  echo "sine=frequency=$3:duration=$1:sample_rate=$2[t];anoisesrc=duration=$1:sample_rate=$2:amplitude=0.02:seed=$3[n];[t][n]amix=inputs=2:normalize=0"
}

make_mixed() {
  local d="$inputs/mixed"
  [ -f "$d/done" ] && return
  mkdir -p "$d"
  gen -filter_complex "$(sound 150 48000 440)" -ac 2 -b:a 192k "$d/a.mp3"
  gen -filter_complex "$(sound 150 22050 660)" -ac 1 -c:a libvorbis "$d/b.ogg"
  gen -filter_complex "$(sound 150 44100 880)" -ac 2 "$d/c.flac"
  gen -f lavfi -i "testsrc=size=64x64:rate=2:duration=150" -filter_complex "$(sound 150 44100 550)" \
      -c:v libx264 -preset ultrafast -c:a aac -shortest "$d/d.mp4"
  touch "$d/done"
}
make_short() {
  local d="$inputs/short"
  [ -f "$d/done" ] && return
  mkdir -p "$d"
  local i
  for i in $(seq -w 0 99); do
    gen -filter_complex "$(sound 3 44100 $((300 + 10#$i * 7)))" -ac 2 -b:a 128k "$d/$i-a.mp3"
    gen -filter_complex "$(sound 3 48000 $((400 + 10#$i * 5)))" -ac 2 -c:a libvorbis "$d/$i-b.ogg"
    gen -filter_complex "$(sound 3 44100 $((500 + 10#$i * 3)))" -ac 2 "$d/$i-c.flac"
  done
  touch "$d/done"
}
make_long() {
  local d="$inputs/long"
  [ -f "$d/done" ] && return
  mkdir -p "$d"
  gen -filter_complex "$(sound 3600 44100 440)" -ac 2 "$d/a.flac"
  touch "$d/done"
}
make_hires() {
  local d="$inputs/hires"
  [ -f "$d/done" ] && return
  mkdir -p "$d"
  gen -filter_complex "$(sound 300 96000 440)" -ac 2 -c:a pcm_s24le "$d/a.wav"
  gen -filter_complex "$(sound 300 96000 660)" -ac 2 -c:a pcm_s24le "$d/b.wav"
  touch "$d/done"
}

# The ffmpeg tool's whole join: every input resampled to 44 100 Hz 16-bit stereo and
# concatenated. With -c:a pcm_s16le into a WAV it is also how the floor's input is made. Sets
# whole_join to the command.
whole_join_command() { # output codec-args... -- inputs...
  local output=$1; shift
  local codec=()
  while [ "$1" != "--" ]; do codec+=("$1"); shift; done
  shift
  local filter="" labels="" args=() i=0 input
  for input in "$@"; do
    args+=(-i "$input")
    filter+="[$i:a]aresample=44100,aformat=sample_fmts=s16:channel_layouts=stereo[a$i];"
    labels+="[a$i]"
    i=$((i + 1))
  done
  filter+="${labels}concat=n=$#:v=0:a=1[out]"
  whole_join=(ffmpeg -v error -y "${args[@]}" -filter_complex "$filter" -map "[out]" "${codec[@]}" "$output")
}

measure() { # label command...: appends "label seconds peak-kB" to the workload's log
  local label=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" ||
    { cat "$work/stderr.txt" >&2; exit 1; }
  echo "$label $(cat "$work/time.txt")" >>"$work/$workload.log"
}

list_inputs() {
  find "$inputs/$1" -type f ! -name done ! -name floor.wav | sort
}

IFS=, read -r -a chosen <<<"$workloads"
for workload in "${chosen[@]}"; do
  echo "preparing $workload in $inputs/$workload" >&2
  "make_$workload"
  if [ ! -f "$inputs/$workload/floor.wav" ]; then
    mapfile -t files < <(list_inputs "$workload")
    whole_join_command "$inputs/$workload/floor.wav" -c:a pcm_s16le -- "${files[@]}"
    "${whole_join[@]}"
  fi
  : >"$work/$workload.log"
done

for run in $(seq "$runs"); do
  for workload in "${chosen[@]}"; do
    echo "run $run/$runs: $workload" >&2
    mapfile -t files < <(list_inputs "$workload")
    measure join "$join" "$work/join.wma" "${files[@]}"
    measure floor ffmpeg -v error -y -i "$inputs/$workload/floor.wav" -c:a wmav2 -b:a 128k "$work/floor.wma"
    whole_join_command "$work/ffmpeg.wma" -c:a wmav2 -b:a 128k -- "${files[@]}"
    measure ffmpeg "${whole_join[@]}"
    if [ -n "$baseline" ]; then
      measure baseline "$baseline" "$work/baseline.wma" "${files[@]}"
    fi
  done
done

# Per run, each side's time over the floor's; then median, min and max of those, the median
# wall time and the largest peak memory.
summary() { # log
  awk '
    function sort(a, n,   i, j, x) {
      for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
    }
    function median(a, n) { return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    $1 == "join" { run++ }
    { wall[$1, run] = $2; if ($3 > top[$1]) top[$1] = $3; seen[$1] = 1 }
    END {
      for (side in seen) {
        for (r = 1; r <= run; r++) { t[r] = wall[side, r]; q[r] = wall[side, r] / wall["floor", r] }
        sort(t, run); sort(q, run)
        printf "  %-9s %9.2f %11.1f   %5.2f %5.2f %5.2f\n", side, median(t, run), top[side] / 1024, median(q, run), q[1], q[run]
      }
    }' "$1" | sort
}

echo
echo "runs: $runs, load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
for workload in "${chosen[@]}"; do
  echo
  echo "$workload: $(list_inputs "$workload" | wc -l) inputs, $(ffprobe -v error -show_entries format=duration \
        -of csv=p=0 "$inputs/$workload/floor.wav") s of sound"
  printf '  %-9s %9s %11s   %17s\n' "" "wall (s)" "peak (MiB)" "/ floor: med min max"
  summary "$work/$workload.log"
done
