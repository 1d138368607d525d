#!/bin/sh
# Fuzzes the dispatch database loader for SECONDS seconds (default 60) with libFuzzer,
# starting from small written databases and the real Access samples when present.
# Findings (crash-*, timeout-*, oom-*) are left in build-fuzz/findings/.
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
shared=${VANTREL_SHARED_DIR:-$root/../shared}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANTREL_FUZZ=ON -DVANTREL_SANITIZE=ON -DVANTREL_GUI=OFF -DVANTREL_TEST_AREAS=jet >/dev/null
cmake --build "$build" -j8 --target fuzz_mdb_load fuzz_seed_mdb >/dev/null

seeds="$build/seeds"
corpus="$build/corpus"
findings="$build/findings"
mkdir -p "$seeds" "$corpus" "$findings"
"$build/src/platform/jet/fuzz_seed_mdb" "$seeds"
if [ -d "$shared/access-samples" ]; then
  for f in "$shared"/access-samples/*.mdb; do cp "$f" "$seeds/"; done
fi

cd "$findings"
exec "$build/src/platform/jet/fuzz_mdb_load" "$corpus" "$seeds" \
  -max_total_time="$seconds" -max_len=300000 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -close_fd_mask=2
