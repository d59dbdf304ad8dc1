// What the DAT readers of the three forms (dat_reader.h) have in common: each takes the DAT's
// bytes piece by piece, so a DAT is never held whole, and at the end gives the entries or
// says why there are none. dat_reader.cpp chooses the parser by the DAT's first bytes
// (dat_form.h) and keeps the limit on the file's size; the parsers keep the other limits.
#pragma once

#include <cstddef>
#include <memory>

#include "dat/dat_entry.h"

class DatParser {
public:
    virtual ~DatParser() = default;
    // Hands the next `size` bytes to the parser, `last` with the final piece (which may be
    // empty); answers false once the DAT has failed, after which nothing more is read.
    virtual bool feed(const char* data, size_t size, bool last) = 0;
    // After the last piece, or after a failed feed: answers true with the entries in the
    // DatContents the parser was made for, or false with `failure`.
    virtual bool finish(DatFailure& failure) = 0;
};

// Logiqx XML and software lists (told apart by the root element); needs expat.
std::unique_ptr<DatParser> make_xml_dat_parser(DatContents& dat);

// clrmamepro's text form (clrmamepro_dat.cpp).
std::unique_ptr<DatParser> make_clrmamepro_dat_parser(DatContents& dat);
