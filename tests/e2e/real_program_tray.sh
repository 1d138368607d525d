#!/bin/bash
# The real vantrel program in its window and tray icon on a real X server: writes a sample
# dispatch database and a settings file with local folders as servers into a temporary
# folder, then lets tray_e2e.sh run the program, check that its icon docks, click the icon
# and the Stop button and check that it ends with exit code 0.
#
#   real_program_tray.sh VANTREL KORVEX_SAMPLE ARTIFACTS_DIR
set -u
vantrel="$1"
sample="$2"
artifacts="$3"
here="$(cd "$(dirname "$0")" && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
mkdir -p "$work/feed" "$work/pages" "$work/www/vantrel"
chmod 700 "$work/pages"
"$sample" --out "$work/Korvex.mdb" --seed 7 --incidents 60 --today 2026-12-31 \
  --param "WebIP=file://$work/www" >/dev/null || exit 1
umask 077
# The program's one-instance lock is also taken in the user's cache folder: the test's own,
# so that a publisher already running for this user (another test, a demo) is no second
# instance of this one.
mkdir -p "$work/cache"
export XDG_CACHE_HOME="$work/cache"
cat > "$work/vantrel.ini" <<INI
[Vantrel]
DispatchDir = $work
FeedHost = file://$work/feed
WorkDir = $work/pages
INI

# The window program writes its log too: wait for the first cycle to end before Stop is
# clicked, which must then end the idle program within one tick (15 s, plus a margin).
"$here/tray_e2e.sh" --artifacts "$artifacts" --no-icon-change --exit-timeout 25 \
  --expect-output "Updating the frame set" --expect-output "Update cycle finished" -- \
  "$vantrel" --config "$work/vantrel.ini"
status=$?
if [ "$status" -eq 0 ] && [ -z "$(ls -A "$work/pages")" ]; then
  echo "FAIL: the program ran but built no page"
  exit 1
fi
exit "$status"
