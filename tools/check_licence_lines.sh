#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails on a source file whose first lines do not name its licence: every
# file of the program is GPL-3.0-or-later (COPYING), and says so itself, so
# a file copied out of the tree still carries its terms.
#
#   tools/check_licence_lines.sh
set -euo pipefail
cd "$(dirname "$0")/.."

patterns=('*.cpp' '*.h' '*.h.in' '*.sh' '*.cmake' 'CMakeLists.txt' '*/CMakeLists.txt' '.ci/run')
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- "${patterns[@]}")
else
  mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' \
    -o -name '*.sh' -o -name '*.cmake' -o -name CMakeLists.txt -o -path ./.ci/run \) -type f -print | sed 's|^\./||')
fi

failures=0
for file in "${files[@]}"; do
  [ -f "$file" ] || continue  # deleted but not yet committed
  if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
    echo "check_licence_lines: $file: no 'SPDX-License-Identifier: GPL-3.0-or-later' in its first lines" >&2
    failures=$((failures + 1))
  fi
done
((failures == 0)) || { echo "check_licence_lines: $failures file(s) without their licence line" >&2; exit 1; }
