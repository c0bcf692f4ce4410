# The linked fonts: tools/fontgen turns Debian's Hershey stroke data and a console font into
# C++ tables at build time (hershey-fonts-data, console-setup-linux).
find_package(ZLIB REQUIRED)

set(RASTEX_HERSHEY_DIR /usr/share/hershey-fonts)
set(RASTEX_CONSOLE_FONT /usr/share/consolefonts/Uni2-VGA8.psf.gz)
set(RASTEX_FONT_COMPLEX ${RASTEX_HERSHEY_DIR}/rowmand.jhf)
set(RASTEX_FONT_SMALL ${RASTEX_HERSHEY_DIR}/futural.jhf)
set(RASTEX_FONT_BOLD ${RASTEX_HERSHEY_DIR}/rowmant.jhf)
foreach(f ${RASTEX_FONT_COMPLEX} ${RASTEX_FONT_SMALL} ${RASTEX_FONT_BOLD} ${RASTEX_CONSOLE_FONT})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "Font data ${f} is missing: install hershey-fonts-data and console-setup-linux")
  endif()
endforeach()

add_executable(rastex-fontgen ${CMAKE_SOURCE_DIR}/tools/fontgen/fontgen.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/text/cp437.cpp ${CMAKE_SOURCE_DIR}/src/platform/text/utf8.cpp)
target_include_directories(rastex-fontgen PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(rastex-fontgen PRIVATE ZLIB::ZLIB)

set(RASTEX_FONTS_CPP ${CMAKE_BINARY_DIR}/generated/linked_fonts.cpp)
add_custom_command(
  OUTPUT ${RASTEX_FONTS_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND rastex-fontgen ${RASTEX_FONTS_CPP} ${RASTEX_FONT_COMPLEX} ${RASTEX_FONT_SMALL}
    ${RASTEX_FONT_BOLD} ${RASTEX_CONSOLE_FONT}
  DEPENDS rastex-fontgen ${RASTEX_FONT_COMPLEX} ${RASTEX_FONT_SMALL} ${RASTEX_FONT_BOLD}
    ${RASTEX_CONSOLE_FONT}
  COMMENT "Generating the linked fonts"
  VERBATIM)
add_custom_target(rastex_fonts DEPENDS ${RASTEX_FONTS_CPP})
