#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The version stands in project() alone; every other place that shows it must agree, and the
# changelogs and the man page must agree on the release date.
#   version_test.sh VERSION SOURCE_DIR
source "$(dirname "$0")/script_helpers.sh"
version=$1 source=$2

release=$(grep -m 1 -E '^## \[[0-9]' "$source/CHANGELOG.md") || fail "CHANGELOG.md: no release heading"
[[ $release =~ ^'## ['([0-9.]+)'] - '([0-9]{4}-[0-9]{2}-[0-9]{2})$ ]] ||
  fail "CHANGELOG.md: latest heading '$release' is not '## [VERSION] - YYYY-MM-DD'"
expect_equal "CHANGELOG.md's latest version" "${BASH_REMATCH[1]}" "$version"
date=${BASH_REMATCH[2]}

entry=$(head -n 1 "$source/packaging/changelog")
[[ $entry =~ ^stlreport\ \(([^\)]+)\)\  ]] || fail "packaging/changelog: first line '$entry'"
expect_equal "packaging/changelog's latest version" "${BASH_REMATCH[1]}" "$version"
trailer=$(grep -m 1 '^ -- ' "$source/packaging/changelog")
expect_equal "packaging/changelog's latest date" "$(date -u -d "${trailer#*>  }" +%F)" "$date"

title=$(grep -m 1 '^\.TH ' "$source/docs/stlreport.1")
expect_equal "the man page's title line" "$title" ".TH STLREPORT 1 $date \"stlreport $version\" \"User Commands\""

# Every package file name in the README carries this version.
names=$(grep -oE '(stlreport|libreadstl-dev)_[0-9][^_ ]*_' "$source/README.md" | sort -u)
expect_equal "package file names in README.md" "$names" \
  "$(printf 'libreadstl-dev_%s_\nstlreport_%s_' "$version" "$version")"
grep -qF "find_package(ReadSTL ${version%%.*} REQUIRED)" "$source/README.md" ||
  fail "README.md: no find_package(ReadSTL ${version%%.*} REQUIRED)"
echo "version $version of $date everywhere"
