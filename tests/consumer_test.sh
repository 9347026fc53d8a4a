#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the consumer project in tests/consumer, which takes the reader as a subproject one of
# two ways, with one compiler, and runs its C++17 and C++20 programs. (The install tests take
# the reader from an install.)
#   consumer_test.sh add_subdirectory|FetchContent COMPILER SOURCE_DIR GENERATOR
source "$(dirname "$0")/script_helpers.sh"
way=$1 compiler=$2 source=$3 generator=$4
skip_without "$compiler"

options=()
case $way in
  add_subdirectory)
    copy_source "$source" "$scratch/readstl"
    options=(-DREADSTL_SOURCE_DIR="$scratch/readstl") ;;
  FetchContent)
    copy_source "$source" "$scratch/readstl"
    tar -C "$scratch" -czf "$scratch/readstl.tar.gz" readstl
    rm -rf "$scratch/readstl"
    options=(-DREADSTL_ARCHIVE="$scratch/readstl.tar.gz") ;;
  *) fail "no such way: $way" ;;
esac

consumer=$scratch/consumer
quietly "configure the consumer ($way, $compiler)" \
  cmake -S "$source/tests/consumer" -B "$consumer" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
  -DREADSTL_VIA="$way" "${options[@]}"
quietly "build the consumer with strict warnings ($way, $compiler)" cmake --build "$consumer"

config=$(<"$consumer/CPackConfig.cmake")
[[ $config == *'set(CPACK_PACKAGE_NAME "readstl_consumer")'* ]] ||
  fail "the consumer's CPack settings were replaced"
[[ $config != *libreadstl-dev* ]] || fail "the consumer's CPack settings hold the reader's packages"

for program in stlreport stlreport_cxx20; do
  out=$("$consumer/$program" "$source/examples/tetrahedron.stl") ||
    fail "consumer program $program: exit status $?"
  expect_equal "consumer program $program" "$out" \
    "4 facets, normals from (-1, -1, -1) to (0.57735, 0.57735, 0.57735)"
done
echo "consumed by $way with $compiler"
