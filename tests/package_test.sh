#!/usr/bin/env bash
# Builds the Debian package, checks its metadata, unpacks it and runs the program.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
shopt -s nullglob
packages=("$work"/out/stlreport_*.deb)
[[ ${#packages[@]} == 1 ]] || { echo "expected one package, found: ${packages[*]}"; exit 1; }
package=${packages[0]}

for field in Package Version Architecture Maintainer Depends Section Description; do
  value=$(dpkg-deb -f "$package" "$field")
  [[ -n $value ]] || { echo "no $field in the package"; exit 1; }
done
[[ $(dpkg-deb -f "$package" Package) == stlreport ]]

dpkg-deb -x "$package" "$work/root"
for file in usr/bin/stlreport usr/include/ReadSTL.hpp usr/share/man/man1/stlreport.1; do
  [[ -f $work/root/$file ]] || { echo "not in the package: $file"; exit 1; }
done
report=$("$work/root/usr/bin/stlreport" <<< "$source/examples/tetrahedron.stl")
[[ $report == *"Facets in file: 4"* ]] || { echo "packaged stlreport: $report"; exit 1; }
echo "packaged: $(basename "$package")"
