# Installs the build into STAGE_DIR (as DESTDIR, prefix /usr) and checks what arrived.
# Inputs: BUILD_DIR, STAGE_DIR, RASTEX, RASTEX_SHOT (the executables meant for installation:
# the build tree's stripped copies, with their pictures).

set(failures "")
macro(fail message)
  list(APPEND failures "${message}")
endmacro()

file(REMOVE_RECURSE ${STAGE_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE_DIR}
          ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE install_result
  OUTPUT_VARIABLE install_output
  ERROR_VARIABLE install_output)
if(NOT install_result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${install_result}):\n${install_output}")
endif()
set(root ${STAGE_DIR}/usr)

# Reads a little-endian unsigned number of `size` bytes at `offset` of `file`.
function(read_le file offset size out)
  file(READ ${file} hex OFFSET ${offset} LIMIT ${size} HEX)
  set(value 0)
  math(EXPR last "${size} - 1")
  foreach(i RANGE ${last} 0 -1)
    math(EXPR pos "${i} * 2")
    string(SUBSTRING ${hex} ${pos} 2 byte)
    math(EXPR value "${value} * 256 + 0x${byte}")
  endforeach()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# The end of an ELF64 executable's own image: the end of its section header table or of its last
# section, whichever is later. Anything behind that was appended.
function(elf_image_end file out)
  read_le(${file} 40 8 section_table)   # e_shoff
  read_le(${file} 58 2 entry_size)      # e_shentsize
  read_le(${file} 60 2 entries)         # e_shnum
  math(EXPR end "${section_table} + ${entry_size} * ${entries}")
  math(EXPR last "${entries} - 1")
  foreach(i RANGE 1 ${last})
    math(EXPR header "${section_table} + ${i} * ${entry_size}")
    math(EXPR type_at "${header} + 4")
    math(EXPR offset_at "${header} + 24")
    math(EXPR size_at "${header} + 32")
    read_le(${file} ${type_at} 4 type)
    if(type EQUAL 8)  # SHT_NOBITS takes no room in the file
      continue()
    endif()
    read_le(${file} ${offset_at} 8 offset)
    read_le(${file} ${size_at} 8 size)
    math(EXPR section_end "${offset} + ${size}")
    if(section_end GREATER end)
      set(end ${section_end})
    endif()
  endforeach()
  set(${out} ${end} PARENT_SCOPE)
endfunction()

foreach(built ${RASTEX} ${RASTEX_SHOT})
  get_filename_component(name ${built} NAME)
  set(installed ${root}/bin/${name})
  if(NOT EXISTS ${installed})
    fail("${name} was not installed to ${installed}")
    continue()
  endif()
  file(SHA256 ${built} built_hash)
  file(SHA256 ${installed} installed_hash)
  file(SIZE ${built} built_size)
  file(SIZE ${installed} installed_size)
  if(NOT built_hash STREQUAL installed_hash)
    fail("installed ${name} differs from the build tree's (${installed_size} bytes, "
         "built ${built_size}): stripped or rewritten on install?")
  endif()
  elf_image_end(${installed} image_end)
  if(NOT installed_size GREATER image_end)
    fail("installed ${name} carries nothing behind its ELF image (${installed_size} bytes, "
         "image ends at ${image_end}): the pictures are missing")
  endif()
  execute_process(COMMAND test -x ${installed} RESULT_VARIABLE not_executable)
  if(not_executable)
    fail("installed ${name} is not executable")
  endif()
endforeach()

# The installed rastex-shot reads the text sample from its own file: after the title screen, the
# text screen (F10) is covered with it. A copy without its pictures draws nothing there.
set(installed_shot ${root}/bin/rastex-shot)
set(text_screen ${STAGE_DIR}/text-screen.raw)
if(EXISTS ${installed_shot})
  execute_process(
    COMMAND ${installed_shot} --keys "Space F10" --out ${text_screen} /v256
    RESULT_VARIABLE shot_result
    OUTPUT_VARIABLE shot_output
    ERROR_VARIABLE shot_errors)
  string(STRIP "${shot_output}" shot_output)
  string(REGEX MATCH "[^\n]*$" shot_last_line "${shot_output}")
  if(NOT shot_result EQUAL 0 OR NOT shot_last_line STREQUAL "waiting" OR NOT EXISTS ${text_screen})
    fail("installed rastex-shot did not reach the text screen (status ${shot_result}, last "
         "line '${shot_last_line}'): ${shot_errors}")
  else()
    # Behind the 4-byte size header, one colour index a pixel: any non-zero byte is text.
    file(READ ${text_screen} pixels OFFSET 4 HEX)
    string(REGEX MATCH "[1-9a-f]" lit "${pixels}")
    if(NOT lit)
      fail("installed rastex-shot shows an empty text screen: it cannot read its pictures")
    endif()
  endif()
endif()

foreach(page man1/rastex.1.gz de/man1/rastex.1.gz)
  set(file ${root}/share/man/${page})
  if(NOT EXISTS ${file})
    fail("manual page ${page} was not installed")
    continue()
  endif()
  # A gzip stream starts with 1f 8b.
  file(READ ${file} magic LIMIT 2 HEX)
  if(NOT magic STREQUAL "1f8b")
    fail("manual page ${page} is not gzip-compressed")
  endif()
endforeach()

set(desktop ${root}/share/applications/rastex.desktop)
if(NOT EXISTS ${desktop})
  fail("desktop entry was not installed")
else()
  file(STRINGS ${desktop} exec_lines REGEX "^Exec=")
  if(NOT exec_lines STREQUAL "Exec=rastex /v256")
    fail("desktop entry starts '${exec_lines}', not 'Exec=rastex /v256'")
  endif()
endif()

# The documentation is the users' README (how to start it, its keys), not the developers' one.
set(doc ${root}/share/doc/rastex)
if(NOT EXISTS ${doc}/README)
  fail("the users' README was not installed in ${doc}")
else()
  file(STRINGS ${doc}/README start_lines REGEX "^Starting it$|^Keys$")
  list(LENGTH start_lines sections)
  if(NOT sections EQUAL 2)
    fail("${doc}/README does not say how to start rastex and its keys")
  endif()
endif()
if(EXISTS ${doc}/README.md OR EXISTS ${doc}/docs)
  fail("the developers' README (or its pictures) was installed in ${doc}")
endif()

if(failures)
  list(JOIN failures "\n  " report)
  message(FATAL_ERROR "install check failed:\n  ${report}")
endif()
message(STATUS "installed tree in ${STAGE_DIR} is complete")
