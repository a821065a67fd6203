#!/usr/bin/env bash
# Times the same tessaro-join with an empty settings file and with a large one (many values in
# one key the join does not use, as years of use or another program may leave), side by side, and prints the median
# of each over several rounds. With the large file it times three joins a round: the first
# (the hand-off key is new: three rewrites of the file), the next to the same output (nothing
# to write) and one to another output (one rewrite).
#   bench/settings_size.sh [BUILD_DIR] [MEGABYTES] [SECONDS_OF_SOUND] [ROUNDS]
set -euo pipefail
build=${1:-build}
megabytes=${2:-50}
seconds=${3:-5}
rounds=${4:-3}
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
}' > "$work/registry.txt"
size=$(du -m "$work/registry.txt" | cut -f1)

measure() { # appends "wall cpu" seconds of a join with settings under $1 into $2 to the file $3
  /usr/bin/time -f "%e %U %S" -o "$work/time.txt" env XDG_CONFIG_HOME="$1" "$join" "$work/$2" "$work/in.wav" \
    2>"$work/stderr.txt" || { cat "$work/stderr.txt" >&2; exit 1; }
  awk '{ printf "%.2f %.2f\n", $1, $2 + $3 }' "$work/time.txt" >> "$work/$3"
}
median() { # "wall s (CPU cpu s)" of the rows in the file $1
  local count
  count=$(wc -l < "$1")
  printf "%s s (CPU %s s)" "$(cut -d' ' -f1 "$1" | sort -n | sed -n "$(((count + 1) / 2))p")" \
    "$(cut -d' ' -f2 "$1" | sort -n | sed -n "$(((count + 1) / 2))p")"
}

for _ in $(seq "$rounds"); do
  rm -f "$work/empty/tessaro/registry.txt"
  cp "$work/registry.txt" "$work/large/tessaro/registry.txt"
  # A settings file is normally older than a moment; one changed by another program a moment
  # ago is read again for each lookup (a tenth of a second on a local disk, two seconds elsewhere).
  sleep 3
  measure "$work/empty" out.wma empty.txt
  measure "$work/large" out.wma first.txt
  measure "$work/large" out.wma next.txt
  measure "$work/large" other.wma other.txt
done
echo "join of ${seconds} s, median of ${rounds}: empty settings $(median "$work/empty.txt");" \
  "${size} MB settings: first $(median "$work/first.txt"), next $(median "$work/next.txt")," \
  "to another output $(median "$work/other.txt")"
