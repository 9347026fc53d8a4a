# SPDX-License-Identifier: MIT
# The version that the packages, readstl.pc, the man page and the changelog carry. A release,
# built from its own commit or from a source tree without git metadata, carries project()'s
# version. A git checkout with commits after the release says so, in a version that sorts after
# the release and before the next one for dpkg and pkg-config alike:
#   1.3.0+git17.9c2bcf6   17 commits after 1.3.0, at commit 9c2bcf6
# (short enough for the man page's footer, where a date would run into the release's).
# The release's commit is the tag vVERSION where there is one, else the commit that put
# VERSION's entry into packaging/changelog (a shallow clone that lacks that commit counts from
# its oldest one). Everything comes from the commit itself, never from the clock, so that two
# builds of one commit give the same bytes.
#
# Sets STLREPORT_FULL_VERSION, and for a snapshot STLREPORT_SNAPSHOT_COMMIT,
# STLREPORT_SNAPSHOT_COMMITS (since the release) and STLREPORT_SNAPSHOT_DATE (RFC 2822).

set(STLREPORT_FULL_VERSION ${PROJECT_VERSION})
set(STLREPORT_SNAPSHOT_COMMIT "")

find_package(Git QUIET)
# Only the project's own checkout: a copy inside another project's repository is no snapshot.
if(GIT_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
  function(stlreport_git out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC LC_ALL=C ${GIT_EXECUTABLE} ${ARGN}
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" RESULT_VARIABLE status
                    OUTPUT_VARIABLE output ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
      set(output "")
    endif()
    set(${out} "${output}" PARENT_SCOPE)
  endfunction()

  stlreport_git(release rev-parse -q --verify "refs/tags/v${PROJECT_VERSION}^{commit}")
  if(NOT release)
    stlreport_git(release log -1 --format=%H "-Sstlreport (${PROJECT_VERSION})" --
                  packaging/changelog)
  endif()
  set(commits 0)
  if(release)
    stlreport_git(commits rev-list --count "${release}..HEAD")
  endif()
  if(commits GREATER 0)
    stlreport_git(STLREPORT_SNAPSHOT_COMMIT rev-parse --short=7 HEAD)
    stlreport_git(STLREPORT_SNAPSHOT_DATE log -1 "--date=format-local:%a, %d %b %Y %T +0000"
                  --format=%cd HEAD)
    set(STLREPORT_SNAPSHOT_COMMITS ${commits})
    set(STLREPORT_FULL_VERSION
        "${PROJECT_VERSION}+git${commits}.${STLREPORT_SNAPSHOT_COMMIT}")
  endif()

  # A new commit configures the build again, so that its version follows.
  stlreport_git(head_file rev-parse --path-format=absolute --git-path HEAD)
  stlreport_git(branch symbolic-ref -q HEAD)
  set(watched "${head_file}")
  if(branch)
    stlreport_git(branch_file rev-parse --path-format=absolute --git-path "${branch}")
    stlreport_git(packed_refs rev-parse --path-format=absolute --git-path packed-refs)
    list(APPEND watched "${branch_file}" "${packed_refs}")
  endif()
  foreach(file IN LISTS watched)
    if(EXISTS "${file}")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
    endif()
  endforeach()
endif()

# Writes `text` to `path` unless it holds it already, so that what depends on it is rebuilt
# only when it changes.
function(stlreport_write_if_changed path text)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${text}")
endfunction()
