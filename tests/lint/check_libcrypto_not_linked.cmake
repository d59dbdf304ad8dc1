# Fails when the program is linked with libcrypto. It is loaded by the first SHA-1 instead
# (romdata/sha1_libcrypto.cpp): mapped and relocated before main, it cost every run 0.7 ms,
# although only --verify uses it.
#   cmake -DOBJDUMP=<objdump> -DPROGRAM=<program> -P check_libcrypto_not_linked.cmake
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read the headers of ${PROGRAM}")
endif()
# Without the list of needed libraries the check would prove nothing.
if(NOT headers MATCHES "NEEDED[ \t]+libc\\.so")
  message(FATAL_ERROR "${PROGRAM} shows no needed libraries to check")
endif()
if(headers MATCHES "NEEDED[ \t]+libcrypto")
  message(FATAL_ERROR "${PROGRAM} is linked with libcrypto, which every run would then load")
endif()
message(STATUS "${PROGRAM} leaves libcrypto to the first SHA-1")
