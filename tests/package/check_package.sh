#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package from a finished build and checks it from outside:
# its files and their owners and modes against expected_files.txt, the
# control fields, stripped binaries that run, the desktop entry, AppStream
# metadata and manual pages through their validators, a copyright
# paragraph for every sample photograph, and the licence in the copyright
# file, the metadata and --version.
#
#   tests/package/check_package.sh BUILD-DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "check_package: $*" >&2
  failures=$((failures + 1))
}

cpack --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
debs=("$work"/mosalith_*_amd64.deb)
[ -f "${debs[0]}" ] || { cat "$work/cpack.log"; echo "check_package: no mosalith_<version>_amd64.deb" >&2; exit 1; }
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "mosalith_${version}_amd64.deb" ] || fail "package file named $(basename "$deb")"

# Files, owners and modes: root everywhere, directories 0755.
while read -r perms owner _ _ _ path; do
  [ "$owner" = root/root ] || fail "$path owned by $owner"
  if [[ $perms == d* ]]; then
    [ "$perms" = drwxr-xr-x ] || fail "$path: directory mode $perms"
  fi
done < <(dpkg-deb -c "$deb")
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {
    m = 0; for (i = 2; i <= 10; i++) m = m * 2 + (substr($1, i, 1) != "-")
    sub(/^\.\//, "", $6); printf "%04o %s\n", m, $6 }' | sort)
expected=$(grep -v '^#' "$here/expected_files.txt" | sort)
if [ "$actual" != "$expected" ]; then
  fail "contents differ from expected_files.txt (< expected, > packaged):"
  diff <(echo "$expected") <(echo "$actual") | grep '^[<>]' >&2 || true
fi

# Control fields: computed library dependencies and the recommended extras.
[ "$(dpkg-deb -f "$deb" Package)" = mosalith ] || fail "Package is not mosalith"
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "Architecture is not amd64"
[ "$(dpkg-deb -f "$deb" Recommends)" = "qt6-translations-l10n, fonts-dejavu-core" ] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libjpeg62-turbo libpng16-16 libc6; do
  [[ $depends == *"$library "* ]] || fail "Depends lacks $library: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"

for program in mosalith mosalith-render; do
  binary="$root/usr/bin/$program"
  readelf -S "$binary" | grep -q '\.symtab' && fail "$program is not stripped"
  printed=$(QT_QPA_PLATFORM=no-such-platform "$binary" --version) || fail "$program --version failed"
  [ "$(head -1 <<< "$printed")" = "$program $version" ] || fail "$program --version printed \"$printed\""
  grep -q '^License GPL-3.0-or-later: ' <<< "$printed" || fail "$program --version names no licence"
done
# The installed renderer, linked to the system's libraries, draws what the
# build's own does.
render=(--sample Felsendom --method 5 --fields 36 --cut 210,105)
"$root/usr/bin/mosalith-render" "${render[@]}" "$work/installed.png" || fail "the installed mosalith-render failed"
"$build/bin/mosalith-render" "${render[@]}" "$work/built.png"
cmp -s "$work/installed.png" "$work/built.png" || fail "the installed mosalith-render draws another pattern"

desktop-file-validate "$root/usr/share/applications/mosalith.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
for page in "$root"/usr/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 > /dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

copyright="$root/usr/share/doc/mosalith/copyright"
for photo in "$source_dir"/resources/*.jpg; do
  grep -qx "Files: resources/$(basename "$photo")" "$copyright" ||
    fail "copyright names no licence for resources/$(basename "$photo")"
done
# The licence: the program's in the copyright file and the metadata, the
# samples' beside it, and the text where Debian keeps it.
[ "$(awk '/^Files: \*$/ { found = 1 } found && /^License:/ { print $2; exit }' "$copyright")" = GPL-3.0-or-later ] ||
  fail "copyright: Files: * is not under GPL-3.0-or-later"
grep -q '^ version 3 can be found in "/usr/share/common-licenses/GPL-3"\.$' "$copyright" ||
  fail "copyright: the GPL-3.0-or-later paragraph does not point to the licence text"
project_license=$(sed -n 's:.*<project_license>\(.*\)</project_license>.*:\1:p' "$root"/usr/share/metainfo/*.metainfo.xml)
[[ $project_license == "GPL-3.0-or-later AND "* ]] || fail "metainfo: project_license is \"$project_license\""
for license in $(awk '/^License:/ { print $2 }' "$copyright" | sort -u); do
  [ "$license" = public-domain ] && license=LicenseRef-public-domain
  [[ " ${project_license//AND/} " == *" $license "* ]] || fail "metainfo: project_license lacks $license"
done

if ((failures)); then
  echo "check_package: $failures failure(s) in $(basename "$deb")" >&2
  exit 1
fi
echo "check_package: $(basename "$deb") as expected"
