#!/usr/bin/env bash
# What checking a stated length against where a file really ends costs, per container, on
# one-hour files: each is measured once with the program's duration probe (one process a
# file, so each time includes starting it) and the time and the length are printed, beside
# the means that container's end is found by. A one-second file of each kind gives the
# process's own cost to subtract.
#   bench/probe_lengths.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build}
seconds=${2:-3600}
probe="$build/bin/probe_files"
[ -x "$probe" ] || { echo "build probe_files first ($probe)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_set() { # DURATION PREFIX
  local d=$1 p=$2
  ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=$d" -ac 2 -c:a aac "$p.aac"
  ffmpeg -v error -i "$p.aac" -c copy "$p.m4a"
  ffmpeg -v error -i "$p.aac" -c copy "$p.mkv"
  ffmpeg -v error -i "$p.aac" -c copy "$p.ts"
  ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=$d" -ac 2 -c:a mp2 -f vob "$p.mpg"
  ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=$d" -ac 2 -c:a libmp3lame "$p.avi"
  ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=$d" -ac 2 -c:a wmav2 "$p.wma"
  ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=$d" -ac 2 "$p.flac"
  ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=$d" -ac 2 -c:a libvorbis "$p.ogg"
  ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=$d" -ac 2 "$p.mp3"
  ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=$d" -ac 2 "$p.wav"
  ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=$d" -ac 2 -c:a ac3 "$p.ac3"
  ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=$d" -ac 2 -c:a wavpack "$p.wv"
}

echo "generating $seconds-second files in $work"
make_set 1 "$work/short"
make_set "$seconds" "$work/long"

means() {
  case $1 in
    m4a) echo "sample tables" ;;
    avi) echo "index, read on from its last entry" ;;
    mkv|ts|mpg|wma|flac|ogg) echo "last megabyte read" ;;
    wav) echo "PCM bytes" ;;
    mp3) echo "header frames against size" ;;
    aac|ac3) echo "packets read through (no stated length)" ;;
    *) echo "decoded through" ;;
  esac
}

time_probe() {
  local start end
  start=$(date +%s.%N)
  "$probe" "$1" 2>/dev/null | cut -f1 > "$work/length"
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

printf '%-5s %-42s %12s %12s %12s\n' kind means length/s one-hour/s one-second/s
for kind in m4a avi mkv ts mpg wma flac ogg wav mp3 aac ac3 wv; do
  long=$(time_probe "$work/long.$kind")
  length=$(cat "$work/length")
  short=$(time_probe "$work/short.$kind")
  printf '%-5s %-42s %12s %12.3f %12.3f\n' "$kind" "$(means "$kind")" "$length" "$long" "$short"
done
