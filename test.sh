#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and
# runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

tools/deps.sh
tools/check_includes.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMOSALITH_WERROR=ON > build.log 2>&1 || { cat build.log; exit 1; }
cmake --build build -j "$jobs"
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")

# The Qt-free libraries' tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, so a stray pixel access fails loudly.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOSALITH_WERROR=ON -DMOSALITH_SANITIZE=ON \
  -DMOSALITH_WITH_QT=OFF > build-sanitize.log 2>&1 || { cat build-sanitize.log; exit 1; }
cmake --build build-sanitize -j "$jobs"
(cd build-sanitize && ctest --output-on-failure -j "$jobs" -L core)
