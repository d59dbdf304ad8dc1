/*
 * Reads a DAT's XML as a stream and turns it into ordered, unique entries with notes on what was
 * changed or left out. read_dat_bytes and read_dat_file feed a DatParse, which passes the bytes to
 * expat in pieces; expat calls the handlers, and these gather one game at a time in a shared
 * ParseState. finish_game checks a game at its end tag and adds an entry or a note. A failure sets
 * the state's failed flag, which stops further feeding and is reported by finish, the last call,
 * where the entries are also ordered and handed to the caller.
 */
#include "dat/dat_reader.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "common/text.h"
#include "dat/dat_names.h"
#include "dat/dat_order.h"
#include "platform/file_stream.h"

namespace {

// Levels of the elements that matter: the root, its games and header, their children.
constexpr int GAME_DEPTH = 2;
constexpr int ROM_DEPTH = 3;

// Bytes handed to the parser at a time.
constexpr size_t FEED_PIECE = 64 * 1024;

// The attributes of the game's one <rom> with a CRC, as the DAT writes them.
struct RomAttributes {
    std::string name;
    std::string size;
    std::string crc;
    std::string sha1;
};

// What the handlers remember between calls; expat passes its address to each of them as user data.
// The game fields are meaningful from a game's start tag to its end tag.
struct ParseState {
    XML_Parser parser = nullptr;
    DatContents* dat = nullptr;
    std::vector<DatEntry> entries;  // DAT order, before de-duplication
    size_t bytes_fed = 0;
    int depth = 0;

    bool failed = false;
    DatFailure failure;

    bool in_game = false;
    bool game_has_name = false;
    unsigned long game_line = 0;
    std::string game_name;
    // Counts only <rom> elements with a non-empty crc; `rom` holds the first of them.
    int crc_roms = 0;
    RomAttributes rom;

    bool in_header = false;
    std::string* header_field = nullptr;  // the header text being gathered, if any
};

unsigned long current_line(const ParseState& state)
{
    return static_cast<unsigned long>(XML_GetCurrentLineNumber(state.parser));
}

// Stops the parse for a reason of ours; the first reason stays.
void fail(ParseState& state, const char* reason)
{
    if (!state.failed) {
        state.failed = true;
        state.failure.line = current_line(state);
        state.failure.reason = reason;
    }
    // With XML_FALSE the stop is final: XML_Parse returns an error, and feed then keeps the reason
    // set here instead of asking expat for one.
    XML_StopParser(state.parser, XML_FALSE);
}

const char* find_attribute(const XML_Char** attributes, const char* name)
{
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        if (std::strcmp(attributes[i], name) == 0) {
            return attributes[i + 1];
        }
    }
    return nullptr;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Exactly `digits` hexadecimal digits, lower-cased into `out`.
bool parse_hex_text(const std::string& text, size_t digits, std::string& out)
{
    // Shorter texts are not padded: a CRC written as "1A2B3C" is refused, not read as 001a2b3c.
    if (text.size() != digits) {
        return false;
    }
    out.clear();
    for (char c : text) {
        if (!is_hex_digit(c)) {
            return false;
        }
        out.push_back(lowercase_ascii(c));
    }
    return true;
}

// Decimal, or hexadecimal after "0x"; at most what an int64_t holds.
bool parse_size(const std::string& text, int64_t& size)
{
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    size_t start = hex ? 2 : 0;
    if (text.size() == start) {
        return false;
    }
    uint64_t value = 0;
    uint64_t base = hex ? 16 : 10;
    for (size_t i = start; i < text.size(); ++i) {
        char c = text[i];
        uint64_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint64_t>(c - '0');
        } else if (hex && is_hex_digit(c)) {
            digit = static_cast<uint64_t>((c | 0x20) - 'a' + 10);
        } else {
            return false;
        }
        // Tests whether value * base + digit would pass INT64_MAX without computing it. With value
        // 922337203685477580 in decimal, a digit 7 gives the bound 922337203685477580 and passes,
        // while a digit 8 gives 922337203685477579 and is refused.
        if (value > (static_cast<uint64_t>(INT64_MAX) - digit) / base) {
            return false;
        }
        value = value * base + digit;
    }
    size = static_cast<int64_t>(value);
    return true;
}

