/*
 * Puts a DAT note into one line of text for the report: line number, quoted game name, a phrase
 * for the kind and, for some kinds, the entry name or a detail.
 */
#include "dat/dat_reader.h"

namespace {

// The phrase must fit what describe_dat_note adds: after the first three kinds the quoted entry
// name follows, after SKIPPED_BAD_ROM the detail, after the others nothing.
const char* quoted_note_text(DatNoteKind kind)
{
    switch (kind) {
    case DatNoteKind::NAME_MADE_SAFE:
        return "is named";
    case DatNoteKind::NAME_CLASH_TAGGED:
        return "clashes with an earlier name and is named";
    case DatNoteKind::SKIPPED_DUPLICATE_CRC:
        return "is left out: its CRC is that of";
    case DatNoteKind::SKIPPED_NO_ROM:
        return "is left out: no ROM with a CRC";
    case DatNoteKind::SKIPPED_SEVERAL_ROMS:
        return "is left out: more than one ROM with a CRC";
    case DatNoteKind::SKIPPED_BAD_ROM:
        return "is left out: malformed";
    case DatNoteKind::SKIPPED_NO_NAME:
        return "is left out: no name usable as a file name";
    }
    return "";
}

}  // namespace

std::string describe_dat_note(const DatNote& note)
{
    // A DAT's name may hold line ends and other control characters (as character
    // references); they would break the report's lines.
    std::string game_name = note.game_name;
    for (char& c : game_name) {
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and
        // would be replaced too.
        if (static_cast<unsigned char>(c) < 0x20) {
            c = '?';
        }
    }
    std::string text = "line " + std::to_string(note.line) + ": \"" + game_name + "\" " +
                       quoted_note_text(note.kind);
    switch (note.kind) {
    case DatNoteKind::NAME_MADE_SAFE:
    case DatNoteKind::NAME_CLASH_TAGGED:
    case DatNoteKind::SKIPPED_DUPLICATE_CRC:
        text += " \"" + note.entry_name + "\"";
        break;
    case DatNoteKind::SKIPPED_BAD_ROM:
        text += " " + note.detail;
        break;
    default:
        break;
    }
    return text;
}
