#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config qtbase5-dev qtbase5-dev-tools libgtest-dev libgmock-dev
          libbenchmark-dev libxcb1-dev libyaml-cpp-dev xvfb xdotool x11-apps x11-utils x11-xserver-utils python3
          qt6-base-dev qt6-base-dev-tools libgl-dev desktop-file-utils dpkg-dev
          lintian man-db libpulse-dev libsndfile1-dev libsamplerate0-dev libkissfft-dev sox libsox-fmt-mp3 pulseaudio
          pulseaudio-utils emscripten node-acorn chromium clang libclang-rt-dev ccache)
# Node and npm (the browser tests): Debian's, unless the machine has its own.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser tests' packages, pinned by the lockfile (again when it changes).
web_tests="$(dirname "$0")/../tests/web"
if ! cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.installed-lock.json"; then
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error &&
   cp package-lock.json node_modules/.installed-lock.json)
fi
