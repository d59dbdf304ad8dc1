// The command line: words recognised by their length and by letters at fixed positions,
// compared without regard to case (digits, '+', '-' and the character of sepX as typed).
// The rest of a word is never looked at, so any word of 3 to 6 characters with R first
// and N third is "rename". The words are the rows of command_words.h, which the usage
// screen reads as well.
#pragma once

struct RunSettings;

// Examines argv[1] .. argv[argc-1] and fills the options of `rs`, then applies the
// conflict rules (a conflict sets opt_mess_export to 2). Answers true when every word was
// accepted; at the first unknown word it emits "\n\nOption '%s' is unknown\n\n" and
// answers false at once, leaving what the earlier words (and the unknown one) set.
// The "--" options of dash_options.h are looked up first: --help and --version end the
// parsing at once (true, the conflict rules not applied); an option whose value is
// missing answers false after "\n\nOption '%s' needs a value %s\n\n".
bool parse_options(RunSettings& rs, int argc, const char* const* argv);

// The number of run modes chosen: opt_list + opt_mess_export + opt_audit + opt_scan +
// opt_rename + opt_banner_only. Exactly one is needed for a run.
int count_modes(const RunSettings& rs);
