#!/usr/bin/env bash
# The Debian package as an administrator gets it: built from the sources with
# scripts/package.sh (the programs alone, without GoogleTest or nlohmann-json), checked by
# lintian, its systemd unit checked by systemd-analyze, unpacked into a scratch root, and
# the unpacked program run: --version, then one --once cycle on a sample database with its
# settings file in the scratch root's /etc/vantrel, which it finds by itself.
#
#   package_e2e.sh SOURCE_DIR KORVEX_SAMPLE WORK_DIR
# Exits 77 (skipped) when lintian, dpkg-deb or systemd-analyze is missing.
set -u
source_dir="$1"
sample="$2"
work="$3"

for tool in cpack dpkg-deb lintian systemd-analyze man; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh --tests)"
    exit 77
  fi
done
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work"
deb="$(nice bash "$source_dir/scripts/package.sh" "$work/build")" || fail "the package did not build"
echo "package: $deb"

lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1 | grep -v "running with root privileges" \
  | tee "$work/lintian.txt"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "lintian found errors"
# Removing the package stops the service, purging it takes what the service left.
for script in postinst prerm postrm; do
  dpkg-deb -I "$deb" "$script" >/dev/null 2>&1 || fail "the package has no $script"
done

root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
for file in usr/bin/vantrel usr/bin/vantrel-query usr/share/man/man1/vantrel.1.gz \
            usr/share/man/man1/vantrel-query.1.gz usr/share/doc/vantrel/examples/vantrel.ini \
            usr/share/doc/vantrel/README.md usr/lib/systemd/system/vantrel.service; do
  [ -e "$root/$file" ] || fail "$file is not in the package"
done

# The manual pages render without a warning and tell what --help tells.
for page in vantrel vantrel-query; do
  warnings="$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man $page: $warnings"
done
MANWIDTH=200 man -l "$root/usr/share/man/man1/vantrel.1.gz" 2>/dev/null | grep -q "re-read the settings file" \
  || fail "the manual page of vantrel lacks its --help text"

# The unit as packaged, its program taken from the scratch root (the check wants it to
# exist); --man=no as the manual page is in the scratch root, not on this machine.
sed "s|/usr/bin/vantrel|$root/usr/bin/vantrel|" "$root/usr/lib/systemd/system/vantrel.service" \
  > "$work/vantrel.service"
systemd-analyze verify --man=no "$work/vantrel.service" || fail "systemd-analyze verify failed"

version="$("$root/usr/bin/vantrel" --version)"
[ "$version" = "vantrel $(dpkg-deb -f "$deb" Version)" ] || fail "--version printed '$version'"

mkdir -p "$root/srv/korvex" "$root/srv/feed" "$root/srv/www/vantrel" "$root/etc/vantrel" "$work/run" "$work/home"
chmod 700 "$work/run"
"$sample" --out "$root/srv/korvex/Korvex.mdb" --seed 5 --incidents 50 --today 2026-12-31 \
  --param "WebIP=file://$root/srv/www" >/dev/null || fail "korvex-sample failed"
(
  umask 077
  cat > "$root/etc/vantrel/vantrel.ini" <<INI
[Vantrel]
DispatchDir = $root/srv/korvex
FeedHost = file://$root/srv/feed
FeedMapUser = map
FeedSiteUser = site
INI
)
# With the unit's umask, and a password from the environment as the unit gives it.
(
  umask 022
  env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run" VANTREL_FEEDMAPPASS=not-used \
    "$root/usr/bin/vantrel" --headless --once > "$work/run.log" 2>&1
)
status=$?
cat "$work/run.log"
[ "$status" -eq 0 ] || fail "the unpacked vantrel --once ended with $status"
grep -q "started: settings $root/etc/vantrel/vantrel.ini, dispatch folder $root/srv/korvex" "$work/run.log" \
  || fail "the unpacked program did not find its settings in the scratch /etc/vantrel"
for page in srv/feed/KXDEMO.htm srv/feed/KXDEMOrecent.htm srv/www/vantrel/KXDEMOstats.htm srv/feed/KXDEMOback.gif; do
  [ -s "$root/$page" ] || fail "$page was not published"
done
# A web server and Google Earth read what it writes.
for file in srv/www/vantrel/KXDEMOstats.htm srv/korvex/Korvex_Local_DEMO.kml; do
  [ "$(stat -c %a "$root/$file")" = 644 ] || fail "$file is not readable by others: $(stat -c %a "$root/$file")"
done
echo "PASS: package built, lintian clean, unit verified, unpacked program published"
