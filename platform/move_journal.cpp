// The journal of moves across file systems (move_journal.h).
#include "platform/move_journal.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <zlib.h>

#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/move_hooks.h"
#include "platform/page_block.h"
#include "platform/replacing_file.h"

namespace platform {

namespace {

// Written first and compared byte for byte on reading, so a journal with any other first line
// counts as DAMAGED.
constexpr const char* HEADER = "ZarnMSX1 moves 1\n";
constexpr size_t READ_CHUNK = 1 << 16;

std::string journal_path;

// A later run may start in another folder, so the journal needs paths that do not depend on the
// current one. When that folder cannot be told, the path stays as given.
std::string absolute(const std::string& path)
{
    if (is_absolute_path(path)) {
        return path;
    }
    std::string here;
    if (!get_current_directory(here)) {
        return path;
    }
    if (!here.empty() && here.back() != PATH_SEPARATOR) {
        here += PATH_SEPARATOR;
    }
    return here + path;
}

// Each path carries its length in bytes, so spaces or line ends inside a name cannot break the
// layout. Size 5, CRC 1a, "/a" and "/b" give "5 0000001a 2:/a 2:/b" and a line end.
std::string entry_line(const PendingMove& move)
{
    char head[64];
    std::snprintf(head, sizeof head, "%" PRIu64 " %08lx ", move.size, static_cast<unsigned long>(move.crc));
    return head + std::to_string(move.source.size()) + ":" + move.source + " " + std::to_string(move.target.size())
         + ":" + move.target + "\n";
}

bool write_journal(const std::string& path, const std::vector<PendingMove>& moves)
{
    ReplacingFile journal;
    if (!journal.open(path, "wb")) {
        return false;
    }
    std::string text = HEADER;
    for (const PendingMove& move : moves) {
        text += entry_line(move);
    }
    // On the device before its name: an entry that a power cut could lose would let the
    // copy survive without it.
    if (!journal.write_text(text) || !journal.sync()) {
        journal.abandon();
        return false;
    }
    move_hooks::stop_point("journal-write");
    return journal.commit();
}

// Reads a number ending at `stop` from `text` at `at`, as the layout writes it: decimal
// without leading zeros (and within 64 bits), or exactly eight lower-case hex digits.
bool read_number(const std::string& text, size_t& at, char stop, uint64_t& value, int base = 10)
{
    // On success `at` moves just past `stop`; on failure it stays where it was.
    size_t end = text.find(stop, at);
    if (end == std::string::npos || end == at || (base == 16 && end - at != 8)
        || (base == 10 && text[at] == '0' && end - at > 1)) {
        return false;
    }
    value = 0;
    for (size_t i = at; i < end; ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        // Tests for overflow before multiplying: after 1844674407370955161 a decimal digit 5 still
        // gives the largest 64-bit value, while 6 is refused.
        if (digit < 0 || value > (UINT64_MAX - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) {
            return false;
        }
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    at = end + 1;
    return true;
}

bool read_path(const std::string& text, size_t& at, char stop, std::string& path)
{
    uint64_t length = 0;
    // The length is held against the remaining text first, so `at + length` cannot wrap; the stop
    // character must then lie inside the text. Empty paths are refused.
    if (!read_number(text, at, ':', length) || length == 0 || length > text.size() - at
        || at + length >= text.size() || text[at + length] != stop) {
        return false;
    }
    path = text.substr(at, length);
    at += length + 1;
    return true;
}

// Size and CRC-32 of at most `limit` first bytes of `path`; false when it cannot be read.
bool measure(const std::string& path, uint64_t limit, uint64_t& size, uint32_t& crc)
{
    FileStream in;
    if (!in.open(path, "rb")) {
        return false;
    }
    PageAlignedBytes buffer(READ_CHUNK);
    size = 0;
    crc = 0;
    while (size < limit) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(buffer.size(), limit - size));
        size_t got = in.read(buffer.data(), want);
        crc = continue_crc(crc, buffer.data(), got);
        size += got;
        // A short read is either the end of the file or an error, and only at_end() tells them
        // apart. Reaching `limit` succeeds without looking whether more bytes follow.
        if (got < want) {
            bool read_whole = in.at_end();
            in.close();
            return read_whole;
        }
    }
    in.close();
    return true;
}

}  // namespace

// An empty path turns the journal off: nothing is then recorded or removed, and the moves skip
// measuring their source.
void keep_move_journal(const std::string& path) { journal_path = path; }
const std::string& move_journal_path() { return journal_path; }

// Start with 0 and feed the pieces in order; the result equals the CRC-32 of all the bytes taken
// at once.
uint32_t continue_crc(uint32_t crc, const void* data, size_t count)
{
    return static_cast<uint32_t>(crc32(crc, static_cast<const Bytef*>(data), static_cast<uInt>(count)));
}

bool note_copy_starting(const std::string& from, const std::string& to, uint64_t size, uint32_t crc)
{
    if (journal_path.empty()) {
        return false;
    }
    // The journal is written whole with this single entry, so entries of earlier moves are not
    // carried over. On false the moves copy without a record.
    return write_journal(journal_path, {PendingMove{absolute(from), absolute(to), size, crc}});
}

// Called when a recorded copy has finished and also when it was given up and undone, since neither
// leaves anything for a later run to settle.
void note_copy_over()
{
    if (!journal_path.empty()) {
        remove_file(journal_path);
    }
}

// All or nothing: one malformed entry empties `moves` and answers DAMAGED. A journal holding only
// the header is READ with no moves.
JournalState read_move_journal(const std::string& path, std::vector<PendingMove>& moves)
{
    moves.clear();
    DirEntry entry;
    if (!stat_entry(path, entry)) {
        return JournalState::NONE;
    }
    FileStream in;
    if (entry.is_directory || !in.open(path, "rb")) {
        return JournalState::DAMAGED;
    }
    std::string text;
    std::vector<char> buffer(READ_CHUNK);
    for (size_t got; (got = in.read(buffer.data(), buffer.size())) > 0;) {
        text.append(buffer.data(), got);
        if (text.size() > (1u << 24)) {
            return JournalState::DAMAGED;  // far beyond any journal this program writes
        }
    }
    in.close();
    std::string header = HEADER;
    // compare() clips to the text's length, so an empty or cut-off file differs from the header
    // instead of reading past the end.
    if (text.compare(0, header.size(), header) != 0) {
        return JournalState::DAMAGED;
    }
    for (size_t at = header.size(); at < text.size();) {
        PendingMove move;
        uint64_t crc = 0;
        if (!read_number(text, at, ' ', move.size) || !read_number(text, at, ' ', crc, 16)
            || !read_path(text, at, ' ', move.source) || !read_path(text, at, '\n', move.target)) {
            moves.clear();
            return JournalState::DAMAGED;
        }
        // Nothing is lost here, as read_number accepts exactly eight hex digits.
        move.crc = static_cast<uint32_t>(crc);
        moves.push_back(move);
    }
    return JournalState::READ;
}

bool remove_move_journal(const std::string& path) { return remove_file(path); }

RecordedBytes compare_with_record(const std::string& path, const PendingMove& move, const std::string& whole)
{
    DirEntry entry;
    if (!stat_entry(path, entry)) {
        return RecordedBytes::MISSING;
    }
    if (entry.is_directory) {
        return RecordedBytes::OTHER;
    }
    uint64_t size = 0;
    uint32_t crc = 0;
    // One byte past the record tells a longer file apart.
    if (!measure(path, move.size + 1, size, crc)) {
        return RecordedBytes::OTHER;
    }
    if (size == move.size) {
        return crc == move.crc ? RecordedBytes::EQUAL : RecordedBytes::OTHER;
    }
    uint64_t whole_size = 0;
    uint32_t whole_crc = 0;
    // A shorter file is PREFIX only when it matches the start of `whole`: with 100 bytes recorded
    // and 40 found, the first 40 bytes of `whole` must give the same CRC. `whole_size` guards
    // against a `whole` that is itself shorter. An empty file counts as PREFIX once `whole` can be
    // opened.
    if (size < move.size && !whole.empty() && measure(whole, size, whole_size, whole_crc) && whole_size == size
        && whole_crc == crc) {
        return RecordedBytes::PREFIX;
    }
    return RecordedBytes::OTHER;
}

}  // namespace platform
