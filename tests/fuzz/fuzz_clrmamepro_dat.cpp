// Fuzz target for the reader of clrmamepro's text form (dat/clrmamepro_dat.cpp).
//
// The input follows a header block, so that whatever it begins with the text reader takes it:
// "clrmamepro ( name f )\n" + input. Reading must end in entries or a failure that says why,
// within the limits on value lengths and nesting; a DAT that reads must pass
// fuzz_dat_checks.h. Long runs go faster with fuzz_clrmamepro_dat.dict beside this file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_dat_checks.h"

namespace {

constexpr size_t MAX_FUZZ_INPUT = 256 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_FUZZ_INPUT) {
        return 0;
    }
    fuzz_support::check_dat_bytes("clrmamepro ( name f )\n" + std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
