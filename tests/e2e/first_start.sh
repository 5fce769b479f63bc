#!/usr/bin/env bash
# The program's first start on a virtual X server, for a user of its own
# (temporary HOME and data folder), with the desktop's real tools: it copies
# itself into the programs folder and registers the player file type; the
# desktop then knows .gdr files and their program; a second start does not
# set it up again; and a player file in a folder whose name has spaces,
# opened through the desktop entry as a file manager opens it, installs.
#
#   first_start.sh GRIDGOAL GRIDGOAL_REG PLAYER_FILE WORK_DIR
set -euo pipefail
gridgoal=$1 reg=$2 player=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"

rm -rf "$work"
mkdir -p "$work/home" "$work/my players"
export HOME="$work/home"
export XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
export XDG_DATA_DIRS=/usr/local/share:/usr/share
export GRIDGOAL_REGISTRY="$work/home/registry.db"
export QT_QPA_PLATFORM=xcb
# The desktop's own file-type lookup (gio), as a GNOME desktop has it;
# without a desktop, xdg-mime asks libmagic, which knows no registered type.
export XDG_CURRENT_DESKTOP=GNOME

start_and_exit() {
  "$gridgoal" &
  local pid=$!
  press "$(wait_window Identification)" Escape   # Exit ends the program
  wait_exit "$pid"
}

start_and_exit
install="$XDG_DATA_HOME/Velmora/Gridgoal 2.11"
for f in "$install/Gridgoal" "$install/Gridgoal.chm" "$install/help/index.html" \
         "$XDG_DATA_HOME/mime/packages/gridgoal-player.xml" \
         "$XDG_DATA_HOME/applications/gridgoal-player-install.desktop" \
         "$XDG_DATA_HOME/icons/hicolor/scalable/apps/gridgoal.svg"; do
  [ -s "$f" ] || { echo "missing: $f" >&2; exit 1; }
done
cmp "$gridgoal" "$install/Gridgoal"
"$reg" query 'HKCR\GridgoalPlayerFile\Shell\Install\command'

file="$work/my players/Zoë's backup.gdr"
cp "$player" "$file"
type=$(xdg-mime query filetype "$file")
[ "$type" = application/x-gridgoal-player ] || { echo "file type: $type" >&2; exit 1; }
default=$(xdg-mime query default application/x-gridgoal-player)
[ "$default" = gridgoal-player-install.desktop ] || { echo "default: $default" >&2; exit 1; }

# Once only: the entry, removed, stays away at the next start.
mv "$XDG_DATA_HOME/applications/gridgoal-player-install.desktop" "$work/entry.desktop"
start_and_exit
[ ! -e "$XDG_DATA_HOME/applications/gridgoal-player-install.desktop" ]
mv "$work/entry.desktop" "$XDG_DATA_HOME/applications/gridgoal-player-install.desktop"

# Opened as a file manager opens it: the entry's Exec, the file one argument.
gio launch "$XDG_DATA_HOME/applications/gridgoal-player-install.desktop" "$file" &
window=$(wait_window "Gridgoal Player Install")
press "$window" Return
press "$(wait_window Information)" Return
for _ in $(seq 100); do pgrep -f "$install/Gridgoal" >/dev/null || break; sleep 0.1; done
out=$("$reg" verify)
echo "$out"
grep -q "^ok	HKLM.*\\\\Players\\\\1	Zo\\\\xC3\\\\xAB\$" <<<"$out"
