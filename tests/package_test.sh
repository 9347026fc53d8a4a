#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the two Debian packages cpack wrote, installs both into a scratch root with dpkg and
# uses them there: runs the program, reads its man page, and finds the reader in the root's
# /usr with find_package (configuring the example program; the install test builds it) and
# with pkg-config.
#   package_test.sh PACKAGE_DIR VERSION SOURCE_DIR GENERATOR
source "$(dirname "$0")/script_helpers.sh"
packages=$1 version=$2 source=$3 generator=$4
# Without dpkg-shlibdeps and file the packages were not built.
skip_without dpkg dpkg-deb dpkg-shlibdeps file readelf

program=$packages/stlreport_${version}_$(dpkg --print-architecture).deb
library=$packages/libreadstl-dev_${version}_all.deb
for deb in "$program" "$library"; do
  [[ -f $deb ]] || fail "package file $(basename "$deb"): missing"
done

field() { dpkg-deb -f "$1" "$2"; }
for deb in "$program" "$library"; do
  name=$(basename "$deb")
  for required in Package Version Architecture Maintainer Section Priority Source Description; do
    [[ -n $(field "$deb" "$required") ]] || fail "$name: no $required field"
  done
  expect_equal "$name: Version" "$(field "$deb" Version)" "$version"
  expect_equal "$name: Source" "$(field "$deb" Source)" stlreport
  description=$(field "$deb" Description)
  (($(wc -l <<< "$description") >= 3)) || fail "$name: the description has no extended part"
  awk 'length > 80 { exit 1 }' <<< "$description" ||
    fail "$name: a description line is longer than 80 characters"
done
expect_equal "stlreport: Package" "$(field "$program" Package)" stlreport
expect_equal "libreadstl-dev: Package" "$(field "$library" Package)" libreadstl-dev
expect_equal "libreadstl-dev: Architecture" "$(field "$library" Architecture)" all
[[ -z $(field "$library" Depends) ]] || fail "libreadstl-dev depends on $(field "$library" Depends)"

# Every dependency carries the least version that runs the program, from dpkg-shlibdeps; only
# the sanitizers' runtimes, in a sanitizer build, come without one.
depends=$(field "$program" Depends)
[[ $depends == *"libc6 (>= "* ]] || fail "stlreport: Depends '$depends' has no versioned libc6"
IFS=',' read -ra entries <<< "$depends"
for entry in "${entries[@]}"; do
  [[ $entry =~ ^\ ?[a-z0-9.+-]+\ \(\>=\ [^\)]+\)$ || $entry =~ ^\ ?lib[a-z]+san[0-9]+$ ]] ||
    fail "stlreport: unversioned dependency '$entry'"
done

contents() { dpkg-deb --fsys-tarfile "$1" | tar -t | sed -n 's,^\./,/,; /[^/]$/p' | sort; }
expect_equal "files in stlreport" "$(contents "$program")" "$(printf '%s\n' \
  /usr/bin/stlreport /usr/share/doc/stlreport/changelog.gz /usr/share/doc/stlreport/copyright \
  /usr/share/man/man1/stlreport.1.gz)"
expect_equal "files in libreadstl-dev" "$(contents "$library")" "$(printf '%s\n' \
  /usr/include/ReadSTL.hpp /usr/share/cmake/ReadSTL/ReadSTLConfig.cmake \
  /usr/share/cmake/ReadSTL/ReadSTLConfigVersion.cmake /usr/share/cmake/ReadSTL/ReadSTLTargets.cmake \
  /usr/share/doc/libreadstl-dev/ReadSTL.md.gz /usr/share/doc/libreadstl-dev/changelog.gz \
  /usr/share/doc/libreadstl-dev/copyright /usr/share/pkgconfig/readstl.pc)"

# Installed with dpkg itself, into a root of its own with an empty database; the libraries the
# program needs are the machine's, so dependencies are not checked there. dpkg looks for
# ldconfig and start-stop-daemon, which a user's PATH may leave out.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
as_user=()
((EUID == 0)) || as_user=(--force-not-root)
quietly "dpkg --install both packages into a scratch root" \
  env PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin" dpkg --root="$root" --log=/dev/null \
  --force-depends "${as_user[@]}" --install "$program" "$library"
