# What a user gets next to the two programs: the manual pages (English and German), the desktop
# entry and the notices, and the Debian package built from that installation.
#
# The programs carry their pictures behind the executable, so nothing here may strip or rewrite
# installed binaries: no install/strip, no CPACK_STRIP_FILES.

set(RASTEX_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

# Manual pages, compressed as Debian wants them. They are made at configure time (libarchive, no
# gzip needed) and remade whenever a source page changes.
set(RASTEX_MAN_PAGES
  "packaging/man/rastex.1|${CMAKE_INSTALL_MANDIR}/man1"
  "packaging/man/de/rastex.1|${CMAKE_INSTALL_MANDIR}/de/man1"
)
foreach(entry ${RASTEX_MAN_PAGES})
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 source)
  list(GET entry 1 destination)
  set(compressed ${CMAKE_BINARY_DIR}/${source}.gz)
  get_filename_component(compressed_dir ${compressed} DIRECTORY)
  file(MAKE_DIRECTORY ${compressed_dir})
  # MTIME 0 keeps the compressed page the same from build to build.
  file(ARCHIVE_CREATE OUTPUT ${compressed} PATHS ${CMAKE_SOURCE_DIR}/${source}
    FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9 MTIME 0)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${source})
  install(FILES ${compressed} DESTINATION ${destination})
endforeach()

install(FILES ${RASTEX_PACKAGING_DIR}/rastex.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/NOTICE ${CMAKE_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README's pictures, where its relative links find them.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
  FILES_MATCHING PATTERN "*.png")

# The Debian package: cpack -G DEB in the build directory gives rastex_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME rastex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen test patterns for judging a monitor")
set(CPACK_PACKAGE_CONTACT "rastex developers <rastex@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES OFF)
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The extended description; the summary above is its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "rastex shows test patterns pixel for pixel on the whole screen: a grid for
geometry, linearity and convergence, a test card for sharpness, colour fields
for purity, a pump image for high-voltage stability, a moire image and text
screens, at 640x480 up to 1280x1024. rastex-shot writes any of them as PNG.

The pump image flashes the whole screen at about 10 Hz; see rastex(1).")
# The libraries the programs link; dpkg-shlibdeps adds their minimum versions when it is there.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libpng16-16, libxrandr2, libx11-6, libc6, libstdc++6")
# The monitor page names the maker in full from its PNP ID list; without it, by its code.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hwdata")
find_program(RASTEX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(RASTEX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
