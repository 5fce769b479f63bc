# Helpers for the tests that run the real program on a virtual X server,
# driving it as a user would. Sourced; needs Xvfb and xdotool.
#
# Sourcing starts a virtual X server of the script's own and points
# DISPLAY at it. Xvfb picks a free display number itself (-displayfd), so
# tests running at once, or a server or lock file left behind by another
# run, never meet; the server ends with the script (an EXIT trap). It never
# resets: by default an X server starts over when its last client leaves, and
# a program connecting in that moment (the game started right after another
# one ended) is refused.

x_session_dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$x_session_dir/display" \
  >"$x_session_dir/log" 2>&1 &
x_session_pid=$!
trap 'kill "$x_session_pid" 2>/dev/null; wait "$x_session_pid" 2>/dev/null; rm -rf "$x_session_dir"' EXIT
for _ in $(seq 200); do
  [ -s "$x_session_dir/display" ] && break
  kill -0 "$x_session_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$x_session_dir/display" ]; then
  echo "the virtual X server did not start:" >&2
  cat "$x_session_dir/log" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$x_session_dir/display")"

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

# Types the text $2 into the window $1. A window that has just appeared
# may not have the keyboard yet: the text would go to the window before it.
type_in() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.2
  xdotool type --delay 20 "$2"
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
