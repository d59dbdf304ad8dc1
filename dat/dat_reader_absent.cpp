// The DAT reader of a build without expat (ZARN_DAT_READER off): every DAT fails to be read,
// and the run says that --dat is not available (romdata/dat_table.cpp).
#include "dat/dat_reader.h"

namespace {

bool not_available(DatFailure& failure)
{
    failure = {0, "cannot be read: not available in this build"};
    return false;
}

}  // namespace

bool read_dat_bytes(std::string_view, DatContents&, DatFailure& failure) { return not_available(failure); }

bool read_dat_file(const std::string&, DatContents&, DatFailure& failure) { return not_available(failure); }
