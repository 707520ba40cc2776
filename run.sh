#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"

tools/deps.sh
cmake --preset release > build.log 2>&1 || { cat build.log; exit 1; }
cmake --build --preset release -j "$(nproc)"
exec build/bin/mosalith
