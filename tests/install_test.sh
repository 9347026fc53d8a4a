#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix, checks what lands where, runs the installed program
# and builds a consumer project against the install with find_package.
#   install_test.sh BUILD_DIR SOURCE_DIR GENERATOR
source "$(dirname "$0")/script_helpers.sh"
build=$1 source=$2 generator=$3
prefix=$scratch/prefix

quietly "cmake --install into a fresh prefix" cmake --install "$build" --prefix "$prefix"
for file in bin/stlreport include/ReadSTL.hpp share/man/man1/stlreport.1.gz \
            share/cmake/ReadSTL/ReadSTLConfig.cmake share/cmake/ReadSTL/ReadSTLConfigVersion.cmake \
            share/cmake/ReadSTL/ReadSTLTargets.cmake share/pkgconfig/readstl.pc \
            share/doc/stlreport/copyright \
            share/doc/libreadstl-dev/copyright; do
  [[ -f $prefix/$file ]] || fail "installed file $file: missing"
done

report=$("$prefix/bin/stlreport" <<< "$source/examples/tetrahedron.stl") ||
  fail "installed stlreport: exit status $?"
[[ $report == *"Facets in file: 4"* ]] || fail "installed stlreport's report: $report"

if command -v man >/dev/null; then
  page=$(MANPAGER=cat MANWIDTH=80 man -M "$prefix/share/man" stlreport 2>&1) ||
    fail "man stlreport from the installed prefix: $page"
  [[ $page == *"facet count and normal extents"* ]] || fail "man stlreport shows: $page"
fi

quietly "configure the consumer against the install" \
  cmake -S "$source/tests/consumer" -B "$scratch/consumer" -G "$generator" \
  -DCMAKE_PREFIX_PATH="$prefix"
quietly "build the consumer" cmake --build "$scratch/consumer"
out=$("$scratch/consumer/stlreport" "$source/examples/tetrahedron.stl") ||
  fail "consumer: exit status $?"
expect_equal "consumer's output" "$out" "4 facets, normals from (-1, -1, -1) to (0.57735, 0.57735, 0.57735)"
echo "installed and consumed"
