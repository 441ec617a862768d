#!/usr/bin/env bash
# The controls the dialogs choose with, on the real GTK widget set under Xvfb: each shows what
# the program set and reports the user's real input (xdotool) back as the user's choice. A
# screenshot of the dialog after the input goes to <build>/tests/x11-artefacts/forms/.
# Arguments: the program, the build folder.
set -u
builddir=$2
here=$(cd "$(dirname "$0")" && pwd)
artefacts="$builddir/tests/x11-artefacts/forms"
mkdir -p "$artefacts"
fb=$(mktemp -d)
export XVFB_ARGS="-fbdir $fb"
. "$here/xvfb.bash"
trap 'stop_xvfb; rm -rf "$fb"' EXIT

if ! start_xvfb; then
  echo "0 passed, 1 failed"
  exit 1
fi
timeout 110 "$builddir/tests/vorn_controlstest" "$fb/Xvfb_screen0" "$artefacts" "$here/xwdtool.py"
