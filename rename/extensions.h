// Extension lists and the extension of a file name.
//
// An extension list is a text of extensions written one after the other, each beginning
// with a dot: ".rom.mx1" holds ".rom" and ".mx1".
#pragma once

#include <string>

// True when `name` ends in one of the extensions of `list`, both compared in lower case.
// A lone dot in the list (a list that ends in a dot, or two dots in a row) matches every
// name; a name shorter than an extension does not match it.
bool match_extension_list(const std::string& list, const std::string& name);

// The extension of `name`: the text from its last dot on. A name without a dot after its
// first character has the extension "." (a lone dot).
std::string find_extension(const std::string& name);

// True when find_extension(name) found a real dot position (not the lone-dot answer).
bool has_extension(const std::string& name);

// `name` cut at its last dot; a name without a dot after its first character stays whole.
std::string strip_extension(const std::string& name);
