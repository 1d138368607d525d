#!/usr/bin/env bash
# The Windows build under Wine against the Linux build, on the same sample database and the
# same clock (faketime):
#   - the page set and the map documents are byte for byte the same, the computer's name on
#     the statistics page aside (the network-link file names each machine's own folder);
#   - a dispatch folder named with letters outside ASCII, a database with a password, a wrong
#     password, a missing database and a second instance end with the same exit code and
#     the same error lines (times and each run's own folders aside);
#   - the month pages are named in the language of the user's locale.
#
#   same_results_e2e.sh LINUX_BUILD WINDOWS_BUILD
#
# Exits 77 (skipped) without a Linux build, faketime or Wine.
set -u
linux="$1"
windows="$2"
for program in "$linux/src/app/vantrel" "$linux/tools/korvex_sample/korvex-sample" "$windows/src/app/vantrel.exe"; do
  if [ ! -x "$program" ] && [ ! -f "$program" ]; then
    echo "SKIPPED: $program is not built (build Linux into $linux first)"
    exit 77
  fi
done
for tool in faketime wine; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIPPED: $tool is not installed"; exit 77; }
done

root="$(mktemp -d /tmp/vantrel-same-XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$root"
}
trap cleanup EXIT
# Wine reads Unix texts in the locale's character set.
export LC_ALL=C.UTF-8
# Wine counts its wall clock on from the start of each process with the steady clock, so a
# frozen wall clock is no frozen clock there: both sides start at the same moment and run a
# hundred times slower, so that a run of a few seconds stays within its first second. The
# Linux side's steady clock keeps its pace; Wine's runs slow too, so that any wait of a cycle
# would take a hundred times its length: the settings turn the one there is (SettleTime) off.
clock='2026-12-31 12:00:00'
folder='Łódź dispatch'
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The database, as the Linux sample generator writes it; the site goes to the feed server only,
# so the database names no target folder of either machine.
make_db() {  # make_db FILE [korvex-sample options...]
  local file="$1"
  shift
  "$linux/tools/korvex_sample/korvex-sample" --out "$file" --seed 1 --incidents 300 --resources 20 \
    --strikes 40 --today 2026-12-31 --param WebL=0 --param WebR=1 "$@" >/dev/null
}

# setup SIDE [settings lines...]: ROOT/SIDE/{Łódź dispatch,feed,work,run,local} and the settings
# file ROOT/SIDE/vantrel.ini in that side's form of the paths.
setup() {
  local side="$1"
  shift
  local base="$root/$side"
  rm -rf "$base"
  mkdir -p "$base/$folder" "$base/feed" "$base/work" "$base/run" "$base/local"
  chmod 700 "$base/work" "$base/run" "$base/local"
  local dispatch="$base/$folder" feed="file://$base/feed" work="$base/work"
  if [ "$side" = windows ]; then
    dispatch="Z:${dispatch//\//\\}"
    feed="file:///Z:$base/feed"
    work="Z:${work//\//\\}"
  fi
  (
    umask 077
    # No wait for the database to hold still: Wine's clocks run a hundred times slower here,
    # and nothing writes the file.
    printf '[Vantrel]\nDispatchDir = %s\nFeedHost = %s\nFeedMapUser = map\nFeedSiteUser = site\nWorkDir = %s\nSettleTime = 0\n' \
      "$dispatch" "$feed" "$work"
    for line in "$@"; do printf '%s\n' "$line"; done
  ) >"$base/vantrel.ini"
}

# run SIDE ARGS...: the program of SIDE with its own lock folder, output into ROOT/SIDE/out,err.
run() {
  local side="$1"
  shift
  local base="$root/$side"
  if [ "$side" = linux ]; then
    XDG_RUNTIME_DIR="$base/run" FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f "@$clock x0.01" "$linux/src/app/vantrel" \
      --config "$base/vantrel.ini" "$@" >"$base/out" 2>"$base/err"
  else
    # The Wine server and its services start in real time: started under the slowed clock,
    # their own start-up waits take a hundred times their length (minutes). A server already
    # running keeps its own lifetime, and this quick client keeps it up until the run below.
    wineserver -p60 2>/dev/null
    wine cmd /c exit >/dev/null 2>&1
    # Wine sets LOCALAPPDATA itself: the program gets its own through cmd.
    faketime -f "@$clock x0.01" wine cmd /c "set LOCALAPPDATA=Z:${base//\//\\}\\local&& Z:${windows//\//\\}\\src\\app\\vantrel.exe --config Z:${base//\//\\}\\vantrel.ini $*" \
      >"$base/out" 2>"$base/err"
  fi
}

# The error lines of a run, in one form for both: no time, no CR, the side's folder as ROOT.
errors() {
  local base="$root/$1"
  tr -d '\r' <"$base/err" | grep -v '^[0-9a-f]*:err:\|^it looks like wine32\|^multiarch\|^execute\|^apt-get' |
    sed -E 's/^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} //' |
    BASE="$base" awk '{ gsub(/\\/, "/"); gsub(/Z:\//, "/")
      n = index($0, ENVIRON["BASE"])
      while (n > 0) { $0 = substr($0, 1, n - 1) "ROOT" substr($0, n + length(ENVIRON["BASE"])); n = index($0, ENVIRON["BASE"]) }
      print }'
}

