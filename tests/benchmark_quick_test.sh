#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the benchmark's quick run, which checks the script and every report, and then checks
# that its picture says it is a quick run: its times say nothing, and a picture of them
# must not pass for a real run's.
#   benchmark_quick_test.sh PICTURE COMMAND...   (the script's command, with --plot PICTURE)
source "$(dirname "$0")/script_helpers.sh"
picture=$1
shift

rm -f "$picture"
status=0
"$@" || status=$?
[[ $status == 0 ]] || exit "$status" # 77 when a tool is missing: skipped
grep -qF 'A QUICK RUN' "$picture" || fail "$picture does not say that it is a quick run"
echo "the quick run's picture says that it is one"
