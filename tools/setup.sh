#!/usr/bin/env bash
# Installs the Debian packages Zelmora needs to build, run and test, when missing.
# Needs root (or sudo) only when something is missing.
set -euo pipefail
packages=(build-essential cmake freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri
          xvfb xauth libgtest-dev libbenchmark-dev xdotool imagemagick x11-utils
          libpng-dev libx11-dev)
packages+=(clang-14 libclang-rt-14-dev)  # fuzz targets (tools/fuzz.sh)
packages+=(libtinygltf-dev libopenexr-dev)  # glTF and EXR exports
packages+=(help2man lintian)  # the package's manual pages, and its check (tests/package_test.sh)
# node and npm for the Khronos glTF validator of the export tests; a node
# installed some other way (with its own npm) is used as it is.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
# The glTF validator goes into tools/node/ of this checkout (no root needed).
validator_version=2.0.0-dev.3.10
node_dir="$(cd "$(dirname "$0")" && pwd)/node"
if [ ! -f "$node_dir/node_modules/gltf-validator/package.json" ] ||
   ! grep -q "\"version\": \"$validator_version\"" "$node_dir/node_modules/gltf-validator/package.json"; then
  echo "Installing gltf-validator $validator_version into $node_dir"
  npm install --silent --no-audit --no-fund --prefix "$node_dir" "gltf-validator@$validator_version" >/dev/null
fi
