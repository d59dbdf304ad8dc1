# Fails when the shipped program carries the move code's test hooks. The hooks are built
# only into the test executables (platform/CMakeLists.txt); a program that still holds one
# of their symbols was linked against the wrong objects.
#   cmake -DNM=<nm> -DPROGRAM=<program> -P check_no_test_hooks.cmake
execute_process(COMMAND ${NM} -C ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot list the symbols of ${PROGRAM}")
endif()
# Without a symbol table the check would prove nothing.
if(NOT symbols MATCHES "platform::move_file")
  message(FATAL_ERROR "${PROGRAM} has no symbol table to check")
endif()
string(REGEX MATCHALL "[^\n]*platform::(testing|move_hooks)::[^\n]*" hooks "${symbols}")
if(hooks)
  string(REPLACE ";" "\n" hooks "${hooks}")
  message(FATAL_ERROR "test hooks in the shipped program:\n${hooks}")
endif()
message(STATUS "no test hooks in ${PROGRAM}")
