#!/usr/bin/env bash
# Installs the Debian packages Zelmora needs to build, run and test, when missing.
# Needs root (or sudo) only when something is missing.
set -euo pipefail
packages=(build-essential cmake freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri
          xvfb xauth libgtest-dev libbenchmark-dev xdotool imagemagick x11-utils
          libpng-dev libx11-dev)
packages+=(clang-14 libclang-rt-14-dev)  # fuzz targets (tools/fuzz.sh)
packages+=(libtinygltf-dev libopenexr-dev)  # glTF and EXR exports
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
