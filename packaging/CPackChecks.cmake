# SPDX-License-Identifier: MIT
# Read by cpack before it packages. Without dpkg-shlibdeps CPack would quietly write a package
# whose dependencies carry no versions.
if(CPACK_GENERATOR STREQUAL "DEB")
  foreach(tool IN ITEMS dpkg-shlibdeps file)
    find_program(path_of_${tool} ${tool} NO_CACHE)
    if(NOT path_of_${tool})
      message(FATAL_ERROR "The Debian package needs ${tool}; install dpkg-dev and file")
    endif()
  endforeach()
endif()
