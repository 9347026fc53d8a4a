# SPDX-License-Identifier: MIT
# Cross build for 32-bit x86 with Debian's g++-i686-linux-gnu. Its baseline has no SSE2,
# so double arithmetic runs on the x87 in extended precision. The programs run natively
# on an x86-64 kernel; they are linked statically, so they need neither an i386 loader
# nor i386 libraries on the host. (The linker's warning that GoogleTest's getaddrinfo
# needs glibc's shared libraries concerns streaming results to a socket, never used.)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
