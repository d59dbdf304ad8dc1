// Finding the configuration pattern of a known image.
//
// Two kinds of pattern, tried on the canonical name of a table entry (the caller hands over
// the name, so the configuration needs nothing of the table):
//  - a letter class, "*" followed by one or more characters: the name's first character
//    equals one of them, ASCII letters compared without regard to case ("*ABC" picks
//    names starting with a, b or c; every character after the first '*' is a member,
//    a further '*' included);
//  - any other pattern is cut at every '*' into pieces, and every piece must occur
//    somewhere in the name, case included, in any order and possibly overlapping. An
//    empty piece always occurs, so a lone "*" picks every name.
// Patterns of any length are used whole.
#pragma once

#include <string>

struct RunConfig;

// Whether `pattern` picks `name` by the rules above (an empty pattern would pick every
// name, but match_pattern never tries one: it ends the search).
bool pattern_matches(const std::string& pattern, const std::string& name);

// The index in config.patterns of the first record whose pattern picks `name` (a table
// entry's canonical name), or -1. The first record with an empty pattern ends the search,
// and nothing is found while config.config_loaded is clear.
int match_pattern(const RunConfig& config, const std::string& name);

// True when the first pattern that picks `name` has include 0, so that the table entry of
// that name is left out of the Miss list.
bool excluded_from_miss_list(const RunConfig& config, const std::string& name);
