// The name patterns of the configuration file.
//
// A pattern picks known images by their canonical names and gives them a target
// subdirectory below the rename directory and a target extension for the `dirs` rename;
// a pattern whose `include` is 0 leaves the images it picks out of the Miss list.
#pragma once

#include <string>
#include <vector>

struct PatternRecord {
    std::string pattern;    // as written in the file; may be empty
    std::string directory;  // the target subdirectory, ending with the platform separator
    std::string extension;  // target extension without its dot (at most 5 characters); empty
                            // means the file keeps its own extension
    int include = 1;        // 0: matched entries are left out of the Miss list
};

// The patterns in file order (at most 999 are kept).
using PatternTable = std::vector<PatternRecord>;
