#!/usr/bin/env bash
# Builds Vantrel and runs every test.
#   scripts/test.sh [BUILD_DIR] [extra cmake arguments...]
# e.g. scripts/test.sh build-asan -DVANTREL_SANITIZE=ON
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
shift || true

jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S . -B "$build_dir" -DBUILD_TESTING=ON -DVANTREL_TOOLS=ON -DVANTREL_TEST_AREAS=all "$@"
cmake --build "$build_dir" -j "$jobs"
# Tests that start servers or a display pick their own free ports; run them in parallel.
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 600
