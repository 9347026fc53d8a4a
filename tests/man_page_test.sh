#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The man page renders without a single groff warning and passes mandoc's lint.
#   man_page_test.sh PAGE
source "$(dirname "$0")/script_helpers.sh"
page=$1
skip_without groff mandoc

warnings=$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null) || fail "groff failed: $warnings"
[[ -z $warnings ]] || fail "groff warns: $warnings"
lint=$(mandoc -Tlint -W style "$page" 2>&1) || fail "mandoc -Tlint: $lint"
[[ -z $lint ]] || fail "mandoc -Tlint: $lint"
echo "renders cleanly"