// Takes line and name from the game being read, so it has to be called before the next game's
// start tag replaces them.
void note(ParseState& state, DatNoteKind kind, std::string entry_name = "", std::string detail = "")
{
    state.dat->notes.push_back({kind, state.game_line, state.game_name, std::move(entry_name), std::move(detail)});
}

// Runs at the end tag because only then is the number of ROMs known. The first check that fails
// decides the one note a skipped game gets; a kept game gets one here only if its name was
// changed.
void finish_game(ParseState& state)
{
    ++state.dat->games_read;
    if (state.crc_roms == 0) {
        note(state, DatNoteKind::SKIPPED_NO_ROM);
        return;
    }
    if (state.crc_roms > 1) {
        note(state, DatNoteKind::SKIPPED_SEVERAL_ROMS);
        return;
    }
    DatEntry entry;
    std::string crc_text;
    if (!parse_hex_text(state.rom.crc, 8, crc_text)) {
        note(state, DatNoteKind::SKIPPED_BAD_ROM, "", "crc \"" + state.rom.crc + "\"");
        return;
    }
    // Cannot throw: the text is eight hexadecimal digits by now, at most ffffffff, which fits 32
    // bits.
    entry.crc = static_cast<uint32_t>(std::stoul(crc_text, nullptr, 16));
    // An absent or empty size passes and leaves the entry's -1; an absent sha1 below likewise
    // stays empty.
    if (!state.rom.size.empty() && !parse_size(state.rom.size, entry.size)) {
        note(state, DatNoteKind::SKIPPED_BAD_ROM, "", "size \"" + state.rom.size + "\"");
        return;
    }
    if (!state.rom.sha1.empty() && !parse_hex_text(state.rom.sha1, 40, entry.sha1)) {
        note(state, DatNoteKind::SKIPPED_BAD_ROM, "", "sha1 \"" + state.rom.sha1 + "\"");
        return;
    }
    entry.name = make_safe_entry_name(state.game_name);
    // A name can be empty after the mapping though the DAT gave one, for example "?", which is
    // dropped whole.
    if (!state.game_has_name || entry.name.empty()) {
        note(state, DatNoteKind::SKIPPED_NO_NAME);
        return;
    }
    if (entry.name != state.game_name) {
        note(state, DatNoteKind::NAME_MADE_SAFE, entry.name);
    }
    entry.rom_name = state.rom.name;
    entry.game_name = state.game_name;
    entry.line = state.game_line;
    state.entries.push_back(std::move(entry));
}

void XMLCALL on_start_element(void* user_data, const XML_Char* name, const XML_Char** attributes)
{
    ParseState& state = *static_cast<ParseState*>(user_data);
    if (++state.depth > DAT_MAX_DEPTH) {
        fail(state, "elements nested too deeply");
        return;
    }
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        if (std::strlen(attributes[i + 1]) > DAT_MAX_ATTRIBUTE) {
            fail(state, "an attribute value is too long");
            return;
        }
    }
    if (state.depth == GAME_DEPTH) {
        if (std::strcmp(name, "game") == 0 || std::strcmp(name, "machine") == 0) {
            const char* game_name = find_attribute(attributes, "name");
            state.in_game = true;
            state.game_has_name = game_name != nullptr;
            state.game_name = game_name ? game_name : "";
            state.game_line = current_line(state);
            state.crc_roms = 0;
        } else if (std::strcmp(name, "header") == 0) {
            state.in_header = true;
        }
    } else if (state.depth == ROM_DEPTH && state.in_game && std::strcmp(name, "rom") == 0) {
        const char* crc = find_attribute(attributes, "crc");
        // An empty crc counts as none. Later ROMs raise the count but are not copied; finish_game
        // reads `rom` only when the count is 1, so what an earlier game left there is not used.
        // The values are copied because expat's strings last only for this call.
        if (crc != nullptr && crc[0] != '\0' && ++state.crc_roms == 1) {
            const char* rom_name = find_attribute(attributes, "name");
            const char* size = find_attribute(attributes, "size");
            const char* sha1 = find_attribute(attributes, "sha1");
            state.rom = {rom_name ? rom_name : "", size ? size : "", crc, sha1 ? sha1 : ""};
        }
    } else if (state.depth == ROM_DEPTH && state.in_header) {
        DatHeader& header = state.dat->header;
        static const std::pair<const char*, std::string DatHeader::*> fields[] = {
            {"name", &DatHeader::name},
            {"description", &DatHeader::description},
            {"version", &DatHeader::version},
            {"date", &DatHeader::date},
        };
        for (const auto& [field_name, field] : fields) {
            if (std::strcmp(name, field_name) == 0) {
                // Points into the caller's DatContents, where on_text appends directly. The
                // clearing makes a repeated element replace the earlier text instead of extending
                // it.
                state.header_field = &(header.*field);
                state.header_field->clear();
            }
        }
    }
}