for package in stlreport libreadstl-dev; do
  state=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' "$package") ||
    fail "dpkg-query $package in the scratch root"
  expect_equal "$package in the scratch root" "$state" "install ok installed"
done

# Hardened linking: position-independent, relocations read-only and resolved at start.
binary=$root/usr/bin/stlreport
[[ $(readelf -h "$binary") == *"DYN (Position-Independent Executable file)"* ]] ||
  fail "the packaged program is not position-independent"
[[ $(readelf -l "$binary") == *GNU_RELRO* ]] || fail "the packaged program has no RELRO segment"
flags=$(readelf -d "$binary" | sed -n '/(FLAGS_1)/p')
[[ $flags == *" NOW"* ]] || fail "the packaged program is not linked with -z now: $flags"

report=$("$root/usr/bin/stlreport" <<< "$source/examples/tetrahedron.stl") ||
  fail "packaged stlreport: exit status $?"
[[ $report == *"Facets in file: 4"* ]] || fail "packaged stlreport's report: $report"

for doc in "$root"/usr/share/doc/*/; do
  name=$(basename "$doc")
  [[ $(head -n 1 "$doc/copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
    fail "$name: copyright is not in the machine-readable form"
  # The licence in the copyright file, unindented, is LICENSE's from the permission notice on.
  expect_equal "$name: licence text in copyright" \
    "$(sed -n '/^License: Expat$/,$ { /^License:/d; s/^ //; s/^\.$//; p }' "$doc/copyright")" \
    "$(sed -n '/^Permission/,$p' "$source/LICENSE")"
  gzip -t "$doc/changelog.gz" || fail "$name: changelog.gz is not gzip data"
  [[ $(gzip -dc "$doc/changelog.gz" | head -n 1) == "stlreport ($version) "* ]] ||
    fail "$name: changelog.gz does not start with version $version"
done

# The reader's reference, which the man page names.
reference=/usr/share/doc/libreadstl-dev/ReadSTL.md.gz
expect_equal "the packaged reference" "$(gzip -dc "$root$reference")" \
  "$(cat "$source/docs/ReadSTL.md")"

page=$root/usr/share/man/man1/stlreport.1.gz
gzip -t "$page" || fail "the man page is not gzip data"
if command -v man >/dev/null; then
  text=$(MANPAGER=cat MANWIDTH=80 man -l "$page" 2>&1) || fail "man -l the packaged page: $text"
  [[ $text == *"stlreport $version"* ]] || fail "the packaged man page does not show version $version"
  [[ $text == *" $reference"* ]] || fail "the packaged man page does not name $reference"
fi

# Configuring checks that the imported target's include folder exists.
quietly "configure the example with find_package against the scratch root" \
  cmake -S "$source/examples" -B "$scratch/example" -G "$generator" \
  -DCMAKE_PREFIX_PATH="$root/usr"
found=$(sed -n 's/^ReadSTL_DIR:PATH=//p' "$scratch/example/CMakeCache.txt")
expect_equal "the CMake package the example found" "$found" "$root/usr/share/cmake/ReadSTL"
# readstl.pc in the scratch root names the root's header; only the root is searched, whatever
# PKG_CONFIG_PATH the user has set.
if command -v pkg-config >/dev/null; then
  export PKG_CONFIG_PATH=$root/usr/share/pkgconfig PKG_CONFIG_LIBDIR=$root/usr/share/pkgconfig
  read -r cflags < <(pkg-config --cflags readstl) ||
    fail "pkg-config --cflags readstl in the scratch root"
  [[ ${cflags#-I} -ef $root/usr/include ]] ||
    fail "the packaged readstl.pc gives '$cflags', not the scratch root's /usr/include"
  expect_equal "the packaged readstl.pc's version" \
    "$(pkg-config --modversion readstl)" "$version"
fi
echo "packaged: $(basename "$program") $(basename "$library")"
