#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the example program on a good file and on files that fail in each way it tells apart,
# and checks all that it writes and its exit status: it goes on past a failing file, and says
# why that file failed, a bad number with its line and word.
#   example_test.sh SOURCE_DIR COMMAND...   (the program, after an emulator if one is needed)
source "$(dirname "$0")/script_helpers.sh"
source=$1
shift
command=("$@")

cd "$scratch"
cp "$source/examples/tetrahedron.stl" part.stl
head -n 10 part.stl >cut.stl
sed '2s/0\.000000e+00/x/' part.stl >word.stl
sed '16s/-1\.000000e+00/1e999/' part.stl >range.stl

run() { # EXPECTED_STATUS FILES...
  local expected=$1 status=0
  shift
  "${command[@]}" "$@" >out 2>err || status=$?
  expect_equal "exit status for $*" "$status" "$expected"
}

line='4 facets, normals X -1 to 0.57735, Y -1 to 0.57735, Z -1 to 0.57735'
run 1 part.stl missing.stl cut.stl word.stl range.stl part.stl
expect_equal "standard output" "$(<out)" "$(printf '%s\n' "part.stl: $line" "part.stl: $line" \
  'total: 8 facets in 2 of 6 files')"
expect_equal "standard error" "$(<err)" "$(printf '%s\n' \
  'stl_summary: missing.stl: cannot open the file: No such file or directory' \
  'stl_summary: cut.stl: the file ends at line 10 before its "endsolid" line' \
  'stl_summary: word.stl: line 2: a facet normal holds a word that is not a number: "x"' \
  'stl_summary: range.stl: line 16: a facet normal holds a number outside the range of a double: "1e999"')"

run 0 part.stl
expect_equal "standard output, one file" "$(<out)" "$(printf '%s\n' "part.stl: $line" \
  'total: 4 facets in 1 of 1 files')"
expect_equal "standard error, one file" "$(<err)" ""

run 2
expect_equal "standard output without a file" "$(<out)" ""
expect_equal "standard error without a file" "$(<err)" "usage: stl_summary FILE..."
echo "the example reports each file, and goes on past those that fail"
