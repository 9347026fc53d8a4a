#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# lintian, pedantic and with its informational tags, finds nothing in either package.
#   lintian_test.sh PACKAGE_DIR
source "$(dirname "$0")/script_helpers.sh"
skip_without lintian dpkg-shlibdeps file
shopt -s nullglob
debs=("$1"/*.deb)
((${#debs[@]} == 2)) || fail "expected two packages in $1, found ${#debs[@]}"
# hardening-no-fortify-functions, an informational tag, guesses from the symbols alone: the
# program is built with _FORTIFY_SOURCE, but none of its libc calls writes to a buffer whose size
# the compiler knows, so no call is replaced by a checked one and the guess comes out wrong.
suppressed=hardening-no-fortify-functions
for deb in "${debs[@]}"; do
  # lintian warns on standard error when run as root, as CI runs it.
  tags=$(lintian --pedantic --display-info --display-experimental --show-overrides \
           --suppress-tags "$suppressed" "$deb" 2>/dev/null) ||
    fail "lintian $(basename "$deb"): exit status $?: $tags"
  [[ -z $tags ]] || fail "lintian $(basename "$deb"): $tags"
done
echo "lintian finds nothing in ${debs[*]##*/}"
