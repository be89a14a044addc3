# zepra-host products --headless on a database whose configuration switches
# the registration off: the list closes itself at once, so nothing of it is
# printed. Run as cmake -DHOST=<zepra-host> -DZSQL=<zsql> -DWORK=<dir> -P ListaDesativada.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${HOST} init-db ${WORK}/demo.db --demo RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "init-db failed (${rc})")
endif()
execute_process(COMMAND ${ZSQL} ${WORK}/demo.db -e "UPDATE ZEPRA.CONFIG_ZEPRA SET ATIVA_CAD_PRODUTO_SUPRIMENTO = 0"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zsql failed (${rc})")
endif()
execute_process(COMMAND ${HOST} products --db ${WORK}/demo.db --headless
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "products ended with ${rc}: ${err}")
endif()
if(out MATCHES "produto\\(s\\)")
  message(FATAL_ERROR "a closed list was printed:\n${out}")
endif()
