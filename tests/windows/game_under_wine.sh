#!/usr/bin/env bash
# The Windows game from its zip, under wine on a virtual X server with a
# window manager, driven with real clicks and keys as a user would: the
# first start (the store in %APPDATA%, the copy in %LOCALAPPDATA%\Programs,
# the player file type among the user's file types), a new player created
# and logged in, a match against Beginner played to its end, the Victory
# window, a backup through the system's save dialog, the backup installed
# with `Gridgoal.exe /install FILE` under another name, and the same file
# opened with its type's Install command, which starts the installed copy. Screenshots of every step go to SHOTS.
#
#   game_under_wine.sh ZIP WORK_DIR SHOTS
#
# Wine stands in for Windows here: it shows that the program starts, draws
# and behaves under wine's implementation of the Windows API.
set -euo pipefail
zip=$1 work=$2 shots=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/x_session.sh"

rm -rf "$work" "$shots"
mkdir -p "$work/my players" "$shots"
unzip -q "$zip" -d "$work"
game=$(find "$work" -maxdepth 2 -name Gridgoal.exe -printf '%h\n' | head -n 1)
[ -n "$game" ] || { echo "no Gridgoal.exe in $zip" >&2; exit 1; }
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset GRIDGOAL_REGISTRY
wineboot -i >/dev/null 2>&1
# Wine has none of the faces the windows ask for; Windows has them all.
# Faces of the same metrics stand in (Liberation Sans is Arial's twin).
for pair in "Microsoft Sans Serif=FreeSans" "Arial=Liberation Sans" "Impact=Roboto Condensed"; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${pair%%=*}" /d "${pair#*=}" /f >/dev/null 2>&1
done
openbox >/dev/null 2>&1 &
openbox_pid=$!
trap 'wineserver -k 2>/dev/null || true; kill $openbox_pid 2>/dev/null || true' EXIT

# Waits (up to 90 s: wine's first start is slow) for a window titled $1.
window() {
  local id
  for _ in $(seq 900); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then sleep 0.5; echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "no window \"$1\"" >&2
  import -window root "$shots/failed.png" || true
  return 1
}
gone() {
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "the window \"$1\" stayed" >&2
  return 1
}
shot() { sleep 0.5; import -window root "$shots/$1.png"; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
keys() { xdotool windowfocus --sync "$1" 2>/dev/null || true; sleep 0.3; shift; xdotool key --clearmodifiers "$@"; }
typed() { xdotool type --delay 30 "$1"; }
reg_exe() { wine "$game/gridgoal-reg.exe" "$@" | tr -d '\r'; }

appdata=$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
store="$(winepath -u "$appdata")/Velmora/Gridgoal/registry.db"

# The first start: the login over the main window.
(cd "$game" && wine Gridgoal.exe >/dev/null 2>&1) &
login=$(window Identification)
shot 01-first-start
[ -s "$store" ] || { echo "no store at $store" >&2; exit 1; }
copy="$(winepath -u "$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')")/Programs/Velmora/Gridgoal 2.11"
for f in Gridgoal.exe Gridgoal.chm Qt6Core.dll platforms/qwindows.dll help/index.html; do
  [ -s "$copy/$f" ] || { echo "the first start copied no $f to $copy" >&2; exit 1; }
done
command=$(wine reg query 'HKCU\Software\Classes\GridgoalPlayerFile\Shell\Install\command' | tr -d '\r')
grep -q 'Programs\\Velmora\\Gridgoal 2.11\\Gridgoal.exe" /install "%1"' <<<"$command" ||
  { echo "file type command: $command" >&2; exit 1; }

# A new player, then the login.
click "$login" 52 123                       # New Player
create=$(window "Create New Player")
typed "Ann"; xdotool key Tab; typed "secret"; xdotool key Tab; typed "secret"
shot 02-new-player
keys "$create" Return                       # OK, from the text field
gone "Create New Player"
click "$login" 220 98                       # the password field
typed "secret"
shot 03-login
keys "$login" Return
gone Identification

# Against Beginner (Game > Opponent > Computer (Beginner)).
main=$(window Gridgoal)
keys "$main" alt+g; sleep 0.5; xdotool key o; sleep 0.5; xdotool key b
shot 04-beginner

# The match: every grid point clicked from the top goal down, the middle
# first, over and over. Only a legal step is taken, so the ball goes as far
# up as it can each time; in the first turn a click that is no step hands
# the first move to the computer. Until the match is decided. The Victory
# window opens in the middle of the screen, over the board: no click is
# made once it is there, and none on the three points under its OK button.
start=$(date +%s)
decided() { xdotool search --onlyvisible --name '^Victory$' >/dev/null 2>&1; }
while ! decided; do
  for row in $(seq 0 12); do
    for col in 4 3 5 2 6 1 7 0 8; do
      [ $row = 7 ] && [ $col -ge 6 ] && continue
      decided && break 2
      xdotool mousemove --window "$main" $((2 + 25 * col + 16)) $((54 + 25 * row + 11)) click 1
    done
  done
  if [ $(($(date +%s) - start)) -gt 600 ]; then
    shot failed-match
    echo "the match was not decided in 10 minutes" >&2
    exit 1
  fi
done
victory=$(window Victory)
shot 05-victory
keys "$victory" Return
gone Victory
played=$(reg_exe query 'HKLM\Software\Velmora\Gridgoal\Players\1')
grep -q "^B_Played	REG_DWORD	1$" <<<"$played" || { echo "$played" >&2; exit 1; }

# Player > Backup, through the system's save dialog.
keys "$main" alt+p; sleep 0.5; xdotool key b
save=$(window "Player Backup")
typed "$(winepath -w "$work/my players")\\Ann"
shot 06-backup
keys "$save" Return
gone "Player Backup"
backup="$work/my players/Ann.gdr"
for _ in $(seq 100); do [ -s "$backup" ] && break; sleep 0.1; done
[ "$(stat -c %s "$backup" 2>/dev/null)" = 356 ] || { echo "backup: $(ls -l "$work/my players")" >&2; exit 1; }
if wine reg query 'HKCU\Software\QtProject' >/dev/null 2>&1; then
  echo "Qt's settings were written to the registry" >&2
  exit 1
fi

# Game > Exit.
keys "$main" alt+g; sleep 0.5; xdotool key x
gone Gridgoal

# The backup installed from the command line, under another name (Ann
# is here already).
(cd "$game" && wine Gridgoal.exe /install "$(winepath -w "$backup")" >/dev/null 2>&1) &
install=$(window "Gridgoal Player Install")
shot 07-install
click "$install" 76 98                      # the name field
xdotool key ctrl+a; typed "Annie"
keys "$install" Return                      # Install
done_box=$(window Information)
shot 08-installed
keys "$done_box" Return
gone "Gridgoal Player Install"
verify=$(reg_exe verify)
echo "$verify"
grep -q '^ok	.*Players\\1	Ann$' <<<"$verify" && grep -q '^ok	.*Players\\2	Annie$' <<<"$verify" ||
  { echo "not two sound players" >&2; exit 1; }

# Opened as Explorer opens a player file: its type's Install command, as
# registered, with the file for %1, which starts the installed copy. (Wine
# does not merge the user's own file types into HKEY_CLASSES_ROOT as
# Windows does, so its shell does not find them; the command is run as the
# Windows shell runs it.)
program=$(sed -n 's/.*REG_SZ *"\([^"]*\)" \/install "%1"$/\1/p' <<<"$command")
[ -n "$program" ] || { echo "cannot read the command: $command" >&2; exit 1; }
wine "$program" /install "$(winepath -w "$backup")" >/dev/null 2>&1 &
install=$(window "Gridgoal Player Install")
shot 09-opened-with-the-file-types-command
pgrep -af 'Programs.Velmora.Gridgoal 2.11.Gridgoal.exe' >/dev/null ||
  { echo "the file was not opened with the installed copy" >&2; pgrep -af Gridgoal >&2; exit 1; }
keys "$install" Escape                      # Cancel
gone "Gridgoal Player Install"
echo "the Windows game under wine: first start, login, a match against Beginner, Victory, backup, install: passed"
