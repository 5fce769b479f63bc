#!/usr/bin/env bash
# The Debian package as lintian sees it: no error, no warning, and no info
# but those listed here with the reason they stay. Prints lintian's report.
#
#   package_lint.sh DEB
#
# GRIDGOAL_LINT_UNHARDENED=1 lets the hardening infos pass, for a package
# made from a build without Debian's flags (the test suite's).
set -euo pipefail
deb=$1

# The infos that stay, as extended regular expressions over lintian's line.
allowed=(
  # Not a word of ours: the compiler keeps the database query "... JOIN sub
  # ON keys.parent = sub.id) " as overlapping 16-byte pieces, "ON
  # keys.parent " and "arent = sub.id) ", and the spelling check reads the
  # second piece on its own.
  "^I: gridgoal: spelling-error-in-binary arent aren't \[usr/(games/gridgoal-reg|lib/games/gridgoal/Gridgoal)\]$"
)
if [ "${GRIDGOAL_LINT_UNHARDENED:-0}" = 1 ]; then
  allowed+=("^I: gridgoal: hardening-no-(bindnow|fortify-functions) ")
fi

status=0
report=$(lintian --display-info --fail-on error,warning "$deb" 2>&1) || status=$?
echo "$report"
if [ $status -ne 0 ]; then
  echo "lintian found errors or warnings (status $status)" >&2
  exit 1
fi
unexpected=0
while IFS= read -r line; do
  case "$line" in
    [EWI]:*) ;;
    *) continue ;;
  esac
  ok=0
  for pattern in "${allowed[@]}"; do
    if [[ $line =~ $pattern ]]; then ok=1; fi
  done
  if [ $ok -eq 0 ]; then
    echo "not expected: $line" >&2
    unexpected=1
  fi
done <<<"$report"
[ $unexpected -eq 0 ]
echo "lintian ok: $deb"
