#!/usr/bin/env bash
# Probes a few hundred generated files of mixed kinds with the program's duration probe (one
# process) and with ffprobe (one process a file, as a script would, and its format duration),
# prints both wall times, and every file whose two durations differ by more than 1 ms. The
# tagged MP3s (t*.mp3) differ by design: ffprobe counts the encoder's delay and padding, which
# are no sound.
#   bench/probe_vs_ffprobe.sh [BUILD_DIR] [FILES_PER_KIND]
set -euo pipefail
build=${1:-build}
per_kind=${2:-60}
probe="$build/bin/probe_files"
[ -x "$probe" ] || { echo "build probe_files first ($probe)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "generating $((per_kind * 5)) files in $work"
for i in $(seq 1 "$per_kind"); do
  s=$(printf '%d.%03d' $((1 + i % 5)) $((i * 37 % 1000)))
  ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=$s" -ar 48000 -ac 2 "$work/t$i.mp3"
  ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=$s" -ar 44100 -ac 2 -q:a 4 -write_xing 0 "$work/v$i.mp3"
  ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=$s" -ar 22050 -ac 1 -c:a libvorbis "$work/t$i.ogg"
  ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=$s" "$work/t$i.flac"
  ffmpeg -v error -f lavfi -i "testsrc=size=32x32:rate=5:duration=$s" -f lavfi -i "sine=duration=$s" \
         -c:v libx264 -preset ultrafast -c:a aac -shortest "$work/t$i.mp4"
done
files=("$work"/*)

start=$(date +%s.%N)
"$probe" "${files[@]}" > "$work/ours.txt" 2> "$work/ours-time.txt"
ours=$(echo "$(date +%s.%N) - $start" | bc -l)

start=$(date +%s.%N)
for f in "${files[@]}"; do
  printf '%s\t%s\n' "$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$f")" "$f"
done > "$work/ffprobe.txt"
theirs=$(echo "$(date +%s.%N) - $start" | bc -l)

printf 'files: %d\n' "${#files[@]}"
printf 'probe (one process):   %.2f s\n' "$ours"
printf 'ffprobe (per file):    %.2f s\n' "$theirs"
printf 'ratio ours / ffprobe:  %.3f\n' "$(echo "$ours / $theirs" | bc -l)"
echo "files whose durations differ by more than 1 ms (ours, ffprobe's format duration, file):"
join -t $'\t' -1 2 -2 2 <(sort -t $'\t' -k2 "$work/ours.txt") <(sort -t $'\t' -k2 "$work/ffprobe.txt") |
  awk -F'\t' '{d = $2 - $3; if (d < 0) d = -d; if (d > 0.001) { print "  " $2 "\t" $3 "\t" $1; n++ } } END { print "  " (n + 0) " differ" }'
