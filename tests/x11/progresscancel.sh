#!/usr/bin/env bash
# The progress window under a real X server: its close box (a delete event through the
# toolkit) sets the cancel flag and leaves the window to the operation that owns it.
# Arguments: the program, the build folder.
set -u
builddir=$2
here=$(dirname "$0")
. "$here/xvfb.bash"
trap stop_xvfb EXIT

if ! start_xvfb; then
  echo "0 passed, 1 failed"
  exit 1
fi
if timeout 60 "$builddir/tests/vorn_editortest" --progress; then
  echo "1 passed, 0 failed"
else
  echo "0 passed, 1 failed"
  exit 1
fi
