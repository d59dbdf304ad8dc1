// The strict CSV reader that the report tests read through: it must read every form
// RFC 4180 allows exactly, and refuse every form it does not, or a fault in the
// program's writer would pass unseen.
#include <gtest/gtest.h>

#include "support/csv_reader.h"

namespace {

using namespace testing_support;

// `text` is a std::string so that a case can hold a NUL byte, at which a plain C string would end.
struct GoodCase {
    const char* what;
    std::string text;
    std::vector<CsvRecord> records;
};

TEST(CsvReader, ReadsWhatRfc4180Allows)
{
    using namespace std::string_literals;
    // In the doubled quotes row, the last field is written as four quotes: the outer two enclose
    // it and the inner two stand for one. The last row adds its NUL as a single char to a
    // std::string, because a literal converted through const char* would be cut off there.
    const GoodCase cases[] = {
        {"nothing at all", "", {}},
        {"plain fields", "a,b,c\r\n1,2,3\r\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"empty fields, the last one too", "a,b,c\r\n,,\r\nx,,\r\n", {{"a", "b", "c"}, {"", "", ""}, {"x", "", ""}}},
        {"one empty field is a record of its own", "a\r\n\r\n", {{"a"}, {""}}},
        {"a quoted field", "a,b\r\n\"x\",y\r\n", {{"a", "b"}, {"x", "y"}}},
        {"an empty quoted field", "a,b\r\n\"\",y\r\n", {{"a", "b"}, {"", "y"}}},
        {"doubled quotes", "a\r\n\"say \"\"hi\"\"\"\r\n\"\"\"\"\r\n", {{"a"}, {"say \"hi\""}, {"\""}}},
        {"commas inside quotes", "a,b\r\n\"1,2\",\",\"\r\n", {{"a", "b"}, {"1,2", ","}}},
        {"CR LF, LF and CR inside quotes", "a,b\r\n\"x\r\ny\",\"p\nq\rr\"\r\n", {{"a", "b"}, {"x\r\ny", "p\nq\rr"}}},
        {"spaces are text", " a , b \r\n", {{" a ", " b "}}},
        {"other bytes as they are", "n\xc3\xa9,\t\x01\r\n"s + '\0' + ",\xff\r\n",
         {{"n\xc3\xa9", "\t\x01"}, {std::string(1, '\0'), "\xff"}}},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CsvRecord> records;
        std::string error;
        EXPECT_TRUE(read_csv(c.text, CsvQuoting::ANY, records, error)) << error;
        EXPECT_EQ(records, c.records);
    }
}

// `error` is the complete message, so a case fails on a wrong record number or offset as well as
// on a wrong reason.
struct BadCase {
    const char* what;
    std::string text;
    std::string error;
};

TEST(CsvReader, RefusesWhatRfc4180DoesNotAllowAndSaysWhere)
{
    // Offsets count from the start of the text, with CR and LF as a byte each. In the first row
    // the header takes bytes 0 to 4, x is byte 5 and the stray quote byte 6. An unclosed quote is
    // reported where it opens, not where the text ends, and a wrong field count where its record
    // begins: in the row with three records, two lines of 7 bytes put the third at 14.
    const BadCase cases[] = {
        {"a bare quote inside an unquoted field", "a,b\r\nx\"y,z\r\n",
         "record 2, offset 6: a double quote inside an unquoted field"},
        {"a quote at the end of an unquoted field", "ab\"\r\n", "record 1, offset 2: a double quote inside an unquoted field"},
        {"text after the closing quote", "a,b\r\n\"x\"y,z\r\n", "record 2, offset 8: text after a closing quote"},
        {"a space after the closing quote", "\"a\" ,b\r\n", "record 1, offset 3: text after a closing quote"},
        {"an unterminated quote", "a,b\r\n1,\"2\r\n", "record 2, offset 7: a quote that is never closed"},
        {"an unterminated quote behind a doubled one", "\"a\"\"\r\n", "record 1, offset 0: a quote that is never closed"},
        {"a bare LF as a record end", "a,b\n1,2\r\n", "record 1, offset 3: a bare LF outside quotes"},
        {"a bare LF after a quoted field", "\"a\"\n", "record 1, offset 3: a bare LF outside quotes"},
        {"a bare LF inside an unquoted field", "a\r\nx\ny\r\n", "record 2, offset 4: a bare LF outside quotes"},
        {"a bare CR as a record end", "a,b\r1,2\r\n", "record 1, offset 3: a bare CR outside quotes"},
        {"a bare CR at the very end", "a,b\r", "record 1, offset 3: a bare CR outside quotes"},
        {"LF CR turned round", "a\n\r", "record 1, offset 1: a bare LF outside quotes"},
        {"a last record without CR LF", "a,b\r\n1,2", "record 2, offset 8: the last record has no CR LF"},
        {"a last quoted field without CR LF", "\"a\"", "record 1, offset 3: the last record has no CR LF"},
        {"fewer fields than the header", "a,b,c\r\n1,2,3\r\n1,2\r\n", "record 3, offset 14: the record has 2 fields, the header 3"},
        {"more fields than the header", "a,b\r\n1,2,\r\n", "record 2, offset 5: the record has 3 fields, the header 2"},
        {"an empty line among records", "a,b\r\n\r\n1,2\r\n", "record 2, offset 5: the record has 1 fields, the header 2"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CsvRecord> records;
        std::string error;
        // Read with ANY, so that each refusal comes from the format itself and never from the
        // stricter quoting rule.
        EXPECT_FALSE(read_csv(c.text, CsvQuoting::ANY, records, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(CsvReader, AWriterThatQuotesOnlyWhereNeededIsHeldToIt)
{
    struct Case {
        std::string text;
        bool needed;
    };
    // The first four rows each hold one of the characters that call for quotes: comma, quote, CR
    // and LF. The others hold none; a space or an empty field does not justify quoting.
    const Case cases[] = {
        {"\"a,b\"\r\n", true},  {"\"a\"\"b\"\r\n", true}, {"\"a\rb\"\r\n", true}, {"\"a\nb\"\r\n", true},
        {"\"ab\"\r\n", false},  {"\"\"\r\n", false},       {"x,\"a b\"\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<CsvRecord> records;
        std::string error;
        // Passing with ANY first proves the text well formed, so a refusal on the next line can
        // only be due to the quoting rule.
        EXPECT_TRUE(read_csv(c.text, CsvQuoting::ANY, records, error)) << error;
        EXPECT_EQ(read_csv(c.text, CsvQuoting::ONLY_WHERE_NEEDED, records, error), c.needed);
        if (!c.needed) {
            // Only the reason is searched for, since the offset in front of it differs: 0 for a
            // field that opens the text, 2 for the one behind "x,".
            EXPECT_NE(error.find("a quoted field that needs no quotes"), std::string::npos) << error;
        }
    }
}

}  // namespace
