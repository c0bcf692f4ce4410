# The English catalogue: tools/pogen turns po/en.po into a C++ table linked into the platform
# base (see src/platform/text/catalogue.h for why the texts travel inside the executable).
# msgfmt, where installed, checks the catalogue as gettext's own tools read it.
add_executable(rastex-pogen ${CMAKE_SOURCE_DIR}/tools/pogen/pogen.cpp)

set(RASTEX_CATALOGUE_PO ${CMAKE_SOURCE_DIR}/po/en.po)
set(RASTEX_CATALOGUE_CPP ${CMAKE_BINARY_DIR}/generated/catalogue_en.cpp)
find_program(RASTEX_MSGFMT msgfmt)
set(RASTEX_MSGFMT_CHECK "")
if(RASTEX_MSGFMT)
  set(RASTEX_MSGFMT_CHECK COMMAND ${RASTEX_MSGFMT} --check --output-file=/dev/null
    ${RASTEX_CATALOGUE_PO})
endif()
add_custom_command(
  OUTPUT ${RASTEX_CATALOGUE_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  ${RASTEX_MSGFMT_CHECK}
  COMMAND rastex-pogen ${RASTEX_CATALOGUE_CPP} kEnglishCatalogue ${RASTEX_CATALOGUE_PO}
  DEPENDS rastex-pogen ${RASTEX_CATALOGUE_PO}
  COMMENT "Linking the English catalogue"
  VERBATIM)
