#!/bin/bash
# The window and its tray icon on a real X server: starts Xvfb on a free display, the trayer
# tray host and then the program, and checks that the tray icon docks, that its picture
# changes when a cycle runs, that a left click on it brings the window back, and that the
# Stop button ends the program with exit code 0 and leaves no icon behind. Screenshots are
# saved as artifacts (not compared).
#
#   tray_e2e.sh [--artifacts DIR] [--expect-output TEXT]... [--no-icon-change]
#               [--exit-timeout SECONDS] [--use-display] [--icon-class CLASS]
#               -- PROGRAM [ARGS...]
#
# --expect-output waits for a line containing TEXT in the program's output.
# --use-display takes the X server of $DISPLAY and the trayer running on it instead of
# starting both (Wine's notification area lives on the display its server started with).
# --icon-class accepts a docked icon whose window is of that WM_CLASS rather than the
# program's own (Wine's tray icons are windows of its explorer.exe).
# Exits 77 (skipped) when Xvfb, trayer or the X tools are missing.

set -u

artifacts="${PWD}/tray-e2e-artifacts"
expects=()
icon_change=1
exit_timeout=40
use_display=0
icon_class=""
while (($# > 0)); do
  case "$1" in
    --artifacts) artifacts="$2"; shift 2 ;;
    --expect-output) expects+=("$2"); shift 2 ;;
    --no-icon-change) icon_change=0; shift ;;
    --exit-timeout) exit_timeout="$2"; shift 2 ;;
    --use-display) use_display=1; shift ;;
    --icon-class) icon_class="$2"; shift 2 ;;
    --) shift; break ;;
    *) echo "tray_e2e.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
