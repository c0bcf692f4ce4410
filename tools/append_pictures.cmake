# Included at the end of apps/CMakeLists.txt, where the executables are defined: every executable
# that runs the program carries the two pictures behind its load image. The append runs after each
# link, and a change of a picture relinks, so an executable never carries stale pictures.
#
# What is installed is a copy stripped as Debian strips (no symbols, no debug information) before
# its pictures are appended: stripping afterwards would cut them off. The build tree's own
# executables keep their debug information.
set(RASTEX_STRIPPED_DIR ${CMAKE_BINARY_DIR}/stripped)
file(MAKE_DIRECTORY ${RASTEX_STRIPPED_DIR})
set(RASTEX_INSTALLED_PROGRAMS "")
foreach(program rastex rastex-shot)
  add_dependencies(${program} rastex_pictures)
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${RASTEX_APPENDED_PICTURES})
  set(stripped ${RASTEX_STRIPPED_DIR}/${program})
  if(CMAKE_STRIP)
    add_custom_command(TARGET ${program} POST_BUILD
      COMMAND ${CMAKE_STRIP} --strip-unneeded --remove-section=.comment --remove-section=.note
        -o ${stripped} $<TARGET_FILE:${program}>
      COMMAND picgen append ${stripped} ${RASTEX_APPENDED_PICTURES}
      COMMAND picgen append $<TARGET_FILE:${program}> ${RASTEX_APPENDED_PICTURES}
      COMMENT "Appending the pictures to ${program} and to its stripped copy"
      VERBATIM)
    list(APPEND RASTEX_INSTALLED_PROGRAMS ${stripped})
  else()
    add_custom_command(TARGET ${program} POST_BUILD
      COMMAND picgen append $<TARGET_FILE:${program}> ${RASTEX_APPENDED_PICTURES}
      COMMENT "Appending the pictures to ${program}"
      VERBATIM)
    list(APPEND RASTEX_INSTALLED_PROGRAMS $<TARGET_FILE:${program}>)
  endif()
endforeach()

# Installed as plain files: install(TARGETS) may rewrite the RPATH or strip the binary, and either
# would cut off the pictures.
install(PROGRAMS ${RASTEX_INSTALLED_PROGRAMS} DESTINATION ${CMAKE_INSTALL_BINDIR})
set_property(GLOBAL PROPERTY RASTEX_INSTALLED_PROGRAMS ${RASTEX_INSTALLED_PROGRAMS})