void XMLCALL on_end_element(void* user_data, const XML_Char* /*name*/)
{
    ParseState& state = *static_cast<ParseState*>(user_data);
    // The depth is lowered last, so here it is still that of the closing element and matches what
    // its start tag saw.
    if (state.depth == GAME_DEPTH) {
        if (state.in_game) {
            finish_game(state);
        }
        state.in_game = false;
        state.in_header = false;
    } else if (state.depth == ROM_DEPTH) {
        state.header_field = nullptr;
    }
    --state.depth;
}

void XMLCALL on_text(void* user_data, const XML_Char* text, int length)
{
    ParseState& state = *static_cast<ParseState*>(user_data);
    if (state.header_field != nullptr) {
        // Header texts are only shown; past the attribute limit the rest is left off.
        size_t room = DAT_MAX_ATTRIBUTE - std::min(DAT_MAX_ATTRIBUTE, state.header_field->size());
        size_t take = static_cast<size_t>(length);
        if (take > room) {
            // The cut never splits a character: its continuation bytes go with it.
            take = room;
            while (take > 0 && (static_cast<unsigned char>(text[take]) & 0xc0) == 0x80) {
                --take;
            }
        }
        state.header_field->append(text, take);
    }
}

void XMLCALL on_start_doctype(void* user_data, const XML_Char* /*doctype_name*/, const XML_Char* /*system_id*/,
                              const XML_Char* /*public_id*/, int has_internal_subset)
{
    if (has_internal_subset) {
        fail(*static_cast<ParseState*>(user_data), "a document type with declarations of its own is not accepted");
    }
}

// Never reached while internal subsets are refused and no outside DTD is read; kept so that
// no entity declaration can ever take effect.
void XMLCALL on_entity_declaration(void* user_data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                   const XML_Char*, const XML_Char*, const XML_Char*)
{
    fail(*static_cast<ParseState*>(user_data), "entity declarations are not accepted");
}

// A reference to an entity the parser does not know, which it would otherwise pass over
// because the document names an outside DTD.
void XMLCALL on_skipped_entity(void* user_data, const XML_Char* /*entity_name*/, int /*is_parameter_entity*/)
{
    fail(*static_cast<ParseState*>(user_data), "reference to an undeclared entity");
}

