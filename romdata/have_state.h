// What the user has of the built-in table, across runs.
//
// The scanned-ROM database "ZarnMSX1.db" lies beside the program:
//
//   OFFSET  SIZE  MEANING
//   0       4     magic: the ASCII letters "ZARN"
//   4       4     format: 00 00 00 1F (only the byte at offset 7 is checked)
//   8       4*n   one record per present entry, in table order: its CRC-32, big-endian
//
// There is no count and no trailer. Example: a user who has only the images with CRCs
// 0c989ad1 and 4e20d256 (in that table order) has the 16-byte file
//   5A 41 52 4E  00 00 00 1F  0C 98 9A D1  4E 20 D2 56
//
// The Have list "MSX1Have.txt" (start directory) stands in for the database when the
// database cannot be used: its lines after the summary name the present entries.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_stream.h"

struct RunSettings;
struct TableCounters;

// Clears both counters of every entry, parses the table's CRCs and marks the entries that
// earlier runs recorded (from the database, else from the Have list). Nothing it meets is
// a failure of the run: an unreadable or foreign database gives way to the Have list.
void load_have_state(RunSettings& rs);

// Reads the database; answers whether a usable one was read (marking its entries).
bool read_database(RunSettings& rs);

// Marks the entries named by the lines of an open Have list. A line's text ends at its
// first zero byte. Lines that begin with a blank, a control character or a byte of 128 or
// more, and lines of at most 2 characters, are passed over; each other line (without its
// line end) must equal an entry's name.
// Names are searched from the previous match onwards and, when not found there, once
// more from the first entry, so that a list in table order is read in one sweep and a
// list in any other order loses no name.
void read_have_list(TableCounters& counters, platform::FileStream& list);

// The database magic and format bytes.
inline constexpr uint8_t DATABASE_HEADER[8] = {'Z', 'A', 'R', 'N', 0x00, 0x00, 0x00, 0x1F};
