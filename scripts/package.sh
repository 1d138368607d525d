#!/usr/bin/env bash
# Builds the Debian package of the publisher: the programs alone (no tests, no tools, so
# neither GoogleTest nor nlohmann-json is looked for), installed under /usr.
#   scripts/package.sh [BUILD_DIR]     (default: build-package)
# Prints the path of the .deb it made.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-package}"
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
jobs="$(nproc 2>/dev/null || echo 2)"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DVANTREL_TOOLS=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
rm -f "$build"/vantrel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/vantrel_*.deb
