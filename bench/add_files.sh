#!/usr/bin/env bash
# Adds COUNT short files of mixed kinds to the main window through its drop (the real add
# path) a few times and prints each run's wall time, the longest time the window went without
# painting, and the median. The files are made once with the ffmpeg tool (a few originals per
# kind, copied under numbered names) and kept in CACHE for later runs.
#   bench/add_files.sh [BUILD_DIR] [COUNT] [RUNS] [CACHE]
set -euo pipefail
build=${1:-build}
count=${2:-1000}
runs=${3:-3}
cache=${4:-${XDG_CACHE_HOME:-$HOME/.cache}/tessaro-bench/add-$count}
adder="$build/bin/add_files"
[ -x "$adder" ] || { echo "build add_files first ($adder)" >&2; exit 1; }

if [ ! -f "$cache/.complete" ]; then
  echo "making $count files in $cache" >&2
  mkdir -p "$cache/originals"
  originals=()
  for s in 1.2 2.5 3.7; do
    o="$cache/originals/s$s"
    ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=$s" -ar 44100 -ac 2 "$o.wav"
    ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=$s" -ar 48000 -ac 2 "$o.mp3"
    ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=$s" -ar 22050 -ac 1 -c:a libvorbis "$o.ogg"
    ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=$s" "$o.flac"
    ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=$s" -c:a aac "$o.m4a"
    ffmpeg -v error -y -f lavfi -i "testsrc=size=32x32:rate=5:duration=$s" -f lavfi -i "sine=duration=$s" \
           -c:v libx264 -preset ultrafast -c:a aac -shortest "$o.mp4"
    originals+=("$o.wav" "$o.mp3" "$o.ogg" "$o.flac" "$o.m4a" "$o.mp4")
  done
  for i in $(seq 1 "$count"); do
    o=${originals[$(( (i - 1) % ${#originals[@]} ))]}
    cp "$o" "$cache/$(printf '%05d' "$i").${o##*.}"
  done
  touch "$cache/.complete"
fi

files=("$cache"/[0-9]*)
echo "cores: $(nproc); load: $(cut -d' ' -f1-3 /proc/loadavg)"
"$adder" "$runs" "${files[@]}"
