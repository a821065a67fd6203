#!/bin/sh
# Plays a joined click file through every reader that is installed and prints, per reader,
# where the sound starts, what sound is missing and where seeks and chapter jumps land
# (bench/player_landing.py does the work; a reader that is not installed is skipped with a
# line that says so). Readers and what they need beyond the project's own packages:
#   FFmpeg decode:                 ffmpeg
#   GStreamer to a file and seeks: gstreamer1.0-tools, -plugins-ugly, -libav; python3-gst-1.0
#   GStreamer in real time:        pulseaudio, pulseaudio-utils, gstreamer1.0-pulseaudio
#                                  (a private null sink, recorded with parecord; RUNS runs)
#   VLC file output and playback:  vlc-bin, vlc-plugin-base (run as nobody when started as root)
# Real-time runs take the file's length each (36 s). Usage: bench/player_landing.sh BUILD_DIR [RUNS]
set -eu
build=${1:?usage: player_landing.sh BUILD_DIR [RUNS]}
runs=${2:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/player-landing.XXXXXX")
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$(dirname "$0")/player_landing.py" "$build/bin/tessaro-join" "$work" "$runs"
