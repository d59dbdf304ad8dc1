# CMake's own FindLibArchive, plus what a static libarchive needs on Windows: without
# LIBARCHIVE_STATIC its header declares every function as imported from a DLL, and the
# compressors it was built with (scripts/windows-source-packages: liblzma, libbz2, zlib)
# must follow it on the link line.
include(${CMAKE_ROOT}/Modules/FindLibArchive.cmake)
if(TARGET LibArchive::LibArchive AND LibArchive_LIBRARY MATCHES "[.]a$"
   AND NOT LibArchive_LIBRARY MATCHES "[.]dll[.]a$")
  find_library(ZARN_LIBLZMA_STATIC NAMES liblzma.a lzma)
  find_library(ZARN_LIBBZ2_STATIC NAMES libbz2.a bz2)
  find_package(ZLIB REQUIRED)
  if(NOT ZARN_LIBLZMA_STATIC OR NOT ZARN_LIBBZ2_STATIC)
    message(FATAL_ERROR "The static libarchive at ${LibArchive_LIBRARY} needs liblzma and libbz2 beside it")
  endif()
  set_property(TARGET LibArchive::LibArchive APPEND PROPERTY
               INTERFACE_LINK_LIBRARIES ${ZARN_LIBLZMA_STATIC} ${ZARN_LIBBZ2_STATIC} ZLIB::ZLIB)
  set_property(TARGET LibArchive::LibArchive APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS LIBARCHIVE_STATIC)
  list(APPEND LibArchive_LIBRARIES ${ZARN_LIBLZMA_STATIC} ${ZARN_LIBBZ2_STATIC} ${ZLIB_LIBRARIES})
endif()
