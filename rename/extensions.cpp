#include "rename/extensions.h"

// Position of the last dot after the first character, or npos.
static size_t extension_position(const std::string& name)
{
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string::npos : dot;
}

std::string find_extension(const std::string& name)
{
    size_t dot = extension_position(name);
    return dot == std::string::npos ? std::string(".") : name.substr(dot);
}

std::string strip_extension(const std::string& name)
{
    size_t dot = extension_position(name);
    return dot == std::string::npos ? name : name.substr(0, dot);
}
