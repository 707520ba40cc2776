#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a program defines a function of the tests' own libraries, or
# one of the same name and arguments: the references the tests hold the
# product to, and their fixtures, stay out of what users run. Reads the
# symbol tables with nm, so the programs must not be stripped.
#
#   tools/check_no_test_code.sh PROGRAM... -- TEST_LIBRARY...
set -euo pipefail

programs=()
while (($#)) && [ "$1" != -- ]; do
  programs+=("$1")
  shift
done
(($#)) && shift
((${#programs[@]} && $#)) || { echo "usage: $0 PROGRAM... -- TEST_LIBRARY..." >&2; exit 2; }

# Functions defined in the code's text, by their full names with the tests'
# namespace left out: a reference moved back into the product shows too.
functions() {
  nm --defined-only --demangle "$@" 2> /dev/null | awk '$2 == "T" { $1 = $2 = ""; print substr($0, 3) }' |
    sed 's/mosalith::testing::/mosalith::/g' | sort -u
}

test_code=$(functions "$@")
[ -n "$test_code" ] || { echo "check_no_test_code: no functions in $*" >&2; exit 2; }
failures=0
for program in "${programs[@]}"; do
  own=$(functions "$program")
  [ -n "$own" ] || { echo "check_no_test_code: $program has no symbols to check" >&2; exit 2; }
  while read -r symbol; do
    [ -n "$symbol" ] || continue
    echo "check_no_test_code: $program defines $symbol" >&2
    failures=$((failures + 1))
  done < <(comm -12 <(echo "$own") <(echo "$test_code"))
done
((failures == 0))
