#!/usr/bin/env bash
# Runs Vantrel once on generated sample data, with local folders as its servers.
#   scripts/demo.sh [BUILD_DIR]     (default: build; built or brought up to date first)
# Writes demo/Korvex.mdb with its background picture demo/KXback.gif, demo/vantrel.ini,
# demo/feed/ (the feed server), demo/www/ (the centre's web server) and demo/work/ (the
# working folder), then runs `vantrel --config demo/vantrel.ini --headless --once`.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${1:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

# Build (or bring up to date) what the demo runs; a new build folder builds no tests, so the
# demo needs only what scripts/install-deps.sh installs without --tests.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target vantrel korvex-sample >/dev/null

vantrel="$build/src/app/vantrel"
sample="$build/tools/korvex_sample/korvex-sample"
for tool in "$vantrel" "$sample"; do
  if [ ! -x "$tool" ]; then
    echo "demo: $tool is missing after the build" >&2
    exit 2
  fi
done

demo="$root/demo"
mkdir -p "$demo/feed" "$demo/work"
chmod 700 "$demo/work"
today="$(date +%Y-%m-%d)"
mkdir -p "$demo/www/vantrel"
# The centre's own web server is a local folder too.
"$sample" --out "$demo/Korvex.mdb" --seed 1 --today "$today" --param "WebIP=file://$demo/www"

# Only the settings file is private: the published pages must stay readable by a web server.
(
umask 077
cat > "$demo/vantrel.ini" <<INI
; Written by scripts/demo.sh: the sample database, a local folder as the feed server.
[Vantrel]
DispatchDir = $demo
FeedHost = file://$demo/feed
FeedMapUser = demo
FeedSiteUser = demo
WorkDir = $demo/work
INI
)

status=0
"$vantrel" --config "$demo/vantrel.ini" --headless --once || status=$?

echo
echo "Pages built in:        $demo/work"
echo "Published (centre):    $demo/www/vantrel"
find "$demo/www" -name "*.htm" -newer "$demo/vantrel.ini" | wc -l | sed "s/^/  pages: /"
echo "Published (feed) in:   $demo/feed"
ls -1 "$demo/feed" 2>/dev/null | sed 's/^/  /' || true
if [ "$status" -ne 0 ]; then
  echo "demo: vantrel ended with exit code $status (see the messages above)" >&2
fi
exit "$status"
