#!/bin/bash
# Builds the fixture web site into a fresh temporary folder and checks it.
#
#   site_e2e.sh browser|sgml FIXTURE_PROGRAM SOURCE_DIR
#
# browser: tests/e2e/site_browser.mjs opens the frame set in headless Chromium and follows
#          every link of the menu, the month list and the type list.
# sgml:    every page against the HTML 4.01 DTDs with onsgmls. The lines the site has always
#          written that HTML 4.01 does not allow are listed in KNOWN below, by page and
#          message; anything else fails.
# Exits 77 (skipped) when a tool the check needs is missing.
set -euo pipefail

check=$1
fixture=$2
source_dir=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-site-e2e.XXXXXX")
trap 'rm -rf "$work"' EXIT

skip() {
  echo "SKIPPED: $*"
  exit 77
}

case "$check" in
  browser)
    command -v node >/dev/null || skip "node is not installed"
    chromium_bin=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
    [ -n "$chromium_bin" ] || skip "chromium is not installed"
    [ -d "$source_dir/node_modules/playwright-core" ] ||
      skip "playwright-core is not installed (npm ci in $source_dir)"
    ;;
  sgml)
    command -v onsgmls >/dev/null || skip "onsgmls (opensp) is not installed"
    catalog=/usr/share/xml/w3c-sgml-lib/schema/dtd/sgml.soc
    [ -f "$catalog" ] || skip "w3c-sgml-lib is not installed"
    ;;
  *)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac

"$fixture" "$work" >"$work/fixture.log" 2>&1 || {
  cat "$work/fixture.log"
  echo "FAILED: the fixture site could not be built"
  exit 1
}
site="$work/site"

if [ "$check" = browser ]; then
  cd "$source_dir"
  CHROMIUM="$chromium_bin" node "$source_dir/tests/e2e/site_browser.mjs" "$site" KXE2E
  exit $?
fi

# Page file name, then the message text onsgmls gives, for each allowed error.
KNOWN=(
  # The start page ends with "</center></body>": it closes a CENTER element that is no
  # longer open.
  'KXE2Eright.htm|end tag for element "CENTER" which is not open'
)

failed=0
pages=0
for page in "$site"/*.htm; do
  name=$(basename "$page")
  pages=$((pages + 1))
  out=$(SP_CHARSET_FIXED=YES SP_ENCODING=UTF-8 onsgmls -s -E50 -c "$catalog" "$page" 2>&1 || true)
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    allowed=0
    for known in "${KNOWN[@]}"; do
      if [ "$name" = "${known%%|*}" ] && [[ "$line" == *"${known#*|}"* ]]; then
        allowed=1
      fi
    done
    if [ $allowed = 1 ]; then
      echo "allowed: $name: ${line##*:E: }"
    else
      echo "INVALID: $line"
      failed=1
    fi
  done <<<"$out"
done
[ $pages -ge 29 ] || {
  echo "FAILED: only $pages pages were built"
  exit 1
}
if [ $failed = 0 ]; then
  echo "$pages pages checked against HTML 4.01"
fi
exit $failed
