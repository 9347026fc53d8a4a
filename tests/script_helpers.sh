# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the test scripts, so that every failure names the check that failed.
set -Eeuo pipefail

fail() {
  printf 'FAILED: %s\n' "$*" >&2
  exit 1
}
trap 'fail "${BASH_SOURCE[0]##*/} line $LINENO: $BASH_COMMAND"' ERR

# CTest counts exit status 77 as skipped.
skip_without() {
  local tool
  for tool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

# Runs a command with its output held back; on failure shows the output and names the check.
quietly() {
  local what=$1 log
  shift
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    fail "$what"
  fi
  rm -f "$log"
}

expect_equal() {
  [[ $2 == "$3" ]] || fail "$1: expected '$3', got '$2'"
}

# A scratch folder, removed on exit.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The source tree without build trees or git metadata, as a clone would have it.
copy_source() {
  mkdir -p "$2"
  tar -C "$1" --exclude='./build*' --exclude=./out --exclude=./.git -cf - . | tar -C "$2" -xf -
}
