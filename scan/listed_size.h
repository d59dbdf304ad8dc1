// The size of a file the walk hands on, in the low 32 bits a listing reports.
//
// A walk's listing names a regular file without looking it up (readdir tells its type,
// platform::next_entry_sized_later): every file the walk keeps is opened, and the open and
// its fstat give the size anyway. So the size is known from the listing only where the
// listing had to look the entry up (links, a dry run, Windows); otherwise it comes from
// the open file, and a file that did not open, or is not the archive its name says, is
// looked up by name for the one message or report row that gives its size.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class FileReader;
}

class ListedSize {
public:
    // A size the listing gave.
    static ListedSize known(uint32_t size) { return ListedSize(size, true); }
    // A size for the file to tell.
    static ListedSize later() { return ListedSize(0, false); }

    // The size of the file `name` (in the current directory): the listed one, or the one
    // the name has now (0 when it is gone).
    uint32_t of(const std::string& name) const;
    // The size of the file as `file` opened it: the listed one where there is one, as a
    // listing would have given it.
    uint32_t of(const platform::FileReader& file) const;

private:
    ListedSize(uint32_t size, bool known) : size_(size), known_(known) {}
    uint32_t size_;
    bool known_;
};
