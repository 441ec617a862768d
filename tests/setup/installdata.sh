#!/usr/bin/env bash
# tools/install-data into a temporary root: every data file arrives; a second run changes
# nothing and asks for no password; a composite script the user edited stays as it is while a
# missing one is added again; the program's own data is brought up to date and files the user
# added beside it stay, and the runs after that change nothing again; sudo is asked for only
# when a file must go where the user cannot write. Run by root for a user (as through sudo, when
# the test runs as root): the user's own folders and the settings file become the user's, the
# program's data stays root's.
set -euo pipefail
src="${VORN_SOURCE_DIR:?}"
tmp="$(mktemp -d)"
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
root="$tmp/root"
mkdir -p "$root" "$tmp/bin" "$tmp/src/tools"
# A copy of the script and the data: the user it runs as may not read the source tree.
cp "$src/tools/install-data" "$tmp/src/tools/"
cp -R "$src/data" "$tmp/src/"
# A sudo that only notes that it was asked (and fails, as with a wrong password).
printf '#!/bin/sh\necho "$*" >>"%s/sudo.log"\nexit 1\n' "$tmp" >"$tmp/bin/sudo"
chmod 755 "$tmp" "$tmp/bin" "$tmp/bin/sudo"

# The script runs as a user who is not root, as on a desktop: as root, it runs as nobody.
install_data() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- env -u SUDO_USER PATH="$tmp/bin:$PATH" "$tmp/src/tools/install-data" "$root"
  else
    env -u SUDO_USER PATH="$tmp/bin:$PATH" "$tmp/src/tools/install-data" "$root"
  fi
}
if [ "$(id -u)" -eq 0 ]; then chown -R nobody "$tmp"; fi
asked() { [ -s "$tmp/sudo.log" ]; }

install_data >/dev/null || fail "first install failed"
asked && fail "sudo asked for although every folder was writable: $(cat "$tmp/sudo.log")"
for pair in enc:opt/rudorodev/enc kerning:opt/rudorodev/kerning icons:opt/rudorodev/icons \
  actions:var/opt/Vorn32/actions composites:var/opt/Vorn32/composites \
  opentype:var/opt/Vorn32/opentype; do
  diff -r -x .keep "$src/data/${pair%%:*}" "$root/${pair#*:}" >/dev/null ||
    fail "${pair#*:} differs from data/${pair%%:*}"
done
cmp -s "$src/data/manual/Ravaroridavav.ido" "$root/opt/rudorodev/Ravaroridavav.ido" ||
  fail "manual not installed"
[ -f "$root/etc/opt/rudorodev/vornconfig.ini" ] || fail "no settings file"
[ -e "$root/var/opt/Vorn32/actions/.keep" ] && fail "placeholder .keep installed"

# The program's folders are not the user's to write: a run with nothing to do needs no sudo.
chmod -R a-w "$root/opt"
out="$(install_data)" || fail "second run failed"
[ -z "$out" ] || fail "second run changed something: $out"
asked && fail "sudo asked for with nothing missing: $(cat "$tmp/sudo.log")"

# The user's edit survives; a missing script comes back; stale program data is replaced; a file
# the user added to the program's data stays.
chmod -R u+w "$root/opt"
composites="$root/var/opt/Vorn32/composites"
printf 'my own script\n' >"$composites/ANSI glyphs.dat"
rm "$composites/All Latin glyphs.dat"
printf 'stale\n' >"$root/opt/rudorodev/enc/001.spt"
printf 'mine\n' >"$root/opt/rudorodev/kerning/mine.dat"
install_data >/dev/null || fail "third run failed"
[ "$(cat "$composites/ANSI glyphs.dat")" = "my own script" ] || fail "the user's edit was overwritten"
cmp -s "$src/data/composites/All Latin glyphs.dat" "$composites/All Latin glyphs.dat" ||
  fail "a missing composite script was not added"
cmp -s "$src/data/enc/001.spt" "$root/opt/rudorodev/enc/001.spt" || fail "stale encoding table kept"
[ -f "$root/opt/rudorodev/kerning/mine.dat" ] || fail "a file the user added was removed"
asked && fail "sudo asked for although every folder was writable"
# Files the user added, to the program's data and to their own folders, are no reason to copy
# anything again.
if [ "$(id -u)" -eq 0 ]; then
  runuser -u nobody -- sh -c 'printf "MOVE 1 0\n" >"$1"' - "$root/var/opt/Vorn32/actions/mine.atn"
else
  printf 'MOVE 1 0\n' >"$root/var/opt/Vorn32/actions/mine.atn"
fi
mkdir -p "$root/opt/rudorodev/enc/more"
printf 'mine\n' >"$root/opt/rudorodev/enc/more/mine.spt"
install_data >/dev/null || fail "fourth run failed"
for run in 5 6; do
  out="$(install_data)" || fail "run $run failed"
  [ -z "$out" ] || fail "run $run copied again after the user added files: $out"
done

# A file missing where the user cannot write: now sudo is asked for.
rm "$root/opt/rudorodev/enc/002.spt"
chmod -R a-w "$root/opt"
install_data >/dev/null 2>&1 && fail "install into a read-only folder reported success"
asked || fail "sudo not asked for a file the user cannot write"

# As "sudo make run" runs it: root, for the user named by SUDO_USER. A script of the user's
# folder that root made (an earlier run as root alone) becomes the user's too.
if [ "$(id -u)" -eq 0 ]; then
  asuser="$tmp/asuser"
  mkdir -p "$asuser/var/opt/Vorn32/actions"
  printf 'MOVE 2 0\n' >"$asuser/var/opt/Vorn32/actions/root.atn"
  SUDO_USER=nobody "$tmp/src/tools/install-data" "$asuser" >/dev/null || fail "install as root failed"
  others="$(find "$asuser/var/opt/Vorn32" "$asuser/etc/opt/rudorodev/vornconfig.ini" ! -user nobody)"
  [ -z "$others" ] || fail "not the user's after an install for them: $others"
  [ "$(stat -c %a "$asuser/etc/opt/rudorodev/vornconfig.ini")" = 644 ] || fail "settings file mode"
  [ -z "$(find "$asuser/opt" ! -user root)" ] || fail "the program's data was given to the user"
  out="$(SUDO_USER=nobody "$tmp/src/tools/install-data" "$asuser")" || fail "second install as root failed"
  [ -z "$out" ] || fail "a second install as root changed something: $out"
else
  echo "install-data: the install as root for a user is tried only when the test runs as root"
fi
echo "install-data: ok"