if (($# == 0)); then
  echo "usage: tray_e2e.sh [options] -- PROGRAM [ARGS...]" >&2
  exit 2
fi

for tool in Xvfb trayer xdotool xwininfo xprop import; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (Debian: xvfb trayer xdotool x11-utils imagemagick)"
    exit 77
  fi
done

work="$(mktemp -d)"
chmod 700 "$work"
mkdir -p "$work/runtime" "$artifacts"
chmod 700 "$work/runtime"
rm -f "$artifacts"/*.png "$artifacts"/program.log

xvfb_pid=""
trayer_pid=""
program_pid=""
program_running=0

stop_process() {
  local pid="$1"
  [[ -n "$pid" ]] || return 0
  kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
  kill "$pid" 2>/dev/null
  for _ in $(seq 1 25); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

cleanup() {
  stop_process "$program_pid"
  stop_process "$trayer_pid"
  stop_process "$xvfb_pid"
  [[ -f "$work/program.log" ]] && cp "$work/program.log" "$artifacts/program.log"
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  if [[ -f "$work/program.log" ]]; then
    echo "--- program output:"
    cat "$work/program.log"
  fi
  exit 1
}

# wait_for SECONDS WHAT COMMAND...: polls COMMAND five times a second.
wait_for() {
  local seconds="$1" what="$2"
  shift 2
  local tries=$((seconds * 5))
  while ((tries-- > 0)); do
    "$@" && return 0
    if ((program_running)) && ! kill -0 "$program_pid" 2>/dev/null; then
      fail "the program ended while waiting for $what"
    fi
    sleep 0.2
  done
  fail "no $what within ${seconds}s"
}

shot() {
  import -window "$1" "$artifacts/$2" 2>/dev/null || echo "note: screenshot $2 failed"
}

# --- X server and tray host ---------------------------------------------------------------
if ((use_display)); then
  [[ -n "${DISPLAY:-}" ]] || { echo "SKIPPED: --use-display without a DISPLAY"; exit 77; }
  export XDG_RUNTIME_DIR="$work/runtime"
else
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  wait_for 15 "display number from Xvfb" grep -q '[0-9]' "$work/display"
  export DISPLAY=":$(head -n 1 "$work/display" | tr -dc '0-9')"
  export XDG_RUNTIME_DIR="$work/runtime"
  wait_for 10 "X server on $DISPLAY" xwininfo -root >/dev/null 2>&1

  trayer --edge top --align right --widthtype request --height 32 --SetDockType true \
    --transparent false --expand true >"$work/trayer.log" 2>&1 &
  trayer_pid=$!
fi
panel=""
find_panel() {
  panel="$(xwininfo -root -tree 2>/dev/null |
    awk '$2 == "\"panel\":" && /"trayer"/ { print $1; exit }')"
  [[ -n "$panel" ]]
}
wait_for 10 "trayer panel" find_panel

# --- the program --------------------------------------------------------------------------
# Under AddressSanitizer: libxkbcommon-x11 (inside Qt's X11 plugin) strndup()s a counted
# buffer with no terminator, which strict string checks take for an overflow.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0" \
  "$@" >"$work/program.log" 2>&1 &
program_pid=$!
program_id=$program_pid
program_running=1

# trayer puts each docked icon into a socket window of its panel.
icon=""
find_icon() {
  icon=""
  local socket child pid
  for socket in $(xwininfo -children -id "$panel" 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'); do
    for child in $(xwininfo -children -id "$socket" 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'); do
      pid="$(xprop -id "$child" _NET_WM_PID 2>/dev/null | awk '{ print $NF }')"
      if [[ -n "$icon_class" ]] && xprop -id "$child" WM_CLASS 2>/dev/null | grep -qF "\"$icon_class\""; then
        icon="$child"
        return 0
      fi
      if [[ "$pid" == "$program_id" || ! "$pid" =~ ^[0-9]+$ ]]; then
        icon="$child"
        return 0
      fi
    done
  done
  return 1
}
wait_for 20 "tray icon docked under trayer's panel $panel" find_icon
echo "ok: tray icon $icon docked under trayer's panel $panel"
shot root screen-docked.png

window=""
find_window() {
  window="$(xdotool search --all --pid "$program_pid" --name '^Vantrel' 2>/dev/null | head -n 1)"
  [[ -n "$window" ]]
}
wait_for 20 "window named Vantrel" find_window
echo "ok: window $window \"$(xdotool getwindowname "$window")\""

for text in ${expects[@]+"${expects[@]}"}; do
  wait_for 30 "output line with \"$text\"" grep -qF -- "$text" "$work/program.log"
  echo "ok: output shows \"$text\""
done

if ((icon_change)); then
  icon_hash() { import -window "$icon" png:- 2>/dev/null | md5sum | cut -d' ' -f1; }
  import -window "$icon" "$artifacts/tray-icon-first.png" 2>/dev/null
  first="$(md5sum <"$artifacts/tray-icon-first.png" | cut -d' ' -f1)"
  icon_changed() {
    import -window "$icon" "$work/icon-now.png" 2>/dev/null || return 1
    [[ "$(md5sum <"$work/icon-now.png" | cut -d' ' -f1)" != "$first" ]]
  }
  wait_for 30 "change of the tray icon's picture" icon_changed
  cp "$work/icon-now.png" "$artifacts/tray-icon-changed.png"
  echo "ok: the tray icon's picture changed"
fi

# --- back from the tray and stop ----------------------------------------------------------
xdotool mousemove --window "$icon" 8 8 click 1
window_viewable() { xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; }
wait_for 10 "window shown after a click on the tray icon" window_viewable
echo "ok: a click on the tray icon shows the window"
shot "$window" window.png
shot root screen-window.png

geometry="$(xwininfo -id "$window")"
x="$(awk '/Absolute upper-left X/ { print $NF }' <<<"$geometry")"
y="$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$geometry")"
# The middle of cmdStop, which sits at 112,88 and is 121 x 25 pixels.
xdotool mousemove $((x + 172)) $((y + 100)) click 1
sleep 0.3
kill -0 "$program_pid" 2>/dev/null && shot root screen-stopping.png

program_running=0
program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for "$exit_timeout" "end of the program after Stop" program_ended
wait "$program_pid"
code=$?
program_pid=""
((code == 0)) || fail "the program ended with exit code $code, not 0"
echo "ok: Stop ended the program with exit code 0"

no_icon() { ! find_icon; }
wait_for 5 "tray icon removed" no_icon
echo "ok: no tray icon is left"
shot root screen-after.png
echo "PASS (screenshots in $artifacts)"
