#!/bin/sh
# Fuzzes the whole update cycle: damaged copies of a sample database are given to the real
# program (vantrel --once, local folders as its servers), checking that it exits 0 only when
# every page was built from a whole read. Crashes, hangs and broken rules keep the damaged
# file in BUILD/cycle-findings/; the script exits non-zero when there were any.
#
#   scripts/fuzz-cycle.sh [--build DIR] [--runs N] [--seed S] [--time SECONDS] [--jobs J]
#
# DIR (default build) is configured and built when needed; a sanitizer build makes every
# run a sanitizer run too. J runs go side by side, with seeds S .. S+J-1, each of N copies
# (default 200) or SECONDS (default 3600), whichever ends first.
set -eu
build=build
runs=200
seed=1
seconds=3600
jobs=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --time) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--runs N] [--seed S] [--time SECONDS] [--jobs J]" >&2; exit 2 ;;
  esac
done
root=$(cd "$(dirname "$0")/.." && pwd)
case "$build" in /*) ;; *) build="$root/$build" ;; esac
if [ ! -f "$build/CMakeCache.txt" ]; then cmake -S "$root" -B "$build" >/dev/null; fi
cmake --build "$build" -j8 --target vantrel korvex-sample vantrel_cycle_fuzz >/dev/null

findings="$build/cycle-findings"
mkdir -p "$findings"
status=0
pids=""
i=0
while [ "$i" -lt "$jobs" ]; do
  "$build/tests/fuzz/vantrel_cycle_fuzz" "$build/src/app/vantrel" "$build/tools/korvex_sample/korvex-sample" \
    "$findings" --runs "$runs" --seed $((seed + i)) --time "$seconds" &
  pids="$pids $!"
  i=$((i + 1))
done
for pid in $pids; do
  wait "$pid" || status=1
done
exit $status
