#!/usr/bin/env bash
# Installs the build into a fresh prefix, checks what lands where, and builds a
# consumer project against it with find_package.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in bin/stlreport include/ReadSTL.hpp share/man/man1/stlreport.1 \
            share/cmake/ReadSTL/ReadSTLConfig.cmake share/cmake/ReadSTL/ReadSTLConfigVersion.cmake; do
  [[ -f $work/prefix/$file ]] || { echo "not installed: $file"; exit 1; }
done

report=$("$work/prefix/bin/stlreport" <<< "$source/examples/tetrahedron.stl")
[[ $report == *"Facets in file: 4"* ]] || { echo "installed stlreport: $report"; exit 1; }

if command -v man >/dev/null; then
  page=$(man -M "$work/prefix/share/man" -P cat stlreport 2>/dev/null)
  [[ $page == *"facet count and normal extents"* ]] || { echo "man stlreport does not show the page"; exit 1; }
fi

cmake -S "$source/tests/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
count=$("$work/consumer/count_facets" "$source/examples/tetrahedron.stl")
[[ $count == 4 ]] || { echo "consumer counted $count facets"; exit 1; }
echo "installed and consumed"
