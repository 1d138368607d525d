#!/usr/bin/env bash
# Cross-builds Vantrel for 64-bit Windows:
#   scripts/build-windows.sh [BUILD_DIR] [extra cmake arguments...]
# Installs the cross compilers, Wine and NSIS when missing, builds the libraries of the
# Windows build once into a cache (VANTREL_WINDOWS_DEPS, default
# ~/.cache/vantrel/windows-deps-RECIPE; see scripts/build-windows-deps.sh), then configures and
# builds BUILD_DIR (default build-windows): the programs (src/app/vantrel.exe, vantrelw.exe,
# vantrel-query.exe), korvex-sample.exe, the tests and the installer
# (vantrel-VERSION-setup.exe). scripts/test-windows.sh runs the tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build-windows}"
shift || true

# The cache is named after the recipe (the dependency script and the toolchain file), so
# builds of different recipes, as of two branches, keep a cache each instead of replacing
# each other's.
recipe="$(cat scripts/build-windows-deps.sh cmake/toolchain-mingw64.cmake | sha256sum | cut -c1-12)"
deps="${VANTREL_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/vantrel/windows-deps-$recipe}"
bash scripts/build-windows-deps.sh "$deps"

if ! command -v makensis >/dev/null 2>&1; then
  echo "build-windows: installing NSIS for the installer"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends nsis
fi

jobs="$(nproc 2>/dev/null || echo 2)"
[ "$jobs" -gt 8 ] && jobs=8
cmake -S . -B "$build_dir" \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-mingw64.cmake" \
  -DVANTREL_WINDOWS_DEPS="$deps" -DVANTREL_TEST_AREAS=all "$@"
cmake --build "$build_dir" -j "$jobs"
