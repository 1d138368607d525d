#!/bin/sh
# Makes a manual page (roff, section 1) from a program's --help text, so the two never tell
# different stories.
#   help_to_man.sh PROGRAM NAME VERSION "SUMMARY" [SEE_ALSO]
# The --help text is read as: a first line "Usage: ...", paragraphs of description, then
# sections whose heading is a line of its own ending in ":" ("Options:"); in a section, a
# line "  TERM  TEXT" (two spaces or more between) is an item, a more indented line goes on
# with the item before it, any other indented line is text.
set -eu
program="$1"
name="$2"
version="$3"
summary="$4"
see_also="${5:-}"

"$program" --help | awk -v name="$name" -v version="$version" -v summary="$summary" -v see_also="$see_also" '
function esc(s) {
  gsub(/\\/, "\\e", s)
  if (s ~ /^[.\047]/) s = "\\&" s
  return s
}
function term(s) {
  s = esc(s)
  gsub(/-/, "\\-", s)
  return "\\fB" s "\\fR"
}
BEGIN {
  upper = toupper(name)
  printf ".TH %s 1 \"\" \"%s %s\" \"User Commands\"\n", upper, name, version
  printf ".SH NAME\n%s \\- %s\n", term(name), esc(summary)
  section = "head"
}
NR == 1 {
  sub(/^Usage: */, "")
  printf ".SH SYNOPSIS\n.nh\n.ad l\n%s\n.hy\n.ad b\n.SH DESCRIPTION\n", esc($0)
  section = "description"
  next
}
/^$/ { if (section != "description" || started) printf ".PP\n"; item = 0; next }
/^[A-Z][A-Za-z -]*:$/ {
  sub(/:$/, "")
  printf ".SH %s\n", toupper($0)
  item = 0
  started = 1
  next
}
/^      / && item {
  sub(/^ +/, "")
  print esc($0)
  next
}
/^  [^ ](.*[^ ])?  +[^ ]/ {
  line = substr($0, 3)
  split_at = match(line, /  +/)
  printf ".TP\n%s\n", term(substr(line, 1, split_at - 1))
  rest = substr(line, split_at)
  sub(/^ +/, "", rest)
  print esc(rest)
  item = 1
  next
}
{
  sub(/^ +/, "")
  if (item) printf ".PP\n"
  print esc($0)
  item = 0
  started = 1
}
END {
  if (see_also != "") printf ".SH SEE ALSO\n%s\n", see_also
}
'
