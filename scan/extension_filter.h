// The extension filter that chooses which files and members are images.
//
// An extension list is a text of extensions written one after the other, each beginning
// with a dot: ".rom.mx1" holds ".rom" and ".mx1".
#pragma once

#include <string>

// True when `name` ends in one of the extensions of `list`, both compared in lower case.
// A lone dot in the list (a list that ends in a dot, or two dots in a row) matches every
// name; a name shorter than an extension does not match it.
bool match_extension_list(const std::string& list, const std::string& name);
