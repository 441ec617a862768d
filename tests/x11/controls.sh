#!/usr/bin/env bash
# The controls the dialogs choose with, on the real GTK widget set under Xvfb: each shows what
# the program set and reports the user's real input (xdotool) back as the user's choice. A
# screenshot of the dialog after the input goes to <build>/tests/x11-artefacts/forms/.
# Arguments: the program, the build folder.
set -u
. "$(dirname "$0")/xvfb.bash"
run_with_screen "$2" vorn_controlstest
