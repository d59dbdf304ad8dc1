// The portable front of file_system.h and of the dry run (dry_run.h): every operation that
// a dry run changes goes to the planned back end while one is on (planned_file_system.h)
// and to the platform's own calls otherwise (native_file_system.h). The streams ask here,
// in one place, which name they open.
#include "platform/dry_run.h"
#include "platform/file_system.h"
#include "platform/native_file_system.h"
#include "platform/planned_file_system.h"
#include "platform/stream_mode.h"

namespace platform {

void start_dry_run() { planned::start(); }

#ifdef ZARN_TEST_SEAMS
void stop_dry_run() { planned::stop(); }
#endif

bool dry_run_active() { return planned::active(); }

bool name_to_open(const std::string& path, const char* mode, std::string& name)
{
    name = path;
    if (!planned::active()) {
        return true;
    }
    // A dry run writes nothing and reads the files where the plan has put them.
    if (parse_stream_mode(mode).write) {
        name = native::null_device();
        return true;
    }
    return planned::source_for_reading(path, name);
}

DirListingHandle open_listing(const std::string& dir)
{
    return planned::active() ? planned::open_listing(dir) : native::open_listing(dir);
}

DirListingHandle open_walk_listing()
{
    return planned::active() ? planned::open_listing(".") : native::open_walk_listing();
}

bool stat_entry(const std::string& path, DirEntry& entry)
{
    return planned::active() ? planned::stat_entry(path, entry) : native::stat_entry(path, entry);
}

MoveResult move_file(const std::string& from, const std::string& to)
{
    return planned::active() ? planned::move_file(from, to) : native::move_file(from, to);
}

bool create_directory(const std::string& path)
{
    return planned::active() ? planned::create_directory(path) : native::create_directory(path);
}

bool remove_file(const std::string& path)
{
    return planned::active() ? planned::remove_file(path) : native::remove_file(path);
}

// A dry run's writes all go to the null device: the replacement that ends one is a write
// too, and changes nothing.
bool replace_file(const std::string& from, const std::string& to)
{
    return planned::active() || native::replace_file(from, to);
}

}  // namespace platform
