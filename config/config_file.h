// The configuration file "ZarnInfo.cfg" beside the program.
//
// One file serves several systems: it is divided into sections, and a run reads only the
// section named by `config_section` ("[MSX1]" unless the command line names another).
// Inside the section it sets the extension list ("EXT=") and holds the name patterns
// ("pattern:directory;extension;include"); anywhere in the file an "oldformat=" line
// switches the old list format on or off. The lines, in the order they are tested:
//
//   LINE (piece of at most 254 characters)      EFFECT
//   at most 2 characters, line end included     ignored
//   253 characters or more                      "Line [%s] too long in .cfg file\n", ignored
//   first character '#'                         comment, ignored
//   starts with "oldformat=" (any case)         11th character y/Y: old format on,
//                                               n/N: off; then tested further like any line
//   outside the section                         only the section test below
//   in the section: '[' first, a ']' and no     ends the section (the section test may
//   ':' after the first character               begin it again)
//   in the section: "EXT=" (exact case)         the extension list, with a leading dot
//   in the section: holds a ':'                 a pattern line
//   in the section: anything else               "Cannot interpret \"%s\"\n"
//   then, for every line that got this far:     starting with `config_section` (exact,
//                                               case included) begins the section
//
// A pattern line's directory may separate its levels with '\' or '/'; both are stored as
// the platform's separator, and the stored directory always ends with one.
#pragma once

#include <cstddef>
#include <string>

struct RunConfig;
struct RunSettings;

inline constexpr const char* CONFIG_FILE_NAME = "ZarnInfo.cfg";
inline constexpr const char* DEFAULT_EXTENSION_LIST = ".rom.mx1";
// The most patterns one file can give; reading stops when they are stored.
inline constexpr int MAX_PATTERNS = 999;
// A read takes at most this many characters, so a longer line arrives in pieces, and each
// piece is handled as a line of its own.
inline constexpr size_t CONFIG_READ_LIMIT = 254;
// A piece of this length or longer (line end included) is reported as too long.
inline constexpr size_t CONFIG_LINE_TOO_LONG = 253;
// An extension must be shorter than this.
inline constexpr size_t EXTENSION_LIMIT = 6;

// Where the reading of the file stands between two lines.
struct ConfigReadState {
    bool in_section = false;
};

// Reads "ZarnInfo.cfg" in rs.program_dir (or, when there is none and rs.user_config_dir
// is set, in that folder) once per run, the section named by rs.config_section. Does
// nothing when
// rs.config_loaded is set. Otherwise it first clears the patterns and the extension
// list, then reads the file to its end (or to the pattern limit) and sets
// rs.config_loaded. A file that cannot be opened gives "Cannot open %s, Using Default
// Settings\n" with the last path tried and leaves rs.config_loaded clear, so that a later call
// tries (and reports) again. In every case rs.extension_list ends up non-empty: the
// section's "EXT=" list or ".rom.mx1". All messages go through emit_message.
void load_config(RunSettings& rs);

// Clears what a reading of the file sets: no patterns, an empty extension list.
void reset_config(RunConfig& config);

// Handles one piece of the file as load_config reads it (the text as read_line hands it
// on, line end included). Stores patterns in rs.patterns, sets rs.extension_list and
// rs.opt_oldformat, and emits the messages of the file. Answers false once the pattern
// limit has been reached: no further line may be handed in.
bool take_config_line(RunSettings& rs, ConfigReadState& state, const std::string& piece);

// Fills in the defaults after the last line: an empty extension list becomes ".rom.mx1".
void finish_config(RunConfig& config);
