# Run by CPack after it has installed the package's files into its staging tree: Debian
# keeps manual pages and the package changelog gzipped (at the highest level and without
# a time stamp, so that the package is the same from one build to the next), and strips
# programs of the compiler's notes as well, which a plain strip keeps.
file(GLOB zarn_staged_programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(program IN LISTS zarn_staged_programs)
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note "${program}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${program}")
  endif()
endforeach()
file(GLOB_RECURSE zarn_staged_man_pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/*.1")
foreach(page IN LISTS zarn_staged_man_pages)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot gzip ${page}")
  endif()
endforeach()

file(GLOB zarn_staged_doc_dirs LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/zarnmsx1")
foreach(dir IN LISTS zarn_staged_doc_dirs)
  file(COPY_FILE "${CPACK_ZARN_DEBIAN_CHANGELOG}" "${dir}/changelog")
  execute_process(COMMAND gzip -9nf "${dir}/changelog" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot gzip ${dir}/changelog")
  endif()
endforeach()
