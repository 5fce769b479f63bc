#!/usr/bin/env bash
# The Debian package, made from the build (packaging/build-deb) and unpacked
# into a folder: its files where Debian and the program look for them, its
# dependencies, desktop entries and AppStream data the desktop accepts,
# manual pages that render without a warning, stripped programs whose
# libraries are all there, and lintian's verdict. Then a plain install to
# /usr/local: its desktop entries run the program installed there.
#
#   package_contents.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
rm -rf "$work"
mkdir -p "$work/root"
deb=$("$source_dir/packaging/build-deb" "$build" "$work")
dpkg-deb -x "$deb" "$work/root"
root="$work/root"

fail() {
  echo "$*" >&2
  exit 1
}

# Where everything is: the programs among the games, the program's help
# beside it through links into share/help, the rest in share.
for f in usr/games/gridgoal usr/games/gridgoal-reg usr/games/gridgoal-engine \
         usr/lib/games/gridgoal/Gridgoal usr/lib/games/gridgoal/Gridgoal.chm \
         usr/lib/games/gridgoal/help/index.html usr/lib/games/gridgoal/help/style.css \
         usr/share/help/C/gridgoal/Gridgoal.chm usr/share/help/C/gridgoal/html/index.html \
         usr/share/games/gridgoal/bench/positions.tsv usr/share/games/gridgoal/bench/medium-tail.tsv \
         usr/share/applications/gridgoal.desktop \
         usr/share/applications/gridgoal-player-install.desktop \
         usr/share/mime/packages/gridgoal-player.xml \
         usr/share/icons/hicolor/scalable/apps/gridgoal.svg \
         usr/share/icons/hicolor/scalable/mimetypes/application-x-gridgoal-player.svg \
         usr/share/metainfo/invalid.velmora.gridgoal.metainfo.xml \
         usr/share/man/man6/gridgoal.6.gz usr/share/man/man1/gridgoal-reg.1.gz \
         usr/share/man/man1/gridgoal-engine.1.gz \
         usr/share/doc/gridgoal/copyright usr/share/doc/gridgoal/changelog.gz \
         usr/share/doc/gridgoal/README.md; do
  [ -e "$root/$f" ] || fail "missing: $f"
done
[ "$(readlink "$root/usr/games/gridgoal")" = ../lib/games/gridgoal/Gridgoal ] || fail "usr/games/gridgoal"
[ "$(readlink "$root/usr/lib/games/gridgoal/help")" = ../../../share/help/C/gridgoal/html ] || fail "help link"
[ "$(readlink "$root/usr/lib/games/gridgoal/Gridgoal.chm")" = ../../../share/help/C/gridgoal/Gridgoal.chm ] ||
  fail "Gridgoal.chm link"
[ ! -e "$root/usr/bin" ] || fail "programs in /usr/bin: $(ls "$root/usr/bin")"
[ "$(find "$root/usr/lib" -type f)" = "$root/usr/lib/games/gridgoal/Gridgoal" ] ||
  fail "more than the program in /usr/lib: $(find "$root/usr/lib" -type f)"

# The desktop's files.
entries=("$root/usr/share/applications/gridgoal.desktop" "$root/usr/share/applications/gridgoal-player-install.desktop")
grep -qx 'Exec=/usr/games/gridgoal' "${entries[0]}" || fail "menu entry's Exec"
grep -qx 'Exec=/usr/games/gridgoal /install %f' "${entries[1]}" || fail "install entry's Exec"
grep -qx 'MimeType=application/x-gridgoal-player;' "${entries[1]}" || fail "install entry's MimeType"
desktop-file-validate "${entries[@]}"
appstreamcli validate --no-net "$root/usr/share/metainfo/invalid.velmora.gridgoal.metainfo.xml"

# Manual pages: compressed at gzip's best, rendered without a warning.
for page in "$root"/usr/share/man/man*/*.gz; do
  file "$page" | grep -q 'max compression' || fail "not compressed at its best: $page"
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done
# Every command and option gridgoal-reg's own summary names is in its page.
reg_page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$root/usr/share/man/man1/gridgoal-reg.1.gz" 2>/dev/null)
for word in $("$root/usr/games/gridgoal-reg" --help | grep -o -- ' \(query\|set\|delete\|verify\|backup\|restore\|--[a-z]*\)' | sort -u); do
  grep -q -- "gridgoal-reg.*$word\|^ *$word" <<<"$reg_page" || fail "gridgoal-reg(1) does not tell of $word"
done
zcat "$root/usr/share/doc/gridgoal/changelog.gz" | head -n 1 | grep -q '^gridgoal (2.11) ' || fail "changelog"
head -n 1 "$root/usr/share/doc/gridgoal/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' || fail "copyright"

# The control file: the version, the section, what the program needs.
[ "$(dpkg-deb -f "$deb" Version)" = 2.11 ] || fail "version"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section"
depends=$(dpkg-deb -f "$deb" Depends)
needed=(libqt6widgets6 libqt6gui6 libsqlite3-0 fonts-freefont-ttf fonts-liberation fonts-roboto-unhinted)
# The SVG icon engine, while the program's icons are SVG files.
if grep -q 'iconengines/libqsvgicon' "$build/packaging/qt-plugins.txt"; then needed+=(libqt6svg6); fi
for p in "${needed[@]}"; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || fail "no dependency on $p: $depends"
done
# The X11 platform plugin is in libqt6gui6; qt6-qpa-plugins holds others.
! grep -q qt6-qpa-plugins <<<"$depends" || fail "needless dependency on qt6-qpa-plugins: $depends"
grep -q 'xchm' <<<"$(dpkg-deb -f "$deb" Suggests)" || fail "no CHM viewer suggested"

# The programs: stripped, and every library they need on this system.
programs=("$root/usr/lib/games/gridgoal/Gridgoal" "$root/usr/games/gridgoal-reg" "$root/usr/games/gridgoal-engine")
for program in "${programs[@]}"; do
  ! readelf -S "$program" | grep -Eq '\.(symtab|debug_info)' || fail "not stripped: $program"
done
"$here/package_libraries.sh" "${programs[@]}"

if command -v lintian >/dev/null 2>&1; then
  # This build has the project's flags, not Debian's hardening ones.
  GRIDGOAL_LINT_UNHARDENED=1 "$here/package_lint.sh" "$deb"
fi

# A plain install to /usr/local: the entries run the program installed
# there, and the program finds its help beside it.
local_root="$work/local"
DESTDIR=$local_root cmake --install "$build" --prefix /usr/local >/dev/null
grep -qx 'Exec=/usr/local/games/gridgoal' "$local_root/usr/local/share/applications/gridgoal.desktop" ||
  fail "/usr/local menu entry: $(grep Exec "$local_root/usr/local/share/applications/gridgoal.desktop")"
grep -qx 'Exec=/usr/local/games/gridgoal /install %f' \
  "$local_root/usr/local/share/applications/gridgoal-player-install.desktop" ||
  fail "/usr/local install entry: $(grep Exec "$local_root/usr/local/share/applications/gridgoal-player-install.desktop")"
[ -f "$local_root/usr/local/lib/games/gridgoal/help/index.html" ] || fail "/usr/local: no help beside the program"
[ -x "$local_root/usr/local/games/gridgoal" ] || fail "/usr/local: no games/gridgoal"
echo "package ok: $deb"
