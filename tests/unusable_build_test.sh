#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A build that cannot work, before C++17 or without exceptions, stops at one error: a
# plain sentence that says what to change.
#   unusable_build_test.sh HEADER COMPILER
source "$(dirname "$0")/script_helpers.sh"
header=$1 compiler=$2

# check SENTENCE FLAG...
check() {
  local sentence=$1 errors
  shift
  local flags="$*"
  if errors=$(printf '#include "%s"\n' "$header" |
                "$compiler" "$@" -fsyntax-only -x c++ - 2>&1); then
    fail "$flags: the header compiled"
  fi
  errors=$(grep ': error: ' <<< "$errors")
  expect_equal "errors with $flags" "$(wc -l <<< "$errors")" 1
  [[ $errors == *"$sentence"* ]] || fail "$flags: expected '$sentence', got '$errors'"
}

check "ReadSTL.hpp needs C++17 or later: compile with -std=c++17" -std=c++14
check "compile without -fno-exceptions" -std=c++17 -fno-exceptions
echo "each unusable build stops at its one sentence"
