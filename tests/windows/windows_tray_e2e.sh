#!/usr/bin/env bash
# vantrelw.exe under Wine in its window and tray icon, on the X display with a tray host that
# scripts/test-windows.sh started before Wine's services: writes a sample dispatch database
# and a settings file with local folders as servers, then lets tests/e2e/tray_e2e.sh check
# that the icon docks, that a click on it shows the window and that Stop ends the program
# with exit code 0.
#
#   windows_tray_e2e.sh WINDOWS_BUILD ARTIFACTS_DIR
#
# Exits 77 (skipped) without a display.
set -u
build="$1"
artifacts="$2"
here="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${DISPLAY:-}" ]; then
  echo "SKIPPED: no X display (scripts/test-windows.sh starts one when Xvfb and trayer are installed)"
  exit 77
fi
z() { local path="Z:$1"; echo "${path//\//\\}"; }

work="$(mktemp -d /tmp/vantrel-tray-XXXXXX)"
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
mkdir -p "$work/feed" "$work/pages" "$work/www/vantrel"
chmod 700 "$work/pages"
wine "$build/tools/korvex_sample/korvex-sample.exe" --out "$(z "$work/Korvex.mdb")" --seed 7 --incidents 60 \
  --today 2026-12-31 --param "WebIP=file:///Z:$work/www" >"$work/sample.log" 2>&1 || {
  cat "$work/sample.log"
  exit 1
}
(
  umask 077
  printf '[Vantrel]\r\nDispatchDir = %s\r\nFeedHost = file:///Z:%s\r\nWorkDir = %s\r\n' \
    "$(z "$work")" "$work/feed" "$(z "$work/pages")" >"$work/vantrel.ini"
)

# Wait for the first cycle to end before Stop is clicked, which must then end the idle
# program within one tick (15 s, plus a margin).
"$here/../e2e/tray_e2e.sh" --artifacts "$artifacts" --use-display --icon-class explorer.exe \
  --no-icon-change --exit-timeout 25 \
  --expect-output "Updating the frame set" --expect-output "Update cycle finished" -- \
  wine "$build/src/app/vantrelw.exe" --config "$(z "$work/vantrel.ini")"
status=$?
if [ "$status" -eq 0 ] && [ -z "$(ls -A "$work/pages")" ]; then
  echo "FAIL: the program ran but built no page"
  exit 1
fi
exit "$status"
