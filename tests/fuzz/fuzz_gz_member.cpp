// Fuzz target for the gzip path: the input is a ".gz" file in a scratch directory of its
// own, handed to the gzip handler in a scan run and in a list run (trailer CRC trusted when
// known). The trailer's size bound and the image window keep memory small.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "run/rom_buffer.h"
#include "run/run_settings.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "romdata/known_rom_table.h"
#include "scan/archive_members.h"

namespace {

constexpr size_t INPUT_LIMIT = 1 << 20;

struct Scratch {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fuzz_gz_member_" + std::to_string(getpid()));
    Scratch()
    {
        std::filesystem::create_directories(dir);
        platform::set_current_directory(dir.string());
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

const Scratch& scratch()
{
    static const Scratch s;
    return s;
}

void run_handler(bool list_mode)
{
    RunSettings rs;
    rs.opt_quiet = true;
    rs.opt_list = list_mode;
    rs.opt_rename = list_mode;
    rs.opt_scan = !list_mode;
    rs.start_dir = scratch().dir.string();
    parse_known_crcs(rs);
    ensure_rom_buffer(rs, 0x90000);
    process_gz_file(rs, "input.gz", ListedSize::known(0));
    rs.scan_listing.close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INPUT_LIMIT) {
        return 0;
    }
    std::filesystem::path file = scratch().dir / "input.gz";
    {
        platform::FileStream out;
        if (!out.open(file.string(), "wb") || !out.write(data, size) || !out.close()) {
            return 0;
        }
    }
    run_handler(false);
    run_handler(true);
    std::error_code ignored;
    std::filesystem::remove(scratch().dir / "MSX1Scan.txt", ignored);
    return 0;
}
