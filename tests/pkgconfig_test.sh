#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the libreadstl-dev component into a fresh prefix and builds the consumer's program
# with make, taking the include folder from readstl.pc alone, then runs it.
#   pkgconfig_test.sh BUILD_DIR SOURCE_DIR VERSION COMPILER
source "$(dirname "$0")/script_helpers.sh"
build=$1 source=$2 version=$3 compiler=$4
skip_without pkg-config make "$compiler"
prefix=$scratch/prefix

quietly "install the libreadstl-dev component" \
  cmake --install "$build" --prefix "$prefix" --component libreadstl-dev
export PKG_CONFIG_PATH=$prefix/share/pkgconfig
# Only the install's own files, whatever the machine holds.
export PKG_CONFIG_LIBDIR=$PKG_CONFIG_PATH

quietly "pkg-config --validate readstl" pkg-config --validate readstl
expect_equal "pkg-config --modversion readstl" "$(pkg-config --modversion readstl)" "$version"
read -ra cflags <<< "$(pkg-config --cflags readstl)"
if ((${#cflags[@]} != 1)) || [[ ${cflags[0]} != -I* ]]; then
  fail "pkg-config --cflags readstl: '${cflags[*]}', expected one -I and nothing else"
fi
[[ -f ${cflags[0]#-I}/ReadSTL.hpp ]] || fail "no ReadSTL.hpp in the folder that ${cflags[0]} names"
expect_equal "pkg-config --libs readstl" "$(pkg-config --libs readstl)" ""

# Moved elsewhere, the install still names its own header.
mv "$prefix" "$scratch/moved"
export PKG_CONFIG_PATH=$scratch/moved/share/pkgconfig PKG_CONFIG_LIBDIR=$scratch/moved/share/pkgconfig
read -r cflags <<< "$(pkg-config --cflags readstl)"
[[ -f ${cflags#-I}/ReadSTL.hpp ]] || fail "after a move, no ReadSTL.hpp in the folder that $cflags names"

mkdir "$scratch/make"
quietly "make the consumer with the flags from pkg-config" \
  make -C "$scratch/make" -f "$source/tests/consumer/Makefile" CXX="$compiler"
out=$("$scratch/make/stlreport" "$source/examples/tetrahedron.stl") ||
  fail "consumer built with make: exit status $?"
expect_equal "consumer built with make" "$out" \
  "4 facets, normals from (-1, -1, -1) to (0.57735, 0.57735, 0.57735)"
echo "built with make and pkg-config"
