// Reading a DAT in any of the three forms that groups publish for MSX1 cartridges, told
// apart by the file's content (dat_form.h), never by its name:
// - Logiqx XML (logiqx_dat.cpp): <datafile> with a <header> and one <game> (or <machine>)
//   per game, each holding <rom name="..." size="..." crc="..." sha1="..."/> elements;
// - MAME software lists (softlist_dat.cpp): <softwarelist> of <software> with <description>,
//   <year>, <publisher> and <part>/<dataarea name="rom">/<rom .../>; entries are named as the
//   built-in table's names are (softlist_names.h);
// - clrmamepro's text form (clrmamepro_dat.cpp): clrmamepro ( ... ) game ( name "..."
//   rom ( name "..." size N crc XXXXXXXX sha1 ... ) ).
// Each file holds its form's grammar at its top.
//
// Every form follows one rule for entries (dat_game.h): a game becomes an entry when it holds
// exactly one ROM with a CRC; the entry carries the ROM's size and SHA-1 where the DAT gives
// them; a game with a malformed CRC, size or SHA-1 is left out. The entries are then made
// unique and sorted as the built-in table is (dat_order.h). Everything renamed or left out is
// noted in DatContents::notes.
//
// The DAT is untrusted input and is read so that no DAT can do more than fail:
// - XML: a document type declaration may name an outside DTD, as Logiqx DATs do, but that DTD
//   is never loaded; one with an internal subset (the only place entities could be declared)
//   is refused, and so is a reference in a text to an entity that is not one of XML's own (in
//   an attribute value the parser drops such a reference, as XML allows a parser that does
//   not read the outside DTD to do); the parser's own limit on entity amplification (on by
//   default since expat 2.4) stays on as a second guard;
// - DAT_MAX_ATTRIBUTE bytes per attribute value (per value of the text form), DAT_MAX_DEPTH
//   levels of elements (of blocks) and DAT_MAX_BYTES bytes of file: beyond them the DAT is
//   refused; longer element texts that are only shown or named from are cut there.
// XML texts reach the program as UTF-8 whatever the DAT's declared encoding (UTF-8, UTF-16,
// ISO-8859-1 and US-ASCII are understood; others are refused as the parser's fault); the text
// form is taken as UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dat/dat_entry.h"

// Whether this build reads DAT files (CMake's ZARN_DAT_READER; off where there is no expat).
// Without it both readers fail with the reason "cannot be read: not available in this
// build"; describe_dat_note is always there.
inline constexpr bool DAT_READER_AVAILABLE = ZARN_DAT_READER != 0;

inline constexpr size_t DAT_MAX_ATTRIBUTE = 4096;
inline constexpr int DAT_MAX_DEPTH = 64;
inline constexpr size_t DAT_MAX_BYTES = 64u * 1024 * 1024;

// Reads the DAT held in `bytes`. On success fills `dat` (entries, notes, header) and answers
// true; there is always at least one entry. Otherwise answers false and says why in
// `failure`: a DAT that is not well-formed XML or does not follow the text form's grammar,
// breaks one of the limits above (both with the line), or holds no usable entry (line 0); `dat` is then left in an unspecified state.
bool read_dat_bytes(std::string_view bytes, DatContents& dat, DatFailure& failure);

// As read_dat_bytes for the DAT file at `path`, read piece by piece through the platform's
// file streams. A file that cannot be opened or read fails with line 0 and the reason
// "cannot be read".
bool read_dat_file(const std::string& path, DatContents& dat, DatFailure& failure);

// One line of text for a report about `note`, without line end, e.g.
//   line 12: "Foo: Bar (Japan)" is named "Foo - Bar (Japan)"
// Control characters of the game's name show as '?', so the text is always one line.
std::string describe_dat_note(const DatNote& note);
