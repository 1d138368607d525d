#!/usr/bin/env bash
# The installer under Wine, silent as an administrator's deployment runs it: installs the
# programs, the example settings file and the Start menu entry (the Startup entry only when
# asked for with /STARTUP), and an installed vantrel.exe looks for its settings where an
# installed program does; the uninstaller removes all of that and leaves the settings files
# and the working folder.
#
#   installer_e2e.sh SETUP_EXE
#
# Runs in the Wine prefix of $WINEPREFIX; exits 77 (skipped) without Wine.
set -u
setup="$1"
command -v wine >/dev/null 2>&1 || { echo "SKIPPED: Wine is not installed"; exit 77; }
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# unix_of VARIABLE: the Unix path of a Windows folder that %VARIABLE% names.
unix_of() { winepath -u "$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')" 2>/dev/null; }

program_files="$(unix_of ProgramFiles)"
program_data="$(unix_of ProgramData)"
app_data="$(unix_of APPDATA)"
local_app_data="$(unix_of LOCALAPPDATA)"
instdir="$program_files/Vantrel"
menu="$program_data/Microsoft/Windows/Start Menu/Programs"
# Windows names it "Startup", Wine "StartUp"; file names are matched without regard to case there.
startup="$(find "$menu" -maxdepth 1 -iname startup -print -quit 2>/dev/null)"
startup="${startup:-$menu/StartUp}"
for settings in "$program_data/Vantrel/vantrel.ini" "$app_data/Vantrel/vantrel.ini"; do
  if [ -e "$settings" ]; then
    echo "SKIPPED: $settings exists already; this test needs a prefix without Vantrel's settings"
    exit 77
  fi
done
page="$local_app_data/Vantrel/work/installer-e2e.htm"
cleanup() { rm -f "$program_data/Vantrel/vantrel.ini" "$app_data/Vantrel/vantrel.ini" "$page"; }
trap cleanup EXIT

install() {  # install [OPTIONS]: waits for the silent installer
  wine "$setup" /S "$@" >/dev/null 2>&1 || fail "the installer ended with exit code $?"
}

install
for file in vantrel.exe vantrelw.exe vantrel-query.exe vantrel.example.ini README.txt uninstall.exe; do
  [ -f "$instdir/$file" ] || fail "$file is not installed in $instdir"
done
[ -f "$menu/Vantrel/Vantrel.lnk" ] || fail "no Start menu entry"
[ -e "$startup/Vantrel.lnk" ] && fail "a Startup entry without /STARTUP"
[ "$(wine "$instdir/vantrel.exe" --version 2>/dev/null | tr -d '\r')" = "vantrel 1.0.0" ] ||
  fail "the installed vantrel.exe does not run"
# Installed, it takes no settings from its own folder: DispatchDir is not set.
wine "$instdir/vantrel.exe" --headless --once >"$instdir/../vantrel-e2e.out" 2>&1
code=$?
[ "$code" = 2 ] || fail "an installed vantrel.exe without settings ended with $code, not 2"
grep -q 'DispatchDir is not set.*ProgramData.*Vantrel.vantrel.ini' "$instdir/../vantrel-e2e.out" ||
  fail "the message names no machine settings file: $(cat "$instdir/../vantrel-e2e.out")"
rm -f "$instdir/../vantrel-e2e.out"
echo "ok: installed in $instdir with a Start menu entry"

install /STARTUP
[ -f "$startup/Vantrel.lnk" ] || fail "no Startup entry with /STARTUP"
echo "ok: /STARTUP adds the Startup entry"

# What the program and its users made: these stay.
mkdir -p "$program_data/Vantrel" "$app_data/Vantrel" "$local_app_data/Vantrel/work"
printf '[Vantrel]\r\nDispatchDir = C:\\Korvex\r\n' >"$program_data/Vantrel/vantrel.ini"
printf '[Vantrel]\r\nDispatchDir = C:\\Korvex\r\n' >"$app_data/Vantrel/vantrel.ini"
echo page >"$page"

# The uninstaller runs a copy of itself and returns at once: wait for it to finish.
wine "$instdir/uninstall.exe" /S >/dev/null 2>&1
for _ in $(seq 1 150); do
  [ -e "$instdir" ] || break
  sleep 0.2
done
[ -e "$instdir" ] && fail "$instdir is still there: $(ls "$instdir")"
[ -e "$menu/Vantrel" ] && fail "the Start menu entry is still there"
[ -e "$startup/Vantrel.lnk" ] && fail "the Startup entry is still there"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel' >/dev/null 2>&1 &&
  fail "the uninstall entry is still in the registry"
for kept in "$program_data/Vantrel/vantrel.ini" "$app_data/Vantrel/vantrel.ini" "$page"; do
  [ -f "$kept" ] || fail "the uninstaller removed $kept"
done
echo "ok: uninstalled; the settings files and the working folder stay"

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "PASS"
