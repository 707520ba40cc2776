#!/usr/bin/env bash
# Fails on an include that runs the wrong way. A folder may include its own
# headers and those of the libraries it links, directly or through another
# library; each folder's direct dependencies are written once below. The
# data flow: pictures -> raster -> pattern -> ui -> app, and inside ui/:
# controls -> dialogs -> export -> extras -> window. The start-up (app/)
# is included only by the program, its tests and the bench that times it.
#
#   tools/check_includes.sh
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A uses=(
  [raster]=""
  [pattern]="raster"
  [pictures]="raster"
  [ui/controls]="pictures"
  [ui/dialogs]="ui/controls pictures"
  [ui/export]="ui/dialogs ui/controls pattern pictures"
  [ui/extras]="ui/export ui/dialogs ui/controls pictures"
  [ui/window]="ui/extras ui/dialogs ui/controls pattern pictures"
  [app]="ui/window"
  [tests/app]="app tests/support"
  [tools/render]="pattern pictures"
  [tools/encode_samples]="pictures"
  [tools/scale_icon]=""
  [tests/support]="pattern raster"
  [tests/raster]="raster tests/support"
  [tests/pattern]="pattern tests/support"
  [tests/pictures]="pictures tests/support"
  [tests/render]="tools/render pictures tests/pictures tests/support"
  [tests/ui]="ui/window tests/pictures tests/support"
  [tests/app]="app tests/support"
  [bench]="ui/window pattern tests/pictures"
  [bench/first_frame.cpp]="app ui/window pattern tests/pictures"
  [fuzz]="pictures tests/pictures"
)

# The listed folder (or file) that holds path (the longest that is a prefix of it).
folder_of() {
  local path=$1 best=
  for folder in "${!uses[@]}"; do
    if [[ ($path == "$folder" || $path == "$folder"/*) && ${#folder} -gt ${#best} ]]; then best=$folder; fi
  done
  echo "$best"
}

# The folder itself and everything it uses, directly or not.
reachable() {
  local -A seen=()
  local todo=("$1")
  while ((${#todo[@]})); do
    local folder=${todo[0]}
    todo=("${todo[@]:1}")
    [[ -n ${seen[$folder]:-} ]] && continue
    seen[$folder]=1
    for next in ${uses[$folder]}; do todo+=("$next"); done
  done
  echo "${!seen[@]}"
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
  allowed=" $(reachable "$own") "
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
