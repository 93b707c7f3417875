# staging.cmake: run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the tree that the
# install rules put into its staging directory, before the .deb is made: the
# manual pages are compressed, and the Debian copyright file and changelog
# are added. What "cmake --install" installs is left as it is.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${root}/share/man")
  message(FATAL_ERROR "staging.cmake: no share/man under ${root}")
endif()

function(tresk_gzip file)
  # -n: no name and time stamp, so the same page gives the same bytes.
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "staging.cmake: gzip ${file} failed")
  endif()
endfunction()

file(GLOB_RECURSE pages LIST_DIRECTORIES false "${root}/share/man/*")
foreach(page IN LISTS pages)
  if(NOT page MATCHES "\\.gz$")
    tresk_gzip("${page}")
  endif()
endforeach()

set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
file(COPY "${CPACK_TRESK_DEBIAN_DIR}/copyright" DESTINATION "${doc}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(COPY "${CPACK_TRESK_DEBIAN_DIR}/changelog" DESTINATION "${doc}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
tresk_gzip("${doc}/changelog")
