#!/usr/bin/env bash
# The Debian package, made from the build and unpacked into a folder: its
# files where the program and the desktop look for them, its dependencies,
# desktop entries the desktop accepts, and a program whose libraries are all
# there.
#
#   package_contents.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2
rm -rf "$work"
mkdir -p "$work/root"
(cd "$build" && cpack -G DEB -B "$work" >/dev/null)
deb=$(ls "$work"/gridgoal_*.deb)
dpkg-deb -x "$deb" "$work/root"
root="$work/root"
for f in usr/lib/gridgoal/Gridgoal usr/lib/gridgoal/Gridgoal.chm usr/lib/gridgoal/help/index.html \
         usr/bin/gridgoal usr/bin/gridgoal-reg usr/bin/gridgoal-engine \
         usr/share/applications/gridgoal.desktop \
         usr/share/applications/gridgoal-player-install.desktop \
         usr/share/mime/packages/gridgoal-player.xml \
         usr/share/icons/hicolor/scalable/apps/gridgoal.svg \
         usr/share/doc/gridgoal/README.md; do
  [ -e "$root/$f" ] || { echo "missing: $f" >&2; exit 1; }
done
[ "$(readlink "$root/usr/bin/gridgoal")" = ../lib/gridgoal/Gridgoal ]
grep -qx 'Exec=/usr/lib/gridgoal/Gridgoal /install %f' "$root/usr/share/applications/gridgoal-player-install.desktop"
grep -qx 'MimeType=application/x-gridgoal-player;' "$root/usr/share/applications/gridgoal-player-install.desktop"
desktop-file-validate "$root/usr/share/applications/gridgoal.desktop" \
                      "$root/usr/share/applications/gridgoal-player-install.desktop"
[ "$(dpkg-deb -f "$deb" Version)" = 2.11 ]
depends=$(dpkg-deb -f "$deb" Depends)
for p in qt6-qpa-plugins libqt6svg6 libqt6widgets6 libsqlite3-0 fonts-freefont-ttf fonts-roboto-unhinted; do
  grep -q "$p" <<<"$depends" || { echo "no dependency on $p: $depends" >&2; exit 1; }
done
here=$(cd "$(dirname "$0")" && pwd)
"$here/package_libraries.sh" "$root/usr/lib/gridgoal/Gridgoal"
echo "package ok: $deb"
