#!/usr/bin/env bash
# Fails when a program needs a shared library that this system cannot find
# (ldd's "not found"), naming the program and the library.
#
#   package_libraries.sh PROGRAM...
set -uo pipefail
missing=0
for program in "$@"; do
  if ! out=$(ldd "$program" 2>&1); then
    echo "ldd failed on $program: $out" >&2
    missing=1
    continue
  fi
  if grep 'not found' <<<"$out" >&2; then
    echo "libraries of $program not found (above)" >&2
    missing=1
  fi
done
exit $missing
