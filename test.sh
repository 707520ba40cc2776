#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything with warnings as errors and
# runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

tools/deps.sh
tools/check_includes.sh
tools/check_licence_lines.sh
jobs=$(nproc)

cmake --preset release > build.log 2>&1 || { cat build.log; exit 1; }
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

# The Qt-free libraries' tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, so a stray pixel access fails loudly.
cmake --preset sanitize > build-sanitize.log 2>&1 || { cat build-sanitize.log; exit 1; }
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"
