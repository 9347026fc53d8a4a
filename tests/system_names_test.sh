#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The reader opens, inspects and reads its file by the names that fit the build: open, fstat,
# pread and off_t where off_t has 64 bits, and the 64-bit names open64, fstat64, pread64 and
# off64_t only where off_t is narrower (32-bit glibc without _FILE_OFFSET_BITS=64). The other
# names are poisoned, so that the header fails to compile where it uses one of them; so are
# posix_fadvise in a build without Linux's extra.
#   system_names_test.sh COMPILER HEADER [COMPILER_FLAGS]
source "$(dirname "$0")/script_helpers.sh"
compiler=$1 header=$2
read -ra flags <<< "${3-}"
skip_without "$compiler"

compile() { # WHAT SOURCE
  quietly "$1" "$compiler" -std=c++17 "${flags[@]}" -fsyntax-only -x c++ - <<< "$2"
}

if "$compiler" -std=c++17 "${flags[@]}" -fsyntax-only -x c++ - >/dev/null 2>&1 <<'PROBE'
#include <sys/types.h>
static_assert(sizeof(off_t) == 8);
PROBE
then
  offset_bits=64 poisoned="open64 fstat64 pread64 off64_t stat64"
else
  offset_bits=32 poisoned="open fstat pread"
fi

# The system's and the standard library's own headers come first, all that the header takes in,
# so that the poison finds the names in the reader's code only.
includes=$(printf '#include <%s>\n' fcntl.h sys/stat.h sys/uio.h unistd.h)
includes+=$'\n'$(sed -n 's/^#include <\([a-z_]*\)>$/#include <\1>/p' "$header")
reader="#include \"$header\"
int main()
{
    const ReadSTL stl(\"model.stl\");
    return stl.getNumFacets();
}"

compile "the reader, no names poisoned" "$includes
$reader"
compile "the reader with off_t of $offset_bits bits, $poisoned poisoned" "$includes
#pragma GCC poison $poisoned
$reader"
# Built as macOS and the BSDs build it, the reader makes neither of Linux's own calls.
compile "the reader without Linux's extras, preadv2 and posix_fadvise poisoned" "$includes
#pragma GCC poison preadv2 posix_fadvise posix_fadvise64
#define READSTL_WITHOUT_LINUX_EXTRAS
$reader"
echo "off_t has $offset_bits bits: the reader uses none of $poisoned"
echo "without Linux's extras: the reader uses neither preadv2 nor posix_fadvise"
