# Runs PROGRAM with ARGS (a ;-list) and passes when it exits non-zero with EXPECT in its output.
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "expected a failure, but it exited 0:\n${out}${err}")
endif()
string(FIND "${out}${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "exit code ${rc}, but the output lacks '${EXPECT}':\n${out}${err}")
endif()
