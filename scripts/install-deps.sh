#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need (only when missing).
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev
          libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libswscale-dev
          libsdl2-dev libicu-dev libgtest-dev libgmock-dev libbenchmark-dev ffmpeg fonts-dejavu-core
          xdg-utils time bc file dpkg-dev desktop-file-utils appstream man-db
          gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-base-apps
          gstreamer1.0-plugins-ugly gstreamer1.0-libav clang-format clang-tidy electric-fence libebur128-dev)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
