// clrmamepro's text form of a DAT, as No-Intro's copies for most collectors come:
//
//   file    := { block }
//   block   := word "(" { field } ")"
//   field   := word value | word "(" { field } ")"
//   value   := quoted | bare
//   quoted  := '"' { character | '\"' | '\\' } '"'     on one line; \" is a quote, \\ a
//              backslash, a backslash before anything else stands for itself
//   bare    := a run of characters other than blanks, tabs, line ends, '(', ')' and '"'
//   comment := "//" to the line end | "/*" ... "*/"     (where a token could start)
//
//   clrmamepro ( name "MSX" description "Microsoft - MSX" version 20240101 )
//   game ( name "Alpha (Japan)" description "Alpha (Japan)"
//          rom ( name "Alpha (Japan).rom" size 16384 crc 1a2b3c4d md5 ... sha1 ... ) )
//
// Fields come in any order; a word is any bare token (so "name Foo" gives "Foo"); lines may
// end in LF or CR LF and a UTF-8 byte-order mark may stand first. Texts are UTF-8; a byte
// that starts no UTF-8 character is read as Latin-1 (utf8_text.h), as older DATs are
// written. The blocks that count: "clrmamepro" (the header: name, description, version,
// date) and "game" or "machine" (its name, and "rom" blocks with name, size, crc, sha1 as in
// Logiqx XML; the entry is named after the game's name). Other blocks and fields are read
// and passed over. The first of a field given twice counts.
//
// Limits and faults, each refusing the DAT with the line: a value longer than
// DAT_MAX_ATTRIBUTE bytes, a control character other than the tab in a value, blocks nested
// deeper than DAT_MAX_DEPTH, a quoted value not closed on its line, a comment or block not
// closed at the end, and a token where the grammar has no place for it.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "dat/dat_game.h"
#include "dat/dat_parser.h"
#include "dat/dat_reader.h"
#include "dat/utf8_text.h"

namespace {

enum class TokenKind { WORD, QUOTED, OPEN, CLOSE };

enum class BlockKind { HEADER, GAME, ROM, OTHER };

struct Block {
    BlockKind kind;
    std::string key;        // the field name waiting for its value, "" for none
    unsigned long key_line = 0;
};

class ClrmameproParser : public DatParser {
public:
    explicit ClrmameproParser(DatContents& dat) : dat_(dat) { dat_.form = DatForm::CLRMAMEPRO_TEXT; }

    bool feed(const char* data, size_t size, bool last) override
    {
        for (size_t i = 0; i < size && !failed_; ++i) {
            char c = data[i];
            if (bom_bytes_ < 3) {
                // A byte-order mark is skipped only as the file's first three bytes.
                static const char BOM[] = "\xef\xbb\xbf";
                if (at_start_ && c == BOM[bom_bytes_]) {
                    ++bom_bytes_;
                    continue;
                }
                if (bom_bytes_ > 0) {
                    fail("a byte-order mark is broken off");
                    break;
                }
                bom_bytes_ = 3;
            }
            at_start_ = false;
            scan(c);
            if (c == '\n') {
                ++line_;
            }
        }
        if (last && !failed_) {
            end_of_input();
        }
        return !failed_;
    }

    bool finish(DatFailure& failure) override
    {
        if (failed_) {
            failure = failure_;
            return false;
        }
        return finish_dat_entries(entries_, dat_, failure);
    }

private:
    enum class Scan { BETWEEN, BARE, QUOTED, QUOTED_ESCAPE, SLASH, LINE_COMMENT, BLOCK_COMMENT, BLOCK_COMMENT_STAR };

    void fail(const std::string& reason)
    {
        if (!failed_) {
            failed_ = true;
            failure_ = {line_, reason};
        }
    }

    static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

    void put(char c)
    {
        // XML cannot carry them, so such a DAT could not be written back as one (--fixdat);
        // no DAT tool writes them.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            fail("a value holds a control character");
            return;
        }
        if (token_.size() == DAT_MAX_ATTRIBUTE) {
            fail("a value is too long");
            return;
        }
        token_.push_back(c);
    }

    void start_token(Scan kind)
    {
        scan_ = kind;
        token_.clear();
        token_line_ = line_;
    }

