// The one way into the readers: the form from the first bytes (dat_form.h), the limit on the
// file's size, and the file read piece by piece.
#include "dat/dat_reader.h"

#include <memory>
#include <vector>

#include "dat/dat_form.h"
#include "dat/dat_parser.h"
#include "platform/file_stream.h"

namespace {

// Bytes read from the file at a time; the first piece also tells the form.
constexpr size_t READ_PIECE = 64 * 1024;

std::unique_ptr<DatParser> make_parser(std::string_view head, DatContents& dat)
{
    dat = DatContents();
    if (detect_dat_form(head) == DatForm::CLRMAMEPRO_TEXT) {
        return make_clrmamepro_dat_parser(dat);
    }
    return make_xml_dat_parser(dat);
}

bool too_large(DatFailure& failure)
{
    failure = {0, "larger than " + std::to_string(DAT_MAX_BYTES / (1024 * 1024)) + " MiB"};
    return false;
}

bool unread(DatFailure& failure)
{
    failure = {0, "cannot be read"};
    return false;
}

}  // namespace

bool read_dat_bytes(std::string_view bytes, DatContents& dat, DatFailure& failure)
{
    if (bytes.size() > DAT_MAX_BYTES) {
        dat = DatContents();
        return too_large(failure);
    }
    std::unique_ptr<DatParser> parser = make_parser(bytes.substr(0, READ_PIECE), dat);
    parser->feed(bytes.data(), bytes.size(), true);
    return parser->finish(failure);
}

bool read_dat_file(const std::string& path, DatContents& dat, DatFailure& failure)
{
    dat = DatContents();
    platform::FileStream file;
    if (!file.open(path, "rb")) {
        return unread(failure);
    }
    std::vector<char> buffer(READ_PIECE);
    std::unique_ptr<DatParser> parser;
    size_t bytes_read = 0;
    for (;;) {
        size_t got = file.read(buffer.data(), buffer.size());
        if (got < buffer.size() && !file.at_end()) {
            return unread(failure);
        }
        bytes_read += got;
        if (bytes_read > DAT_MAX_BYTES) {
            return too_large(failure);
        }
        if (!parser) {
            parser = make_parser(std::string_view(buffer.data(), got), dat);
        }
        bool last = got < buffer.size();
        if (!parser->feed(buffer.data(), got, last) || last) {
            break;
        }
    }
    return parser->finish(failure);
}
