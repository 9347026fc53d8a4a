#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two builds of the packages in different folders, with the same SOURCE_DATE_EPOCH, give the
# same bytes, and every file in them carries that date.
#   reproducible_test.sh SOURCE_DIR COMPILER GENERATOR
source "$(dirname "$0")/script_helpers.sh"
source=$1 compiler=$2 generator=$3
skip_without dpkg-deb dpkg-shlibdeps file
export SOURCE_DATE_EPOCH=1797897600

for build in first second-build; do
  quietly "configure the $build build" \
    cmake -S "$source" -B "$scratch/$build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
    -DCMAKE_BUILD_TYPE=Release -DSTLREPORT_BUILD_TESTS=OFF -DSTLREPORT_BUILD_BENCHMARKS=OFF
  quietly "the $build build" cmake --build "$scratch/$build"
  quietly "cpack in the $build build" \
    cmake -E chdir "$scratch/$build" cpack -G DEB -B "$scratch/$build/packages"
done

shopt -s nullglob
debs=("$scratch"/first/packages/*.deb)
((${#debs[@]} == 2)) || fail "expected two packages, found ${#debs[@]}"
for deb in "${debs[@]}"; do
  name=$(basename "$deb")
  cmp "$deb" "$scratch/second-build/packages/$name" || fail "$name differs between the builds"
  dates=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time | awk '{ print $4, $5 }' | sort -u)
  expect_equal "$name: file dates" "$dates" "$(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T')"
done
echo "identical: ${debs[*]##*/}"
