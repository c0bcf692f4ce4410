# Included at the end of apps/CMakeLists.txt, where the executables are defined: every executable
# that runs the program carries the two pictures behind its load image. The append runs after each
# link, and a change of a picture relinks, so an executable never carries stale pictures.
foreach(program rastex rastex-shot)
  add_dependencies(${program} rastex_pictures)
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${RASTEX_APPENDED_PICTURES})
  add_custom_command(TARGET ${program} POST_BUILD
    COMMAND picgen append $<TARGET_FILE:${program}> ${RASTEX_APPENDED_PICTURES}
    COMMENT "Appending the pictures to ${program}"
    VERBATIM)
endforeach()

# Installed as plain files: install(TARGETS) may rewrite the RPATH or strip the binary, and either
# would cut off the pictures.
install(PROGRAMS $<TARGET_FILE:rastex> $<TARGET_FILE:rastex-shot>
  DESTINATION ${CMAKE_INSTALL_BINDIR})
