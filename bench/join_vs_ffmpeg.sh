#!/usr/bin/env bash
# Joins the same mixed-format inputs with tessaro-join and with the ffmpeg tool (same decode,
# resample to 44 100 Hz stereo, wmav2 at 128 kbit/s), side by side in one run, and prints
# wall time and peak memory of each and their ratio. Then measures the peak memory of a join of
# several hours of sound (LONG_HOURS 0 leaves that out).
#   bench/join_vs_ffmpeg.sh [BUILD_DIR] [MINUTES_PER_INPUT] [LONG_HOURS]
set -euo pipefail
build=${1:-build}
minutes=${2:-3}
hours=${3:-3}
join="$build/bin/tessaro-join"
[ -x "$join" ] || { echo "build tessaro-join first ($join)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seconds=$((minutes * 60))

gen() { ffmpeg -v error -y "$@"; }
echo "generating 4 inputs of $minutes min each in $work"
gen -f lavfi -i "sine=frequency=440:duration=$seconds:sample_rate=48000" -ac 2 -b:a 192k "$work/a.mp3"
gen -f lavfi -i "sine=frequency=660:duration=$seconds:sample_rate=22050" -ac 1 -c:a libvorbis "$work/b.ogg"
gen -f lavfi -i "sine=frequency=880:duration=$seconds:sample_rate=44100" -ac 2 "$work/c.flac"
gen -f lavfi -i "testsrc=size=64x64:rate=2:duration=$seconds" -f lavfi -i "sine=frequency=550:duration=$seconds" \
    -c:v libx264 -preset ultrafast -c:a aac -shortest "$work/d.mp4"
inputs=("$work/a.mp3" "$work/b.ogg" "$work/c.flac" "$work/d.mp4")

measure() { # prints "seconds peak-kB" of the command
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" || { cat "$work/stderr.txt" >&2; exit 1; }
  cat "$work/time.txt"
}

read -r t_join m_join < <(measure "$join" "$work/tessaro.wma" "${inputs[@]}")
filter="" ; labels=""
for i in "${!inputs[@]}"; do
  filter+="[$i:a]aresample=44100,aformat=sample_fmts=s16:channel_layouts=stereo[a$i];"
  labels+="[a$i]"
done
filter+="${labels}concat=n=${#inputs[@]}:v=0:a=1[out]"
ffargs=()
for input in "${inputs[@]}"; do ffargs+=(-i "$input"); done
read -r t_ff m_ff < <(measure ffmpeg -v error -y "${ffargs[@]}" -filter_complex "$filter" -map "[out]" \
                      -c:a wmav2 -b:a 128k "$work/ffmpeg.wma")

length() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1"; }
echo
printf '%-14s %10s %12s %12s\n' "" "wall (s)" "peak (MiB)" "length (s)"
printf '%-14s %10s %12.1f %12s\n' tessaro-join "$t_join" "$(echo "$m_join/1024" | bc -l)" "$(length "$work/tessaro.wma")"
printf '%-14s %10s %12.1f %12s\n' ffmpeg "$t_ff" "$(echo "$m_ff/1024" | bc -l)" "$(length "$work/ffmpeg.wma")"
printf 'wall-time ratio tessaro-join / ffmpeg: %.2f\n' "$(echo "$t_join/$t_ff" | bc -l)"

[ "$hours" -gt 0 ] || exit 0
echo
echo "long join: two inputs of $hours h each"
gen -f lavfi -i "sine=frequency=440:duration=$((hours * 3600)):sample_rate=44100" -ac 2 -b:a 96k "$work/long.mp3"
read -r t_long m_long < <(measure "$join" "$work/long.wma" "$work/long.mp3" "$work/long.mp3")
printf 'long join of %d h: wall %s s, peak %.1f MiB, output length %s s\n' $((2 * hours)) "$t_long" \
  "$(echo "$m_long/1024" | bc -l)" "$(length "$work/long.wma")"
