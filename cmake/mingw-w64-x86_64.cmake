# Cross-building for 64-bit Windows with Debian's mingw-w64 (the POSIX-threads flavour,
# whose libstdc++ has std::thread and friends).
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# Programs built this way run under wine; CTest starts them through it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZARN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZARN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZARN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZARN_MINGW_TRIPLET}-windres)

# The C library's own printf family, which follows the C standard (%zu, %lld), not the
# older one of msvcrt.dll.
set(CMAKE_C_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1")
set(CMAKE_CXX_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1")

set(CMAKE_FIND_ROOT_PATH /usr/${ZARN_MINGW_TRIPLET})
# The static libraries that scripts/windows-source-packages builds from Debian's source
# packages (expat, libarchive and its compressors) sit in a prefix of their own, handed
# over as -DZARN_WINDOWS_DEPS_PREFIX=...; the find modules beside this file add what a
# static link of them needs (their *_STATIC definitions, libarchive's compressors).
if(ZARN_WINDOWS_DEPS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${ZARN_WINDOWS_DEPS_PREFIX})
  list(APPEND CMAKE_PREFIX_PATH ${ZARN_WINDOWS_DEPS_PREFIX})
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZARN_WINDOWS_DEPS_PREFIX)
  # pkg-config, which some find modules ask for hints, reads the prefix's files, never the
  # Linux libraries' ones.
  set(ENV{PKG_CONFIG_LIBDIR} "${ZARN_WINDOWS_DEPS_PREFIX}/lib/pkgconfig")
else()
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/${ZARN_MINGW_TRIPLET}/lib/pkgconfig")
endif()
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/mingw-w64)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained exe: take the static zlib (libz.a, not the import library of
# zlib1.dll) and link the compiler's own run-time libraries in.
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(ZARN_WINE NAMES wine wine64)
if(ZARN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZARN_WINE})
endif()
