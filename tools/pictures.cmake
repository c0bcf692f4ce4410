# The program's two pictures, our own: picgen draws the text sample with the program's fonts and
# computes the title picture, at build time. tools/append_pictures.cmake puts them behind the
# executables that run the program.
set(RASTEX_PICGEN_DIR ${CMAKE_CURRENT_LIST_DIR}/picgen)
add_executable(picgen
  ${RASTEX_PICGEN_DIR}/main.cpp
  ${RASTEX_PICGEN_DIR}/pcx_writer.cpp
  ${RASTEX_PICGEN_DIR}/text_sample.cpp
  ${RASTEX_PICGEN_DIR}/title_picture.cpp)
target_link_libraries(picgen PRIVATE rastex_graph)

set(RASTEX_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(RASTEX_TEXT_SAMPLE ${RASTEX_GENERATED_DIR}/text_sample.pcx)
set(RASTEX_TITLE_PICTURE ${RASTEX_GENERATED_DIR}/title.pcx)
# In this order behind the load image: the reader finds the title picture at the text sample's size.
set(RASTEX_APPENDED_PICTURES ${RASTEX_TEXT_SAMPLE} ${RASTEX_TITLE_PICTURE})

add_custom_command(OUTPUT ${RASTEX_TEXT_SAMPLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RASTEX_GENERATED_DIR}
  COMMAND picgen text ${RASTEX_TEXT_SAMPLE}
  DEPENDS picgen
  COMMENT "Drawing the text sample"
  VERBATIM)
add_custom_command(OUTPUT ${RASTEX_TITLE_PICTURE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RASTEX_GENERATED_DIR}
  COMMAND picgen title ${RASTEX_TITLE_PICTURE}
  DEPENDS picgen
  COMMENT "Drawing the title picture"
  VERBATIM)
add_custom_target(rastex_pictures DEPENDS ${RASTEX_APPENDED_PICTURES})

# Tests that read the built executables' pictures need those executables first.
function(rastex_picture_test_dependencies)
  if(TARGET test_pictures)
    add_dependencies(test_pictures rastex rastex-shot rastex_pictures)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL rastex_picture_test_dependencies)
