# Helpers for the tests that run the real program on a virtual X server,
# driving it as a user would. Sourced; needs xdotool.

# Waits (up to 20 s) for a window whose title is exactly $1; prints its id.
wait_window() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "no window \"$1\"" >&2
  return 1
}

# Presses a key in the window $1.
press() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.2
  xdotool key --clearmodifiers "$2"
}

# Waits (up to 20 s) for the process $1 to end; its exit status.
wait_exit() {
  for _ in $(seq 200); do
    if ! kill -0 "$1" 2>/dev/null; then wait "$1"; return $?; fi
    sleep 0.1
  done
  echo "the program did not end" >&2
  kill "$1" 2>/dev/null || true
  return 124
}
