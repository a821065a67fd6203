#!/usr/bin/env bash
# Joins one long VBR MP3 that has no length header (so its length is only known by reading
# it through) with tessaro-join, and prints wall time, CPU time, peak memory and the bytes
# the join read, as a multiple of the file's size. A join that reads the file once to measure
# it and once to decode it reads it about twice.
#   bench/join_vbr_mp3.sh [BUILD_DIR] [MINUTES]
set -euo pipefail
build=${1:-build}
minutes=${2:-60}
join="$build/bin/tessaro-join"
[ -x "$join" ] || { echo "build tessaro-join first ($join)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "generating a $minutes min VBR MP3 without a length header in $work"
ffmpeg -v error -y -f lavfi -i "anoisesrc=color=pink:duration=$((minutes * 60)):sample_rate=44100:amplitude=0.3" \
       -ac 2 -c:a libmp3lame -q:a 4 -write_xing 0 "$work/long.mp3"
size=$(stat -c %s "$work/long.mp3")

# The shell reaps the join and so counts its reads in its own rchar.
sh -c '/usr/bin/time -f "%e %U %M" -o "$1/time.txt" "$2" "$1/long.wma" "$1/long.mp3" >/dev/null 2>"$1/stderr.txt" \
       || { cat "$1/stderr.txt" >&2; exit 1; }
       grep rchar /proc/$$/io | cut -d" " -f2 > "$1/read.txt"' sh "$work" "$join"
read -r wall cpu peak < "$work/time.txt"
read -r bytes < "$work/read.txt"

length() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1"; }
printf 'input %.1f MiB, output length %s s\n' "$(echo "$size/1048576" | bc -l)" "$(length "$work/long.wma")"
printf 'wall %s s, cpu %s s, peak %.1f MiB, read %.1f MiB (%.2f x the input)\n' "$wall" "$cpu" \
       "$(echo "$peak/1024" | bc -l)" "$(echo "$bytes/1048576" | bc -l)" "$(echo "$bytes/$size" | bc -l)"
