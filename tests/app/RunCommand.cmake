# Runs the program with arguments and checks its exit code, and optionally its standard output
# against a file and its standard error against a pattern.
#   -DPROGRAM=path -DARGS="a|b|c" -DEXPECTED_RC=0 [-DEXPECTED_OUTPUT=file] [-DERROR_PATTERN=regex]
string(REPLACE "|" ";" arguments "${ARGS}")
execute_process(COMMAND ${PROGRAM} ${arguments}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL EXPECTED_RC)
    message(FATAL_ERROR "exit code ${rc}, expected ${EXPECTED_RC}\nstderr: ${errors}")
endif()
if(DEFINED EXPECTED_OUTPUT)
    file(READ "${EXPECTED_OUTPUT}" expected)
    if(NOT output STREQUAL expected)
        message(FATAL_ERROR "output differs from ${EXPECTED_OUTPUT}:\n${output}")
    endif()
endif()
if(DEFINED ERROR_PATTERN AND NOT errors MATCHES "${ERROR_PATTERN}")
    message(FATAL_ERROR "stderr does not match '${ERROR_PATTERN}':\n${errors}")
endif()
