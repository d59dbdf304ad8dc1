// Fuzz target for the target name shaping rules and the MESS list's per-name edits.
//
// Input layout: byte 0 selects the options (bit 0 force63, bit 1 forcexbox, bit 2 sep,
// bit 3 nosep, bit 4 keep years for the MESS line), byte 1 is the separator character, the
// rest is the name (any bytes). Besides memory errors, the target aborts when a result
// breaks a limit the rules promise.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "run/run_settings.h"
#include "reports/mess_export.h"
#include "rename/name_shaping.h"
#include "common/text.h"

namespace {

// Names are at most 255 characters; a few times that leaves room for the odd cases without
// slowing the search down.
constexpr size_t MAX_FUZZ_INPUT = 1024;

void require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

bool has_any(const std::string& text, std::string_view characters)
{
    return text.find_first_of(characters) != std::string::npos;
}

void check_shaping(const RunSettings& rs, const std::string& name)
{
    std::string joliet = fit_joliet_name(name);
    require(joliet.size() <= JOLIET_MAX_NAME);
    require(!has_any(joliet, " "));

    std::string fatx = fit_fatx_name(name);
    require(fatx.size() <= FATX_MAX_NAME);
    require(!has_any(fatx, FATX_FORBIDDEN));

    std::string shaped = shape_target_name(rs, name);
    if (rs.opt_forcexbox) {
        require(shaped.size() <= FATX_MAX_NAME);
    } else if (rs.opt_force63) {
        require(shaped.size() <= JOLIET_SHAPE_LIMIT);
        if (name.size() <= JOLIET_SHAPE_LIMIT && !rs.opt_sep) {
            require(shaped == name);
        }
    }
    if (rs.opt_sep && rs.opt_nosep) {
        require(!has_any(shaped, " "));
    }

    std::string merged = name;
    merge_bracket_groups(merged);
    require(merged.find("][") == std::string::npos);
    require(merged.size() <= name.size());

    std::string lowered = lowercase_copy(name);
    require(lowered.size() == name.size());
    for (char c : lowered) {
        require(c < 'A' || c > 'Z');
    }
}

void check_mess(const std::string& name, bool keep_years)
{
    MessFields fields = mess_fields_for(name, keep_years);
    require(fields.name.size() <= name.size());
    require(fields.year.size() <= 7);
    // The bad-dump status is a fixed text and may be longer than a short name.
    require(fields.status == MESS_BAD_DUMP_STATUS || fields.status.size() <= name.size());
    if (keep_years) {
        require(fields.year.empty());
    }
    std::string line = mess_line_for("0123abcd", name, keep_years);
    require(line.compare(0, 10, "0123abcd= ") == 0);
    require(!line.empty() && line.back() == '\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > MAX_FUZZ_INPUT) {
        return 0;
    }
    RunSettings rs;
    rs.opt_force63 = (data[0] & 0x01) != 0;
    rs.opt_forcexbox = (data[0] & 0x02) != 0;
    rs.opt_sep = (data[0] & 0x04) != 0;
    rs.opt_nosep = (data[0] & 0x08) != 0;
    rs.sep_char = static_cast<char>(data[1]);
    bool keep_years = (data[0] & 0x10) != 0;
    std::string name(reinterpret_cast<const char*>(data + 2), size - 2);

    check_shaping(rs, name);
    check_mess(name, keep_years);
    return 0;
}
