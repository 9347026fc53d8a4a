#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the libreadstl-dev component into a fresh prefix and checks what readstl.pc gives.
# Then builds the example program with the include folder from readstl.pc alone, once with
# one compiler command and, after the install has been moved, once with the example's plain
# Makefile, each with strict warnings as errors, and runs both.
#   pkgconfig_test.sh BUILD_DIR SOURCE_DIR VERSION COMPILER
source "$(dirname "$0")/script_helpers.sh"
build=$1 source=$2 version=$3 compiler=$4
skip_without pkg-config make "$compiler"
prefix=$scratch/prefix
strict=(-Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Werror)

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

quietly "compile the example with the flags from pkg-config" \
  "$compiler" -std=c++17 "${strict[@]}" "${cflags[@]}" -O2 \
  "$source/examples/stl_summary.cpp" -o "$scratch/stl_summary"
quietly "the example built with pkg-config" \
  "$(dirname "$0")/example_test.sh" "$source" "$scratch/stl_summary"

# Moved elsewhere, the install still names its own header.
mv "$prefix" "$scratch/moved"
export PKG_CONFIG_PATH=$scratch/moved/share/pkgconfig PKG_CONFIG_LIBDIR=$scratch/moved/share/pkgconfig
read -r cflags <<< "$(pkg-config --cflags readstl)"
[[ -f ${cflags#-I}/ReadSTL.hpp ]] || fail "after a move, no ReadSTL.hpp in the folder that $cflags names"

make=$scratch/make
mkdir "$make"
cp "$source/examples/Makefile" "$source/examples/stl_summary.cpp" "$make"
quietly "make the example with the flags from pkg-config" \
  make -C "$make" CXX="$compiler" CXXFLAGS="-O2 ${strict[*]}"
quietly "the example built with make" "$(dirname "$0")/example_test.sh" "$source" "$make/stl_summary"
echo "the example built with pkg-config, by hand and with make"
