// Entry names from the names of a DAT's games.
//
// A DAT's game names may hold any character, while an entry's name becomes a file name on
// POSIX and on Windows and is read by the audits, the lists and the export. So an entry name
// keeps to the characters of the built-in table's names: ASCII letters, digits, the blank and
// ! & ' ( ) , - . [ ]  (docs/known_roms.md, "Characters"). The mapping follows the rules the
// table's own names were made by and extends them to whatever a DAT may hold:
//
//   "  after a digit  -> in          (3.5" -> 3.5in)     other "       -> '
//   :                 -> " - "       (blanks around it absorbed)
//   ~ / \ |           -> " - "       (blanks around it absorbed)
//   +                 -> " & "       (blanks around it absorbed)
//   * _               -> -           ?                  -> dropped
//   < { and > }       -> ( and )     # $ % ; = @ ^ `    -> -
//   tab, line ends and other control characters -> blank
//   Latin letters with marks -> the plain letter (ä -> a, ß -> ss, Æ -> AE, Ł -> L, ...);
//   full-width forms -> their ASCII twins, then mapped as above; typographic quotes -> ',
//   dashes -> -, the ellipsis -> ..., middle dots -> -, α -> Alpha, β -> Beta, × -> x;
//   ™ ® © and the zero-width marks -> dropped;
//   any other character (kana, kanji, symbols, bytes that are not UTF-8) -> -, a run of them
//   giving one -.
//
// Then blanks are reduced to one and cut at both ends; a name longer than DAT_MAX_NAME
// characters is cut there (and cut blanks again). A name whose part before the first dot
// (without the blanks at its end) is a Windows device name (CON, PRN, AUX, NUL, COM1 to
// COM9, LPT1 to LPT9, letter case ignored) gets a "-" after the device name, before the cut:
// "NUL" -> "NUL-", "NUL.txt" -> "NUL-.txt", "Aux.Edition (1986)" -> "Aux-.Edition (1986)".
// Windows opens the device for such a name whatever follows the dot, so the rule holds on
// every platform: a collection can always be copied to Windows or a FAT disk.
// A name of permitted characters only, without those faults, comes back unchanged, so the
// mapping applied twice gives what it gives once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Longest entry name made from a DAT, so that names stay clear of the file-name limit of
// 255 and of Windows' path limit with room for the directories above them.
inline constexpr size_t DAT_MAX_NAME = 200;

// True for the characters an entry name may hold.
bool is_entry_name_char(char c);

// The entry name for a game named `dat_name` (UTF-8); "" when nothing of it is left.
std::string make_safe_entry_name(std::string_view dat_name);
