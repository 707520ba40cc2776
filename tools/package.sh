#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release and makes the Debian package mosalith_<version>_amd64.deb
# in the project folder, or in the folder given.
#
#   tools/package.sh [OUTPUT-FOLDER]
#   sudo apt install ./mosalith_<version>_amd64.deb
set -euo pipefail
output=$(realpath "${1:-$(dirname "$0")/..}")
cd "$(dirname "$0")/.."

tools/deps.sh
cmake --preset release > build.log 2>&1 || { cat build.log; exit 1; }
cmake --build --preset release -j "$(nproc)"
# Stripped binaries, files owned by root: cpack does both, whoever runs it.
rm -f build/package/mosalith_*.deb
cpack --config build/CPackConfig.cmake -B build/package
mkdir -p "$output"
for deb in build/package/mosalith_*_amd64.deb; do
  cp "$deb" "$output/"
  echo "Made $output/$(basename "$deb")"
done
