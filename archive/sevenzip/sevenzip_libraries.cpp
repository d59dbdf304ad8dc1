/*
 * Each library gets one table of function pointers, built on the first call that asks for it and
 * kept in a function-local static, which C++ initialises once even with several threads. With
 * ZARN_LOAD_SEVENZIP_LIBRARIES set, load fills the table from a library opened at run time, and
 * answer turns a stored failure into null and a message. Otherwise the table holds the addresses
 * of the linked functions and the call cannot fail.
 */
#include "archive/sevenzip/sevenzip_libraries.h"

#if ZARN_LOAD_SEVENZIP_LIBRARIES
#include "platform/system_library.h"
#endif

namespace sevenzip {

namespace {

#if ZARN_LOAD_SEVENZIP_LIBRARIES

// Keeps the outcome beside the table, so a failed load is remembered like a good one and is not
// tried again.
template <typename Calls>
struct Loaded {
    Calls calls;
    std::string error;  // empty when every call was found
};

// Loads `soname` (Debian's `package`) and has `take_all` take its functions.
template <typename Calls, typename TakeAll>
Loaded<Calls> load(const char* soname, const char* package, TakeAll take_all)
{
    Loaded<Calls> loaded;
    // The handle is not stored and nothing here unloads the library, because the pointers taken
    // from it are used until the program ends.
    void* library = platform::load_system_library(soname, loaded.error);
    if (library == nullptr) {
        // The right side is built before the assignment, so the loader's own reason survives at
        // the end of the new message.
        loaded.error = std::string("7z needs ") + soname + " (Debian: " + package + "): " + loaded.error;
        return loaded;
    }
    std::string missing;
    take_all(library, loaded.calls, missing);
    // One absent function condemns the whole table, so callers need not test single pointers.
    if (!missing.empty()) {
        loaded.error = std::string(soname) + " lacks " + missing;
    }
    return loaded;
}

Loaded<LibarchiveCalls> load_libarchive()
{
    return load<LibarchiveCalls>(ZARN_LIBARCHIVE_SONAME, "libarchive13",
                                 [](void* library, LibarchiveCalls& c, std::string& missing) {
        using platform::take_system_function;
        // Each function is stored by field name, so the order of these lines does not matter.
        take_system_function(library, "archive_read_new", c.read_new, missing);
        take_system_function(library, "archive_read_support_format_7zip", c.support_format_7zip, missing);
        take_system_function(library, "archive_read_set_read_callback", c.set_read_callback, missing);
        take_system_function(library, "archive_read_set_seek_callback", c.set_seek_callback, missing);
        take_system_function(library, "archive_read_set_skip_callback", c.set_skip_callback, missing);
        take_system_function(library, "archive_read_set_callback_data", c.set_callback_data, missing);
        take_system_function(library, "archive_read_open1", c.open1, missing);
        take_system_function(library, "archive_read_next_header", c.next_header, missing);
        take_system_function(library, "archive_read_data", c.read_data, missing);
        take_system_function(library, "archive_read_free", c.read_free, missing);
        take_system_function(library, "archive_error_string", c.error_string, missing);
        take_system_function(library, "archive_entry_size_is_set", c.entry_size_is_set, missing);
        take_system_function(library, "archive_entry_size", c.entry_size, missing);
    });
}

Loaded<LzmaCalls> load_lzma()
{
    return load<LzmaCalls>(ZARN_LIBLZMA_SONAME, "liblzma5", [](void* library, LzmaCalls& c, std::string& missing) {
        using platform::take_system_function;
        take_system_function(library, "lzma_properties_decode", c.properties_decode, missing);
        take_system_function(library, "lzma_raw_decoder", c.raw_decoder, missing);
        take_system_function(library, "lzma_code", c.code, missing);
        take_system_function(library, "lzma_end", c.end, missing);
    });
}

// The pointer returned leads into `loaded`, which must therefore outlive every use; both callers
// pass a static. `error` is written only on failure.
template <typename Calls>
const Calls* answer(const Loaded<Calls>& loaded, std::string& error)
{
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.calls;
}

#endif

}  // namespace

const LibarchiveCalls* libarchive_calls(std::string& error)
{
#if ZARN_LOAD_SEVENZIP_LIBRARIES
    static const Loaded<LibarchiveCalls> loaded = load_libarchive();
    return answer(loaded, error);
#else
    (void)error;
    // These values are matched to the fields by position, so their order must be that of
    // LibarchiveCalls. Several of the functions share one type (support_format_7zip, open1 and
    // read_free among them), and swapping those would still compile.
    static const LibarchiveCalls calls{
        &archive_read_new,          &archive_read_support_format_7zip, &archive_read_set_read_callback,
        &archive_read_set_seek_callback, &archive_read_set_skip_callback, &archive_read_set_callback_data,
        &archive_read_open1,        &archive_read_next_header,         &archive_read_data,
        &archive_read_free,         &archive_error_string,             &archive_entry_size_is_set,
        &archive_entry_size,
    };
    return &calls;
#endif
}

const LzmaCalls* lzma_calls(std::string& error)
{
#if ZARN_LOAD_SEVENZIP_LIBRARIES
    static const Loaded<LzmaCalls> loaded = load_lzma();
    return answer(loaded, error);
#else
    (void)error;
    static const LzmaCalls calls{&lzma_properties_decode, &lzma_raw_decoder, &lzma_code, &lzma_end};
    return &calls;
#endif
}

}  // namespace sevenzip