    // One character of the text; tokens go to take_token as they end.
    void scan(char c)
    {
        switch (scan_) {
        case Scan::BETWEEN:
            if (is_blank(c)) {
                return;
            }
            if (c == '(' || c == ')') {
                token_line_ = line_;
                take_token(c == '(' ? TokenKind::OPEN : TokenKind::CLOSE);
            } else if (c == '"') {
                start_token(Scan::QUOTED);
            } else if (c == '/') {
                start_token(Scan::SLASH);
            } else {
                start_token(Scan::BARE);
                put(c);
            }
            return;
        case Scan::SLASH:
            if (c == '/') {
                scan_ = Scan::LINE_COMMENT;
                return;
            }
            if (c == '*') {
                scan_ = Scan::BLOCK_COMMENT;
                comment_line_ = token_line_;
                return;
            }
            scan_ = Scan::BARE;
            put('/');
            scan(c);
            return;
        case Scan::BARE:
            if (is_blank(c) || c == '(' || c == ')' || c == '"') {
                scan_ = Scan::BETWEEN;
                take_token(TokenKind::WORD);
                scan(c);
                return;
            }
            put(c);
            return;
        case Scan::QUOTED:
            if (c == '"') {
                scan_ = Scan::BETWEEN;
                take_token(TokenKind::QUOTED);
            } else if (c == '\\') {
                scan_ = Scan::QUOTED_ESCAPE;
            } else if (c == '\n' || c == '\r') {
                fail("a quoted value is not closed on its line");
            } else {
                put(c);
            }
            return;
        case Scan::QUOTED_ESCAPE:
            scan_ = Scan::QUOTED;
            if (c != '"' && c != '\\') {
                put('\\');
                scan(c);
                return;
            }
            put(c);
            return;
        case Scan::LINE_COMMENT:
            if (c == '\n') {
                scan_ = Scan::BETWEEN;
            }
            return;
        case Scan::BLOCK_COMMENT:
            if (c == '*') {
                scan_ = Scan::BLOCK_COMMENT_STAR;
            }
            return;
        case Scan::BLOCK_COMMENT_STAR:
            scan_ = c == '/' ? Scan::BETWEEN : c == '*' ? Scan::BLOCK_COMMENT_STAR : Scan::BLOCK_COMMENT;
            return;
        }
    }

    void end_of_input()
    {
        switch (scan_) {
        case Scan::BARE:
        case Scan::SLASH:
            if (scan_ == Scan::SLASH) {
                put('/');
            }
            scan_ = Scan::BETWEEN;
            take_token(TokenKind::WORD);
            break;
        case Scan::QUOTED:
        case Scan::QUOTED_ESCAPE:
            fail("a quoted value is not closed on its line");
            return;
        case Scan::BLOCK_COMMENT:
        case Scan::BLOCK_COMMENT_STAR:
            failed_ = true;
            failure_ = {comment_line_, "a comment is not closed"};
            return;
        default:
            break;
        }
        if (failed_) {
            return;
        }
        if (!blocks_.empty()) {
            failed_ = true;
            failure_ = {open_lines_.back(), "a block is not closed"};
        } else if (!top_word_.empty()) {
            fail("\"" + top_word_ + "\" is not followed by a block");
        }
    }

    // The grammar, one token at a time.
    void take_token(TokenKind kind)
    {
        if (failed_) {
            return;
        }
        token_ = utf8_or_latin1(token_);
        if (token_.size() > DAT_MAX_ATTRIBUTE) {
            // Latin-1 read as UTF-8 takes up to twice the bytes; the limit holds for the value
            // as the program keeps it, so every value fits an XML attribute (--fixdat).
            fail("a value is too long");
            return;
        }
        if (blocks_.empty()) {
            take_top_token(kind);
            return;
        }
        Block& block = blocks_.back();
        if (block.key.empty()) {
            switch (kind) {
            case TokenKind::WORD:
                block.key = token_;
                block.key_line = token_line_;
                return;
            case TokenKind::CLOSE:
                close_block();
                return;
            case TokenKind::QUOTED:
                fail("a quoted value stands where a field name belongs");
                return;
            case TokenKind::OPEN:
                fail("a block has no name");
                return;
            }
        }
        switch (kind) {
        case TokenKind::WORD:
        case TokenKind::QUOTED:
            take_value(block);
            block.key.clear();
            return;
        case TokenKind::OPEN:
            open_block(child_kind(block));
            return;
        case TokenKind::CLOSE:
            fail("field \"" + block.key + "\" has no value");
            return;
        }
    }

