# Runs one walk script: a fresh demo database in WORK, the host headless
# with the script (company 2, user ZEPRA), the transcript compared with
# EXPECTED. The transcript stays in WORK/transcript.txt.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${HOST} init-db ${WORK}/demo.db --demo RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "init-db failed (${rc})")
endif()
execute_process(
  COMMAND ${HOST} products --db ${WORK}/demo.db --company 2 --headless --script ${WALK}
  OUTPUT_FILE ${WORK}/transcript.txt
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the walk failed (${rc}): ${err}")
endif()
file(READ ${WORK}/transcript.txt actual)
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "the transcript ${WORK}/transcript.txt differs from ${EXPECTED}")
endif()
