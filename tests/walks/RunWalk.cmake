# Runs one walk script: a fresh demo database in WORK, the host headless
# with the script (company 2, user ZEPRA, and the ARGS given) in the walk's folder with its
# temporary folder in WORK/tmp, the transcript compared with
# EXPECTED (with EXPECT_FAIL: the host must end with exit 1 naming the
# failing line). The transcript stays in WORK/transcript.txt, and what the
# run printed in its own temporary folder WORK/tmp (the spool is
# WORK/tmp/zepra-spool).
# With PG_DATABASE the database is that one on the server PG_ADMIN names,
# dropped and created afresh through PSQL before init-db fills it; PG_SETTINGS
# (name=value items) are set on that database first (ALTER DATABASE ... SET).
# With XVFB (the program that starts a virtual X server for a command) the
# host runs the walk in its windows on a display of its own, in the
# pt_BR.UTF-8 locale of a Brazilian desktop, with the same transcript.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(db ${WORK}/demo.db)
if(PG_DATABASE)
  string(REGEX REPLACE "^postgresql:///[^?]*" "postgresql:///${PG_DATABASE}" db "${PG_ADMIN}")
  execute_process(
    COMMAND ${PSQL} -X -q -v ON_ERROR_STOP=1 ${PG_ADMIN}
            -c "DROP DATABASE IF EXISTS ${PG_DATABASE} WITH (FORCE)"
            -c "CREATE DATABASE ${PG_DATABASE} TEMPLATE template0 ENCODING 'UTF8'"
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "creating the database ${PG_DATABASE} failed (${rc}): ${err}")
  endif()
  foreach(setting IN LISTS PG_SETTINGS)
    if(NOT setting MATCHES "^([a-z_]+)=([a-z0-9_]+)$")
      message(FATAL_ERROR "not a setting: ${setting}")
    endif()
    execute_process(
      COMMAND ${PSQL} -X -q -v ON_ERROR_STOP=1 ${PG_ADMIN}
              -c "ALTER DATABASE ${PG_DATABASE} SET ${CMAKE_MATCH_1} = ${CMAKE_MATCH_2}"
      RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "setting ${setting} on ${PG_DATABASE} failed (${rc}): ${err}")
    endif()
  endforeach()
endif()
execute_process(COMMAND ${HOST} init-db ${db} --demo RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "init-db failed (${rc}): ${err}")
endif()
# The demo installation's configuration: the database role the module's own
# sessions (the webhook client's) set.
file(WRITE ${WORK}/zepra.conf "ROLE_NAME=ZEPRA_USER\nROLE_PASSWORD=demo\n")
set(ENV{ZEPRA_CONFIG} ${WORK}/zepra.conf)
# The run's temporary folder (and so its print spool) is its own; files a
# walk names are found beside it.
file(MAKE_DIRECTORY ${WORK}/tmp)
get_filename_component(walkdir ${WALK} DIRECTORY)
separate_arguments(args UNIX_COMMAND "${ARGS}")
if(XVFB)
  set(run ${CMAKE_COMMAND} -E env LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 LANGUAGE=
          ${XVFB} ${HOST} products --db ${db} --company 2 ${args} --script ${WALK})
else()
  set(run ${HOST} products --db ${db} --company 2 ${args} --headless --script ${WALK})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${WORK}/tmp ${run}
  WORKING_DIRECTORY ${walkdir}
  OUTPUT_FILE ${WORK}/transcript.txt
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
if(EXPECT_FAIL)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "line [0-9]+: ")
    message(FATAL_ERROR "the walk should end with exit 1 naming its line; it ended with ${rc}: ${err}")
  endif()
  return()
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the walk failed (${rc}): ${err}")
endif()
file(READ ${WORK}/transcript.txt actual)
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "the transcript ${WORK}/transcript.txt differs from ${EXPECTED}")
endif()
