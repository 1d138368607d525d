#!/usr/bin/env bash
# Puts the OGC KML 2.2 schema (ogckml22.xsd with the atom and xAL schemas it imports) where
# the map tests look for it, taken from Debian's python3-mapproxy package, which ships it
# among its test schemas. The package is only downloaded and unpacked, not installed.
#   scripts/fetch-kml-schema.sh [DEST_DIR]
# DEST_DIR defaults to /usr/local/share/vantrel/kml-schema; the tests read
# DEST_DIR/2.2.0/ogckml22.xsd (or the file named by VANTREL_KML_SCHEMA). Safe to run again.
set -euo pipefail

dest="${1:-/usr/local/share/vantrel/kml-schema}"
if [ -f "$dest/2.2.0/ogckml22.xsd" ]; then
  echo "KML schema already in $dest/2.2.0"
  exit 0
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# apt fetches as its own user when it can write the folder.
if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$scratch"; fi
(cd "$scratch" && apt-get download -q python3-mapproxy >/dev/null)
deb="$(ls "$scratch"/python3-mapproxy_*.deb)"
dpkg-deb --fsys-tarfile "$deb" |
  tar -x -C "$scratch" --wildcards './usr/share/python3-mapproxy/test/schemas/kml/*'
src="$scratch/usr/share/python3-mapproxy/test/schemas/kml/2.2.0"
[ -f "$src/ogckml22.xsd" ] || { echo "ogckml22.xsd is not in $deb" >&2; exit 1; }
mkdir -p "$dest/2.2.0"
cp "$src"/*.xsd "$dest/2.2.0/"
echo "KML schema in $dest/2.2.0"
