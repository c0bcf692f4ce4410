# One export of every screen for the export tests to read: DIR holds the files, DIR.out and
# DIR.err what rastex-shot printed, DIR.status its exit status.
file(REMOVE_RECURSE ${DIR})
execute_process(COMMAND ${SHOT} --all ${DIR}
  OUTPUT_FILE ${DIR}.out ERROR_FILE ${DIR}.err RESULT_VARIABLE status)
file(WRITE ${DIR}.status "${status}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "rastex-shot --all ${DIR} ended with ${status}")
endif()
