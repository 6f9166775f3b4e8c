#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail
TK7_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  juce-modules-source
  libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev
  libxinerama-dev libxcursor-dev libxext-dev libcurl4-openssl-dev zlib1g-dev
  libpng-dev libjpeg-dev libsimdjson-dev
  libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev sox
  xvfb xauth fonts-dejavu-core python3
  clang libclang-rt-14-dev
  xdotool imagemagick openssl openbox
)
missing=()
for p in "${TK7_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
