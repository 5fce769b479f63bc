#!/usr/bin/env bash
# A run leaves nothing behind but what it is for: on a computer whose
# player store was made by installing a player file, the main window does
# not set the desktop up (the file type stays unregistered), and a run that
# logs in, saves a backup through the save dialog and ends writes nothing
# into the user's configuration folders (no setting survives a run; Qt's
# file dialog would keep its folder history there).
#
#   no_settings.sh GRIDGOAL GRIDGOAL_REG PLAYER_FILE WORK_DIR
set -euo pipefail
gridgoal=$1 reg=$2 player=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"

rm -rf "$work"
mkdir -p "$work/home" "$work/backups"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export GRIDGOAL_REGISTRY="$work/registry.db"
export QT_QPA_PLATFORM=xcb

# The store made by an install: Zoë, password "secret".
"$gridgoal" /install "$player" &
pid=$!
press "$(wait_window "Gridgoal Player Install")" Return
press "$(wait_window Information)" Return
wait_exit "$pid"

"$gridgoal" &
pid=$!
login=$(wait_window Identification)
press "$login" Tab                 # to the password
type_in "$login" secret
press "$login" Return              # OK
main=$(wait_window Gridgoal)
press "$main" alt+p
sleep 0.5                          # the menu opens (animated)
xdotool key b                      # Player, Backup
dialog=$(wait_window "Player Backup")
type_in "$dialog" "$work/backups/zoe.gdr"
press "$dialog" Return
for _ in $(seq 100); do [ -s "$work/backups/zoe.gdr" ] && break; sleep 0.1; done
[ "$(stat -c %s "$work/backups/zoe.gdr")" = 356 ]
press "$main" alt+g
sleep 0.5
xdotool key x                      # Game, Exit
wait_exit "$pid"

# Nothing in either configuration folder, nothing set up on the desktop.
left=$(find "$work/config" "$work/home/.config" -mindepth 1 2>/dev/null || true)
[ -z "$left" ] || { echo "written by the run:" >&2; echo "$left" >&2; exit 1; }
[ ! -e "$work/data/applications" ] || { echo "the desktop was set up" >&2; exit 1; }
if "$reg" query 'HKCR\GridgoalPlayerFile' >/dev/null 2>&1; then
  echo "the player file type was registered" >&2
  exit 1
fi
echo "nothing left behind"
