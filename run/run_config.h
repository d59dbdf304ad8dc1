// RunConfig: what the configuration file set (config/config_file.h): the extension list
// of the walk, the name patterns, and the list format.
#pragma once

#include <string>

#include "run/pattern_table.h"

struct RunConfig {
    std::string extension_list = ".rom.mx1";

    // The configuration file's patterns; config_loaded is set once the file was read to
    // its end (or to the pattern limit).
    PatternTable patterns;
    bool config_loaded = false;

    // The old format of the Have and Miss lists: set by the oldformat word, then switched
    // by the configuration file's "oldformat=" lines, which is why it lives here and not
    // with the options.
    bool opt_oldformat = false;
};
