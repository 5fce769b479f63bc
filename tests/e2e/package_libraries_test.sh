#!/usr/bin/env bash
# The library check of the package's programs can fail: a program whose
# shared library is gone fails it, naming the library; a sound one passes.
#
#   package_libraries_test.sh CXX WORK_DIR
set -euo pipefail
cxx=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
cd "$work"
echo 'int gone() { return 0; }' >gone.cpp
echo 'int gone(); int main() { return gone(); }' >main.cpp
"$cxx" -shared -fPIC -o libgridgoal-gone.so gone.cpp
"$cxx" -o needs-gone main.cpp -L. -lgridgoal-gone
rm libgridgoal-gone.so

if "$here/package_libraries.sh" needs-gone 2>err.txt; then
  echo "the check passed a program whose library is gone" >&2
  exit 1
fi
grep -q 'libgridgoal-gone.so => not found' err.txt || { cat err.txt >&2; exit 1; }
"$here/package_libraries.sh" "$(command -v ls)"
echo "library check ok"
