# Sourced by the window tests: a private Xvfb on a display number the server picks itself, so
# tests running side by side never clash. Sets DISPLAY; stop_xvfb ends the server.
# With VORN_WM=openbox the server gets a window manager as a user's desktop has one: each
# window test runs once without and once with it.

XVFB_PID=""
WM_PID=""
WM_HOME=""

start_xvfb() {
  local fdfile n i
  fdfile=$(mktemp)
  # XVFB_ARGS: further server options of one test (for example -fbdir for screenshots).
  # shellcheck disable=SC2086
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp ${XVFB_ARGS:-} 3>"$fdfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  for i in {1..100}; do
    if [ -s "$fdfile" ]; then break; fi
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then break; fi
    sleep 0.1
  done
  n=$(head -n 1 "$fdfile" | tr -dc '0-9')
  rm -f "$fdfile"
  if [ -z "$n" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$n"
  # Under load a client can be turned away for a moment after the server has named its display.
  for i in {1..100}; do
    if xprop -root >/dev/null 2>&1; then break; fi
    sleep 0.1
  done
  if [ "${VORN_WM:-}" = openbox ]; then start_wm || return 1; fi
}

# The window manager, with its own folders so it writes nothing outside the test; ready once it
# has put its check window on the root window.
start_wm() {
  local attempt i
  WM_HOME=$(mktemp -d)
  # A manager that could not reach the server under load is started again.
  for attempt in 1 2 3; do
    HOME="$WM_HOME" XDG_CONFIG_HOME="$WM_HOME" XDG_CACHE_HOME="$WM_HOME" XDG_DATA_HOME="$WM_HOME" \
      openbox --sm-disable >"$WM_HOME/wm.log" 2>&1 &
    WM_PID=$!
    for i in {1..300}; do
      if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then return 0; fi
      if ! kill -0 "$WM_PID" 2>/dev/null; then break; fi
      sleep 0.1
    done
    kill "$WM_PID" 2>/dev/null
    wait "$WM_PID" 2>/dev/null
    sleep 0.5
  done
  echo "the window manager did not start:" >&2
  cat "$WM_HOME/wm.log" >&2
  WM_PID=""
  return 1
}

# True when the tests run under a window manager.
under_wm() { [ -n "$WM_PID" ]; }

stop_xvfb() {
  if [ -n "$WM_PID" ]; then
    kill "$WM_PID" 2>/dev/null
    wait "$WM_PID" 2>/dev/null
    WM_PID=""
  fi
  if [ -n "$WM_HOME" ]; then
    rm -rf "$WM_HOME"
    WM_HOME=""
  fi
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
  fi
}

# Runs a window test program with the arguments SCREENFILE ARTEFACTS XWDTOOL on a private Xvfb
# that keeps its screen in a file; the program puts its screenshots into
# <build>/tests/x11-artefacts/forms/. Arguments: the build folder, the program's name.
run_with_screen() {
  local builddir=$1 program=$2 here artefacts
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  artefacts="$builddir/tests/x11-artefacts/forms"
  mkdir -p "$artefacts"
  SCREEN_DIR=$(mktemp -d)
  export XVFB_ARGS="-fbdir $SCREEN_DIR"
  trap 'stop_xvfb; rm -rf "$SCREEN_DIR"' EXIT
  if ! start_xvfb; then
    echo "0 passed, 1 failed"
    return 1
  fi
  timeout 110 "$builddir/tests/$program" "$SCREEN_DIR/Xvfb_screen0" "$artefacts" "$here/xwdtool.py"
}
