#!/usr/bin/env bash
# The Windows installer under wine, run silently as a standard user would
# run it: the game lands in the user's own programs folder with a Start menu
# entry and an entry among the installed programs, and starts from there;
# its uninstaller then takes all of that away again and leaves the user's
# profiles. No display is needed but for the game's start, which uses the
# virtual X server that tests/e2e/x_session.sh starts.
#
#   installer_under_wine.sh SETUP_EXE WORK_DIR
set -euo pipefail
setup=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/x_session.sh"

rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
fail() { echo "installer: $*" >&2; exit 1; }
folder() { winepath -u "$(wine cmd /c "echo $1" 2>/dev/null | tr -d '\r')"; }

# Each waits for the program it starts (a silent installer and its
# uninstaller have no window to wait for).
wine start /wait /unix "$setup" /S
local_programs="$(folder %LOCALAPPDATA%)/Programs"
installed="$local_programs/Velmora/Gridgoal 2.11"
for f in Gridgoal.exe gridgoal-reg.exe gridgoal-engine.exe Gridgoal.chm Qt6Widgets.dll \
         platforms/qwindows.dll help/index.html Uninstall.exe; do
  [ -s "$installed/$f" ] || fail "no $f in $installed"
done
menu="$(folder %APPDATA%)/Microsoft/Windows/Start Menu/Programs/Gridgoal"
[ -s "$menu/Gridgoal.lnk" ] || fail "no Start menu entry in $menu"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Gridgoal' /v DisplayName |
  tr -d '\r' | grep -q 'Gridgoal 2.11' || fail "not among the installed programs"

# It starts from there: the login appears, Exit ends it. The first start
# registers the player file type for this copy and makes the store.
(cd "$installed" && wine Gridgoal.exe >/dev/null 2>&1) &
login=$(wait_window Identification)
press "$login" Escape
store="$(folder %APPDATA%)/Velmora/Gridgoal/registry.db"
for _ in $(seq 100); do xdotool search --name '^Gridgoal$' >/dev/null 2>&1 || break; sleep 0.1; done
[ -s "$store" ] || fail "no store at $store"
wine reg query 'HKCU\Software\Classes\GridgoalPlayerFile\Shell\Install\command' >/dev/null 2>&1 ||
  fail "the first start registered no player file type"

# Removed again, but for the user's profiles.
wine start /wait /unix "$installed/Uninstall.exe" /S
# The uninstaller runs on from a copy of itself, so that it can remove its
# own file: its end is when the folder is gone.
for _ in $(seq 300); do [ -e "$installed" ] || break; sleep 0.1; done
[ ! -e "$installed" ] || fail "still there after the uninstaller: $installed"
[ ! -e "$menu" ] || fail "the Start menu entry is still there"
! wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Gridgoal' >/dev/null 2>&1 ||
  fail "still among the installed programs"
! wine reg query 'HKCU\Software\Classes\GridgoalPlayerFile' >/dev/null 2>&1 ||
  fail "the player file type still names the removed game"
[ -s "$store" ] || fail "the uninstaller took the profiles"
echo "the Windows installer under wine: installed, started, uninstalled: passed"
