#!/usr/bin/env bash
# Runs the tests of the Windows build under Wine:
#   scripts/test-windows.sh [BUILD_DIR]      (default build-windows; scripts/build-windows.sh)
# Wine gets a prefix of its own inside BUILD_DIR (WINEPREFIX overrides it) and no display:
# the console tests need none. One wineserver is kept for the whole run, so that each test
# process starts in a fraction of a second instead of setting Wine up again.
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
# No Mono or Gecko set-up dialogs: nothing here needs .NET or the HTML engine.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset DISPLAY WAYLAND_DISPLAY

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
  # Fails when a server of this prefix is up already; that one is then used.
  wineserver -p 2>/dev/null || true
  trap 'wineserver -k 2>/dev/null || true' EXIT
fi
# The first Wine program starts Wine's own services, which hold on to its output; started
# here with a file as output, they cannot keep a test's output pipe open (CTest would wait
# for it until the test's time limit).
wine cmd /c exit >"$build_dir/wine-services.log" 2>&1

jobs="$(nproc 2>/dev/null || echo 2)"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 600
