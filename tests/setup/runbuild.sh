#!/usr/bin/env bash
# `make run` builds the editor alone: its configure step, run into a temporary folder, defines
# nothing but the editor and the libraries it links (no test, benchmark or test support), and
# its build step names only the editor.
set -euo pipefail
src="${VORN_SOURCE_DIR:?}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The commands `make run` would give, with its build folder moved into the temporary one.
cmds="$(make -s -n -C "$src" run BUILD="$tmp/build" JOBS=1)"
configure="$(grep '^cmake -S ' <<<"$cmds")" || fail "no configure step in: $cmds"
build="$(grep '^cmake --build ' <<<"$cmds")" || fail "no build step in: $cmds"
[[ "$build" == *" --target vorn" ]] || fail "the build step builds more than the editor: $build"
grep -q '^tools/install-deps run$' <<<"$cmds" || fail "make run installs more than the editor needs"

(cd "$src" && eval "$configure") >"$tmp/configure.log" 2>&1 || {
  cat "$tmp/configure.log"
  fail "configure step failed"
}
# The target list, less object files and CMake's own utility targets.
targets="$(cmake --build "$tmp/build" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p' |
  grep -v -E '\.(o|i|s)$' | grep -v -x -E 'all|clean|depend|edit_cache|rebuild_cache' | sort |
  tr '\n' ' ')"
[ "$targets" = "vorn vorncore vornplatform " ] || fail "make run's build defines: $targets"
echo "make run builds: $targets"
