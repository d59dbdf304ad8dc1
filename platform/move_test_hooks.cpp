// The test hooks of the move code; linked only into test builds (see move_hooks.h).
#include "platform/move_hooks.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace platform {

namespace {

struct MoveHooks {
    bool rename_flag_refused = false;
    bool no_hard_links = false;
    bool other_volume = false;
    int64_t copy_failure_after = -1;
    std::string appearing_path;  // made once, just before the next road is taken
    std::string appearing_bytes;
};

struct MoveTrace {
    testing::MoveRoad road = testing::MoveRoad::NONE;
    bool used_temporary_name = false;
};

MoveHooks hooks;
MoveTrace trace;

}  // namespace

namespace move_hooks {

void start_move() { trace = MoveTrace{}; }
void note_road(testing::MoveRoad road) { trace.road = road; }
void note_temporary_name() { trace.used_temporary_name = true; }
bool rename_flag_refused() { return hooks.rename_flag_refused; }
bool no_hard_links() { return hooks.no_hard_links; }
bool other_volume() { return hooks.other_volume; }
int64_t copy_failure_after() { return hooks.copy_failure_after; }

void make_appearing_file()
{
    if (hooks.appearing_path.empty()) {
        return;
    }
    // Test code: the standard library is enough, and a name that is already taken is left
    // alone, as an exclusive creation would leave it.
    std::error_code ignored;
    if (!std::filesystem::exists(hooks.appearing_path, ignored)) {
        std::ofstream out(hooks.appearing_path, std::ios::binary);
        out.write(hooks.appearing_bytes.data(), static_cast<std::streamsize>(hooks.appearing_bytes.size()));
    }
    hooks.appearing_path.clear();
    hooks.appearing_bytes.clear();
}

void stop_point(const char* name)
{
    static const std::string wanted = [] {
        const char* text = std::getenv("ZARN_TEST_STOP_AT");
        return std::string(text == nullptr ? "" : text);
    }();
    static std::map<std::string, int> passed;
    if (wanted.empty()) {
        return;
    }
    int times = ++passed[name];
    size_t mark = wanted.find('#');
    int at = mark == std::string::npos ? 1 : std::atoi(wanted.c_str() + mark + 1);
    if (wanted.compare(0, mark, name) == 0 && times == at) {
        std::_Exit(86);  // no flush, no destructor: as a kill leaves the files
    }
}

}  // namespace move_hooks

namespace testing {

MoveRoad last_move_road() { return trace.road; }
bool last_move_used_temporary_name() { return trace.used_temporary_name; }
void pretend_rename_flag_refused(bool on) { hooks.rename_flag_refused = on; }
void pretend_no_hard_links(bool on) { hooks.no_hard_links = on; }
void pretend_other_volume(bool on) { hooks.other_volume = on; }
void set_copy_failure_after(int64_t bytes) { hooks.copy_failure_after = bytes; }
void create_before_next_move(const std::string& path, const std::string& bytes)
{
    hooks.appearing_path = path;
    hooks.appearing_bytes = bytes;
}
void reset_move_hooks() { hooks = MoveHooks{}; }

}  // namespace testing

}  // namespace platform
