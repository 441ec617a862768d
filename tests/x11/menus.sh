#!/usr/bin/env bash
# The real main window's menus and tool bar under Xvfb, in a test program built from the
# program's own code with every folder inside a temporary tree.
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
timeout 110 "$builddir/tests/vorn_menutest"
