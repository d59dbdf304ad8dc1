// The extension of a file name, as target names take it over.
#pragma once

#include <string>

// The extension of `name`: the text from its last dot on. A name without a dot after its
// first character has the extension "." (a lone dot).
std::string find_extension(const std::string& name);

// `name` cut at its last dot; a name without a dot after its first character stays whole.
std::string strip_extension(const std::string& name);
