#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the two Debian packages of the build into a fresh folder, for the checks that follow.
#   build_packages.sh BUILD_DIR PACKAGE_DIR CPACK
source "$(dirname "$0")/script_helpers.sh"
build=$1 packages=$2 cpack=$3
skip_without dpkg-shlibdeps file
rm -rf "$packages"
(cd "$build" && "$cpack" -G DEB -B "$packages") || fail "cpack -G DEB"
