# SPDX-License-Identifier: MIT
# Two Debian packages, as Debian splits a tool from its header: stlreport (the program and its
# man page) and libreadstl-dev (the header, the CMake package and the pkg-config file, for every
# architecture).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VERSION ${STLREPORT_FULL_VERSION})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL stlreport libreadstl-dev)
set(CPACK_PACKAGE_CONTACT "stlreport maintainers <maintainers@stlreport.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackChecks.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE stlreport)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Each package's description carries its own summary line, so the project's summary must not be
# put in front of both.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")

set(CPACK_DEBIAN_STLREPORT_PACKAGE_NAME stlreport)
set(CPACK_DEBIAN_STLREPORT_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_STLREPORT_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_STLREPORT_DESCRIPTION [[
facet count and normal extents of an ASCII STL file
stlreport asks for the name of an ASCII STL file, the text form of the STL
triangle-mesh format, scans the file once and prints how many facets it holds
and the smallest and largest X, Y and Z of the facet normals written in it.
It is for a quick, exact check of a mesh file from the terminal or from a
script, from a few lines to many gigabytes, in constant memory.]])

set(CPACK_DEBIAN_LIBREADSTL-DEV_PACKAGE_NAME libreadstl-dev)
set(CPACK_DEBIAN_LIBREADSTL-DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_LIBREADSTL-DEV_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_LIBREADSTL-DEV_DESCRIPTION [[
one-header C++17 reader of ASCII STL files
ReadSTL.hpp is the reader behind stlreport: a single C++17 header, with no
dependency beyond the standard library, whose ReadSTL class scans an ASCII STL
file once and keeps its facet count and the extents of the facet normals. It
is for programs that need those figures exactly and fast, whatever the size of
the file. The package also holds the CMake package, for
find_package(ReadSTL), and a pkg-config file, readstl.pc, for other builds.]])

include(CPack)
