#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix, checks what lands where, runs the installed program
# and shows its man page. Then installs the libreadstl-dev component alone into another and
# builds the example program against it with find_package, as a project of its own, with
# strict warnings as errors, and runs it.
#   install_test.sh BUILD_DIR SOURCE_DIR GENERATOR
source "$(dirname "$0")/script_helpers.sh"
build=$1 source=$2 generator=$3
prefix=$scratch/prefix

quietly "cmake --install into a fresh prefix" cmake --install "$build" --prefix "$prefix"
for file in bin/stlreport include/ReadSTL.hpp share/man/man1/stlreport.1.gz \
            share/cmake/ReadSTL/ReadSTLConfig.cmake share/cmake/ReadSTL/ReadSTLConfigVersion.cmake \
            share/cmake/ReadSTL/ReadSTLTargets.cmake share/pkgconfig/readstl.pc \
            share/doc/stlreport/copyright \
            share/doc/libreadstl-dev/copyright share/doc/libreadstl-dev/ReadSTL.md.gz; do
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

# The header's component is all that a project needs.
dev=$scratch/dev
quietly "install the libreadstl-dev component" \
  cmake --install "$build" --prefix "$dev" --component libreadstl-dev
expect_equal "files of the libreadstl-dev component" "$(cd "$dev" && find . -type f | sort)" \
  "$(printf './%s\n' include/ReadSTL.hpp share/cmake/ReadSTL/ReadSTLConfig.cmake \
       share/cmake/ReadSTL/ReadSTLConfigVersion.cmake share/cmake/ReadSTL/ReadSTLTargets.cmake \
       share/doc/libreadstl-dev/ReadSTL.md.gz share/doc/libreadstl-dev/changelog.gz \
       share/doc/libreadstl-dev/copyright share/pkgconfig/readstl.pc)"

# Imported include folders are system folders by default, which would hide the header's
# warnings.
example=$scratch/example
quietly "configure the example with find_package against the component" \
  cmake -S "$source/examples" -B "$example" -G "$generator" -DCMAKE_PREFIX_PATH="$dev" \
  -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Werror" \
  -DCMAKE_NO_SYSTEM_FROM_IMPORTED=ON
expect_equal "the CMake package the example found" \
  "$(sed -n 's/^ReadSTL_DIR:PATH=//p' "$example/CMakeCache.txt")" "$dev/share/cmake/ReadSTL"
quietly "build the example against the component" cmake --build "$example"
quietly "the example built with find_package" \
  "$(dirname "$0")/example_test.sh" "$source" "$example/stl_summary"
echo "installed, and the example built against the install with find_package"
