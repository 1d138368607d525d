#!/usr/bin/env bash
# Publishes the same sample database with two builds of Vantrel and compares every page
# they built and uploaded, the "Prepared" and "created" stamps aside, the map documents and
# the network-link file in the dispatch folder, and the log without its times: a change that
# must not alter any page, document or message is checked on a large database this way.
#   bench/compare-pages.sh BEFORE_BUILD AFTER_BUILD [INCIDENTS] [OUT_DIR]
# BEFORE_BUILD and AFTER_BUILD are build folders holding src/app/vantrel and
# tools/korvex_sample/korvex-sample; INCIDENTS defaults to 100000 (resources 1.2 %, strikes
# 40 % of that); OUT_DIR (default: a new temporary folder) keeps both runs' folders.
# Both runs see the same day and time through faketime. Exit 0 when every page is the same.
set -euo pipefail
before="$1"
after="$2"
incidents="${3:-100000}"
out="${4:-$(mktemp -d /tmp/vantrel-compare-XXXXXX)}"
resources=$((incidents * 12 / 1000))
strikes=$((incidents * 4 / 10))
command -v faketime >/dev/null || { echo "compare-pages: faketime is missing (apt-get install faketime)" >&2; exit 2; }

run() {  # run NAME BUILD
  local dir="$out/$1" build="$2"
  rm -rf "$dir"
  mkdir -p "$dir/feed" "$dir/www/vantrel" "$dir/work" "$dir/run"
  chmod 700 "$dir/work" "$dir/run"
  "$build/tools/korvex_sample/korvex-sample" --out "$dir/Korvex.mdb" --seed 1 --incidents "$incidents" \
    --resources "$resources" --strikes "$strikes" --param "WebIP=file://$dir/www"
  (umask 077 && cat > "$dir/vantrel.ini" <<INI
[Vantrel]
DispatchDir = $dir
FeedHost = file://$dir/feed
FeedMapUser = compare
FeedSiteUser = compare
WorkDir = $dir/work
INI
  )
  XDG_RUNTIME_DIR="$dir/run" faketime '2026-12-31 12:00:00' \
    "$build/src/app/vantrel" --config "$dir/vantrel.ini" --headless --once > "$dir/output.txt"
}

masked() { sed -E 's/\(Prepared [0-9/ :]+\)/(Prepared X)/; s/created: [0-9/ :APM]+/created: X/' "$1"; }
# The run's own folder appears in the network-link file and in the log.
unfoldered() { sed -E "s#$out/(before|after)#OUT#g; s/^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} //" "$1"; }

run before "$before"
run after "$after"
status=0
for folder in work www/vantrel feed; do
  if [ "$(cd "$out/before/$folder" && ls)" != "$(cd "$out/after/$folder" && ls)" ]; then
    echo "compare-pages: the files in $folder differ"
    status=1
  fi
  for f in "$out/before/$folder"/*; do
    name="$(basename "$f")"
    if ! cmp -s <(masked "$f") <(masked "$out/after/$folder/$name"); then
      echo "compare-pages: $folder/$name differs"
      status=1
    fi
  done
done
for f in "$out/before"/*.kml "$out/before/output.txt"; do
  name="$(basename "$f")"
  if ! cmp -s <(unfoldered "$f") <(unfoldered "$out/after/$name"); then
    echo "compare-pages: $name differs"
    status=1
  fi
done
count=$(find "$out/before/work" "$out/before/www/vantrel" "$out/before/feed" "$out/before"/*.kml \
  "$out/before/output.txt" -type f | wc -l)
[ "$status" -eq 0 ] && echo "compare-pages: all $count files the same ($out)"
exit "$status"
