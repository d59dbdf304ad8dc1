# Turns romdata/known_roms.txt into C++ sources at build time, so the program carries the
# table without reading any file. Called with -DINPUT=<txt> -DOUTPUT_DIR=<dir>.
file(STRINGS "${INPUT}" lines ENCODING UTF-8)
set(body "")
set(count 0)
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  string(REPLACE "\\" "\\\\" line "${line}")
  string(REPLACE "\"" "\\\"" line "${line}")
  string(APPEND body "    \"${line}\",\n")
  math(EXPR count "${count} + 1")
endforeach()
file(WRITE "${OUTPUT_DIR}/romdata/known_roms_count.h.tmp"
"// Generated from romdata/known_roms.txt; do not edit.
#pragma once
inline constexpr int KNOWN_ROM_COUNT = ${count};
")
file(WRITE "${OUTPUT_DIR}/romdata/known_roms_data.cpp.tmp"
"// Generated from romdata/known_roms.txt; do not edit.
#include \"romdata/known_rom_table.h\"

const char* const KNOWN_ROM_TABLE[KNOWN_ROM_COUNT] = {
${body}};
")
foreach(f known_roms_count.h known_roms_data.cpp)
  file(COPY_FILE "${OUTPUT_DIR}/romdata/${f}.tmp" "${OUTPUT_DIR}/romdata/${f}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT_DIR}/romdata/${f}.tmp")
endforeach()
