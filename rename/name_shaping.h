// Target name shaping: the options force63, forcexbox, sepX and nosep change the canonical
// name of a known image before it becomes a file name.
//
// Every function works on the name without its extension (the rename step appends the
// extension afterwards), so every length below counts the name alone. Names are single-byte
// texts; only the ASCII characters blank, '+', ',', ';', '=', '[' and ']' are looked at, and
// every other byte is carried over unchanged. None of the functions fails or reports
// anything; a name of any length (also empty) is accepted.
#pragma once

#include <string>
#include <string_view>

struct RunOptions;

// Joliet (CD file systems) limit: a name longer than JOLIET_SHAPE_LIMIT characters is brought
// down to at most JOLIET_MAX_NAME, cutting it into its first JOLIET_HEAD_KEEP characters,
// the marker "..", and its last JOLIET_TAIL_KEEP characters.
inline constexpr size_t JOLIET_SHAPE_LIMIT = 60;
inline constexpr size_t JOLIET_MAX_NAME = 59;
inline constexpr size_t JOLIET_HEAD_KEEP = 21;
inline constexpr size_t JOLIET_TAIL_KEEP = 36;
inline constexpr const char* JOLIET_CUT_MARKER = "..";

// FATX (Xbox) limit: a name is brought to at most FATX_MAX_NAME characters, cutting it into
// its first FATX_HEAD_KEEP and its last FATX_TAIL_KEEP characters with nothing between.
inline constexpr size_t FATX_MAX_NAME = 38;
inline constexpr size_t FATX_HEAD_KEEP = 25;
inline constexpr size_t FATX_TAIL_KEEP = 13;
// Characters FATX does not allow in a name; they are deleted.
inline constexpr std::string_view FATX_FORBIDDEN = "+,;=";

// Applies the shaping options to `name` and returns the result, in this order:
//   1. opt_force63 and the name longer than JOLIET_SHAPE_LIMIT: fit_joliet_name;
//      a name of JOLIET_SHAPE_LIMIT characters or fewer is left alone by this step;
//   2. opt_forcexbox: fit_fatx_name, whatever the length;
//   3. opt_sep: apply_separator, which so sees only the blanks that steps 1 and 2 left.
// Reads opt_force63, opt_forcexbox, opt_sep, opt_nosep and sep_char.
std::string shape_target_name(const RunOptions& options, std::string name);

// The name under the Joliet rule: every blank deleted; when it still has
// JOLIET_SHAPE_LIMIT characters or more, adjacent bracket groups merged; when it then has
// more than JOLIET_MAX_NAME characters, its first JOLIET_HEAD_KEEP characters, "..", and
// its last JOLIET_TAIL_KEEP characters (JOLIET_MAX_NAME in all). The result never holds a
// blank, even when no cut was needed, and is never longer than JOLIET_MAX_NAME.
std::string fit_joliet_name(std::string name);

// The name under the FATX rule: every '+', ',', ';' and '=' deleted; a result of at most
// FATX_MAX_NAME characters is returned with its blanks. Otherwise every blank is deleted,
// then (while still too long) adjacent bracket groups are merged, and a name that is still
// too long becomes its first FATX_HEAD_KEEP characters followed directly by its last
// FATX_TAIL_KEEP. The result is never longer than FATX_MAX_NAME.
std::string fit_fatx_name(std::string name);

// In place: with opt_nosep every blank is deleted, otherwise every blank is replaced by
// sep_char. No other character changes. Does not look at opt_sep; the caller decides
// whether the rule applies.
void apply_separator(const RunOptions& options, std::string& name);

// In place: deletes every "][" pair, so that adjacent bracket groups become one
// ("[a1][h]" gives "[a1h]"). Pairs that form by a deletion go as well ("]][[" gives "").
// "]]" and "[[" are not touched.
void merge_bracket_groups(std::string& name);
