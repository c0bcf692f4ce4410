# What a user gets next to the two programs: the manual pages, the desktop entry, the notices,
# the Debian changelog and copyright, and the Debian package built from that installation.
#
# The programs carry their pictures behind the executable, so nothing here may strip or rewrite
# installed binaries: no install/strip, no CPACK_STRIP_FILES. They are installed stripped
# already (tools/append_pictures.cmake).

set(RASTEX_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

# Compressed as Debian wants them, by gzip -n: neither the name nor the time of the source goes
# into the stream, so the same page gives the same bytes on every build.
find_program(RASTEX_GZIP gzip REQUIRED)
set(RASTEX_COMPRESSED_DOCS "")
function(rastex_install_gzipped source destination name)
  set(compressed ${CMAKE_BINARY_DIR}/compressed/${destination}/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compressed/${destination}
    COMMAND sh -c "\"$0\" -n -9 -c \"$1\" > \"$2\"" ${RASTEX_GZIP} ${source} ${compressed}
    DEPENDS ${source}
    COMMENT "Compressing ${name} for ${destination}"
    VERBATIM)
  install(FILES ${compressed} DESTINATION ${destination})
  set(RASTEX_COMPRESSED_DOCS ${RASTEX_COMPRESSED_DOCS} ${compressed} PARENT_SCOPE)
endfunction()

# Manual pages: English and German of rastex, English of rastex-shot.
rastex_install_gzipped(${RASTEX_PACKAGING_DIR}/man/rastex.1 ${CMAKE_INSTALL_MANDIR}/man1 rastex.1)
rastex_install_gzipped(${RASTEX_PACKAGING_DIR}/man/de/rastex.1 ${CMAKE_INSTALL_MANDIR}/de/man1
  rastex.1)
rastex_install_gzipped(${RASTEX_PACKAGING_DIR}/man/rastex-shot.1 ${CMAKE_INSTALL_MANDIR}/man1
  rastex-shot.1)

# The Debian changelog and copyright; the changelog signs with the package's contact.
set(RASTEX_CONTACT "rastex developers <rastex@example.org>")
configure_file(${RASTEX_PACKAGING_DIR}/debian/changelog ${CMAKE_BINARY_DIR}/debian/changelog
  @ONLY)
rastex_install_gzipped(${CMAKE_BINARY_DIR}/debian/changelog ${CMAKE_INSTALL_DOCDIR} changelog)
install(FILES ${RASTEX_PACKAGING_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_target(rastex_docs ALL DEPENDS ${RASTEX_COMPRESSED_DOCS})

install(FILES ${RASTEX_PACKAGING_DIR}/rastex.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The README for users (what rastex is, how to start it, its keys); the one at the top of the
# source tree is for its developers and stays there.
install(FILES ${CMAKE_SOURCE_DIR}/NOTICE ${RASTEX_PACKAGING_DIR}/README
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: cpack -G DEB in the build directory gives rastex_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME rastex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen test patterns for judging a monitor")
set(CPACK_PACKAGE_CONTACT "${RASTEX_CONTACT}")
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
# The monitor page names the maker in full from its PNP ID list; without it, by its code.
# libGL is opened at run time, for motion where the X server has no Present extension.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hwdata, libgl1")
# The libraries the programs link, with their minimum versions, as dpkg-shlibdeps finds them;
# only without it the bare names.
find_program(RASTEX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(RASTEX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-2.0-0, libpng16-16, libxrandr2, libx11-6, libc6, libstdc++6")
endif()
# Directories as Debian has them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(CPack)
