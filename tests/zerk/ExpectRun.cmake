# Runs PROGRAM with ARGS (a ;-list) and passes when EXPECT is in its output and it exits as EXIT
# says: "success" is exit code 0 (a crash at teardown fails, after every line was printed),
# "failure" any other code, a number that code.
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(EXIT STREQUAL "success" AND NOT rc EQUAL 0)
  message(FATAL_ERROR "expected exit code 0, but it ended with ${rc}:\n${out}${err}")
elseif(EXIT STREQUAL "failure" AND rc EQUAL 0)
  message(FATAL_ERROR "expected a failure, but it exited 0:\n${out}${err}")
elseif(EXIT MATCHES "^[0-9]+$" AND NOT rc STREQUAL EXIT)
  message(FATAL_ERROR "expected exit code ${EXIT}, but it ended with ${rc}:\n${out}${err}")
elseif(NOT EXIT MATCHES "^(success|failure|[0-9]+)$")
  message(FATAL_ERROR "EXIT must be success, failure or a number, not '${EXIT}'")
endif()
string(FIND "${out}${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "exit code ${rc}, but the output lacks '${EXPECT}':\n${out}${err}")
endif()
