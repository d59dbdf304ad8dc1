# Fails when the shipped program carries a test seam: the move code's test hooks, or any
# other name that only tests use. The seams are built only into the test executables
# (zarn_test_seams, top CMakeLists.txt); a program that still holds one of their symbols
# was linked against the wrong objects, or a seam was left in the folder libraries. The
# same names must all be in a test program, so that this list cannot go stale unnoticed.
#   cmake -DNM=<nm> -DPROGRAM=<program> -DTEST_PROGRAM=<test program> -P check_no_test_hooks.cmake
set(seams
  "platform::testing::"
  "platform::move_hooks::"
  "set_fallback_root_for_testing"
  "platform::stop_dry_run"
  "platform::planned::stop"
  "rar::rar20_entries_decoded"
  "rar::rar20_windows_made"
  "zip_inflate_count"
  "platform::file_reader_opens"
  "platform::file_reader_reads"
)

function(symbols_of program out)
  execute_process(COMMAND ${NM} -C ${program} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot list the symbols of ${program}")
  endif()
  # Without a symbol table the check would prove nothing.
  if(NOT symbols MATCHES "platform::move_file")
    message(FATAL_ERROR "${program} has no symbol table to check")
  endif()
  set(${out} "${symbols}" PARENT_SCOPE)
endfunction()

symbols_of(${PROGRAM} shipped)
symbols_of(${TEST_PROGRAM} tested)
set(found "")
set(missing "")
foreach(seam IN LISTS seams)
  string(REPLACE "." "\\." pattern "${seam}")
  string(REGEX MATCHALL "[^\n]*${pattern}[^\n]*" lines "${shipped}")
  if(lines)
    string(REPLACE ";" "\n" lines "${lines}")
    string(APPEND found "${lines}\n")
  endif()
  if(NOT tested MATCHES "${pattern}")
    string(APPEND missing "  ${seam}\n")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "test seams in the shipped program:\n${found}")
endif()
if(missing)
  message(FATAL_ERROR "seams this check looks for that the test program ${TEST_PROGRAM} lacks (renamed or gone? update the list):\n${missing}")
endif()
message(STATUS "no test seams in ${PROGRAM}")
