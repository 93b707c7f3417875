# install.cmake: what "cmake --install" puts beside the programs (manual
# pages, the X session file, the documentation and example configuration)
# and the Debian package CPack makes from the same install rules. The
# programs, TreskChat and system.treskvanerc have their rules with their
# targets; every DESTINATION here is relative to the install prefix.

install(FILES docs/man/treskvane.1 docs/man/treskvane-msg.1 docs/man/TreskChat.1 docs/man/wallset.1
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
# Display managers list the sessions found in share/xsessions.
install(FILES packaging/treskvane.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/xsessions")
# The documentation: the example configuration and the pictures the README
# shows, and the README with its links turned to the installed files
# (packaging/readme.cmake).
set(TRESK_README_DOCS docs/example.treskvanerc docs/screenshot.png docs/screenshot-desk1.png
    docs/background.xpm)
install(FILES ${TRESK_README_DOCS} DESTINATION "${CMAKE_INSTALL_DOCDIR}")
file(RELATIVE_PATH TRESK_README_SYSTEM_RC "/${CMAKE_INSTALL_DOCDIR}"
     "/${TRESK_INSTALL_DATA_DIR}/system.treskvanerc")
install(CODE "
  set(TRESK_README_SOURCE \"${CMAKE_CURRENT_SOURCE_DIR}/README.md\")
  set(TRESK_README_DEST \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}\")
  set(TRESK_README_DOCS \"${TRESK_README_DOCS}\")
  set(TRESK_README_SYSTEM_RC \"${TRESK_README_SYSTEM_RC}\")
  include(\"${CMAKE_CURRENT_SOURCE_DIR}/packaging/readme.cmake\")")

# cpack -G DEB (in the build directory) after a build. The package installs
# under /usr; the programs find their modules and system file relative to
# their own directory, so the configured prefix does not matter. Its files
# are what the install rules install (CPack runs them into a staging
# directory); packaging/debian/staging.cmake then compresses the manual
# pages and adds the copyright file and the changelog.
set(CPACK_PACKAGE_NAME "treskvane")
set(CPACK_PACKAGE_VENDOR "The Treskvane developers")
set(TRESK_PACKAGE_MAINTAINER "Treskvane developers <treskvane@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${TRESK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "reparenting X11 window manager with virtual desks, menus and modules")
# The lines that follow the summary in the control file, each under 80
# columns; "." stands for an empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Treskvane frames every top-level window with a title bar, title buttons
and border handles; it places, moves, resizes, stacks, iconifies and
focuses windows, pops up menus and a window list, and keeps a virtual
desktop of several desks. It is configured with one line-oriented
command language.
.
The package also holds TreskChat, a module into which command lines are
typed, treskvane-msg, which runs commands from the shell and prints the
window manager's events as JSON lines, and wallset, which sets an XPM
image as the root window's background.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "x11")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_PROVIDES "x-window-manager")
# postinst and prerm register and unregister the x-window-manager alternative.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/postinst"
    "${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/prerm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_TRESK_DEBIAN_DIR "${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/staging.cmake")
# The library dependencies come from dpkg-shlibdeps (libx11-6, libxext6,
# libxpm4, libxrandr2, libxinerama1, libc6, libstdc++6...) when it is there; the fixed list otherwise.
find_program(TRESK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TRESK_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Loaded at run time (lib/xftapi.cpp), so dpkg-shlibdeps does not see them.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libxft2, libfontconfig1")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libx11-6, libxext6, libxpm4, libxrandr2, libxinerama1, libxcb1, libx11-xcb1, libxcb-shape0, libxft2, libfontconfig1")
endif()
# The fonts the manager falls back on ("fixed") and the system file's font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-base, fonts-dejavu-core, xterm")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "x11-apps")
include(CPack)
