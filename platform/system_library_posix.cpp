// Loading a system library on POSIX: dlopen, kept to the end of the program.
#include "platform/system_library.h"

#include <dlfcn.h>

namespace platform {

void* load_system_library(const char* soname, std::string& error)
{
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : soname;
    }
    return library;
}

void* system_library_function(void* library, const char* name) { return dlsym(library, name); }

}  // namespace platform
