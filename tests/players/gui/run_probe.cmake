# Runs end_program_probe on a fresh store and checks its exit status.
file(REMOVE ${STORE} ${STORE}-journal)
execute_process(COMMAND ${PROBE} ${SCENARIO} ${STORE} RESULT_VARIABLE status)
file(REMOVE ${STORE} ${STORE}-journal)
if(NOT status STREQUAL EXPECTED)
  message(FATAL_ERROR "${SCENARIO}: exit status ${status}, expected ${EXPECTED}")
endif()
