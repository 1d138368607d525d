#!/usr/bin/env bash
# Builds the libraries of the Windows build from Debian's own source packages into PREFIX:
#   scripts/build-windows-deps.sh PREFIX
# SQLite 3.40 (the amalgamation made from the sqlite3 source), libcurl 7.88 with Windows'
# own TLS (Schannel) and no CA bundle path of this machine baked in, GoogleTest 1.12 with
# GoogleMock, and nlohmann-json 3.11 (headers only, for the sample generator and the tests).
# It first installs the MinGW-w64 cross compilers and Wine, and adds a deb-src
# entry for bookworm when apt has none.
#
# Cached: PREFIX carries a stamp of this script and the toolchain file; when it matches,
# nothing is done. The sources are fetched into a temporary folder that is removed
# afterwards, and PREFIX appears only once everything is built, so an interrupted run
# leaves nothing that looks finished. Nothing fetched lands in the repository.
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 PREFIX" >&2
  exit 2
fi
repo="$(cd "$(dirname "$0")/.." && pwd)"
toolchain="$repo/cmake/toolchain-mingw64.cmake"
prefix="$(realpath -m "$1")"
stamp_name=".vantrel-windows-deps"
stamp="$(cat "$0" "$toolchain" | sha256sum | cut -d' ' -f1)"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

log() { echo "build-windows-deps: $*"; }

# --- cross tools and Wine --------------------------------------------------------------
tools=(x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres
       wine cmake make tclsh dpkg-source)
missing_tool=""
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null 2>&1 || missing_tool="$tool"
done
if [ -n "$missing_tool" ]; then
  log "installing the cross compilers and Wine ($missing_tool is missing)"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends \
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools \
    wine wine64 cmake make tcl dpkg-dev xz-utils
fi

if [ -f "$prefix/$stamp_name" ] && [ "$(cat "$prefix/$stamp_name")" = "$stamp" ]; then
  log "$prefix is up to date"
  exit 0
fi
if [ -e "$prefix" ] && [ ! -f "$prefix/$stamp_name" ] && [ -n "$(ls -A "$prefix" 2>/dev/null)" ]; then
  echo "build-windows-deps: $prefix exists and was not made by this script; not touching it" >&2
  exit 1
fi

# --- source packages -------------------------------------------------------------------
has_deb_src() {
  grep -rqsE '^[[:space:]]*deb-src[[:space:]].*bookworm' /etc/apt/sources.list /etc/apt/sources.list.d/ ||
    grep -rqsE '^[[:space:]]*Types:.*deb-src' /etc/apt/sources.list.d/
}
if ! has_deb_src; then
  log "adding deb-src entries for bookworm"
  $SUDO tee /etc/apt/sources.list.d/vantrel-deb-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $SUDO apt-get update -q
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-windows-deps.XXXXXX")"
staging="$prefix.partial"
cleanup() { rm -rf "$work" "$staging"; }
trap cleanup EXIT
rm -rf "$staging"
mkdir -p "$staging"

cd "$work"
log "fetching the sources of sqlite3, curl, googletest and nlohmann-json3"
# apt-get source unpacks each package and applies Debian's patches (its security fixes).
apt-get source -q sqlite3 curl googletest nlohmann-json3 >"$work/apt-source.log" 2>&1 || {
  cat "$work/apt-source.log" >&2
  exit 1
}

# One folder per package, of the version the Linux build uses.
source_dir() {
  local name="$1" version="$2" found
  found="$(find "$work" -maxdepth 1 -type d -name "$name-$version*" | head -n 1)"
  if [ -z "$found" ]; then
    echo "build-windows-deps: no $name $version source (found: $(ls "$work"))" >&2
    exit 1
  fi
  echo "$found"
}
sqlite_src="$(source_dir sqlite3 3.40)"
curl_src="$(source_dir curl 7.88)"
gtest_src="$(source_dir googletest 1.12)"
json_src="$(source_dir nlohmann-json3 3.11)"

