#!/usr/bin/env bash
# Installs what Vantrel needs on Debian 12. Run as root (or as a user with sudo: the script
# then calls sudo itself). Safe to run again.
#   scripts/install-deps.sh           build and run the publisher (and the demo)
#   scripts/install-deps.sh --tests   also everything the tests need
#
# No service is left running or enabled: while packages are installed, services are kept
# from starting (a policy-rc.d that refuses every start, unless the machine has its own),
# and the FTP server vsftpd, which the tests start themselves on a loopback port, is
# disabled and masked when this script installed it, so the machine gains no FTP server
# that accepts its system accounts.
set -euo pipefail
cd "$(dirname "$0")/.."

tests=0
for arg in "$@"; do
  case "$arg" in
    --tests) tests=1 ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "install-deps: unknown option $arg (see --help)" >&2; exit 2 ;;
  esac
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
  # build and run the publisher
  build-essential cmake pkg-config
  libsqlite3-dev libcurl4-openssl-dev
  qt6-base-dev
  # korvex-sample, the demo's sample database
  nlohmann-json3-dev
)
if [ "$tests" -eq 1 ]; then
  packages+=(
    git libgtest-dev libgmock-dev
    # mdbtools' command-line readers, beside the program's own reader
    mdbtools
    # the fuzzers, and clang-tidy on the product folders
    clang libclang-rt-14-dev clang-tidy
    # FTP servers, window and tray
    python3 python3-pyftpdlib python3-openssl vsftpd openssl
    xvfb xauth trayer xdotool x11-utils imagemagick
    # the site in a real browser, HTML 4.01 validity
    chromium opensp w3c-sgml-lib
    # the map documents read by GDAL and checked against the KML schema
    gdal-bin libxml2-utils
    # bench/compare-pages.sh: two runs on one day and time
    faketime
    # the Debian package and its systemd unit; running as another user
    lintian man-db systemd util-linux
  )
  # Node.js runs the second .mdb reader and the browser driver of the tests; a machine that
  # already has its own Node.js keeps it (Debian's packages would conflict with it).
  if ! command -v node >/dev/null 2>&1; then packages+=(nodejs); fi
  if ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi
fi

installed_before() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
vsftpd_was_there=0
if installed_before vsftpd; then vsftpd_was_there=1; fi

# Keep every package's service from starting while it is installed.
policy=/usr/sbin/policy-rc.d
own_policy=0
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\n# Written by Vantrel'"'"'s install-deps.sh while it installs packages.\nexit 101\n' |
    $SUDO tee "$policy" >/dev/null
  $SUDO chmod 755 "$policy"
  own_policy=1
fi
remove_policy() { if [ "$own_policy" -eq 1 ]; then $SUDO rm -f "$policy"; fi; }
trap remove_policy EXIT

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${packages[@]}"

if [ "$tests" -eq 1 ] && [ "$vsftpd_was_there" -eq 0 ]; then
  # The tests start their own vsftpd; the system's one stays off, now and after a reboot.
  if command -v systemctl >/dev/null 2>&1; then
    if [ -d /run/systemd/system ]; then $SUDO systemctl stop vsftpd.service 2>/dev/null || true; fi
    $SUDO systemctl disable vsftpd.service >/dev/null 2>&1 || true
    $SUDO systemctl mask vsftpd.service >/dev/null 2>&1 || true
  fi
  if command -v update-rc.d >/dev/null 2>&1; then $SUDO update-rc.d vsftpd disable >/dev/null 2>&1 || true; fi
  echo "install-deps: vsftpd is installed for the tests only: its service is disabled and masked"
elif [ "$tests" -eq 1 ] && command -v systemctl >/dev/null 2>&1 &&
     [ "$(systemctl is-enabled vsftpd.service 2>/dev/null)" = "enabled" ]; then
  echo "install-deps: vsftpd was installed before and is enabled; the tests do not need that" \
       "(systemctl disable --now vsftpd to turn it off)"
fi

if [ "$tests" -eq 1 ]; then
  # The OGC KML 2.2 schema for the map tests, out of a Debian package's test files.
  $SUDO bash scripts/fetch-kml-schema.sh
fi

if [ "$tests" -eq 1 ]; then
  # npm packages used by tests (versions pinned in package-lock.json)
  if [ -f package-lock.json ]; then
    npm ci --no-audit --no-fund --loglevel=error
  else
    npm install --no-audit --no-fund --loglevel=error
  fi
fi
