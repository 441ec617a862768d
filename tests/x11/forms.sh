#!/usr/bin/env bash
# Every form of the program under Xvfb, opened as the program opens it: the X server's size of
# each window is its designed client size, its title the form's caption, its controls on
# screen where the form put them. Screenshots go to <build>/tests/x11-artefacts/forms/.
# Arguments: the program, the build folder.
set -u
. "$(dirname "$0")/xvfb.bash"
run_with_screen "$2" vorn_formtest
