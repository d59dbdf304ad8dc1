# Turns romdata/known_roms.txt into C++ sources at build time, so the program carries the
# table without reading any file. Called with -DINPUT=<txt> -DOUTPUT_DIR=<dir>.
#
# A line is "cccccccc Name<TAB>size<TAB>sha1<TAB>mapper". The text before the first tab
# becomes the entry text of KNOWN_ROM_TABLE exactly as before the columns existed; the
# columns become KNOWN_ROM_DETAILS, one element per entry at the same index. A line without
# tabs is an entry without details. The CRCs also become numbers, KNOWN_ROM_CRCS, and the
# order a lookup by number searches, KNOWN_ROM_CRC_ORDER (by CRC, then by index), so that
# a run does not parse and sort them each time.
# A script has no cmake_minimum_required to set its policies: empty list elements must stay
# elements (an empty size or SHA-1 column keeps the later columns in their places).
cmake_policy(SET CMP0007 NEW)
file(STRINGS "${INPUT}" lines ENCODING UTF-8)
set(body "")
set(details "")
set(count 0)
set(crcs "")
set(order_keys "")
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
  string(SUBSTRING "${line}" 0 8 crc)
  if(NOT crc MATCHES "^[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]$")
    message(FATAL_ERROR "known_roms.txt: no CRC of eight lower-case hexadecimal digits: ${line}")
  endif()
  string(APPEND crcs "    0x${crc}u,\n")
  # Eight lower-case hexadecimal digits sort as text as they do as numbers; the index,
  # zero-padded, breaks ties as a number.
  string(LENGTH "${count}" digits)
  math(EXPR pad "6 - ${digits}")
  string(REPEAT "0" ${pad} zeros)
  list(APPEND order_keys "${crc}:${zeros}${count}")
  string(APPEND body "    \"${line}\",\n")
  string(APPEND details "    {${size}u, \"${sha1}\", \"${mapper}\"},\n")
  math(EXPR count "${count} + 1")
endforeach()
list(SORT order_keys)
set(order "")
foreach(key IN LISTS order_keys)
  string(SUBSTRING "${key}" 0 8 crc)
  string(SUBSTRING "${key}" 9 -1 index)
  math(EXPR index "${index} + 0")  # drops the padding
  string(APPEND order "    {0x${crc}u, ${index}},\n")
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

const uint32_t KNOWN_ROM_CRCS[KNOWN_ROM_COUNT] = {
${crcs}};

const std::pair<uint32_t, int> KNOWN_ROM_CRC_ORDER[KNOWN_ROM_COUNT] = {
${order}};
")
foreach(f known_roms_count.h known_roms_data.cpp)
  file(COPY_FILE "${OUTPUT_DIR}/romdata/${f}.tmp" "${OUTPUT_DIR}/romdata/${f}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT_DIR}/romdata/${f}.tmp")
endforeach()
