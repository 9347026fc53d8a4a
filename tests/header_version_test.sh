#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The header's version macros, as the preprocessor expands them, give project()'s version.
#   header_version_test.sh VERSION HEADER COMPILER
source "$(dirname "$0")/script_helpers.sh"
version=$1 header=$2 compiler=$3

expanded=$(printf '#include "%s"\nREADSTL_VERSION_MAJOR.READSTL_VERSION_MINOR.READSTL_VERSION_PATCH\n' \
             "$header" | "$compiler" -std=c++17 -E -P -x c++ - | tail -n 1) ||
  fail "preprocessing $header"
expect_equal "READSTL_VERSION_MAJOR.READSTL_VERSION_MINOR.READSTL_VERSION_PATCH" \
  "$(tr -d ' ' <<< "$expanded")" "$version"
echo "ReadSTL.hpp says $version"
