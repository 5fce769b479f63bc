#!/usr/bin/env bash
# The Debian package installed with apt into a clean Debian 12 root, used
# there by a user of its own on a virtual X server, and removed again:
#
#  * apt installs it with what it depends on and recommends;
#  * the first start copies the game into the user's data folder and writes
#    the file type's keys, but no desktop entry, MIME type, icons or default
#    of the user's own: the desktop's handler for player files stays the
#    package's;
#  * a player file opened with `gio open`, as a file manager opens it, starts
#    the package's program (not the copy) with its install window, which
#    installs the player;
#  * the help is beside the program, and gridgoal-engine finds its bench;
#  * `apt remove` takes every file of the package away, and what is left in
#    the user's home is exactly what the README lists.
#
#   package_install.sh DEB WORK_DIR
#
# Needs root (debootstrap, chroot, mounts in a mount namespace of its own),
# xdotool, Xvfb and the Debian mirror ($GRIDGOAL_DEBIAN_MIRROR, else
# deb.debian.org). The bare Debian 12 root and the packages apt downloads
# are kept in WORK_DIR for the next run; the root the test uses is a fresh
# copy each time. $GRIDGOAL_X_DISPLAY names the X display to use (a number);
# without it Xvfb takes a free one. With $GRIDGOAL_SHOTS set to a folder, the
# screen is saved there (import, from ImageMagick) as each window opens.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

