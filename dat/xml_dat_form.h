// The forms of XML DAT that the XML reader (xml_dat_parser.cpp) knows, each told by its root
// element: <softwarelist> is a software list (softlist_dat.cpp), any other root a Logiqx
// datafile (logiqx_dat.cpp). The reader keeps the XML rules and limits; a form only sees
// elements and texts and makes games of them.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "dat/dat_entry.h"

// Where a form puts what it reads.
struct XmlDatTarget {
    DatContents& dat;                // header, notes, games read
    std::vector<DatEntry>& entries;  // in DAT order, for finish_dat_entries
    unsigned long line = 0;          // line of the element or text being handed over
};

class XmlDatForm {
public:
    virtual ~XmlDatForm() = default;
    // An element opens at `depth` (1 for the root); `attributes` alternate names and values
    // and end in a null pointer, each value at most DAT_MAX_ATTRIBUTE bytes.
    virtual void start_element(XmlDatTarget& target, int depth, const char* name, const char** attributes) = 0;
    // The element opened last at `depth` closes.
    virtual void end_element(XmlDatTarget& target, int depth) = 0;
    // Text inside the element opened last, in one or more pieces.
    virtual void text(std::string_view text) = 0;
};

std::unique_ptr<XmlDatForm> make_logiqx_form();
std::unique_ptr<XmlDatForm> make_softlist_form();

// The value of attribute `name`, or nullptr.
const char* find_xml_attribute(const char** attributes, const char* name);
