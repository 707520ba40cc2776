#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails on an include that runs the wrong way. A file may include the
# headers of its own room (a folder, or a file listed on its own) and those
# of the rooms listed for that room below, its direct doors; it reaches no
# further through them, so a file includes what it uses itself. raster/ and
# text/ include none of the others; pictures/ and pattern/ include those two
# alone; the window's rooms may include raster/, pictures/ and pattern/;
# app/ the window alone.
# Inside ui/ a room includes only rooms before it in: controls, dialogs,
# export, extras, window. The start-up (app/) is included only by its tests
# and the bench that times it.
#
#   tools/check_includes.sh
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A uses=(
  [text]=""
  [raster]=""
  [pictures]="raster text"
  [pattern]="raster text"
  [ui/controls]="pictures raster"
  [ui/dialogs]="ui/controls pictures"
  [ui/export]="ui/dialogs ui/controls pattern pictures raster"
  [ui/extras]="ui/dialogs ui/controls pictures raster"
  [ui/window]="ui/extras ui/export ui/dialogs ui/controls pattern pictures raster"
  [app]="ui/window"
  [tools/render]="pattern pictures raster text"
  [tools/encode_samples]="pictures"
  [tools/scale_icon]=""
  [tests/support]="pattern raster"
  [tests/raster]="raster tests/support"
  [tests/pattern]="pattern raster tests/support"
  [tests/pictures]="pictures raster tests/support"
  [tests/render]="tools/render pattern pictures raster tests/pictures tests/support"
  [tests/ui]="ui/window ui/extras ui/export ui/dialogs ui/controls tools/render pattern pictures raster tests/pictures tests/support"
  [tests/app]="app ui/window ui/extras ui/export ui/dialogs ui/controls pattern raster tests/support"
  [bench]="ui/window ui/export ui/extras ui/controls pattern pictures raster tests/pictures"
  [bench/first_frame.cpp]="app ui/window ui/controls"
  [fuzz]="pictures raster tests/pictures"
)

# The listed folder (or file) that holds path (the longest that is a prefix of it).
folder_of() {
  local path=$1 best=
  for folder in "${!uses[@]}"; do
    if [[ ($path == "$folder" || $path == "$folder"/*) && ${#folder} -gt ${#best} ]]; then best=$folder; fi
  done
  echo "$best"
}

if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||')
fi

failures=0
fail() {
  echo "check_includes: $*" >&2
  failures=$((failures + 1))
}

for file in "${files[@]}"; do
  [ -f "$file" ] || continue  # deleted but not yet committed
  own=$(folder_of "$file")
  if [ -z "$own" ]; then
    fail "$file: its folder has no entry in tools/check_includes.sh"
    continue
  fi
  allowed=" $own ${uses[$own]} "
  while IFS=: read -r line included; do
    if [[ $included == *..* ]]; then
      fail "$file:$line: #include \"$included\" climbs out of its folder"
      continue
    fi
    [[ $included == */* ]] || continue  # a header of the file's own folder
    target=$(folder_of "$included")
    if [ -z "$target" ]; then
      fail "$file:$line: #include \"$included\" names no library"
    elif [[ $allowed != *" $target "* ]]; then
      fail "$file:$line: #include \"$included\": $own may include only from: ${allowed:1:-1}"
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
done

if ((failures)); then
  echo "check_includes: $failures include(s) run the wrong way" >&2
  exit 1
fi
