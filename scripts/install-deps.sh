#!/usr/bin/env bash
# Installs what Vantrel needs to build and to run its tests on Debian 12. Run as root
# (or with sudo). Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
  # build
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev
  mdbtools
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev
  qt6-base-dev
  clang libclang-rt-14-dev
  # tests: FTP servers, window and tray
  python3 python3-pyftpdlib python3-openssl vsftpd openssl
  xvfb xauth trayer xdotool x11-utils imagemagick
  # tests: the site in a real browser, HTML 4.01 validity
  chromium opensp w3c-sgml-lib
)

# Node.js runs the second .mdb reader and the browser driver of the tests; a machine that
# already has its own Node.js keeps it (Debian's packages would conflict with it).
if ! command -v node >/dev/null 2>&1; then packages+=(nodejs); fi
if ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${packages[@]}"

# npm packages used by tests (versions pinned in package-lock.json)
if [ -f package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
else
  npm install --no-audit --no-fund --loglevel=error
fi