jobs="$(nproc 2>/dev/null || echo 2)"
[ "$jobs" -gt 8 ] && jobs=8
cross=x86_64-w64-mingw32

# --- SQLite ----------------------------------------------------------------------------
log "SQLite: amalgamation from $(basename "$sqlite_src")"
mkdir -p "$work/sqlite-build" "$staging/include" "$staging/lib"
(
  cd "$work/sqlite-build"
  # The amalgamation is made with the host's tools; only sqlite3.c is cross-compiled.
  "$sqlite_src/configure" --disable-tcl >configure.log 2>&1
  make sqlite3.c >make.log 2>&1
  # The options of Debian's own libsqlite3, less loadable extensions.
  "$cross-gcc-posix" -O2 -fno-strict-aliasing \
    -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA \
    -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_RTREE=1 \
    -DSQLITE_SOUNDEX=1 -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_ENABLE_DBSTAT_VTAB \
    -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1 -DSQLITE_USE_URI=1 \
    -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_ENABLE_JSON1 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_MAX_VARIABLE_NUMBER=250000 \
    -c sqlite3.c -o sqlite3.o
  "$cross-gcc-ar-posix" rcs "$staging/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h sqlite3ext.h "$staging/include/"
)

cmake_cross() {
  local src="$1" build="$2"
  shift 2
  cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$staging" "$@" >"$build.configure.log" 2>&1 || {
    cat "$build.configure.log" >&2
    exit 1
  }
  cmake --build "$build" -j "$jobs" >"$build.build.log" 2>&1 || {
    tail -n 50 "$build.build.log" >&2
    exit 1
  }
  cmake --install "$build" >"$build.install.log" 2>&1
}

# --- libcurl ---------------------------------------------------------------------------
log "libcurl: $(basename "$curl_src") with Schannel"
# CA_BUNDLE and CA_PATH none: certificates are checked against the Windows store, or the
# CaFile setting; a path of this machine would mean nothing on a workstation.
cmake_cross "$curl_src" "$work/curl-build" \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
  -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_WINDOWS_SSPI=ON \
  -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none \
  -DENABLE_UNICODE=ON \
  -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF \
  -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF \
  -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON -DCURL_DISABLE_DICT=ON \
  -DCURL_DISABLE_GOPHER=ON -DCURL_DISABLE_IMAP=ON -DCURL_DISABLE_MQTT=ON \
  -DCURL_DISABLE_POP3=ON -DCURL_DISABLE_RTSP=ON -DCURL_DISABLE_SMB=ON \
  -DCURL_DISABLE_SMTP=ON -DCURL_DISABLE_TELNET=ON -DCURL_DISABLE_TFTP=ON

# --- GoogleTest ------------------------------------------------------------------------
log "GoogleTest: $(basename "$gtest_src")"
cmake_cross "$gtest_src" "$work/gtest-build" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

# --- nlohmann-json ---------------------------------------------------------------------
log "nlohmann-json: $(basename "$json_src") (headers)"
cmake_cross "$json_src" "$work/json-build" -DJSON_BuildTests=OFF -DJSON_Install=ON

{
  echo "sqlite3 $(basename "$sqlite_src")"
  echo "curl $(basename "$curl_src")"
  echo "googletest $(basename "$gtest_src")"
  echo "nlohmann-json3 $(basename "$json_src")"
  (cd "$work" && ls -1 ./*.dsc)
} >"$staging/versions.txt"
echo "$stamp" >"$staging/$stamp_name"

# Only now does PREFIX appear; an old build of an earlier recipe is replaced.
if [ -f "$prefix/$stamp_name" ]; then rm -rf "$prefix"; fi
rmdir "$prefix" 2>/dev/null || true
mkdir -p "$(dirname "$prefix")"
mv "$staging" "$prefix"
log "done: $prefix"
cat "$prefix/versions.txt"
