#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test Likoton.
set -euo pipefail
packages=(
  cmake g++ clang ninja-build pkg-config clang-format
  qt6-base-dev qt6-multimedia-dev qt6-translations-l10n qt6-wayland libxcb1-dev
  libsndfile1-dev libfreetype-dev libcups2-dev libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev libstorm-dev
  fonts-paratype fonts-liberation fontconfig
  xvfb xauth xclip xdotool x11-utils desktop-file-utils
  appstream man-db # tests only: the installed AppStream file and manual pages are validated
  openbox wmctrl # tests only: a real window manager that closes, minimises and maximises the window
  weston libweston-10-dev # tests only: a headless Wayland compositor, and the headers of the test's module for it
  imagemagick # tests only: pictures as today's editors write them, for likoton-kit archive pack
  tesseract-ocr tesseract-ocr-rus tesseract-ocr-eng # tests only: the captions are read as a user reads them
  pipewire pipewire-pulse wireplumber dbus pulseaudio-utils
  cups cups-filters poppler-utils # tests only: a private print server with a PDF queue, and its pages as images
)
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
