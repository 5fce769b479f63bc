#!/usr/bin/env bash
# `Gridgoal /install FILE` as a process, against a store of its own, on a
# virtual X server: a player file in a folder whose name has spaces is
# loaded, Install and OK are pressed, the program ends, and gridgoal-reg
# verify finds the installed player sound.
#
#   install_process.sh GRIDGOAL GRIDGOAL_REG PLAYER_FILE WORK_DIR
set -euo pipefail
gridgoal=$1 reg=$2 player=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"

rm -rf "$work"
mkdir -p "$work/my players" "$work/home"
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
export GRIDGOAL_REGISTRY="$work/registry.db"
export QT_QPA_PLATFORM=xcb  # the virtual X server, whatever the caller uses
file="$work/my players/Zoë's backup.gdr"
cp "$player" "$file"

"$gridgoal" /install "$file" &
pid=$!
window=$(wait_window "Gridgoal Player Install")
press "$window" Return          # Install
box=$(wait_window "Information")
press "$box" Return             # OK: the window closes, the program ends
wait_exit "$pid"

out=$("$reg" verify)
echo "$out"
grep -q "^ok	HKLM.*\\\\Players	(player list)\$" <<<"$out"
grep -q "^ok	HKLM.*\\\\Players\\\\1	Zo\\\\xC3\\\\xAB\$" <<<"$out"