# --- the page set ------------------------------------------------------------------------
for side in linux windows; do
  setup "$side"
  make_db "$root/$side/$folder/Korvex.mdb"
  run "$side" --headless --once
  echo "$side: exit code $? ($(ls "$root/$side/work" | wc -l) files built)"
done
cmp -s "$root/linux/$folder/Korvex.mdb" "$root/windows/$folder/Korvex.mdb" || fail "the two sample databases differ"
masked() { sed -E 's/running on PC: [^<]*/running on PC: X/' "$1"; }
compared=0
for place in work feed "$folder"; do
  names_linux="$(cd "$root/linux/$place" && ls | grep -v '^Korvex.kml$')"
  names_windows="$(cd "$root/windows/$place" && ls | grep -v '^Korvex.kml$')"
  [ "$names_linux" = "$names_windows" ] || fail "the files in $place differ: $(diff <(echo "$names_linux") <(echo "$names_windows") | tr '\n' ' ')"
  for name in $names_linux; do
    [ -f "$root/windows/$place/$name" ] || continue
    if ! cmp -s <(masked "$root/linux/$place/$name") <(masked "$root/windows/$place/$name"); then
      fail "$place/$name differs"
      diff <(masked "$root/linux/$place/$name") <(masked "$root/windows/$place/$name") | head -n 6
    fi
    compared=$((compared + 1))
  done
done
grep -q 'running on PC: ' "$root/windows/work/KXDEMOstats.htm" || fail "the statistics page names no computer"
echo "ok: $compared files compared between the Linux and the Windows build"

# --- the same outcomes -------------------------------------------------------------------
# case NAME DB-OPTIONS SETTINGS: both sides, then their exit codes and error lines compared.
outcome() {
  local name="$1" db="$2" settings="$3" want="$4"
  local codes=()
  for side in linux windows; do
    if [ -n "$settings" ]; then setup "$side" "$settings"; else setup "$side"; fi
    # shellcheck disable=SC2086
    [ "$db" = none ] || make_db "$root/$side/$folder/Korvex.mdb" $db
    run "$side" --headless --once
    codes+=("$?")
  done
  [ "${codes[0]}" = "$want" ] || fail "$name: Linux ended with ${codes[0]}, not $want"
  [ "${codes[0]}" = "${codes[1]}" ] || fail "$name: Linux ended with ${codes[0]}, Windows with ${codes[1]}"
  if ! diff <(errors linux) <(errors windows) >"$root/diff"; then
    fail "$name: the error lines differ"
    cat "$root/diff"
  elif [ "${codes[0]}" = "${codes[1]}" ]; then
    echo "ok: $name: exit code ${codes[0]} on both, the same $(errors linux | wc -l) error lines"
  fi
}
outcome "a database with its password" "--password s3cret" "DatabasePassword = s3cret" 0
outcome "a wrong password" "--password s3cret" "DatabasePassword = wrong1" 1
outcome "no password for a database that has one" "--password s3cret" "" 1
outcome "no database" none "" 1

# A second instance: the first runs on while the second starts. On Windows both use the
# prefix's own LOCALAPPDATA, so that the first is the Wine process itself and ends with kill.
codes=()
for side in linux windows; do
  setup "$side"
  make_db "$root/$side/$folder/Korvex.mdb"
  base="$root/$side"
  if [ "$side" = linux ]; then
    XDG_RUNTIME_DIR="$base/run" "$linux/src/app/vantrel" --config "$base/vantrel.ini" --headless \
      >"$base/first.out" 2>&1 </dev/null &
  else
    wine "$windows/src/app/vantrel.exe" --config "Z:${base//\//\\}\\vantrel.ini" --headless \
      >"$base/first.out" 2>&1 </dev/null &
  fi
  first=$!
  pids+=("$first")
  for _ in $(seq 1 100); do
    grep -q 'started:' "$base/first.out" 2>/dev/null && break
    sleep 0.1
  done
  if [ "$side" = linux ]; then
    run linux --headless --once
  else
    wine "$windows/src/app/vantrel.exe" --config "Z:${base//\//\\}\\vantrel.ini" --headless --once \
      >"$base/out" 2>"$base/err"
  fi
  codes+=("$?")
  kill "$first" 2>/dev/null
  wait "$first" 2>/dev/null
  # Gone and waited for: its number may be another process's from now on.
  pids=()
done
[ "${codes[0]}" = 3 ] && [ "${codes[1]}" = 3 ] || fail "a second instance: exit codes ${codes[*]}, not 3 3"
grep -q 'already running' "$root/windows/err" || fail "a second instance: Windows did not say so"
echo "ok: a second instance: exit code ${codes[0]} on Linux, ${codes[1]} on Windows"

# The month names of the pages are the user's locale's; Wine takes the locale from LC_ALL.
# A folder named in ASCII: this machine has no German locale, so Wine would take Unix file
# names in ASCII.
folder=dispatch
setup windows
make_db "$root/windows/$folder/Korvex.mdb"
(LC_ALL=de_DE.UTF-8 run windows --headless --once) 2>/dev/null || fail "a run in German ended with $?"
if grep -q 'März 2026' "$root/windows/work/KXDEMOhistory.htm"; then
  echo "ok: in a German session the month pages are named in German"
else
  fail "in a German session the month names are not German: $(grep -o '>[A-Za-zä]* 2026<' "$root/windows/work/KXDEMOhistory.htm" | head -3 | tr '\n' ' ')"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "ok: the Windows build gives the Linux build's results"
