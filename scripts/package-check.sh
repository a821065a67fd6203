#!/usr/bin/env bash
# Builds the .deb, installs it with apt-get, joins two generated files with the installed
# tessaro-join from PATH, validates the desktop and AppStream files, and removes the package.
# Needs root (or sudo) and a configured build folder (default: build).
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --build "$build" -j2 --target Tessaro tessaro-join wavemux tessaro_help
(cd "$build" && cpack -G DEB -B "$work/package")
deb=$(ls "$work"/package/tessaro_*.deb)
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "$deb"
status=0
(
  set -e
  cd "$work"
  tessaro-join --version
  ffmpeg -v error -f lavfi -i sine=frequency=440:duration=1 a.wav
  ffmpeg -v error -f lavfi -i sine=frequency=660:duration=1 b.mp3
  tessaro-join joined.wma a.wav b.mp3
  seconds=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 joined.wma)
  echo "joined.wma: $seconds s"
  awk -v s="$seconds" 'BEGIN { exit !(s > 1.9 && s < 2.3) }'
  man -w tessaro-join
  desktop-file-validate /usr/share/applications/org.tessaro.Tessaro.desktop
  if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net /usr/share/metainfo/org.tessaro.Tessaro.metainfo.xml
  fi
) || status=$?
"${sudo_cmd[@]}" apt-get remove -y -qq tessaro
if command -v tessaro-join >/dev/null; then
  echo "tessaro-join is still on PATH after the package was removed" >&2
  exit 1
fi
[ "$status" -eq 0 ] && echo "package check passed"
exit "$status"
