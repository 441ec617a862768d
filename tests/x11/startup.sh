#!/usr/bin/env bash
# The real program starts under Xvfb: its main window is found, focused, and its caption turns
# from the design caption to "Vorn light 3.2" once the window is active. The program is then
# ended from outside, without its close sequence (it has only read the settings).
# Arguments: the program, the build folder.
set -u
vorn=$1
here=$(dirname "$0")
. "$here/xvfb.bash"

log=$(mktemp)
VORN_PID=""
cleanup() {
  if [ -n "$VORN_PID" ]; then kill "$VORN_PID" 2>/dev/null; wait "$VORN_PID" 2>/dev/null; fi
  stop_xvfb
  rm -f "$log"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  echo "--- program output"
  cat "$log"
  echo "0 passed, 1 failed"
  exit 1
}

start_xvfb || fail "no X server"
"$vorn" >"$log" 2>&1 &
VORN_PID=$!

wid=""
for i in {1..200}; do
  wid=$(xdotool search --onlyvisible --name '^(Vorn3\.2x|Vorn light 3\.2)$' 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  kill -0 "$VORN_PID" 2>/dev/null || fail "the program ended at start-up"
  sleep 0.1
done
[ -n "$wid" ] || fail "no main window appeared"

# No window manager: focus the window ourselves, then wait for the caption to change.
timeout 10 xdotool windowfocus "$wid" >/dev/null 2>&1
caption=""
for i in {1..100}; do
  caption=$(xdotool getwindowname "$wid" 2>/dev/null)
  [ "$caption" = "Vorn light 3.2" ] && break
  sleep 0.1
done
[ "$caption" = "Vorn light 3.2" ] || fail "caption is '$caption'"
kill -0 "$VORN_PID" 2>/dev/null || fail "the program ended"
if grep -q "ERROR: AddressSanitizer\|runtime error:" "$log"; then fail "sanitizer report"; fi
echo "1 passed, 0 failed"
