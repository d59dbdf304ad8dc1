// Writing a Logiqx XML DAT, such as the list of the entries a collection misses, for other
// tools to read:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <datafile>
//   	<header>
//   		<name>...</name>
//   		<description>...</description>
//   		<date>...</date>
//   		<author>...</author>
//   	</header>
//   	<game name="10-Yard Fight (1986) (Irem) (J)">
//   		<description>10-Yard Fight (1986) (Irem) (J)</description>
//   		<rom name="10-Yard Fight (1986) (Irem) (J).rom" size="32768" crc="4e20d256" sha1="..."/>
//   	</game>
//   </datafile>
//
// One game per entry, in the order given, named by the entry's name; its one rom carries the
// entry's rom_name (the game's name when that is empty), the size and the SHA-1 where the
// entry has them (size >= 0, sha1 not empty) and always the CRC as 8 lower-case digits.
// Every text is escaped for XML: & < > " ' as entities, tabs and line ends in attributes as
// character references, the other control characters below the blank (which XML 1.0 does
// not allow even as references) and bytes that are not UTF-8 as '?'. A
// header field that is empty is left out. Lines end in LF; the caller writes the text to a
// file (a text stream gives it the platform's line ends).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dat/dat_entry.h"

std::string format_dat(const DatHeader& header, const std::vector<DatEntry>& entries);

// `text` escaped for use inside an XML attribute value or element text (see above).
std::string xml_escaped(std::string_view text);
