#!/usr/bin/env bash
# Two builds of gridgoal-engine (Linux and Windows) must choose the same
# move, after the same number of search points, at every level on every
# bench position and on Medium's slow tails: the searches are deterministic,
# so any difference is a fault of one platform's build.
#
#   same_moves.sh LINUX_ENGINE WINDOWS_ENGINE_COMMAND BENCH_DIR
set -euo pipefail
linux=$1 windows=$2 bench=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# level, line, nodes and move of each position's line; the times differ.
moves() {
  awk '$1 ~ /^(blind|beginner|medium)$/ && $2 ~ /^[0-9]+$/ {
         move = $NF; nodes = ($3 == "yes") ? $4 : $3; print $1, $2, nodes, move }'
}

status=0
compare() {
  "$linux" bench "$@" | moves >"$work/linux"
  $windows bench "$@" | tr -d '\r' | moves >"$work/windows"
  local count
  count=$(wc -l <"$work/linux")
  if [ "$count" -eq 0 ]; then
    echo "no positions read: bench $*" >&2
    status=1
  elif ! diff -u "$work/linux" "$work/windows" >&2; then
    echo "DIFFERENT moves: bench $*" >&2
    status=1
  else
    echo "same moves and search points at $count level-positions: bench $*"
  fi
}
compare
compare --tail
compare --positions "$bench/medium-tail-2.tsv"
compare --positions "$bench/medium-tail-3.tsv" --level medium
exit $status
