#!/bin/sh
# Fuzzes the dispatch database loader with libFuzzer, starting from small written databases,
# the real Access samples when present and every input that once broke the loader
# (src/platform/jet/fuzz_regressions/). Exits non-zero when an input crashes, hangs or runs
# out of memory; findings (crash-*, timeout-*, oom-*) are left in build-fuzz/findings/.
#
#   scripts/fuzz-mdb.sh [SECONDS]                     explore for SECONDS (default 60), keeping
#                                                     the corpus in build-fuzz/corpus/
#   scripts/fuzz-mdb.sh --runs N [--seed S] [--time SECONDS]
#                                                     exactly N inputs from seed S (default 1)
#                                                     and a fresh corpus: the same inputs on
#                                                     every run, SECONDS (default 150) only as
#                                                     an upper bound
set -eu
seconds=60
runs=
seed=1
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --time) seconds=$2; shift 2 ;;
    -*) echo "usage: $0 [SECONDS] [--runs N] [--seed S] [--time SECONDS]" >&2; exit 2 ;;
    *) seconds=$1; shift ;;
  esac
done
if [ -n "$runs" ] && [ "$seconds" = 60 ]; then seconds=150; fi

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
shared=${VANTREL_SHARED_DIR:-$root/../shared}
regressions="$root/src/platform/jet/fuzz_regressions"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANTREL_FUZZ=ON -DVANTREL_SANITIZE=ON -DVANTREL_GUI=OFF -DVANTREL_TEST_AREAS=jet >/dev/null
cmake --build "$build" -j8 --target fuzz_mdb_load fuzz_seed_mdb >/dev/null

seeds="$build/seeds"
corpus="$build/corpus"
findings="$build/findings"
if [ -n "$runs" ]; then
  corpus="$build/corpus-runs"
  rm -rf "$corpus"
fi
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus" "$findings"
"$build/tests/fuzz/fuzz_seed_mdb" "$seeds"
if [ -d "$shared/access-samples" ]; then
  for f in "$shared"/access-samples/*.mdb; do cp "$f" "$seeds/"; done
fi
if [ -d "$regressions" ]; then
  for f in "$regressions"/*; do
    case "$f" in *.md) ;; *) if [ -f "$f" ]; then cp "$f" "$seeds/"; fi ;; esac
  done
fi

# A counted run is the same on every machine: a fixed seed, a fresh corpus and, where the
# system allows it, no address randomisation (libFuzzer learns from compared values, and some
# of those are addresses).
limits=""
norandom=""
if [ -n "$runs" ]; then
  limits="-runs=$runs -seed=$seed -reload=0"
  if setarch "$(uname -m)" -R true 2>/dev/null; then norandom="setarch $(uname -m) -R"; fi
fi

cd "$findings"
# shellcheck disable=SC2086
exec $norandom "$build/tests/fuzz/fuzz_mdb_load" "$corpus" "$seeds" $limits \
  -max_total_time="$seconds" -max_len=300000 -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 -close_fd_mask=2
