/*
 * Turns a bare name into a path and opens it, trying a second place when the first fails. One
 * template holds the rule for both stream types, and a wrapper around it emits the notice of a
 * fall-back. The messages log takes the variant that hands the notice back, because emitting it
 * while that log is being opened would come too early.
 */
#include "run/output_files.h"

#include "run/messages.h"
#include "run/console_state.h"
#include "run/program_dir.h"
#include "platform/file_system.h"

static bool contains(const std::string& text, const char* piece)
{
    return text.find(piece) != std::string::npos;
}

static std::string with_txt(const std::string& name)
{
    // The test looks anywhere in the name, so "a.txt.bak" stays as it is, while "MSX1Have" becomes
    // "MSX1Have.txt".
    return contains(name, ".txt") ? name : name + ".txt";
}

std::string output_file_path(const ConsoleState& console, const std::string& name)
{
    // Tested before ".txt" is considered, so a database name never gains that ending.
    if (contains(name, ".db")) {
        return database_dir(console) + name;
    }
    std::string path = console.start_dir;
    if (path.empty() || path.back() != platform::PATH_SEPARATOR) {
        path += platform::PATH_SEPARATOR;
    }
    return path + with_txt(name);
}

#ifdef ZARN_TEST_SEAMS
static std::string& fallback_root_override()
{
    // Empty means no override; a local static is ready whenever it is first asked for.
    static std::string dir;
    return dir;
}

void set_fallback_root_for_testing(const std::string& dir) { fallback_root_override() = dir; }
#endif

std::string fallback_output_file_path(const std::string& name)
{
    std::string root = platform::fallback_root_directory();
#ifdef ZARN_TEST_SEAMS
    if (!fallback_root_override().empty()) {
        root = fallback_root_override();
    }
#endif
    if (root.empty() || root.back() != platform::PATH_SEPARATOR) {
        root += platform::PATH_SEPARATOR;
    }
    return root + with_txt(name);
}

namespace {

// The placement rule for any stream that opens by path and mode: the first place, then
// (except for the database) the fall-back place, whose use `notice` tells.
template <class Stream>
Stream open_placed(ConsoleState& console, const std::string& name, const char* mode, std::string& notice)
{
    // Cleared first so that text left by the caller cannot pass for a fall-back notice.
    notice.clear();
    Stream stream;
    // The open is tried before the name is tested, so a database returns here whether it opened or
    // not and never reaches the fall-back place.
    if (stream.open(output_file_path(console, name), mode) || contains(name, ".db")) {
        return stream;
    }
    std::string fallback = fallback_output_file_path(name);
    // When this fails too, the notice stays empty and the caller learns of it only from the stream
    // not being open.
    if (stream.open(fallback, mode)) {
        notice = format_text("Using default log: %s\n", fallback.c_str());
    }
    return stream;
}

template <class Stream>
Stream open_placed_noted(ConsoleState& console, const std::string& name, const char* mode)
{
    std::string notice;
    Stream stream = open_placed<Stream>(console, name, mode, notice);
    if (!notice.empty()) {
        // The text goes through "%s" because a path may hold a percent sign.
        emit_message(console, "%s", notice.c_str());
    }
    return stream;
}

}  // namespace

platform::FileStream open_output_file_noting(ConsoleState& console, const std::string& name,
                                             const char* mode, std::string& notice)
{
    return open_placed<platform::FileStream>(console, name, mode, notice);
}

platform::FileStream open_output_file(ConsoleState& console, const std::string& name, const char* mode)
{
    return open_placed_noted<platform::FileStream>(console, name, mode);
}

platform::ReplacingFile open_state_file_to_rewrite(ConsoleState& console, const std::string& name, const char* mode)
{
    return open_placed_noted<platform::ReplacingFile>(console, name, mode);
}
