#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs each for the given number
# of seconds (default 600), one after the other. Corpora and any crash files
# land in build-fuzz/fuzz-runs/.
#
#   fuzz/run.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}

cmake --preset fuzz > build-fuzz.log 2>&1 || { cat build-fuzz.log; exit 1; }
cmake --build --preset fuzz -j2

runs=build-fuzz/fuzz-runs
mkdir -p "$runs"/jpeg-corpus "$runs"/loader-corpus
build-fuzz/bin/make_fuzz_seeds "$runs"/jpeg-corpus "$runs"/loader-corpus

for target in jpeg_decoder_fuzzer picture_loader_fuzzer; do
  corpus=$runs/${target%_fuzzer}-corpus
  corpus=${corpus/jpeg_decoder/jpeg}
  corpus=${corpus/picture_loader/loader}
  # -timeout: a single input decoding longer than 20 s counts as a hang.
  build-fuzz/bin/$target "$corpus" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$runs/$target-" 2>&1 | tee "$runs/$target.log" | grep -E '^#[0-9]+.*(pulse|DONE)|ERROR|stat::' || true
done
