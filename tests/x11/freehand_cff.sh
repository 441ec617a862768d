#!/usr/bin/env bash
# Freehand on the real program under Xvfb on a CFF font (Cantarell, cubic curves): the strokes
# and checks of freehand.sh, which runs them on a TrueType font.
# Arguments: the program, the build folder.
FREEHAND_FONT=cff
. "$(dirname "$0")/freehand.sh"
