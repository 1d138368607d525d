#!/usr/bin/env bash
# clang-tidy with the repository's .clang-tidy on the sources of the product folders
# (src/common, src/shell, src/site, src/mapfeed, src/platform, src/app; tests aside). Exits
# non-zero on any warning:
#   scripts/tidy.sh [BUILD_DIR]     (default build: a configured build, for its compile
#                                   commands)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
if [ ! -f "$build_dir/compile_commands.json" ]; then
  echo "tidy: $build_dir/compile_commands.json is missing; configure the build first" >&2
  exit 2
fi
jobs="$(nproc 2>/dev/null || echo 2)"
log="$build_dir/clang-tidy.log"
status=0
run-clang-tidy -p "$build_dir" -j "$jobs" -quiet \
  "^(?!.*_test\.cpp$)$PWD/src/(common|shell|site|mapfeed|platform|app)/" >"$log" 2>&1 || status=$?
# run-clang-tidy colours its output whatever it writes to: the codes go before the findings
# are looked for.
sed -i 's/\x1b\[[0-9;]*m//g' "$log"
if [ "$status" -ne 0 ] || grep -qE ': (warning|error): ' "$log"; then
  grep -E ': (warning|error): ' -A3 "$log" >&2 || tail -20 "$log" >&2
  echo "tidy: clang-tidy has findings (all of them in $log)" >&2
  exit 1
fi
echo "tidy: no findings in $(grep -c '^clang-tidy' "$log") files"
