#!/usr/bin/env bash
# Runs the tests of the Windows build under Wine:
#   scripts/test-windows.sh [BUILD_DIR]      (default build-windows; scripts/build-windows.sh)
# Wine gets a prefix of its own inside BUILD_DIR (WINEPREFIX overrides it). When Xvfb and
# trayer are installed, the run gets an X display of its own with a tray host, started before
# Wine's services so that Wine's desktop and notification area live there: the window tests
# and the tray icon test need it; without them those tests are skipped. One wineserver is
# kept for the whole run, so that each test process starts in a fraction of a second instead
# of setting Wine up again.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="$(realpath "${1:-build-windows}")"
if [ ! -f "$build_dir/CTestTestfile.cmake" ]; then
  echo "test-windows: $build_dir is not a built tree; run scripts/build-windows.sh first" >&2
  exit 2
fi

own_prefix=""
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX="$build_dir/wine-prefix"
  own_prefix=1
fi
export WINEDEBUG="${WINEDEBUG:--all}"
# Wine derives a file's access list from its Unix mode: what the Windows programs make is
# their user's alone, as in a Windows profile folder.
umask 077
# No Mono or Gecko set-up dialogs: nothing here needs .NET or the HTML engine.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset DISPLAY WAYLAND_DISPLAY

pids=()
cleanup() {
  if [ -n "$own_prefix" ]; then wineserver -k 2>/dev/null || true; fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -f "$build_dir/xvfb-display"
}
trap cleanup EXIT

if command -v Xvfb >/dev/null 2>&1 && command -v trayer >/dev/null 2>&1; then
  rm -f "$build_dir/xvfb-display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$build_dir/xvfb-display" \
    >"$build_dir/xvfb.log" 2>&1 </dev/null &
  pids+=($!)
  for _ in $(seq 1 100); do
    grep -q '[0-9]' "$build_dir/xvfb-display" 2>/dev/null && break
    sleep 0.1
  done
  if grep -q '[0-9]' "$build_dir/xvfb-display" 2>/dev/null; then
    export DISPLAY=":$(head -n 1 "$build_dir/xvfb-display" | tr -dc '0-9')"
    trayer --edge top --align right --widthtype request --height 32 --SetDockType true \
      --transparent false --expand true >"$build_dir/trayer.log" 2>&1 </dev/null &
    pids+=($!)
    echo "test-windows: X display $DISPLAY with a tray host"
  else
    echo "test-windows: Xvfb did not start; the window tests are skipped"
  fi
else
  echo "test-windows: no Xvfb or trayer; the window tests are skipped"
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "test-windows: setting up the Wine prefix $WINEPREFIX"
  start=$(date +%s%N)
  # Wine's output goes to a file: a Windows program writing to /dev/null is very slow.
  wine wineboot --init >"$build_dir/wineboot.log" 2>&1 || {
    cat "$build_dir/wineboot.log" >&2
    exit 1
  }
  wineserver -w
  echo "test-windows: prefix ready in $(( ($(date +%s%N) - start) / 1000000 )) ms"
fi

# -p: the server of our own prefix stays up between test processes until it is stopped
# below; a prefix given from outside is left as it is.
if [ -n "$own_prefix" ]; then
  # A server of this prefix left from an earlier run may know another display: end it.
  wineserver -k 2>/dev/null || true
  wineserver -p
fi
# The first Wine program starts Wine's own services, which hold on to its output; started
# here with a file as output, they cannot keep a test's output pipe open (CTest would wait
# for it until the test's time limit).
wine cmd /c exit >"$build_dir/wine-services.log" 2>&1

jobs="$(nproc 2>/dev/null || echo 2)"
# Under a full parallel load, Wine now and then fails to start a test process or kills one
# (a different test each time, never when it runs again): a failing test gets one more run.
# A fault of the program fails both.
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:2
