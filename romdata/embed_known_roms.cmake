# Turns romdata/known_roms.txt into C++ sources at build time, so the program carries the
# table without reading any file. Called with -DINPUT=<txt> -DOUTPUT_DIR=<dir>.
#
# A line is "cccccccc Name<TAB>size<TAB>sha1<TAB>mapper". The text before the first tab
# becomes the entry text of KNOWN_ROM_TABLE exactly as before the columns existed; the
# columns become KNOWN_ROM_DETAILS, one element per entry at the same index. A line without
# tabs is an entry without details.
file(STRINGS "${INPUT}" lines ENCODING UTF-8)
set(body "")
set(details "")
set(count 0)
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  string(REPLACE "\\" "\\\\" line "${line}")
  string(REPLACE "\"" "\\\"" line "${line}")
  set(size "")
  set(sha1 "")
  set(mapper "")
  string(FIND "${line}" "\t" tab)
  if(tab GREATER_EQUAL 0)
    math(EXPR rest_start "${tab} + 1")
    string(SUBSTRING "${line}" ${rest_start} -1 rest)
    string(SUBSTRING "${line}" 0 ${tab} line)
    # Empty columns stay list elements of their own, so the positions hold.
    string(REPLACE "\t" ";" columns "${rest}")
    list(LENGTH columns column_count)
    if(column_count GREATER 0)
      list(GET columns 0 size)
    endif()
    if(column_count GREATER 1)
      list(GET columns 1 sha1)
    endif()
    if(column_count GREATER 2)
      list(GET columns 2 mapper)
    endif()
  endif()
  if(size STREQUAL "")
    set(size 0)
  elseif(NOT size MATCHES "^[0-9]+$")
    message(FATAL_ERROR "known_roms.txt: size column is not a number: ${line}")
  endif()
  string(APPEND body "    \"${line}\",\n")
  string(APPEND details "    {${size}u, \"${sha1}\", \"${mapper}\"},\n")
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

const KnownRomDetails KNOWN_ROM_DETAILS[KNOWN_ROM_COUNT] = {
${details}};
")
foreach(f known_roms_count.h known_roms_data.cpp)
  file(COPY_FILE "${OUTPUT_DIR}/romdata/${f}.tmp" "${OUTPUT_DIR}/romdata/${f}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT_DIR}/romdata/${f}.tmp")
endforeach()
