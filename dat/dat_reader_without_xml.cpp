// The DAT reader of a build without the XML parser (the Windows cross-build: Debian has
// no expat for mingw-w64). Every DAT fails as one that cannot be read, with the reason
// said, and the run goes on as with any unreadable DAT.
#include "dat/dat_reader.h"

namespace {

bool refuse(DatContents& dat, DatFailure& failure)
{
    dat = DatContents();
    failure = {0, "cannot be read: this build of the program reads no XML"};
    return false;
}

}  // namespace

bool read_dat_bytes(std::string_view, DatContents& dat, DatFailure& failure) { return refuse(dat, failure); }

bool read_dat_file(const std::string&, DatContents& dat, DatFailure& failure) { return refuse(dat, failure); }
