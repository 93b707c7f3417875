# readme.cmake: installs README.md into the documentation directory with
# links that resolve there (run by install(CODE) with TRESK_README_SOURCE,
# TRESK_README_DEST, TRESK_README_DOCS and TRESK_README_SYSTEM_RC set). A link
# to a file installed beside it (TRESK_README_DOCS, paths as in the source
# tree) points to the installed copy, one to system.treskvanerc to the
# installed system file (TRESK_README_SYSTEM_RC, relative), one to a manual
# page becomes the page's name ("treskvane(1)"), web links stay, and a link
# to a file that only the source tree has keeps its text without the link.
file(READ "${TRESK_README_SOURCE}" text)
set(link_regex "!?\\[([^]]*)\\]\\(([^)]*)\\)")
string(REGEX MATCHALL "${link_regex}" links "${text}")
list(REMOVE_DUPLICATES links)
foreach(link IN LISTS links)
  string(REGEX REPLACE "${link_regex}" "\\1" label "${link}")
  string(REGEX REPLACE "${link_regex}" "\\2" target "${link}")
  get_filename_component(name "${target}" NAME)
  list(FIND TRESK_README_DOCS "${target}" installed_beside)
  if(target MATCHES "^[a-z]+://" OR target MATCHES "^#")
    continue()
  elseif(installed_beside GREATER -1)
    string(REPLACE "](${target})" "](${name})" new "${link}")
  elseif(target STREQUAL "system.treskvanerc")
    string(REPLACE "](${target})" "](${TRESK_README_SYSTEM_RC})" new "${link}")
  elseif(target MATCHES "^docs/man/([^/]+)\\.([1-9])$")
    set(new "${CMAKE_MATCH_1}(${CMAKE_MATCH_2})")
  else()
    set(new "${label}")
  endif()
  string(REPLACE "${link}" "${new}" text "${text}")
endforeach()
file(WRITE "${TRESK_README_DEST}/README.md" "${text}")
message(STATUS "Installing: ${TRESK_README_DEST}/README.md")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${TRESK_README_DEST}/README.md")
