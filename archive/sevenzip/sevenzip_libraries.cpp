#include "archive/sevenzip/sevenzip_libraries.h"

#if ZARN_LOAD_SEVENZIP_LIBRARIES
#include "platform/system_library.h"
#endif

namespace sevenzip {

namespace {

#if ZARN_LOAD_SEVENZIP_LIBRARIES

template <typename Calls>
struct Loaded {
    Calls calls;
    std::string error;  // empty when every call was found
};

Loaded<LibarchiveCalls> load_libarchive()
{
    Loaded<LibarchiveCalls> loaded;
    void* library = platform::load_system_library(ZARN_LIBARCHIVE_SONAME, loaded.error);
    if (library == nullptr) {
        loaded.error = "7z needs " ZARN_LIBARCHIVE_SONAME " (Debian: libarchive13): " + loaded.error;
        return loaded;
    }
    LibarchiveCalls& c = loaded.calls;
    std::string missing;
    platform::take_system_function(library, "archive_read_new", c.read_new, missing);
    platform::take_system_function(library, "archive_read_support_format_7zip", c.support_format_7zip, missing);
    platform::take_system_function(library, "archive_read_set_read_callback", c.set_read_callback, missing);
    platform::take_system_function(library, "archive_read_set_seek_callback", c.set_seek_callback, missing);
    platform::take_system_function(library, "archive_read_set_skip_callback", c.set_skip_callback, missing);
    platform::take_system_function(library, "archive_read_set_callback_data", c.set_callback_data, missing);
    platform::take_system_function(library, "archive_read_open1", c.open1, missing);
    platform::take_system_function(library, "archive_read_next_header", c.next_header, missing);
    platform::take_system_function(library, "archive_read_data", c.read_data, missing);
    platform::take_system_function(library, "archive_read_free", c.read_free, missing);
    platform::take_system_function(library, "archive_error_string", c.error_string, missing);
    platform::take_system_function(library, "archive_entry_size_is_set", c.entry_size_is_set, missing);
    platform::take_system_function(library, "archive_entry_size", c.entry_size, missing);
    if (!missing.empty()) {
        loaded.error = ZARN_LIBARCHIVE_SONAME " lacks " + missing;
    }
    return loaded;
}

Loaded<LzmaCalls> load_lzma()
{
    Loaded<LzmaCalls> loaded;
    void* library = platform::load_system_library(ZARN_LIBLZMA_SONAME, loaded.error);
    if (library == nullptr) {
        loaded.error = "7z needs " ZARN_LIBLZMA_SONAME " (Debian: liblzma5): " + loaded.error;
        return loaded;
    }
    LzmaCalls& c = loaded.calls;
    std::string missing;
    platform::take_system_function(library, "lzma_properties_decode", c.properties_decode, missing);
    platform::take_system_function(library, "lzma_raw_decoder", c.raw_decoder, missing);
    platform::take_system_function(library, "lzma_code", c.code, missing);
    platform::take_system_function(library, "lzma_end", c.end, missing);
    if (!missing.empty()) {
        loaded.error = ZARN_LIBLZMA_SONAME " lacks " + missing;
    }
    return loaded;
}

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
