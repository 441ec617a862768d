#!/usr/bin/env bash
# Every form of the program under Xvfb, opened as the program opens it: the X server's size of
# each window is its designed client size, its title the form's caption, its controls on
# screen where the form put them. Screenshots go to <build>/tests/x11-artefacts/forms/.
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
timeout 110 "$builddir/tests/vorn_formtest" "$fb/Xvfb_screen0" "$artefacts" "$here/xwdtool.py"
