// Which form a DAT is written in, told from its first bytes, never from its file name:
// clrmamepro's text form begins (after a UTF-8 byte-order mark and blanks) with a letter, a
// digit or a comment ("clrmamepro (", "game (", "// ..."); anything else is taken as XML,
// whose root element then tells a software list (<softwarelist>) from a Logiqx datafile.
// An empty file, a file of blanks and a binary file are XML, and so fail as XML does.
#pragma once

#include <string_view>

#include "dat/dat_entry.h"

// CLRMAMEPRO_TEXT or LOGIQX_XML (for every XML form) for a DAT that begins with `head`
// (its first bytes; 64 KiB are plenty, a few hundred are enough for every DAT but one with
// a long run of blanks first).
DatForm detect_dat_form(std::string_view head);
