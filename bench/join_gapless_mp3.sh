#!/usr/bin/env bash
# Joins COUNT copies of an MP3 of exactly SECONDS of tone (its header carries the encoder's
# delay and padding) with tessaro-join and prints the output's length beside COUNT x SECONDS:
# each item's padding counted as sound would add about 30 ms a join.
#   bench/join_gapless_mp3.sh [BUILD_DIR] [COUNT] [SECONDS]
set -euo pipefail
build=${1:-build}
count=${2:-300}
seconds=${3:-3}
join="$build/bin/tessaro-join"
[ -x "$join" ] || { echo "build tessaro-join first ($join)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -v error -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$seconds" -ac 2 -c:a libmp3lame -b:a 128k \
       "$work/tone.mp3"
inputs=()
for i in $(seq -w 1 "$count"); do
  ln "$work/tone.mp3" "$work/item$i.mp3"
  inputs+=("$work/item$i.mp3")
done
start=$(date +%s.%N)
"$join" "$work/joined.wma" "${inputs[@]}"
took=$(echo "$(date +%s.%N) - $start" | bc -l)
printf 'items:            %d x %s s\n' "$count" "$seconds"
printf 'one item (ffprobe, counting its padding): %s s\n' \
       "$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/tone.mp3")"
printf 'joined (ffprobe): %s s, expected %s s plus at most one output frame\n' \
       "$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/joined.wma")" "$(echo "$count * $seconds" | bc -l)"
printf 'join took:        %.2f s\n' "$took"
