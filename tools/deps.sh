#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build and the tests need, only those that
# are missing, so a second run costs a few dpkg look-ups.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev   # tests and benchmarks
  libjpeg62-turbo-dev                          # JPEG decoding and the sample encoder
  qt6-base-dev libgl-dev                       # the window
  libxcb1-dev                                  # the window manager's frame before the first show
  qt6-translations-l10n                        # Qt's own texts (file dialog, buttons, menus) in German
  libpng-dev libdeflate-dev                    # PNG reading and writing (pictures/)
  libexpat1-dev                                # the tests' reader of the SVG pages written
  poppler-utils librsvg2-bin                   # the PDF and SVG pages rasterised by others in the tests
  fonts-dejavu-core                            # the window's face where Verdana is missing
  xvfb xauth xdotool                           # screenshots and the window driven under X
  libjpeg-turbo-progs                          # cjpeg for bench/make_test_photo.sh
  dpkg-dev                                     # dpkg-shlibdeps: the package's computed dependencies
  desktop-file-utils appstream man-db          # the package's desktop entry, metadata and manual pages checked
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
