// Fuzz target for the DAT reader and writer, with the whole input as the DAT (whatever form
// its first bytes make of it; fuzz_clrmamepro_dat and fuzz_softlist_dat keep to one form).
//
// Whatever the input holds, reading it must end in entries or a failure, within the limits on
// nesting, attribute sizes and entity use; a DAT that reads must pass fuzz_dat_checks.h.
//
// Long runs go faster with the XML words of fuzz_dat_reader.dict beside this file:
// add -dict=tests/fuzz/fuzz_dat_reader.dict to the command of docs/fuzzing.md.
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
    fuzz_support::check_dat_bytes(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
