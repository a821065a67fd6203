#!/usr/bin/env bash
# Times the same tessaro-join with an empty settings file and with a large one (many values in
# one key, as years of use or another program may leave), side by side, and prints both.
#   bench/settings_size.sh [BUILD_DIR] [MEGABYTES] [SECONDS_OF_SOUND]
set -euo pipefail
build=${1:-build}
megabytes=${2:-50}
seconds=${3:-5}
join="$build/bin/tessaro-join"
[ -x "$join" ] || { echo "build tessaro-join first ($join)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=$seconds:sample_rate=44100" -ac 2 "$work/in.wav"
mkdir -p "$work/empty/tessaro" "$work/large/tessaro"
# Each line is about 100 bytes.
awk -v lines=$((megabytes * 10000)) 'BEGIN {
  print "Tessaro Registry Version 1"; print ""
  print "[HKEY_CURRENT_USER\\Software\\Bulk]"
  for (i = 0; i < lines; i++) printf "\"Value%08d\"=\"%s\"\n", i, "filler text filler text filler text filler text filler text filler text 0123"
}' > "$work/large/tessaro/registry.txt"
size=$(du -m "$work/large/tessaro/registry.txt" | cut -f1)
# A settings file is normally older than a moment; a just-written one is read in full to be sure.
sleep 3

measure() { # prints wall and CPU seconds of a join with settings under $1
  /usr/bin/time -f "%e (CPU %U+%S)" -o "$work/time.txt" env XDG_CONFIG_HOME="$1" "$join" "$work/out.wma" "$work/in.wav" \
    2>"$work/stderr.txt" || { cat "$work/stderr.txt" >&2; exit 1; }
  cat "$work/time.txt"
}
empty=$(measure "$work/empty")
large=$(measure "$work/large")
again=$(measure "$work/large")
echo "join of ${seconds} s: empty settings ${empty} s, ${size} MB settings ${large} s (first), ${again} s (next)"