    void take_top_token(TokenKind kind)
    {
        if (top_word_.empty()) {
            if (kind == TokenKind::WORD) {
                top_word_ = token_;
                top_line_ = token_line_;
                return;
            }
            fail(kind == TokenKind::CLOSE ? "a ')' closes no block" : "a block has no name");
            return;
        }
        if (kind != TokenKind::OPEN) {
            fail("\"" + top_word_ + "\" is not followed by a block");
            return;
        }
        BlockKind block_kind = BlockKind::OTHER;
        if (top_word_ == "clrmamepro") {
            block_kind = BlockKind::HEADER;
        } else if (top_word_ == "game" || top_word_ == "machine") {
            block_kind = BlockKind::GAME;
            game_ = DatGame();
            game_.line = top_line_;
        }
        top_word_.clear();
        open_block(block_kind);
    }

    BlockKind child_kind(const Block& block) const
    {
        return block.kind == BlockKind::GAME && block.key == "rom" ? BlockKind::ROM : BlockKind::OTHER;
    }

    void open_block(BlockKind kind)
    {
        if (blocks_.size() == static_cast<size_t>(DAT_MAX_DEPTH)) {
            fail("blocks nested too deeply");
            return;
        }
        if (kind == BlockKind::ROM) {
            rom_ = DatRomFacts();
            rom_seen_ = {};
        }
        blocks_.push_back({kind, "", 0});
        open_lines_.push_back(token_line_);
    }

    void close_block()
    {
        BlockKind kind = blocks_.back().kind;
        blocks_.pop_back();
        open_lines_.pop_back();
        if (!blocks_.empty()) {
            blocks_.back().key.clear();  // the block was the value of its field
        }
        if (kind == BlockKind::ROM && !rom_.crc.empty() && ++game_.crc_roms == 1) {
            game_.rom = rom_;
        } else if (kind == BlockKind::GAME) {
            add_dat_game(game_, game_.name, dat_, entries_);
        }
    }

    // Keeps the first value of a field that counts.
    static void keep_first(bool& seen, std::string& field, std::string& value)
    {
        if (!seen) {
            seen = true;
            field = std::move(value);
        }
    }

    void take_value(Block& block)
    {
        const std::string& key = block.key;
        if (block.kind == BlockKind::GAME && key == "name") {
            if (!game_.has_name) {
                game_.has_name = true;
                game_.name = std::move(token_);
            }
        } else if (block.kind == BlockKind::ROM) {
            static const std::pair<const char*, std::string DatRomFacts::*> fields[] = {
                {"name", &DatRomFacts::name},
                {"size", &DatRomFacts::size},
                {"crc", &DatRomFacts::crc},
                {"sha1", &DatRomFacts::sha1},
            };
            for (size_t i = 0; i < 4; ++i) {
                if (key == fields[i].first) {
                    keep_first(rom_seen_[i], rom_.*(fields[i].second), token_);
                }
            }
        } else if (block.kind == BlockKind::HEADER) {
            static const std::pair<const char*, std::string DatHeader::*> fields[] = {
                {"name", &DatHeader::name},
                {"description", &DatHeader::description},
                {"version", &DatHeader::version},
                {"date", &DatHeader::date},
            };
            for (size_t i = 0; i < 4; ++i) {
                if (key == fields[i].first) {
                    keep_first(header_seen_[i], dat_.header.*(fields[i].second), token_);
                }
            }
        }
    }

    DatContents& dat_;
    std::vector<DatEntry> entries_;  // DAT order, before de-duplication
    bool failed_ = false;
    DatFailure failure_;

    unsigned long line_ = 1;
    bool at_start_ = true;
    int bom_bytes_ = 0;
    Scan scan_ = Scan::BETWEEN;
    std::string token_;
    unsigned long token_line_ = 1;
    unsigned long comment_line_ = 1;

    std::string top_word_;  // a top-level block's name waiting for its "("
    unsigned long top_line_ = 0;
    std::vector<Block> blocks_;
    std::vector<unsigned long> open_lines_;  // where each open block's "(" stands
    DatGame game_;
    DatRomFacts rom_;
    std::array<bool, 4> rom_seen_ = {};
    std::array<bool, 4> header_seen_ = {};
};

}  // namespace

std::unique_ptr<DatParser> make_clrmamepro_dat_parser(DatContents& dat)
{
    return std::make_unique<ClrmameproParser>(dat);
}
