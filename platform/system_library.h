// Loading a system library when a feature first needs it instead of with the program
// (POSIX builds; Windows imports its system DLLs, which every process has at hand).
//
// Every library the program is linked with is mapped and relocated before main, by every
// run: libcrypto alone took 0.7 ms of each (docs/performance.md), a tenth of a list run
// over a thousand archives, although only --verify uses it.
#pragma once

#include <string>

namespace platform {

// Loads the shared library `soname` from where the dynamic linker finds libraries (dlopen)
// and answers its handle, kept to the end of the program; loading it again answers the
// same handle. Null when it does not load, with the loader's reason in `error`.
void* load_system_library(const char* soname, std::string& error);

// The address of the function `name` in a loaded library, or null when it has none.
void* system_library_function(void* library, const char* name);

// Sets `function` to the function `name` of `library`, typed as the library's header
// declares it; when the library has none, adds the name to `missing` (", " between).
template <typename Function>
void take_system_function(void* library, const char* name, Function& function, std::string& missing)
{
    function = reinterpret_cast<Function>(system_library_function(library, name));
    if (function == nullptr) {
        missing += missing.empty() ? name : std::string(", ") + name;
    }
}

}  // namespace platform
