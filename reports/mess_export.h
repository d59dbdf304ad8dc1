// The MESS CRC list: the whole built-in table written as a CRC file for the MESS emulator.
//
// The list is three comment lines, an empty line, the section line "[MSX1]", and one line
// per table entry, in table order:
//     <crc>= <name> | <year> | | <status>
// The manufacturer column between the two bars stays empty. With the nine-letter export
// word the year group and a bad-dump tag are taken out of the name; with the eleven-letter
// word (opt_mess_keep_years) the name stays whole and the year column is empty. A "<" cuts
// the name and a "{...}" group becomes the status in both forms.
//
// The export works on copies; the table, its counters and the settings are not changed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct RunSettings;

// One entry's columns after the name was edited.
struct MessFields {
    std::string name;    // the name without the pieces taken out
    std::string year;    // empty, or the 4 (or 7) characters of the year group
    std::string status;  // empty, MESS_BAD_DUMP_STATUS, or the text of a "{...}" group
};

inline constexpr const char* MESS_BAD_DUMP_STATUS = "Known Bad Dump";

// The columns for one canonical name (the entry text after its CRC and blank). Steps, in
// this order, each on the result of the one before:
//   1. a "<" cuts the name there (what stands before it, a blank included, stays);
//   2. unless keep_years: the first "(19", or failing that the first "(2000)" ... "(2003)",
//      is the year group when a ")" closes it 5 or 8 characters on; the 4 or 7 characters
//      inside become the year, and the group leaves the name together with one blank before
//      it. A "(19" that no ")" closes there leaves the name and the year as they are;
//   3. a "[b" gives the status MESS_BAD_DUMP_STATUS; unless keep_years the tag leaves the
//      name from "[b" through the next "]" (the rest of the name when no "]" follows),
//      together with one blank before it;
//   4. else a "{" gives as status the text up to the next "}" (the rest of the name when no
//      "}" follows), and the name is cut at the "{" (a blank before it stays).
// Any bytes are accepted; nothing is read outside the name.
MessFields mess_fields_for(std::string_view name, bool keep_years);

// The list line of one entry with its line end: "%s= %s | %s | | %s%s\n" with the CRC text,
// then the name, year and status of mess_fields_for, then an empty text.
std::string mess_line_for(std::string_view crc_text, std::string_view name, bool keep_years);

// The whole list in output order, each element one message as it is emitted: the three
// comment lines, the section line (with the empty line before it), and one line per table
// entry from the first to the last.
std::vector<std::string> mess_list_lines(bool keep_years);

// Writes mess_list_lines(rs.opt_mess_keep_years) through emit_message, one message per
// element: standard output unless quiet, and the messages log with logmsgs. Output errors
// are ignored; there is no failure path.
void export_mess_list(RunSettings& rs);
