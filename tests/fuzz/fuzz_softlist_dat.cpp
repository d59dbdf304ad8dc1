// Fuzz target for the software-list reader (dat/softlist_dat.cpp) and the names it builds
// (dat/softlist_names.cpp).
//
// The input is the body of a software list: "<softwarelist name=\"f\">" + input +
// "</softwarelist>", so the fuzzer spends its time on <software> elements and the texts
// names are built from. Reading must end in entries or a failure that says why; a list that
// reads must pass fuzz_dat_checks.h. The first line of the input is also handed to the name
// builder whole as a description, year and publisher. Long runs go faster with
// fuzz_softlist_dat.dict beside this file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dat/softlist_names.h"
#include "fuzz/fuzz_dat_checks.h"

namespace {

constexpr size_t MAX_FUZZ_INPUT = 256 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_FUZZ_INPUT) {
        return 0;
    }
    std::string body(reinterpret_cast<const char*>(data), size);
    std::string first_line = body.substr(0, body.find('\n'));
    std::string name = softlist_entry_name({first_line, first_line, first_line, (size & 1) != 0});
    if (make_safe_entry_name(name).size() > DAT_MAX_NAME) {
        __builtin_trap();
    }
    fuzz_support::check_dat_bytes("<softwarelist name=\"f\">" + body + "</softwarelist>");
    return 0;
}
