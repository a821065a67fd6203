#!/usr/bin/env bash
# Joins the same lists into every output format with tessaro-join and with the ffmpeg tool
# (same decode, resample to 44 100 Hz stereo, concat, same coder and quality) and prints wall
# time of each and their ratio, with the samples each output decodes to against the joined
# samples. Two lists: many short files, and one long file.
#   bench/join_formats.sh [BUILD_DIR] [SHORT_FILES] [LONG_MINUTES]
set -euo pipefail
build=${1:-build}
count=${2:-100}
minutes=${3:-20}
join="$build/bin/tessaro-join"
[ -x "$join" ] || { echo "build tessaro-join first ($join)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gen() { ffmpeg -v error -y "$@"; }
echo "generating $count short files (3 s) and one file of $minutes min in $work"
gen -f lavfi -i "sine=frequency=440:duration=3:sample_rate=44100" -ac 2 -b:a 128k "$work/short.mp3"
short=()
for i in $(seq 1 "$count"); do ln -s short.mp3 "$work/s$i.mp3"; short+=("$work/s$i.mp3"); done
gen -f lavfi -i "sine=frequency=660:duration=$((minutes * 60)):sample_rate=44100" -ac 2 "$work/long.flac"
long=("$work/long.flac")

seconds_of() { # wall seconds of the command
  /usr/bin/time -f "%e" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" || { cat "$work/stderr.txt" >&2; exit 1; }
  cat "$work/time.txt"
}
# Samples the file decodes to at 44 100 Hz (Opus is coded at 48 kHz and converted back).
samples() { echo $(( $(ffmpeg -v error -i "$1" -f s16le -ac 2 -ar 44100 - | wc -c) / 4 )); }

# format, ffmpeg's coder options at the same quality as tessaro-join's default
rows=("m4b:-c:a aac -b:a 128k" "opus:-c:a libopus -b:a 96k" "mka:-c:a libopus -b:a 96k"
      "mp3:-c:a libmp3lame -q:a 2" "flac:-c:a flac -compression_level 5" "wma:-c:a wmav2 -b:a 128k")

for list in short long; do
  declare -n inputs=$list
  filter="" ; labels=""
  for i in "${!inputs[@]}"; do
    filter+="[$i:a]aresample=44100,aformat=sample_fmts=s16:channel_layouts=stereo[a$i];"
    labels+="[a$i]"
  done
  filter+="${labels}concat=n=${#inputs[@]}:v=0:a=1[out]"
  ffargs=()
  for input in "${inputs[@]}"; do ffargs+=(-i "$input"); done
  gen "${ffargs[@]}" -filter_complex "$filter" -map "[out]" "$work/$list-joined.wav"
  joined=$(samples "$work/$list-joined.wav")
  echo
  echo "list: $list (${#inputs[@]} files, $joined samples joined)"
  printf '%-6s %12s %12s %8s %16s %16s\n' format "tessaro (s)" "ffmpeg (s)" ratio "tessaro samples" "ffmpeg samples"
  for row in "${rows[@]}"; do
    format=${row%%:*}
    options=${row#*:}
    t_join=$(seconds_of "$join" "$work/t.$format" "${inputs[@]}")
    # shellcheck disable=SC2086
    t_ff=$(seconds_of ffmpeg -v error -y "${ffargs[@]}" -filter_complex "$filter" -map "[out]" $options "$work/f.$format")
    printf '%-6s %12s %12s %8.2f %16s %16s\n' "$format" "$t_join" "$t_ff" "$(echo "$t_join/$t_ff" | bc -l)" \
      "$(samples "$work/t.$format")" "$(samples "$work/f.$format")"
  done
done
