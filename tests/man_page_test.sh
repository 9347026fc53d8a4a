#!/usr/bin/env bash
# The man page renders without a single groff warning.
#   man_page_test.sh PAGE
set -euo pipefail
warnings=$(groff -ww -man -Tutf8 "$1" 2>&1 >/dev/null)
[[ -z $warnings ]] || { echo "$warnings"; exit 1; }
echo "renders cleanly"
