# Fails when the program is linked with a library it loads when a feature first needs it
# (platform/system_library.h): libcrypto for the first SHA-1 (romdata/sha1_libcrypto.cpp),
# libarchive and liblzma for the first 7z archive (archive/sevenzip/sevenzip_libraries.h).
# Mapped and relocated before main, libcrypto cost every run 0.7 ms and libarchive, with
# the libraries it brings, 2.2 ms, although few runs use either.
#   cmake -DOBJDUMP=<objdump> -DPROGRAM=<program> -P check_loaded_libraries_not_linked.cmake
set(loaded_on_first_use libcrypto libarchive liblzma)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read the headers of ${PROGRAM}")
endif()
# Without the list of needed libraries the check would prove nothing.
if(NOT headers MATCHES "NEEDED[ \t]+libc\\.so")
  message(FATAL_ERROR "${PROGRAM} shows no needed libraries to check")
endif()
foreach(library IN LISTS loaded_on_first_use)
  if(headers MATCHES "NEEDED[ \t]+${library}\\.so")
    message(FATAL_ERROR "${PROGRAM} is linked with ${library}, which every run would then load")
  endif()
endforeach()
string(JOIN ", " names ${loaded_on_first_use})
message(STATUS "${PROGRAM} leaves ${names} to the features that use them")