struct ParserFree {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

// One parse: construct, feed until the last piece or a false answer, then finish. The parser keeps
// the address of state_, so the object must stay where it was built, and the caller's DatContents
// must outlive it.
class DatParse {
public:
    explicit DatParse(DatContents& dat) : parser_(XML_ParserCreate(nullptr))
    {
        // Clears what the caller's object held. After a failure it may carry a header and notes,
        // but its entries stay empty, as finish fills them on success only.
        dat = DatContents();
        state_.dat = &dat;
        state_.parser = parser_.get();
        // With no parser the failure is recorded at once, so feed returns before it would use the
        // null pointer.
        if (!parser_) {
            state_.failed = true;
            state_.failure.reason = "out of memory";
            return;
        }
        XML_SetUserData(parser_.get(), &state_);
        XML_SetElementHandler(parser_.get(), on_start_element, on_end_element);
        XML_SetCharacterDataHandler(parser_.get(), on_text);
        XML_SetStartDoctypeDeclHandler(parser_.get(), on_start_doctype);
        XML_SetEntityDeclHandler(parser_.get(), on_entity_declaration);
        XML_SetSkippedEntityHandler(parser_.get(), on_skipped_entity);
        XML_SetParamEntityParsing(parser_.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    }

    // Hands the next bytes to the parser; answers false once the DAT has failed.
    bool feed(const char* data, size_t size, bool last)
    {
        if (state_.failed) {
            return false;
        }
        state_.bytes_fed += size;
        // The total over all calls is tested before the new bytes are parsed; exactly
        // DAT_MAX_BYTES still passes.
        if (state_.bytes_fed > DAT_MAX_BYTES) {
            state_.failed = true;
            state_.failure = {0, "larger than " + std::to_string(DAT_MAX_BYTES / (1024 * 1024)) + " MiB"};
            return false;
        }
        // Runs once even for size 0, as the parser must be told of the end when no bytes are left.
        // A last call with 150000 bytes hands over 65536, 65536 and 18928, and only the third
        // piece is marked final.
        do {
            size_t piece = std::min(size, FEED_PIECE);
            bool final_piece = last && piece == size;
            if (XML_Parse(parser_.get(), data, static_cast<int>(piece), final_piece) == XML_STATUS_ERROR) {
                if (!state_.failed) {
                    state_.failed = true;
                    state_.failure.line = current_line(state_);
                    state_.failure.reason = XML_ErrorString(XML_GetErrorCode(parser_.get()));
                }
                return false;
            }
            data += piece;
            size -= piece;
        } while (size > 0);
        return true;
    }

    void fail_unread()
    {
        state_.failed = true;
        state_.failure = {0, "cannot be read"};
    }

    // After the last piece: orders the entries and tells whether the DAT is usable.
    bool finish(DatFailure& failure)
    {
        if (!state_.failed) {
            order_dat_entries(state_.entries, state_.dat->notes);
            if (state_.entries.empty()) {
                state_.failed = true;
                state_.failure = {0, "holds no usable entry (" + std::to_string(state_.dat->games_read) +
                                         " games read, none with exactly one ROM that has a CRC)"};
            }
        }
        if (state_.failed) {
            failure = state_.failure;
            return false;
        }
        state_.dat->entries = std::move(state_.entries);
        return true;
    }

private:
    std::unique_ptr<XML_ParserStruct, ParserFree> parser_;
    ParseState state_;
};

}  // namespace

bool read_dat_bytes(std::string_view bytes, DatContents& dat, DatFailure& failure)
{
    DatParse parse(dat);
    // The answer can be ignored: finish sees the same failure in the state.
    parse.feed(bytes.data(), bytes.size(), true);
    return parse.finish(failure);
}

bool read_dat_file(const std::string& path, DatContents& dat, DatFailure& failure)
{
    DatParse parse(dat);
    platform::FileStream file;
    if (!file.open(path, "rb")) {
        parse.fail_unread();
        return parse.finish(failure);
    }
    std::vector<char> buffer(FEED_PIECE);
    for (;;) {
        size_t got = file.read(buffer.data(), buffer.size());
        if (got < buffer.size() && !file.at_end()) {
            parse.fail_unread();
            break;
        }
        // A full buffer is not taken as the last, so a file of exactly 65536 bytes needs a second
        // round that reads 0 bytes and feeds an empty final piece.
        bool last = got < buffer.size();
        if (!parse.feed(buffer.data(), got, last) || last) {
            break;
        }
    }
    return parse.finish(failure);
}