if [ "${1:-}" != --in-namespace ]; then
  [ $# -eq 2 ] || { echo "usage: $0 DEB WORK_DIR" >&2; exit 2; }
  [ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, chroot)" >&2; exit 1; }
  deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  mkdir -p "$2"
  work=$(cd "$2" && pwd)
  exec 9>"$work/lock"
  flock -n 9 || { echo "$0: another run is using $work" >&2; exit 1; }
  start=$SECONDS
  mirror=${GRIDGOAL_DEBIAN_MIRROR:-http://deb.debian.org/debian}

  # A root that nothing is mounted in may be removed.
  unmounted() {
    ! awk '{print $2}' /proc/mounts | grep -q "^$1\(/\|$\)"
  }
  if [ ! -d "$work/base" ]; then
    echo "== debootstrap: a bare Debian 12 root (kept for the next run)"
    rm -rf "$work/base.new"
    debootstrap --variant=minbase bookworm "$work/base.new" "$mirror" >"$work/debootstrap.log" 2>&1 ||
      { tail -n 20 "$work/debootstrap.log" >&2; exit 1; }
    mv "$work/base.new" "$work/base"
    echo "   $((SECONDS - start)) s"
  fi
  unmounted "$work/root" || { echo "$0: something is still mounted in $work/root" >&2; exit 1; }
  rm -rf "$work/root"
  cp -a "$work/base" "$work/root"
  mkdir -p "$work/apt-archives/partial"

  # The X server, outside the root; the root sees its socket.
  if [ -n "${GRIDGOAL_X_DISPLAY:-}" ]; then
    display=$GRIDGOAL_X_DISPLAY
    Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 9>&- &
    xvfb=$!
    for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
  else
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 9>&- &
    xvfb=$!
    for _ in $(seq 100); do grep -q . "$work/display" 2>/dev/null && break; sleep 0.1; done
    display=$(cat "$work/display")
  fi
  trap 'kill $xvfb 2>/dev/null || true' EXIT
  for _ in $(seq 100); do DISPLAY=":$display" xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY=":$display" xdotool getdisplaygeometry >/dev/null 2>&1 ||
    { cat "$work/xvfb.log" >&2; echo "$0: no X server answers on :$display" >&2; exit 1; }

  status=0
  unshare --mount --propagation private "$0" --in-namespace "$deb" "$work" "$display" 9>&- || status=$?
  kill -0 $xvfb 2>/dev/null || { echo "the X server ended during the test:" >&2; cat "$work/xvfb.log" >&2; }
  if [ $status -eq 0 ] && unmounted "$work/root"; then rm -rf "$work/root"; fi
  echo "== $((SECONDS - start)) s in all"
  exit $status
fi

# In a mount namespace of its own: what is mounted here goes with it.
deb=$2 work=$3 display=$4
root=$work/root
source "$here/x_session.sh"
export DISPLAY=":$display"
phase=$SECONDS
took() {
  echo "   $((SECONDS - phase)) s"
  phase=$SECONDS
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
shot() {
  if [ -n "${GRIDGOAL_SHOTS:-}" ]; then
    sleep 0.5
    import -window root "$GRIDGOAL_SHOTS/$1.png"
  fi
}

mount -t proc proc "$root/proc"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
mount --bind "$work/apt-archives" "$root/var/cache/apt/archives"
# No service starts inside the root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
cp /etc/resolv.conf "$root/etc/resolv.conf"

as_root() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"
}

echo "== apt installs the package, what it depends on and recommends, and gio"
cp "$deb" "$root/tmp/"
as_root apt-get update -qq
as_root apt-get install -y -qq "/tmp/$(basename "$deb")" libglib2.0-bin >"$work/apt-install.log" 2>&1 ||
  { tail -n 30 "$work/apt-install.log" >&2; fail "apt-get install"; }
grep -E '^(Setting up|Unpacking) ' "$work/apt-install.log" | grep -c '^Setting up' | sed 's/^/   packages set up: /'
took

# A user of the desktop, as a login gives one.
as_root useradd --create-home --shell /bin/bash player
uid=$(as_root id -u player)
gid=$(as_root id -g player)
home=$root/home/player
mkdir -p "$root/run/user/$uid"
chown "$uid:$gid" "$root/run/user/$uid"
chmod 700 "$root/run/user/$uid"
as_user() {
  chroot --userspec="$uid:$gid" "$root" env -i HOME=/home/player USER=player LOGNAME=player \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games LANG=C.UTF-8 \
    XDG_RUNTIME_DIR="/run/user/$uid" DISPLAY=":$display" "$@"
}
listing() { (cd "$home" && find . -mindepth 1 | LC_ALL=C sort); }
listing >"$work/home-before"

echo "== the package's files"
program=$root/usr/lib/games/gridgoal/Gridgoal
[ -x "$root/usr/games/gridgoal" ] || fail "no /usr/games/gridgoal"
[ "$(readlink -f "$root/usr/games/gridgoal")" = "$program" ] || fail "/usr/games/gridgoal runs $(readlink -f "$root/usr/games/gridgoal")"
[ -f "$root/usr/lib/games/gridgoal/Gridgoal.chm" ] || fail "no help file beside the program"
[ -f "$root/usr/lib/games/gridgoal/help/index.html" ] || fail "no help pages beside the program"
as_user gridgoal-engine bench --level blind >"$work/bench.log" || fail "gridgoal-engine bench: $(tail -n 3 "$work/bench.log")"
as_user gridgoal-engine --level medium 2 | grep -qx 'bestmove [0-7]*' || fail "gridgoal-engine"

echo "== the first start"
as_user gridgoal &
pid=$!
window=$(wait_window Identification)
shot first-start
press "$window" Escape
wait_exit "$pid" || fail "the game ended with status $?"
copy="$home/.local/share/Velmora/Gridgoal 2.11"
for f in "$copy/Gridgoal" "$copy/Gridgoal.chm" "$copy/help/index.html" "$home/.local/share/gridgoal/registry.db"; do
  [ -s "$f" ] || fail "missing after the first start: $f"
done
cmp "$program" "$copy/Gridgoal" || fail "the copy is not the program"
as_user gridgoal-reg query 'HKCR\GridgoalPlayerFile\Shell\Install\command' >"$work/command"
grep -qF '"/home/player/.local/share/Velmora/Gridgoal 2.11/Gridgoal" /install "%1"' "$work/command" ||
  fail "the file type's command: $(cat "$work/command")"
for f in .local/share/applications .local/share/mime .local/share/icons .config/mimeapps.list; do
  [ ! -e "$home/$f" ] || fail "the first start wrote $f in the user's home"
done
as_user gio mime application/x-gridgoal-player >"$work/gio-mime"
grep -q 'gridgoal-player-install.desktop' "$work/gio-mime" || fail "gio knows no handler: $(cat "$work/gio-mime")"
took

echo "== a player file opened with gio open"
mkdir -p "$root/tmp/my players"
file="/tmp/my players/Zoë's backup.gdr"
cp "$source_dir/tests/records/fuzz/seeds/zoe.gdr" "$root$file"
chmod 644 "$root$file"
[ "$(as_user gio info -a standard::content-type "$file" | awk '/content-type/ {print $2}')" = \
  application/x-gridgoal-player ] || fail "the desktop does not know the player file's type"
as_user gio open "$file"
window=$(wait_window "Gridgoal Player Install")
shot install-window
pid=$(xdotool getwindowpid "$window")
[ "$(readlink "/proc/$pid/exe")" = "$program" ] ||
  fail "the install window is not the package's program: $(readlink "/proc/$pid/exe")"
tr '\0' '\n' <"/proc/$pid/cmdline" | tail -n 2 | diff - <(printf '/install\n%s\n' "$file") ||
  fail "the install window's arguments"
press "$window" Return
window=$(wait_window Information)
shot installed
press "$window" Return
for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$pid" 2>/dev/null || fail "the install window did not end"
as_user gridgoal-reg verify >"$work/verify" || fail "gridgoal-reg verify: $(cat "$work/verify")"
grep -q $'^ok\tHKLM.*\\\\Players\\\\1\tZo\\\\xC3\\\\xAB$' "$work/verify" ||
  fail "Zoë was not installed: $(cat "$work/verify")"
took

echo "== apt remove"
as_root apt-get remove -y -qq gridgoal >"$work/apt-remove.log" 2>&1 || { cat "$work/apt-remove.log" >&2; fail "apt-get remove"; }
dpkg-deb --fsys-tarfile "$deb" | tar -t | while IFS= read -r entry; do
  path=${entry#./}
  path=${path%/}
  [ -n "$path" ] || continue
  if [ -L "$root/$path" ] || { [ -e "$root/$path" ] && [ ! -d "$root/$path" ]; }; then
    fail "left by apt remove: /$path"
  fi
done
[ ! -e "$root/usr/lib/games/gridgoal" ] || fail "left by apt remove: /usr/lib/games/gridgoal"

# What the README says the removal leaves in a user's home, exactly.
mapfile -t listed < <(sed -n '/^## Installing the package/,/^## /p' "$source_dir/README.md" |
  sed -n 's/^\* `~\/\([^`]*\)`.*/\1/p')
[ ${#listed[@]} -gt 0 ] || fail "the README lists nothing that apt remove leaves"
listing >"$work/home-after"
mapfile -t left < <(LC_ALL=C comm -13 "$work/home-before" "$work/home-after" | sed 's|^\./||')
echo "   left in the home: ${left[*]}"
for item in "${listed[@]}"; do
  [ -e "$home/${item%/}" ] || fail "the README lists ~/$item, which is not there"
done
for entry in "${left[@]}"; do
  covered=0
  for item in "${listed[@]}"; do
    item=${item%/}
    # The item itself, something in it, or a folder that holds it.
    case "$entry" in
      "$item" | "$item"/*) covered=1 ;;
    esac
    case "$item" in
      "$entry"/*) [ -d "$home/$entry" ] && covered=1 ;;
    esac
  done
  [ $covered -eq 1 ] || fail "apt remove left ~/$entry, which the README does not list"
done
took
echo "package install ok: $deb"
